#pragma once
// Lenient readings of the values in server text (login data, history rows, record fills,
// statements). A server column is read for whatever it starts with; nothing here fails, and
// nothing depends on the machine's locale.
#include <QStringView>
#include <cstdint>
#include <optional>

class LenientText {
public:
    // Leading white space, an optional sign and the decimal digits that follow, up to the first
    // other character. No digits give 0; a value out of range gives the limit of the width.
    static int32_t intValue(QStringView text);
    static int64_t longLongValue(QStringView text);
    // As longLongValue, with negative values read as 0 (ids and counts are never negative).
    static uint64_t unsignedValue(QStringView text);
    // True when, after white space, an optional sign and leading zeros, the text begins with
    // 'Y', 'y', 'T', 't' or a digit 1 to 9: "1", "Y", "true" read true; "0", "", "N" false.
    static bool boolValue(QStringView text);
    // The longest leading decimal floating-point text (sign, digits, point, exponent), the point
    // being the separator whatever the locale; none gives 0. A magnitude beyond the double range
    // (either way) reads 0 too, so no infinity or NaN comes out; "inf" and "nan" read 0.
    static double doubleValue(QStringView text);

    // For callers that must tell "no number" from 0: none when the text does not begin with a
    // number (or, for a double, when it is beyond the double range).
    static std::optional<double> scanDouble(QStringView text);
    static std::optional<int64_t> scanInt64(QStringView text);
};
