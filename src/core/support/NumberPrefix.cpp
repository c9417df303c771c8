/*
 * Reads a number from the front of a text by hand, with no locale involved. Leading white space
 * and an optional sign are skipped first; numberLength or skipDigits then fix how far the number
 * runs. scanDouble hands that run to std::from_chars, while scanInt64 builds the value digit by
 * digit with its own overflow clamp. intValue narrows that result to 32 bits.
 */
#include "support/NumberPrefix.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i].unicode()))
        ++i;
    return i;
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i].unicode()))
        ++i;
    return i;
}

// Length of the number at the start of the text (after any sign), 0 when there is none.
qsizetype numberLength(QStringView text, qsizetype start)
{
    qsizetype i = skipDigits(text, start);
    qsizetype digits = i - start;
    // A fraction adds its digits to the count, so ".5" is a number but a lone "." leaves digits at
    // 0 and gives none.
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fractionEnd = skipDigits(text, i + 1);
        digits += fractionEnd - (i + 1);
        i = fractionEnd;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it; "1e" is the number 1.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expEnd = skipDigits(text, j);
        if (expEnd > j)
            i = expEnd;
    }
    // Example: "12.5e3x" runs 2 digits, '.', 1 digit and "e3", so the length is 6.
    return i - start;
}

} // namespace

std::optional<double> NumberPrefix::scanDouble(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    // The sign is taken here because std::from_chars accepts no leading '+'; the run handed on is
    // unsigned.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype length = numberLength(text, i);
    if (length == 0)
        return std::nullopt;
    // Only ASCII digits, '.', 'e', '+' and '-' are in the run, so narrowing is exact.
    char small[64];
    std::string large;
    char *buffer = small;
    // Runs of up to 64 characters use the stack buffer; longer ones go into a heap string.
    if (length > qsizetype(sizeof small)) {
        large.resize(size_t(length));
        buffer = large.data();
    }
    for (qsizetype k = 0; k < length; ++k)
        buffer[k] = char(text[i + k].unicode());
    double value = 0;
    const auto result = std::from_chars(buffer, buffer + length, value);
    // An exponent too large, such as "1e999", makes from_chars report out of range, so the result
    // is none; the finiteness check keeps any infinity out.
    if (result.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int64_t> NumberPrefix::scanInt64(QStringView text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype end = skipDigits(text, i);
    if (end == i)
        return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive one.
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    bool clamped = false;
    for (qsizetype k = i; k < end && !clamped; ++k) {
        const int digit = text[k].unicode() - u'0';
        // Example: after "922337203685477580" the value is -922337203685477580; digit 8 gives a
        // bound equal to it, so the value becomes lowest, while digit 9 gives a bound one higher
        // and clamps.
        if (value < (lowest + digit) / 10)
            clamped = true;
        else
            value = value * 10 - digit;
    }
    if (clamped)
        return negative ? lowest : std::numeric_limits<int64_t>::max();
    if (!negative)
        return value == lowest ? std::numeric_limits<int64_t>::max() : -value;
    return value;
}

int32_t NumberPrefix::intValue(QStringView text)
{
    // A text with no number reads as 0; values outside the 32-bit range are then clamped to its
    // limits.
    const int64_t value = scanInt64(text).value_or(0);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
