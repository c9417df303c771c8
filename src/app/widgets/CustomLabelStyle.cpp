/*
 * Turns a price text into runs: the head at the base font, the enlarged run, and the last digits
 * small and raised, with the point put back where it stood. splitPriceDigits removes the points
 * and measures both runs from the end. The main routine cuts the digits into three segments and
 * splits the one holding the point. The fonts for each base font are cached in a list of at most
 * eight, and the oldest is dropped first.
 */
#include "widgets/CustomLabelStyle.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {

struct HighlightFonts {
    QFont base;
    QFont big;
    QFont small;
    double raise = 0; // big cap height minus half the small one
};

// The fonts of the last base font asked for, and of a few before it: a ticket and a
// watchlist ask with two or three base fonts in turn.
const HighlightFonts &fontsFor(const QFont &base)
{
    // Returned references point into this list, and a later call that appends or removes can move
    // its elements, so a caller must finish with a reference before calling again.
    static QList<HighlightFonts> cache;
    for (const HighlightFonts &f : std::as_const(cache))
        if (f.base == base)
            return f;
    HighlightFonts f;
    f.base = base;
    f.big = base;
    // For example, a 12 pt base gives a 24 pt big font and an 8 pt small one; the small font never
    // goes below 1 pt.
    f.big.setPointSizeF(base.pointSizeF() + 12);
    f.small = base;
    f.small.setPointSizeF(std::max(1.0, base.pointSizeF() / 1.5));
    f.raise = QFontMetricsF(f.big).capHeight() - QFontMetricsF(f.small).capHeight() / 2;
    if (cache.size() >= 8)
        cache.removeFirst();
    cache.append(f);
    return cache.last();
}

} // namespace

QString PriceAttributedText::plainText() const
{
    QString text;
    for (const PriceTextRun &run : runs)
        text += run.text;
    return text;
}

int CustomLabelStyle::lengthOf(QStringView text)
{
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        // Capped at a million so a long digit text cannot overflow; "3x" reads as 3 and "x3" as 0.
        value = std::min(value * 10 + (c.unicode() - u'0'), 1000000);
    }
    return value;
}

PriceDigitSplit CustomLabelStyle::splitPriceDigits(QStringView price, int mostSignificant, int leastSignificant)
{
    PriceDigitSplit split;
    split.point = int(price.indexOf(u'.'));
    split.digits = price.toString().remove(u'.');
    const int length = int(split.digits.size());
    split.smallLength = std::clamp(leastSignificant, 0, length);
    // For example, "1.23456" with big 2 and small 1 gives digits "123456", point 1, the small run
    // 5..6, the big run 3..5 and the head 0..3.
    split.smallStart = length - split.smallLength;
    split.bigLength = std::clamp(mostSignificant, 0, split.smallStart);
    split.bigStart = split.smallStart - split.bigLength;
    return split;
}

PriceAttributedText CustomLabelStyle::getPriceHighlightAttributedStringWithSettings(const PriceHighlightSettings &s)
{
    const PriceDigitSplit split = splitPriceDigits(s.kPrice, lengthOf(s.kMostSignificantDigitLength),
                                                   lengthOf(s.kLeastSignificantDigitLength));
    const HighlightFonts &fonts = fontsFor(s.kFont);
    PriceAttributedText out;
    out.color = s.kTextColor;
    struct Segment {
        int from, to;
        const QFont &font;
        double raise;
    };
    const int length = int(split.digits.size());
    const Segment segments[] = {{0, split.bigStart, fonts.base, 0},
                                {split.bigStart, split.smallStart, fonts.big, 0},
                                {split.smallStart, length, fonts.small, fonts.raise}};
    // The point goes back before the digit it stood before; it carries no font of its own.
    bool pointPlaced = split.point < 0;
    for (const Segment &seg : segments) {
        if (seg.to <= seg.from)
            continue;
        // For example, with digits "123456" and point 1, the head segment 0..3 gives "1", ".",
        // "23", then "45" comes big and "6" small and raised.
        if (!pointPlaced && split.point >= seg.from && split.point < seg.to) {
            if (split.point > seg.from)
                out.runs.append({split.digits.mid(seg.from, split.point - seg.from), seg.font, seg.raise});
            out.runs.append({QStringLiteral("."), std::nullopt, 0});
            out.runs.append({split.digits.mid(split.point, seg.to - split.point), seg.font, seg.raise});
            pointPlaced = true;
            continue;
        }
        out.runs.append({split.digits.mid(seg.from, seg.to - seg.from), seg.font, seg.raise});
    }
    // A point that stood at the very end, as in "12.", lies past every segment and is added last
    // here.
    if (!pointPlaced)
        out.runs.append({QStringLiteral("."), std::nullopt, 0});
    return out;
}
