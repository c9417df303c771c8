/*
 * Reads the number that a text begins with. leadingInteger scans blanks, sign and digits itself
 * and saturates. leadingUnsigned clamps its negatives to 0. leadingDouble only finds where the
 * decimal text ends, then passes that slice to the C locale's conversion. The index-returning
 * helpers chain, each starting where the last stopped.
 */
#include "support/LenientNumber.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipBlanks(QStringView text)
{
    qsizetype i = 0;
    // Only space, tab, newline and carriage return count as blanks.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ? i + 1 : i;
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

} // namespace

int64_t leadingInteger(QStringView text)
{
    qsizetype i = skipBlanks(text);
    const bool negative = i < text.size() && text[i] == u'-';
    i = skipSign(text, i);
    // Accumulate as a negative number so that the most negative value is reachable.
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        // This is checked before value * 10 - digit. With min = -9223372036854775808 and digit 8,
        // the bound is -922337203685477580, so that value passes and lands exactly on min. Digit 9
        // gives a bound of -922337203685477579, so the same value saturates.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // "9223372036854775808" reaches min without saturating, and negating it would overflow, so it
    // maps to max.
    return value == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -value;
}

uint64_t leadingUnsigned(QStringView text)
{
    const int64_t value = leadingInteger(text);
    return value < 0 ? 0 : uint64_t(value);
}

double leadingDouble(QStringView text)
{
    const qsizetype start = skipBlanks(text);
    qsizetype i = skipSign(text, start);
    const qsizetype intStart = i;
    i = skipDigits(text, i);
    qsizetype digits = i - intStart;
    if (i < text.size() && text[i] == u'.') {
        const qsizetype fracStart = i + 1;
        i = skipDigits(text, fracStart);
        digits += i - fracStart;
    }
    // Texts such as "", ".", "-" or "abc" have no mantissa digit and read 0.
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const qsizetype expDigits = skipSign(text, i + 1);
        const qsizetype end = skipDigits(text, expDigits);
        if (end > expDigits)
            i = end;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.sliced(start, i - start), &ok);
    // A rejected slice reads 0, and so does an infinite result such as "1e400".
    return ok && std::isfinite(value) ? value : 0;
}
