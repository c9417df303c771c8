#include "support/LenientText.h"

#include <QChar>
#include <charconv>
#include <limits>
#include <string>

// These readers run over every column of the login data (millions of values), so they walk the
// UTF-16 text with plain pointers; the header reads the common short values inline.

namespace {

using Char = char16_t;

const Char *skipSpace(const Char *p, const Char *end)
{
    while (p != end && QChar::isSpace(*p))
        ++p;
    return p;
}

bool isDigit(Char c)
{
    return unsigned(c - u'0') < 10;
}

template <typename Int>
Int leadingInteger(QStringView text)
{
    using Wide = unsigned long long;
    constexpr Wide kPositiveLimit = Wide(std::numeric_limits<Int>::max());
    constexpr Wide kNegativeLimit = kPositiveLimit + 1;
    constexpr Wide kSaturation = (std::numeric_limits<Wide>::max() - 9) / 10;
    const Char *p = skipSpace(text.utf16(), text.utf16() + text.size());
    const Char *const end = text.utf16() + text.size();
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    // Past the saturation point the magnitude is beyond every limit; the digits left are skipped.
    Wide value = 0;
    for (; p != end && isDigit(*p); ++p) {
        if (value > kSaturation) {
            value = std::numeric_limits<Wide>::max();
            break;
        }
        value = value * 10 + (*p - u'0');
    }
    if (!negative)
        return value > kPositiveLimit ? std::numeric_limits<Int>::max() : Int(value);
    return value >= kNegativeLimit ? std::numeric_limits<Int>::min() : Int(-static_cast<Int>(value));
}

// Length of the longest decimal floating-point text from `p`, or 0 when its mantissa has no digit.
qsizetype floatTextLength(const Char *start, const Char *end)
{
    const Char *p = start;
    if (p != end && (*p == u'+' || *p == u'-'))
        ++p;
    qsizetype digits = 0;
    for (; p != end && isDigit(*p); ++p)
        ++digits;
    if (p != end && *p == u'.') {
        for (++p; p != end && isDigit(*p); ++p)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (p != end && (*p == u'e' || *p == u'E')) {
        const Char *q = p + 1;
        if (q != end && (*q == u'+' || *q == u'-'))
            ++q;
        if (q != end && isDigit(*q)) {
            while (q != end && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return p - start;
}

std::optional<double> parseAscii(const char *first, const char *last)
{
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first; // from_chars takes no '+', and the sign is put back below
    double value = 0;
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc())
        return std::nullopt;
    return negative ? -value : value;
}

// Any decimal text, through the general conversion. Kept out of line so that the fast path of
// doubleValue needs no stack buffer.
[[gnu::noinline]] std::optional<double> generalDecimal(const Char *start, const Char *end)
{
    const qsizetype length = floatTextLength(start, end);
    if (length == 0)
        return std::nullopt;
    // The number text is plain ASCII by construction, so a narrowing copy is exact.
    char small[64];
    std::string large;
    char *buffer = small;
    if (length > qsizetype(sizeof small)) {
        large.resize(size_t(length));
        buffer = large.data();
    }
    for (qsizetype k = 0; k < length; ++k)
        buffer[k] = char(start[k]);
    return parseAscii(buffer, buffer + length);
}

} // namespace

int32_t LenientText::anyIntValue(QStringView text)
{
    return leadingInteger<int32_t>(text);
}

int64_t LenientText::anyLongLongValue(QStringView text)
{
    return leadingInteger<int64_t>(text);
}

bool LenientText::anyBoolValue(QStringView text)
{
    const Char *const end = text.utf16() + text.size();
    const Char *p = skipSpace(text.utf16(), end);
    if (p != end && (*p == u'+' || *p == u'-'))
        ++p;
    while (p != end && *p == u'0')
        ++p;
    if (p == end)
        return false;
    const Char c = *p;
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

// What the inline reading leaves to this one: leading white space (a short number may follow it),
// no digit at all (reads 0), and long numbers and exponents.
double LenientText::anyDoubleValue(QStringView text)
{
    const Char *const end = text.utf16() + text.size();
    const Char *const start = skipSpace(text.utf16(), end);
    if (start != text.utf16())
        return doubleValue(QStringView(start, end));
    // A digit follows the sign, or the sign and the decimal point, whenever there is one at all.
    const Char *p = start;
    if (p != end && (*p == u'+' || *p == u'-'))
        ++p;
    if (p != end && *p == u'.')
        ++p;
    if (p == end || !isDigit(*p))
        return 0;
    // Out of range either way (overflow or underflow) reads 0, like any other unreadable value.
    return generalDecimal(start, end).value_or(0);
}

uint64_t LenientText::unsignedValue(QStringView text)
{
    const int64_t value = longLongValue(text);
    return value < 0 ? 0 : uint64_t(value);
}

std::optional<double> LenientText::scanDouble(QStringView text)
{
    const Char *const end = text.utf16() + text.size();
    return generalDecimal(skipSpace(text.utf16(), end), end);
}

std::optional<int64_t> LenientText::scanInt64(QStringView text)
{
    const Char *const end = text.utf16() + text.size();
    const Char *p = skipSpace(text.utf16(), end);
    if (p != end && (*p == u'+' || *p == u'-'))
        ++p;
    if (p == end || !isDigit(*p))
        return std::nullopt;
    return longLongValue(text);
}
