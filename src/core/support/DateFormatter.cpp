/*
 * Translates a Unicode date pattern into a Qt format string and lets the en_US QLocale do the
 * parsing and printing. tokenize splits the pattern into literal runs and repeated-letter fields.
 * qtFormat maps each field to its Qt sequence, folds letters Qt lacks back into literal text, and
 * quotes literal runs for Qt. Zone letters become Qt's "t" when parsing, but are printed as a
 * fixed offset taken from the date. The pattern is tokenized again on every call.
 */
#include "support/DateFormatter.h"

#include <QLocale>
#include <QStringList>
#include <vector>

namespace {

// One piece of the pattern: either a literal text, or a field letter repeated count times ("yyyy"
// is letter y with count 4).
struct Token {
    bool literal = false;
    QString text;   // literal text
    QChar letter;   // field letter
    int count = 0;  // field width
};

QLocale enUS()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

bool isPatternLetter(QChar c)
{
    // Only ASCII letters are fields; every other character, digits and punctuation included, is
    // literal text.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Reads a quoted run starting after its opening quote; "''" inside stands for one quote.
qsizetype readQuoted(const QString &p, qsizetype i, QString &out)
{
    while (i < p.size()) {
        if (p[i] == u'\'') {
            // A doubled quote stays in the run as one quote: the pattern 'o''clock' gives the run
            // o'clock.
            if (i + 1 < p.size() && p[i + 1] == u'\'') {
                out += u'\'';
                i += 2;
                continue;
            }
            // Returns the index just past the closing quote.
            return i + 1;
        }
        out += p[i++];
    }
    return i; // an unterminated quote runs to the end
}

void appendLiteral(std::vector<Token> &tokens, const QString &text)
{
    // Adjacent literals merge into one token, so qtFormat quotes them as a single run.
    if (!tokens.empty() && tokens.back().literal)
        tokens.back().text += text;
    else
        tokens.push_back(Token{true, text, QChar(), 0});
}

std::vector<Token> tokenize(const QString &p)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p[i];
        if (c == u'\'') {
            // A doubled quote outside a run is one literal quote, not an empty quoted run.
            if (i + 1 < p.size() && p[i + 1] == u'\'') {
                appendLiteral(tokens, QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString run;
            i = readQuoted(p, i + 1, run);
            appendLiteral(tokens, run);
        } else if (isPatternLetter(c)) {
            // A run of the same letter is one field: "MMM" gives M with count 3, and "MMdd" gives
            // two fields.
            qsizetype j = i;
            while (j < p.size() && p[j] == c)
                ++j;
            tokens.push_back(Token{false, QString(), c, int(j - i)});
            i = j;
        } else {
            appendLiteral(tokens, QString(c));
            ++i;
        }
    }
    return tokens;
}

QString quoteForQt(const QString &literal)
{
    // A lone quote becomes Qt's doubled quote. Anything else is wrapped in quotes with its inner
    // quotes doubled, so o'c becomes 'o''c'.
    if (literal == u"'")
        return QStringLiteral("''");
    QString escaped = literal;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

bool isZoneLetter(QChar c)
{
    return c == u'Z' || c == u'z' || c == u'X' || c == u'x';
}

// The Qt format sequence of one Unicode field; null for letters Qt has no field for.
QString qtField(QChar letter, int count)
{
    switch (letter.unicode()) {
    // Any count but 2 maps to the four-digit year, so "y" and "yyy" print as yyyy.
    case u'y': return count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case u'M':
    // Month counts above 4 are capped at Qt's full month name; L is handled exactly as M.
    case u'L': return QString(count >= 4 ? 4 : count, u'M');
    case u'd': return count == 1 ? QStringLiteral("d") : QStringLiteral("dd");
    case u'H': return count == 1 ? QStringLiteral("H") : QStringLiteral("HH");
    case u'h': return count == 1 ? QStringLiteral("h") : QStringLiteral("hh");
    case u'm': return count == 1 ? QStringLiteral("m") : QStringLiteral("mm");
    case u's': return count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    // A fraction of a second, at any count, is Qt's three-digit milliseconds.
    case u'S': return QStringLiteral("zzz");
    case u'a': return QStringLiteral("AP");
    // Day of week: four or more letters give the full name, fewer give the short one.
    case u'E': return count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    default: return QString();
    }
}

// "+0545" / "-0800", the RFC 822 form of the zone fields.
QString offsetText(const QDateTime &date)
{
    // Example: an offset of -28800 seconds gives 480 minutes, printed -0800; an offset of 20700
    // seconds gives 345 minutes, printed +0545.
    const int offset = date.offsetFromUtc();
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return QStringLiteral("%1%2%3")
        .arg(QChar(offset < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Builds the Qt format; zone fields become Qt's zone field for parsing, or the printed offset
// of `date` for printing. Adjacent literal text goes out as one quoted run.
QString qtFormat(const std::vector<Token> &tokens, const QDateTime *date, bool *hasZone)
{
    QString format;
    QString literal;
    // Literal text gathers across tokens and is quoted only when a field follows or the pattern
    // ends, so neighbouring literals and unknown letters form one quoted run.
    const auto flush = [&] {
        if (!literal.isEmpty())
            format += quoteForQt(literal);
        literal.clear();
    };
    for (const Token &t : tokens) {
        QString field;
        if (t.literal) {
            literal += t.text;
        } else if (isZoneLetter(t.letter)) {
            // Any zone field is reported, so dateFromString knows the text carries its own zone.
            if (hasZone)
                *hasZone = true;
            // When printing, the offset becomes fixed text from the date already shifted into the
            // shown zone, so it matches the printed time.
            if (date)
                literal += offsetText(*date);
            else
                field = QStringLiteral("t");
        } else {
            field = qtField(t.letter, t.count);
            // A letter Qt has no field for is kept as literal text repeated count times, so "GG"
            // prints GG.
            if (field.isNull())
                literal += QString(t.count, t.letter);
        }
        if (!field.isNull()) {
            flush();
            format += field;
        }
    }
    flush();
    return format;
}

} // namespace

DateFormatter::DateFormatter(const QString &pattern) : pattern(pattern) {}

QDateTime DateFormatter::dateFromString(const QString &text) const
{
    // An empty text returns an invalid QDateTime without building a format.
    if (text.isEmpty())
        return QDateTime();
    bool hasZone = false;
    const QString format = qtFormat(tokenize(pattern), nullptr, &hasZone);
    // Always read in en_US, so month and day names must be English.
    QDateTime date = enUS().toDateTime(text, format);
    if (!date.isValid())
        return QDateTime();
    // Without a zone field, the parsed wall-clock date and time are re-anchored in timeZone. With
    // a zone field, the zone read from the text stands. An invalid timeZone leaves the date as
    // parsed.
    if (!hasZone && timeZone.isValid())
        date = QDateTime(date.date(), date.time(), timeZone);
    return date;
}

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return QString();
    // The same shifted value feeds both the offset text in the format and the printing.
    const QDateTime shown = timeZone.isValid() ? date.toTimeZone(timeZone) : date.toLocalTime();
    return enUS().toString(shown, qtFormat(tokenize(pattern), &shown, nullptr));
}
