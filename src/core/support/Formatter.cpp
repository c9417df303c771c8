#include "support/Formatter.h"

#include "support/LenientText.h"

#include <QLocale>
#include <array>
#include <charconv>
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
    std::string buffer(400 + kMaxFixedDecimals, '\0');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString Formatter::dateStringFromString(const QString &text, const QString &sourceFormat,
                                        const QString &destinationFormat)
{
    const QString universal = text.section(u'+', 0, 0) + QStringLiteral("+0000");
    const QDateTime date = DateFormatter(sourceFormat).dateFromString(universal);
    return DateFormatter(destinationFormat).stringFromDate(date);
}

QString Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
    const QString &text, const QString &sourceFormat, const QString &destinationFormat)
{
    if (text.isEmpty() || text == QLatin1String(NULL_SERVER_TIME))
        return QStringLiteral("");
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
