#include "funds/FundsAmount.h"

#include "support/Formatter.h"

#include <QLocale>
#include <QRegularExpression>

namespace FundsAmount {

namespace {

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*-?(\d+(\.\d*)?|\.\d+)\s*$)"));
    return plain.match(text).hasMatch();
}

} // namespace

std::optional<double> parse(const QString &text)
{
    if (!isPlainNumber(text))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int64_t shownCents(double value)
{
    // Read back from the shown text, so a value on a half cent rounds as the field shows it.
    const QString shown = QString::asprintf("%.2f", value);
    const qsizetype dot = shown.indexOf(u'.');
    const bool negative = shown.startsWith(u'-');
    const int64_t whole = shown.left(dot).remove(u'-').toLongLong();
    const int64_t cents = shown.mid(dot + 1).toLongLong();
    const int64_t magnitude = whole * 100 + cents;
    return negative ? -magnitude : magnitude;
}

Money money(const QString &text)
{
    Money result;
    if (!isPlainNumber(text))
        return result;
    const QString trimmed = text.trimmed();
    const std::optional<Decimal> exact = Decimal::parse(trimmed);
    if (!exact) {
        // A plain number too long for the decimal: far past the largest amount, unless it is
        // not above 0 at all.
        if (!trimmed.startsWith(u'-') && trimmed.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            result.check = MoneyCheck::BeyondField;
        return result;
    }
    if (!(*exact > Decimal()))
        return result;
    const bool finerThanCent = !(*exact * Decimal(100)).decimalPlaces().isZero();
    if (finerThanCent || *exact > *Decimal::parse(QString::fromLatin1(kLargestAmount))) {
        result.check = MoneyCheck::BeyondField;
        return result;
    }
    result.check = MoneyCheck::Valid;
    result.amount = *exact;
    return result;
}

QString shown(const Decimal &amount)
{
    return Formatter::formatDecimalWithString(amount.toString());
}

} // namespace FundsAmount
