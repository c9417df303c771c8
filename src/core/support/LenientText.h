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

    // The short plain values the inline readers take, read from the start of [from, end) for a
    // caller that finds where its text ends on the way: each returns where its reading stopped,
    // or none when the text does not begin with such a value. Where the text runs exactly to
    // the returned place, the reading is what intValue, doubleValue or boolValue give for it.
    static const char16_t *plainInt(const char16_t *from, const char16_t *end, int32_t &value);
    static const char16_t *plainDouble(const char16_t *from, const char16_t *end, double &value);
    static const char16_t *plainBool(const char16_t *from, const char16_t *end, bool &value);

private:
    // The readings of any text. The public readers above take the short plain values that make
    // up nearly every server column (no white space, few digits, no exponent) inline, and hand
    // everything else to these.
    static int32_t anyIntValue(QStringView text);
    static int64_t anyLongLongValue(QStringView text);
    static bool anyBoolValue(QStringView text);
    static double anyDoubleValue(QStringView text);

    static bool isDigit(char16_t c) { return unsigned(c - u'0') < 10; }
    template <typename Unsigned>
    static const char16_t *shortDigits(const char16_t *p, const char16_t *end, int maxDigits, Unsigned &value,
                                       bool &negative);
    template <typename Unsigned>
    static bool shortInteger(QStringView text, int maxDigits, Unsigned &value, bool &negative);
    static bool boolOf(char16_t c) { return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9'); }
};

// The login data alone reads millions of columns through these, most of them a few digits long.

// Reads an optional sign and up to maxDigits digits (few enough never to overflow Unsigned) from
// `p`, up to `end` or the first character that is not a digit, and returns where it stopped;
// none when there is no digit.
template <typename Unsigned>
inline const char16_t *LenientText::shortDigits(const char16_t *p, const char16_t *end, int maxDigits, Unsigned &value,
                                                bool &negative)
{
    negative = p != end && *p == u'-';
    if (p != end && (*p == u'-' || *p == u'+'))
        ++p;
    const char16_t *const digits = p;
    const char16_t *const last = end - digits > maxDigits ? digits + maxDigits : end;
    value = 0;
    for (; p != last && isDigit(*p); ++p)
        value = value * 10 + Unsigned(*p - u'0');
    return p != digits ? p : nullptr;
}

// As shortDigits over the whole text; false also when the digits run on past maxDigits: the
// general readers take those.
template <typename Unsigned>
inline bool LenientText::shortInteger(QStringView text, int maxDigits, Unsigned &value, bool &negative)
{
    const char16_t *const end = text.utf16() + text.size();
    const char16_t *const p = shortDigits(text.utf16(), end, maxDigits, value, negative);
    return p && (p == end || !isDigit(*p));
}

inline const char16_t *LenientText::plainInt(const char16_t *from, const char16_t *end, int32_t &value)
{
    uint32_t magnitude = 0;
    bool negative = false;
    const char16_t *const p = shortDigits(from, end, 9, magnitude, negative);
    if (p)
        value = negative ? -int32_t(magnitude) : int32_t(magnitude);
    return p;
}

inline const char16_t *LenientText::plainBool(const char16_t *from, const char16_t *end, bool &value)
{
    if (from == end)
        return nullptr;
    value = boolOf(*from);
    return from + 1;
}

inline int32_t LenientText::intValue(QStringView text)
{
    uint32_t value = 0;
    bool negative = false;
    if (!shortInteger(text, 9, value, negative))
        return text.isEmpty() ? 0 : anyIntValue(text);
    return negative ? -int32_t(value) : int32_t(value);
}

inline int64_t LenientText::longLongValue(QStringView text)
{
    uint64_t value = 0;
    bool negative = false;
    if (!shortInteger(text, 18, value, negative))
        return text.isEmpty() ? 0 : anyLongLongValue(text);
    return negative ? -int64_t(value) : int64_t(value);
}

inline bool LenientText::boolValue(QStringView text)
{
    if (text.size() != 1)
        return text.isEmpty() ? false : anyBoolValue(text);
    return boolOf(text.utf16()[0]);
}

// Most server numbers are short decimals ("71.25", "-0.5"): a mantissa of at most 15 digits and
// a power of ten up to 22 are both exact doubles, so one division gives the correctly rounded
// value. Longer numbers, exponents and leading white space go the general way.
inline const char16_t *LenientText::plainDouble(const char16_t *from, const char16_t *end, double &value)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char16_t *p = from;
    const bool negative = p != end && *p == u'-';
    if (p != end && (*p == u'+' || *p == u'-'))
        ++p;
    uint64_t mantissa = 0; // wraps for long numbers, which go the general way anyway
    const char16_t *const digits = p;
    for (; p != end && isDigit(*p); ++p)
        mantissa = mantissa * 10 + uint64_t(*p - u'0');
    qsizetype count = p - digits;
    qsizetype scale = 0;
    if (p != end && *p == u'.') {
        const char16_t *const fraction = ++p;
        for (; p != end && isDigit(*p); ++p)
            mantissa = mantissa * 10 + uint64_t(*p - u'0');
        scale = p - fraction;
        count += scale;
    }
    if (count == 0 || count > 15)
        return nullptr;
    const double magnitude = scale == 0 ? double(mantissa) : double(mantissa) / kPowers[scale];
    value = negative ? -magnitude : magnitude;
    return p;
}

// A plain value followed by an exponent goes the general way too.
inline double LenientText::doubleValue(QStringView text)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    double value = 0;
    const char16_t *const p = plainDouble(begin, end, value);
    if (!p || (p != end && (*p == u'e' || *p == u'E')))
        return text.isEmpty() ? 0 : anyDoubleValue(text);
    return value;
}
