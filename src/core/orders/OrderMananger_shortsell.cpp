// Short selling: where the group forbids it, an account sells no more than it holds of the item
// and delivery mode, after its open sells and pending sells are taken off its open buys.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"

#include <QHash>
#include <cmath>

using namespace OrderRuleText;

namespace {

// Walks the shown records of the collection that belong to the account, item and delivery mode.
// The rules walk every open position and pending order several times per order, so the cheapest
// and most selective tests come first: the delivery mode, the item, then the account; the
// shown-account rule decides only for the few records that match.
template <typename F>
void forEachHolding(const BusinessBase &s, const QList<OrderPtr> &orders, const QString &itemCode,
                    const QString &accountNumber, int32_t deliveryMode, F &&f)
{
    for (const OrderPtr &order : orders) {
        if (!order || order->deliveryMode != deliveryMode || !sameText(order->ItemCode, itemCode)
            || !sameText(order->AccountNumber, accountNumber) || !s.canShowOrder(*order))
            continue;
        f(*order);
    }
}

// Whether the account's records are shown; every record of one account is shown or none.
bool shownAccount(const BusinessBase &s, const QString &accountNumber)
{
    // One probe record per thread: a whole record made and dropped per question costs more
    // than the question.
    thread_local Order probe;
    probe.AccountNumber = accountNumber;
    const bool shown = s.canShowOrder(probe);
    probe.AccountNumber = QString();
    return shown;
}

bool isPositiveZero(double value)
{
    return value == 0 && !std::signbit(value);
}

OrderPtr firstShown(const BusinessBase &s, const QList<OrderPtr> &orders)
{
    for (const OrderPtr &o : orders)
        if (s.canShowOrder(*o))
            return o;
    return nullptr;
}

} // namespace

void OrderMananger::getTotalLots(const QString &itemCode, const QString &accountNumber, int32_t delivery,
                                 double &totalBuy, double &totalSell) const
{
    const BusinessBase *s = session();
    if (!s)
        return;
    // Totals that start at 0 take the sums kept per account, item and delivery mode: the same
    // additions in the same order. Others are added to lot by lot.
    if (isPositiveZero(totalBuy) && isPositiveZero(totalSell)) {
        const HoldingsIndex::OpenLots *lots = holdings().openLots(itemCode, accountNumber, delivery);
        if (lots && shownAccount(*s, accountNumber)) {
            totalBuy = lots->buy;
            totalSell = lots->sell;
        }
        return;
    }
    forEachHolding(*s, s->openPositionStore().rows(), itemCode, accountNumber, delivery, [&](const Order &position) {
        (isBuy(position.tradingMode) ? totalBuy : totalSell) += number(position.RemainingQty);
    });
}

double OrderMananger::getAllowedSellLots(const QString &itemCode, const QString &accountNumber,
                                         int32_t deliveryMode) const
{
    return guarded(0.0, [&] {
        const BusinessBase *s = session();
        if (!s)
            return 0.0;
        double buy = 0, sell = 0;
        getTotalLots(itemCode, accountNumber, deliveryMode, buy, sell);
        double plain = 0;
        double bracketLots = 0;
        const HoldingsIndex::PendingSells *sells = holdings().pendingSells(itemCode, accountNumber, deliveryMode);
        if (sells && shownAccount(*s, accountNumber)) {
            plain = sells->plain;
            bracketLots = sells->brackets;
        }
        return buy - (sell + plain + bracketLots);
    });
}

bool OrderMananger::verifyShortSellAllowed(const OrderPtr &order)
{
    return guarded(false, [&] { return shortSellAllowed(order, recordsFor(*order)); });
}

bool OrderMananger::shortSellAllowed(const OrderPtr &order, const Records &records)
{
    const GroupInstruments *settings = records.settings.get();
    if (isBuy(order->tradingMode) || (settings && settings->AllowShortSelling) || isOrderAlongWithTPSL(*order))
        return true;
    double allowed = getAllowedSellLots(order->ItemCode, order->AccountNumber, order->deliveryMode);
    if (order->isEditWorkOrder) {
        // The order being changed or cancelled frees its own lots.
        if (const OrderPtr own = findPendingOrder(order->LiqudateOrderNumber)) {
            const double remaining = number(own->RemainingQty);
            allowed = allowed > 0 ? allowed + remaining : remaining;
        }
    }
    if (order->isEditBracketOrder && (number(order->LimitPrice) > 0 || number(order->StopPrice) > 0)) {
        const OrderPtr position = findOpenPosition(order->LiqudateOrderNumber);
        if (const OrderPtr bracket = position ? firstShown(*session(), holdings().bracketsOf(position->OpenPositionId))
                                              : nullptr)
            allowed = number(bracket->RemainingQty);
    }
    if (!(number(order->OrderQty) > allowed))
        return true;
    sendNotification(text(LanguageIds::k1196), order);
    return false;
}
