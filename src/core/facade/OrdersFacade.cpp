#include "facade/OrdersFacade.h"

#include "facade/FacadeSupport.h"
#include "model/JournalStore.h"
#include "model/OrderStore.h"
#include "model/ProfitLossCalculator.h"
#include "orders/OrderMananger.h"
#include "protocol/WireTags.h"
#include "support/NotificationNames.h"

#include <QVariantMap>

using namespace NotificationNames;
using facade::session;

namespace {

// The order status a bulk close reports under: sent, settled, refused.
constexpr int kBulkCloseSent = 82;
constexpr int kBulkCloseSettled = 66;
constexpr int kBulkCloseRejected = 25;

BulkClose bulkCloseOf(const Notification &n)
{
    BulkClose event;
    switch (n.userInfo.value(WireTag::key(WireTag::OrderStatus)).toInt()) {
    case kBulkCloseSent:
        event.state = BulkClose::State::Sent;
        break;
    case kBulkCloseSettled:
        event.state = BulkClose::State::Settled;
        event.settled = n.objectAs<OrderPtr>();
        if (event.settled)
            event.positionId = event.settled->OpenPositionId;
        break;
    case kBulkCloseRejected: {
        event.state = BulkClose::State::Rejected;
        const QVariantMap rejected = n.objectAs<QVariantMap>();
        event.positionId = rejected.value(WireTag::key(WireTag::LiquidatedPositionId)).toString();
        event.refusal = rejected.value(WireTag::key(WireTag::ResponseText)).toString();
        break;
    }
    default:
        event.state = BulkClose::State(-1);
    }
    return event;
}

} // namespace

OrdersFacade::OrdersFacade(QObject *parent) : QObject(parent)
{
    const std::pair<const char *, OrderTable> tables[] = {
        {OpenPositionTableNotification, OrderTable::OpenPositions},
        {PieChartUpdateNotification, OrderTable::PieChart},
        {PendingOrderTableNotification, OrderTable::PendingOrders},
        {SettledPositionTableNotification, OrderTable::SettledPositions},
        {CancelledOrderTableNotification, OrderTable::CancelledOrders},
        {ExecutedPositionTableNotification, OrderTable::ExecutedPositions},
        {JournalTableNotification, OrderTable::Journal},
    };
    for (const auto &[name, table] : tables)
        facade::bridge(this, name, [this, table = table](const Notification &) { emit tableRefresh(table); });
    facade::bridge(this, ExecutedPositionSearchNotification, [this](const Notification &) { emit executedPositionSearch(); });
    facade::bridge(this, BulkCloseNotification, [this](const Notification &n) {
        const BulkClose event = bulkCloseOf(n);
        if (int(event.state) >= 0)
            emit bulkClose(event);
    });
    facade::bridge(this, CloseHedgePositionNotification, [this](const Notification &n) {
        CloseHedgePosition answer;
        answer.account = n.userInfo.value(WireTag::key(WireTag::Account)).toString();
        answer.itemCode = n.userInfo.value(WireTag::key(WireTag::ItemCode)).toString();
        answer.refused = n.userInfo.contains(WireTag::key(WireTag::ResponseText));
        answer.refusal = n.userInfo.value(WireTag::key(WireTag::ResponseText)).toString();
        emit closeHedgePosition(answer);
    });
}

const OrderStore *OrdersFacade::openPositionStore() const
{
    const BusinessBase *s = session();
    return s ? &s->openPositionStore() : nullptr;
}

const OrderStore *OrdersFacade::pendingOrderStore() const
{
    const BusinessBase *s = session();
    return s ? &s->pendingOrderStore() : nullptr;
}

const OrderStore *OrdersFacade::settledOrderStore() const
{
    const BusinessBase *s = session();
    return s ? &s->settledOrderStore() : nullptr;
}

const OrderStore *OrdersFacade::cancelledOrderStore() const
{
    const BusinessBase *s = session();
    return s ? &s->cancelledOrderStore() : nullptr;
}

const OrderStore *OrdersFacade::executedOrderStore() const
{
    const BusinessBase *s = session();
    return s ? &s->executedOrderStore() : nullptr;
}

const OrderStore *OrdersFacade::closedPositionStore() const
{
    const BusinessBase *s = session();
    return s ? &s->closedPositionStore() : nullptr;
}

const JournalStore *OrdersFacade::journalStore() const
{
    const BusinessBase *s = session();
    return s ? &s->journalStore() : nullptr;
}

QList<OrderPtr> OrdersFacade::openPositions() const
{
    const BusinessBase *s = session();
    return s ? s->getOpenOrderCollection() : QList<OrderPtr>();
}

QList<OrderPtr> OrdersFacade::pendingOrders() const
{
    const BusinessBase *s = session();
    return s ? s->getPendingOrderCollection() : QList<OrderPtr>();
}

QList<OrderPtr> OrdersFacade::settledOrders() const
{
    const BusinessBase *s = session();
    return s ? s->getSettledOrderCollection() : QList<OrderPtr>();
}

QList<OrderPtr> OrdersFacade::cancelledOrders() const
{
    const BusinessBase *s = session();
    return s ? s->getCancelledOrderCollection() : QList<OrderPtr>();
}

QList<OrderPtr> OrdersFacade::executedPositions() const
{
    const BusinessBase *s = session();
    return s ? s->getExecutedOrderCollection() : QList<OrderPtr>();
}

bool OrdersFacade::canShowOrder(const Order &order) const
{
    const BusinessBase *s = session();
    return s && s->canShowOrder(order);
}

OrderPtr OrdersFacade::openPosition(const QString &openPositionId) const
{
    const BusinessBase *s = session();
    if (!s || openPositionId.isEmpty())
        return nullptr;
    const OrderPtr found = s->openPositionStore().find(openPositionId);
    return found && s->canShowOrder(*found) ? found : nullptr;
}

OrderPtr OrdersFacade::pendingOrder(const QString &pendingOrderId) const
{
    const BusinessBase *s = session();
    if (!s || pendingOrderId.isEmpty())
        return nullptr;
    const OrderPtr found = s->pendingOrderStore().find(pendingOrderId);
    return found && s->canShowOrder(*found) ? found : nullptr;
}

double OrdersFacade::floatingPL(const ItemDetails *item, int32_t side, double quantity, double orderPrice,
                                double currentPrice)
{
    return BusinessBase::CalculateFloatingPL(item, side, quantity, orderPrice, currentPrice);
}

double OrdersFacade::inAccountCurrency(double amount, const Order &position) const
{
    BusinessBase *s = session();
    return s ? s->calculateCurrencyConversionForValue(amount, position) : amount;
}

int64_t OrdersFacade::nextRequestId() const
{
    const BusinessBase *s = session();
    return s ? s->nextRequestId() : 1;
}

bool OrdersFacade::isExecutedPositionSearch() const
{
    const BusinessBase *s = session();
    return s && s->isExecutedPositionSearching();
}

bool OrdersFacade::asksBeforePlacing() const
{
    return !AppDelegate::shared().dontshowOrderConfirmation;
}

void OrdersFacade::stopAskingBeforePlacing()
{
    AppDelegate::shared().dontshowOrderConfirmation = true;
}

OrderMananger *OrdersFacade::manager() const
{
    return AppDelegate::shared().orderMananger.get();
}

void OrdersFacade::searchExecutedPositions(const SearchInfo &search)
{
    BusinessBase *s = session();
    if (!s)
        return;
    s->setExecutedPositionState(true);
    s->clearExecutedOrderSearchCollection();
    s->requestExecutedPosition(search);
}

void OrdersFacade::clearExecutedPositionSearch()
{
    BusinessBase *s = session();
    if (!s)
        return;
    s->setExecutedPositionState(false);
    s->clearExecutedOrderSearchCollection();
}
