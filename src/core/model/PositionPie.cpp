#include "model/PositionPie.h"

#include <QMap>
#include <QSet>
#include <cmath>

namespace {

QString twoDecimals(double v)
{
    return QString::asprintf("%.2f", std::isfinite(v) ? v : 0.0);
}

// Percent of the equity; an account without equity (or none at all) shows 0.
double percentOf(double amount, const AccountDetails *account)
{
    if (!account || account->Equity == 0 || !std::isfinite(account->Equity))
        return 0;
    return amount / account->Equity * 100;
}

} // namespace

PositionPie PositionPie::build(View view, const QList<OrderPtr> &positions, int32_t accountId,
                               const AccountDetails *account, const std::function<double(Order &)> &convertedPL,
                               const std::function<double(const Order &)> &margin)
{
    // Code -> the instrument's sum; a QMap keeps the codes in order.
    QMap<QString, double> byCode;
    QSet<QString> marginAsked;
    const bool equityHit = account && account->tradingStatus == AccountDetails::EquityHit;
    for (const OrderPtr &o : positions) {
        if (!o || o->AccountNumber.trimmed().toInt() != accountId)
            continue;
        double &sum = byCode[o->ItemCode];
        if (view == View::ProfitLoss) {
            sum += convertedPL ? convertedPL(*o) : 0;
            continue;
        }
        // Each delivery mode's margin covers all of the instrument's positions in it.
        const QString key = o->ItemCode + u'#' + QString::number(o->deliveryMode);
        if (!equityHit && margin && !marginAsked.contains(key)) {
            marginAsked.insert(key);
            sum += margin(*o);
        }
    }
    PositionPie pie;
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        pie.values << twoDecimals(view == View::ProfitLoss ? it.value() : percentOf(it.value(), account));
        pie.titles << it.key();
    }
    if (view == View::Margin) {
        pie.values << twoDecimals(account ? percentOf(account->AvailableMargin, account) : 0);
        pie.titles << QString::fromLatin1(kAvailableMarginTitle);
    }
    return pie;
}
