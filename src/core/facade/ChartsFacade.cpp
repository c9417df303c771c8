#include "facade/ChartsFacade.h"

#include "facade/FacadeSupport.h"
#include "model/ProfitLossCalculator.h"
#include "orders/OrderMananger.h"

ChartsFacade::ChartsFacade(QObject *parent) : QObject(parent) {}

PositionPie ChartsFacade::positionPie(PositionPie::View view) const
{
    BusinessBase *s = facade::session();
    if (!s)
        return {};
    const int32_t accountId = s->selectedAccount();
    const AccountDetailsPtr account = s->accountStore().find(QString::number(accountId));
    OrderMananger *manager = AppDelegate::shared().orderMananger().get();
    const auto convertedPL = [s](Order &o) {
        s->profitLoss().refreshPositionPL(o);
        return o.UnrealisedPL;
    };
    // The margin is worked out for this account now, so an entry stored earlier for another
    // account or a mode no longer held never counts.
    const auto margin = [s, manager](const Order &o) {
        if (!manager)
            return 0.0;
        manager->CalcHedgeMargin(o);
        bool ok = false;
        const double m =
            s->hedgeMargins().value(o.ItemCode + u'#' + QString::number(o.deliveryMode)).toDouble(&ok);
        return ok ? m : 0.0;
    };
    return PositionPie::build(view, s->getOpenOrderCollection(), accountId, account.get(), convertedPL, margin);
}
