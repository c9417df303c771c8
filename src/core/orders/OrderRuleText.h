#pragma once
// Small helpers shared by the order manager's files: localized texts, the two ways the order
// rules read a number text, and the guard that keeps an exception inside an operation.
#include "model/Order.h"
#include "model/OrderInfo.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageString.h"
#include "support/LenientText.h"

#include <QString>
#include <QStringList>
#include <charconv>
#include <utility>

namespace OrderRuleText {

// The text of a language id in the selected language.
inline QString text(const char *id)
{
    return LanguageString::stringForKey(QString::fromLatin1(id));
}

// "%@ %@": a text and a bound or limit after a blank.
inline QString withValue(const char *id, const QString &value)
{
    return text(id) + QLatin1Char(' ') + value;
}

// A quantity or price text as the rules read it: its leading number; none reads 0.
inline double number(const QString &value)
{
    return LenientText::doubleValue(value);
}

// A text read as an exact decimal number; NaN when it is not one.
inline Decimal decimal(const QString &value)
{
    return Decimal::parse(QStringView(value).trimmed()).value_or(Decimal::notANumber());
}

// A decimal text in its shortest form ("10.00" -> "10"); the text itself when it is no number.
inline QString shortest(const QString &value)
{
    const Decimal d = decimal(value);
    return d.isNaN() ? value : d.toString();
}

// A double as "%f" prints it, read back and written in its shortest form ("0.500000" -> "0.5").
inline QString shortest(double value)
{
    return Decimal::fromDouble(value).toString();
}

// A price printed with the instrument's decimals (two when it has none).
inline QString price(double value, int32_t decimals)
{
    return Formatter::formatDecimal(value, decimals);
}

// Equal texts. The rules compare ids and codes over every open position and pending order, several
// times per order: the lengths settle most mismatches, and the equality test of the views is
// cheaper than the ordering comparison behind QString's operator.
inline bool sameText(const QString &a, const QString &b)
{
    return QStringView(a) == QStringView(b);
}

// Whether the record is the one the request names by account and instrument.
inline bool belongsTo(const Order &record, const OrderInfo &info)
{
    char digits[16];
    const auto printed = std::to_chars(digits, digits + sizeof digits, info.accountNo);
    return QStringView(record.AccountNumber) == QLatin1String(digits, printed.ptr - digits)
        && record.ItemCode == info.itemCode;
}

// Runs f; an exception ends it with the fallback answer and no message.
template <typename T, typename F>
T guarded(T fallback, F &&f)
{
    try {
        return std::forward<F>(f)();
    } catch (...) {
        return fallback;
    }
}

template <typename F>
void guarded(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
    }
}

} // namespace OrderRuleText
