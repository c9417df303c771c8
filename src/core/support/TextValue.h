#pragma once
// Lenient readings of texts and settings values, the way the property lists and the callers of
// the formatter expect them: a number is whatever leading digits a text has, a flag is true
// when the text starts like "yes", "true" or a non-zero number.
#include <QJsonValue>
#include <QStringView>
#include <cstdint>

class TextValue {
public:
    // Leading whitespace, an optional sign, then the leading decimal digits; 0 when there are
    // none. Values beyond the 64-bit range stop at its limits.
    static int64_t integerValue(QStringView text);
    // The same, limited to the 32-bit range.
    static int32_t intValue(QStringView text);
    // True when, after leading whitespace, an optional sign and leading zeros, the text starts
    // with 'Y', 'y', 'T', 't' or a digit 1 to 9.
    static bool boolValue(QStringView text);

    // Settings values: a flag or a number stands for itself, a text is read as above; anything
    // else (absent, a list, a map) gives false or 0.
    static bool boolValue(const QJsonValue &value);
    static int32_t intValue(const QJsonValue &value);
};
