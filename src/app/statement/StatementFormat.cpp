/*
 * Implements the statement's text forms. Quantities go through the shortest round-trip double
 * text, read again as a Decimal for plain notation. Money goes from Decimal text to a digit-string
 * rounding to cents, so the rounding works on decimal digits, not on binary fractions. Prices,
 * grouping and times are handed to Formatter. The enum formatters map the known ids to fixed
 * English words.
 */
#include "statement/StatementFormat.h"

#include "model/OrderEnums.h"
#include "support/Formatter.h"
#include "support/LenientText.h"

#include <QLocale>
#include <cmath>

namespace {

// The double's shortest text that reads back as the same double, in plain notation.
QString plainNumber(double value)
{
    // NaN and infinities show "0" rather than "nan" or "inf".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The shortest form gives "0.1" for 0.1 rather than its long binary expansion. It is parsed
    // again as a Decimal for its plain text; if parsing fails, the shortest text is kept as is.
    const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const std::optional<Decimal> d = Decimal::parse(shortest);
    return d ? d->toString() : shortest;
}

// Rounds a plain decimal text ("-12.345") to two decimals, half away from zero.
QString roundedToCents(const QString &plain)
{
    QString digits = plain;
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Only the third fraction digit decides: "1.995" rounds up, "1.994999" does not.
    const bool roundUp = fraction.size() > 2 && fraction.at(2) >= u'5';
    // The fraction is padded or cut to two digits, e.g. "5" becomes "50" and "345" becomes "34".
    fraction = (fraction + QStringLiteral("00")).left(2);
    // The whole and fraction digits form one integer string of cents. For "-12.345" that is
    // "1234", and rounding up makes it "1235", which gives "12.35" and then "-12.35".
    QString cents = whole + fraction;
    if (roundUp) {
        qsizetype i = cents.size() - 1;
        // Nines carry leftward. "9.995" gives cents "999", then "000" with a "1" prefixed, so
        // "1000" and "10.00".
        while (i >= 0 && cents.at(i) == u'9')
            cents[i--] = u'0';
        if (i < 0)
            cents.prepend(u'1');
        else
            cents[i] = QChar(cents.at(i).unicode() + 1);
    }
    // The cents string always has at least three digits, since whole is at least "0", so the split
    // before the last two is well formed.
    QString out = cents.left(cents.size() - 2) + u'.' + cents.right(2);
    const bool zero = out == QLatin1String("0.00");
    // A negative value that rounds to zero, such as "-0.001", shows "0.00", not "-0.00".
    return negative && !zero ? QLatin1Char('-') + out : out;
}

} // namespace

namespace StatementFormat {

QString quantity(const QString &text)
{
    return plainNumber(LenientText::doubleValue(text));
}

QString exactQuantity(const QString &text)
{
    // Surrounding spaces are trimmed. Text that Decimal cannot parse falls back to the lenient
    // double reading.
    const std::optional<Decimal> d = Decimal::parse(QStringView(text).trimmed());
    return d ? d->toString() : quantity(text);
}

QString summaryQuantity(double value)
{
    const Decimal d = Decimal::fromDouble(value);
    return d.isNaN() ? QStringLiteral("0") : d.toString();
}

QString statusQuantity(double value)
{
    // The cast to float keeps single precision, so 1/3 prints "0.3333333" and not more digits.
    return QString::asprintf("%.7g", double(float(value)));
}

QString price(double value, int32_t decimals)
{
    return Formatter::formatDecimal(value, decimals);
}

QString price(const QString &text, int32_t decimals)
{
    return price(LenientText::doubleValue(text), decimals);
}

QString money(const Decimal &value)
{
    return value.isNaN() ? QStringLiteral("0.00") : roundedToCents(value.toString());
}

QString groupedMoney(const Decimal &value)
{
    const QString cents = money(value);
    const QString grouped = Formatter::formatDecimalWithString(cents);
    // A null result from the grouping formatter leaves the ungrouped cents text.
    return grouped.isNull() ? cents : grouped;
}

QString groupedMoney(double value)
{
    return groupedMoney(Decimal::fromDouble(value));
}

QString side(int32_t tradingMode)
{
    return isBuy(tradingMode) ? QStringLiteral("B") : QStringLiteral("S");
}

QString delivery(int32_t deliveryMode)
{
    switch (DeliveryModeId(deliveryMode)) {
    case DeliveryModeId::Regular: return QStringLiteral("Regular");
    case DeliveryModeId::Intraday: return QStringLiteral("Intraday");
    case DeliveryModeId::Btst: return QStringLiteral("BTST");
    // None and any value outside the enum both fall through to "Unknown".
    case DeliveryModeId::None: break;
    }
    return QStringLiteral("Unknown");
}

QString orderType(int32_t orderType)
{
    switch (OrderTypeId(orderType)) {
    case OrderTypeId::None: return QStringLiteral("None"); // an order without a type of its own
    case OrderTypeId::Market: return QStringLiteral("Market");
    case OrderTypeId::Limit: return QStringLiteral("Limit");
    case OrderTypeId::Stop: return QStringLiteral("Stop");
    }
    // A value outside the enum gives a null string, which the history models show as an empty
    // cell.
    return QString();
}

QString timeInForce(int32_t timeinForce)
{
    switch (TimeInForceId(timeinForce)) {
    case TimeInForceId::None: return QStringLiteral("Unknown"); // a validity the server did not name
    case TimeInForceId::Gtc: return QStringLiteral("GTC");
    case TimeInForceId::Gtf: return QStringLiteral("GTF");
    case TimeInForceId::Day: return QStringLiteral("Day");
    }
    // A value outside the enum gives a null string, while None has the word "Unknown".
    return QString();
}

QString timeColumn(double columnWidth, const QString &dateTime)
{
    return Formatter::getDateonColumnResizing(columnWidth, dateTime);
}

} // namespace StatementFormat
