#include "support/NaturalCompare.h"

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

qsizetype digitRunEnd(QStringView s, qsizetype i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Compares two runs of digits by value: leading zeros dropped, then the longer run is the larger
// number, and runs of equal length compare digit by digit. No conversion, so no overflow.
int compareDigitRuns(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

int compareFolded(QChar a, QChar b)
{
    const char16_t fa = a.toCaseFolded().unicode();
    const char16_t fb = b.toCaseFolded().unicode();
    return fa == fb ? 0 : (fa < fb ? -1 : 1);
}

} // namespace

int NaturalCompare::compare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype ei = digitRunEnd(a, i);
            const qsizetype ej = digitRunEnd(b, j);
            if (const int c = compareDigitRuns(a.sliced(i, ei - i), b.sliced(j, ej - j)))
                return c;
            i = ei;
            j = ej;
            continue;
        }
        if (const int c = compareFolded(a[i], b[j]))
            return c;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}
