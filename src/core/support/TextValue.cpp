/*
 * Converts JSON values to a bool or an int32. Strings go to LenientText, and any other type gives
 * false or 0.
 */
#include "support/TextValue.h"

#include "support/LenientText.h"

#include <cmath>
#include <limits>

bool TextValue::boolValue(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString())
        return LenientText::boolValue(value.toString());
    return false;
}

int32_t TextValue::intValue(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // NaN and infinities read as 0.
        if (!std::isfinite(d))
            return 0;
        // Out-of-range doubles clamp to the int32 limits instead of overflowing the cast. In
        // range, the cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
        if (d >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (d <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(d);
    }
    if (value.isString())
        return LenientText::intValue(value.toString());
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}
