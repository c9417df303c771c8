#include "funds/FundsAmount.h"

#include <QLocale>
#include <QRegularExpression>

namespace FundsAmount {

std::optional<double> parse(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*-?(\d+(\.\d*)?|\.\d+)\s*$)"));
    if (!plain.match(text).hasMatch())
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

} // namespace FundsAmount
