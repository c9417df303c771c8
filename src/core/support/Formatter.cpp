#include "support/Formatter.h"

#include "support/LenientText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimeZone>
#include <array>
#include <charconv>
#include <optional>
#include <cmath>
#include <string>

namespace {

constexpr int kMinMoneyDecimals = 2;
constexpr int kMaxMoneyDecimals = 3;
// Beyond this many decimals a double carries no information; it also bounds the text a
// decimal count from the server can make.
constexpr int kMaxFixedDecimals = 20;

QLocale enUS()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

bool hasNonZeroDigit(QStringView digits)
{
    for (QChar c : digits)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// Adds one unit in the last place of a digit string; "999" becomes "1000".
QString incrementDigits(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

// Rounds the fraction to at most `maxDecimals` digits, half to even, carrying into the
// integer part when needed.
void roundHalfEven(QString &integerPart, QString &fraction, int maxDecimals)
{
    if (fraction.size() <= maxDecimals)
        return;
    const QString rest = fraction.mid(maxDecimals);
    QString kept = integerPart + fraction.left(maxDecimals);
    bool up = rest[0] > u'5';
    if (rest[0] == u'5') {
        const bool beyondHalf = hasNonZeroDigit(QStringView(rest).mid(1));
        up = beyondHalf || (kept.back().unicode() - u'0') % 2 == 1;
    }
    if (up)
        kept = incrementDigits(kept);
    integerPart = kept.left(kept.size() - maxDecimals);
    fraction = kept.right(maxDecimals);
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

const std::array<const char *, 20> kSmall = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen",
    "nineteen"};
const std::array<const char *, 10> kTens = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

QString spellBelowThousand(unsigned n)
{
    QString words;
    if (n >= 100) {
        words = QString::fromLatin1(kSmall[n / 100]) + QStringLiteral(" hundred");
        n %= 100;
        if (n == 0)
            return words;
        words += u' ';
    }
    if (n < 20)
        return words + QString::fromLatin1(kSmall[n]);
    words += QString::fromLatin1(kTens[n / 10]);
    if (n % 10)
        words += u'-' + QString::fromLatin1(kSmall[n % 10]);
    return words;
}

// English words for 0 up to, but not including, a quintillion.
QString spellCardinal(uint64_t n)
{
    struct Scale { uint64_t value; const char *name; };
    static const Scale scales[] = {{1000000000000000ULL, "quadrillion"},
                                   {1000000000000ULL, "trillion"},
                                   {1000000000ULL, "billion"},
                                   {1000000ULL, "million"},
                                   {1000ULL, "thousand"}};
    if (n < 1000)
        return spellBelowThousand(unsigned(n));
    QStringList parts;
    for (const Scale &s : scales) {
        if (n >= s.value) {
            parts << spellBelowThousand(unsigned(n / s.value)) + u' ' + QString::fromLatin1(s.name);
            n %= s.value;
        }
    }
    if (n)
        parts << spellBelowThousand(unsigned(n));
    return parts.join(u' ');
}

} // namespace

QString Formatter::formatDecimalWithString(const QString &text)
{
    bool ok = false;
    const double value = enUS().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return QString();
    QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    QString integerPart = digits.section(u'.', 0, 0);
    QString fraction = digits.section(u'.', 1, 1);
    roundHalfEven(integerPart, fraction, kMaxMoneyDecimals);
    while (fraction.size() > kMinMoneyDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < kMinMoneyDecimals)
        fraction += u'0';
    const bool zero = !hasNonZeroDigit(integerPart) && !hasNonZeroDigit(fraction);
    const QString sign = value < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + groupThousands(integerPart) + u'.' + fraction;
}

QString Formatter::formatDecimal(double value, int32_t decimals)
{
    if (decimals <= 0)
        decimals = 2;
    if (decimals > kMaxFixedDecimals)
        decimals = kMaxFixedDecimals;
    // Locale-free, with the rounding of the C conversion "%.*f".
    // Room for the largest double's 309 digits, its sign and point, and the decimals.
    char buffer[400 + kMaxFixedDecimals];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString Formatter::dateStringFromString(const QString &text, const QString &sourceFormat,
                                        const QString &destinationFormat)
{
    const QString universal = text.section(u'+', 0, 0) + QStringLiteral("+0000");
    const QDateTime date = DateFormatter(sourceFormat).dateFromString(universal);
    return DateFormatter(destinationFormat).stringFromDate(date);
}

namespace {

// A re-writing of a local date and time from one all-numeric pattern into another, field by
// field, for the patterns the order and history texts use ("MM/dd/yyyy HH:mm:ss",
// "yyyyMMddHHmmss"...). Reading and printing the text as a local time would ask the machine's
// time zone (a file) for every text; the clock time is the same on both sides whenever that
// local time exists, which the zone, read once, tells. Anything else goes the general way.
class NumericDateCopy {
public:
    // The fields of a pattern of fixed-width numeric fields (yyyy MM dd HH mm ss) and literal
    // characters other than letters and quotes; none for any other pattern.
    static std::optional<NumericDateCopy> of(QStringView pattern)
    {
        NumericDateCopy p;
        for (qsizetype i = 0; i < pattern.size();) {
            const QChar c = pattern[i];
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c)
                ++run;
            const int field = fieldOf(c);
            if (field < 0) {
                if (c.isLetter() || c == u'\'')
                    return std::nullopt;
                ++i;
                continue;
            }
            if (run != (field == kYear ? 4 : 2) || p.at_[field] >= 0)
                return std::nullopt;
            p.at_[field] = i;
            i += run;
        }
        p.length_ = pattern.size();
        p.pattern_ = pattern;
        return p;
    }

    // Whether every field of this pattern is one of `other`'s: a text of `other`'s pattern then
    // holds all that this one prints (a time column's time of day out of a date and time).
    bool fieldsAreWithin(const NumericDateCopy &other) const
    {
        for (int f = 0; f < kFields; ++f)
            if (at_[f] >= 0 && other.at_[f] < 0)
                return false;
        return true;
    }

    // The text re-written into `destination`, or none when the text does not have this
    // pattern's shape, is no real date and time, or is a local time the zone skips.
    std::optional<QString> copy(QStringView text, const NumericDateCopy &destination) const
    {
        if (text.size() != length_)
            return std::nullopt;
        for (qsizetype i = 0; i < length_; ++i) {
            const bool inField = isFieldPosition(i);
            const QChar c = text[i];
            if (inField ? (c < u'0' || c > u'9') : c != pattern_[i])
                return std::nullopt;
        }
        int value[kFields] = {};
        for (int f = 0; f < kFields; ++f)
            if (at_[f] >= 0)
                value[f] = number(text, at_[f], f == kYear ? 4 : 2);
        const QDate date(at_[kYear] >= 0 ? value[kYear] : 1900, at_[kMonth] >= 0 ? value[kMonth] : 1,
                         at_[kDay] >= 0 ? value[kDay] : 1);
        if (!date.isValid() || !QTime::isValid(value[kHour], value[kMinute], value[kSecond]))
            return std::nullopt;
        if (!localTimeExists(date, QTime(value[kHour], value[kMinute], value[kSecond])))
            return std::nullopt;
        QString out = destination.pattern_.toString();
        for (int f = 0; f < kFields; ++f) {
            if (destination.at_[f] < 0)
                continue;
            const int width = f == kYear ? 4 : 2;
            for (int d = width - 1, v = value[f]; d >= 0; --d, v /= 10)
                out[destination.at_[f] + d] = QChar(u'0' + v % 10);
        }
        return out;
    }

private:
    enum { kYear, kMonth, kDay, kHour, kMinute, kSecond, kFields };

    static int fieldOf(QChar c)
    {
        switch (c.unicode()) {
        case u'y': return kYear;
        case u'M': return kMonth;
        case u'd': return kDay;
        case u'H': return kHour;
        case u'm': return kMinute;
        case u's': return kSecond;
        default: return -1;
        }
    }

    bool isFieldPosition(qsizetype i) const
    {
        for (int f = 0; f < kFields; ++f)
            if (at_[f] >= 0 && i >= at_[f] && i < at_[f] + (f == kYear ? 4 : 2))
                return true;
        return false;
    }

    static int number(QStringView s, qsizetype from, int count)
    {
        int v = 0;
        for (qsizetype i = from; i < from + count; ++i)
            v = v * 10 + (s[i].unicode() - u'0');
        return v;
    }

    // Whether the clock time occurs in the machine's time zone: a time in the hour that a
    // change to summer time skips does not, and the general way moves it.
    static bool localTimeExists(const QDate &date, const QTime &time)
    {
        static const QTimeZone zone = QTimeZone::systemTimeZone();
        if (!zone.isValid())
            return false;
        if (steadyAround(zone, date))
            return true;
        const qint64 wall = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        for (int guess : {zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall, Qt::UTC)),
                          zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall - 86400, Qt::UTC)),
                          zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall + 86400, Qt::UTC))}) {
            if (zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(wall - guess, Qt::UTC)) == guess)
                return true;
        }
        return false;
    }

    // Whether the zone keeps one offset from three days before the date to three days after it:
    // then every clock time of the day occurs, and the look-ups above would all agree. A table
    // or list of positions mostly carries times of one day, so the answer for the last day is
    // kept (per thread).
    static bool steadyAround(const QTimeZone &zone, const QDate &date)
    {
        thread_local QDate lastDay;
        thread_local bool lastSteady = false;
        if (date == lastDay)
            return lastSteady;
        bool steady = false;
        if (zone.hasTransitions()) {
            const QDateTime from(date.addDays(-3), QTime(0, 0), Qt::UTC);
            const QDateTime to(date.addDays(4), QTime(0, 0), Qt::UTC);
            const QTimeZone::OffsetData next = zone.nextTransition(from);
            steady = !next.atUtc.isValid() || next.atUtc > to;
        }
        lastDay = date;
        lastSteady = steady;
        return steady;
    }

    qsizetype at_[kFields] = {-1, -1, -1, -1, -1, -1};
    qsizetype length_ = 0;
    QStringView pattern_;
};

} // namespace

QString Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
    const QString &text, const QString &sourceFormat, const QString &destinationFormat)
{
    if (text.isEmpty() || text == QLatin1String(NULL_SERVER_TIME))
        return QStringLiteral("");
    const std::optional<NumericDateCopy> source = NumericDateCopy::of(sourceFormat);
    const std::optional<NumericDateCopy> destination = source ? NumericDateCopy::of(destinationFormat) : std::nullopt;
    if (destination && destination->fieldsAreWithin(*source)) {
        if (const std::optional<QString> copied = source->copy(text, *destination))
            return *copied;
    }
    const QDateTime date = DateFormatter(sourceFormat).dateFromString(text);
    return DateFormatter(destinationFormat).stringFromDate(date);
}

QString Formatter::formatDateandTimeFromStringDestinationFormat(const QString &text,
                                                                const QString &destinationFormat)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const QDateTime date = formatDateFromString(text);
    if (!date.isValid())
        return text;
    return DateFormatter(destinationFormat).stringFromDate(date);
}

QDateTime Formatter::formatDateFromString(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    const QDateTime withMilliseconds =
        DateFormatter(QLatin1String(kDataServerTimeWithMilliseconds)).dateFromString(text);
    if (withMilliseconds.isValid())
        return withMilliseconds;
    return DateFormatter(QLatin1String(kDataServerTime)).dateFromString(text);
}

QString Formatter::setWireFormat(const QDateTime &date)
{
    return DateFormatter(QLatin1String(WIRE_DATE_FORMAT)).stringFromDate(date);
}

QString Formatter::formatDate(const QDateTime &date)
{
    return DateFormatter(QLatin1String(DISPLAY_DATE_FORMAT)).stringFromDate(date);
}

QDateTime Formatter::getDate(const QDateTime &date, int64_t daysAhead)
{
    return date.addDays(daysAhead);
}

QString Formatter::getDateonColumnResizing(double columnWidth, const QString &dateString)
{
    if (columnWidth > kNarrowTimeColumnWidth)
        return dateString;
    return formatDateandTimeFromStringSourceFormatDestinationFormat(
        dateString, QLatin1String(DISPLAY_DATE_TIME_FORMAT), QLatin1String(DISPLAY_TIME_FORMAT));
}

DateFormatter Formatter::getDateFormatter(const QString &pattern)
{
    return DateFormatter(pattern);
}

QString Formatter::ConvertStringtoRTF(const QString &text)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil"
                          "\\fcharset0 Microsoft Sans Serif;}}\n\\viewkind4\\uc1\\pard\\f0\\fs17 ")
        + text + QStringLiteral("\\par}");
}

QString Formatter::spelloutFromString(const QString &text)
{
    const int64_t value = LenientText::longLongValue(text);
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    // Like the en_US spell-out rules, a quintillion and above is written in grouped digits.
    const QString words = magnitude >= 1000000000000000000ULL
        ? groupThousands(QString::number(magnitude))
        : spellCardinal(magnitude);
    return value < 0 ? QStringLiteral("minus ") + words : words;
}

QString Formatter::formatIndexForString(const QString &text)
{
    QString result = text;
    for (int i = 0; i <= 9; ++i) {
        const QString placeholder = QStringLiteral("{%1}").arg(i);
        if (result.contains(placeholder))
            result.replace(placeholder, QStringLiteral("%%1$@").arg(i + 1));
    }
    return result;
}

QString Formatter::stringWithFormat(const QString &format, const QStringList &arguments)
{
    QString out;
    qsizetype next = 0; // sequential "%@" arguments
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
        } else if (format[i + 1] == u'@') {
            out += arguments.value(next++);
            ++i;
        } else {
            qsizetype j = i + 1;
            while (j < format.size() && format[j].isDigit() && j - i <= 3)
                ++j;
            const bool positional = j > i + 1 && j + 1 < format.size() && format[j] == u'$'
                && format[j + 1] == u'@';
            if (!positional) {
                out += format[i];
                continue;
            }
            const int n = format.mid(i + 1, j - i - 1).toInt();
            out += arguments.value(n - 1);
            i = j + 1;
        }
    }
    return out;
}

QString Formatter::fillPlaceholders(const QString &text, const QStringList &arguments)
{
    return stringWithFormat(formatIndexForString(text), arguments);
}
