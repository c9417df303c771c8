#include "support/LenientText.h"

#include <charconv>
#include <limits>
#include <string>

namespace {

qsizetype skipSpace(QStringView text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Saturating accumulation: once the magnitude passes the limit the rest of the digits are only
// skipped, so a long run of digits costs nothing and never overflows.
template <typename Int>
Int leadingInteger(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    using Wide = unsigned long long;
    const Wide limit = negative ? Wide(std::numeric_limits<Int>::max()) + 1
                                : Wide(std::numeric_limits<Int>::max());
    Wide value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const Wide digit = text[i].unicode() - u'0';
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (!negative)
        return Int(value);
    return value == limit ? std::numeric_limits<Int>::min() : Int(-static_cast<Int>(value));
}

// Length of the longest decimal floating-point text at the start of `text` (from `start`), or
// 0 when there is no digit in its mantissa.
qsizetype floatTextLength(QStringView text, qsizetype start)
{
    qsizetype i = start;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

double parseAscii(const char *first, const char *last)
{
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first; // from_chars takes no '+', and the sign is put back below
    double value = 0;
    // Out of range either way (overflow or underflow) reads 0, like any other unreadable value.
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc())
        value = 0;
    return negative ? -value : value;
}

} // namespace

int32_t LenientText::intValue(QStringView text)
{
    return leadingInteger<int32_t>(text);
}

int64_t LenientText::longLongValue(QStringView text)
{
    return leadingInteger<int64_t>(text);
}

bool LenientText::boolValue(QStringView text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const char16_t c = text[i].unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

double LenientText::doubleValue(QStringView text)
{
    const qsizetype start = skipSpace(text, 0);
    const qsizetype length = floatTextLength(text, start);
    if (length == 0)
        return 0;
    // The number text is plain ASCII by construction, so a narrowing copy is exact.
    char small[64];
    std::string large;
    char *buffer = small;
    if (length > qsizetype(sizeof small)) {
        large.resize(size_t(length));
        buffer = large.data();
    }
    for (qsizetype k = 0; k < length; ++k)
        buffer[k] = char(text[start + k].unicode());
    return parseAscii(buffer, buffer + length);
}
