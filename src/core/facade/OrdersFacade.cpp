/*
 * Turns the session's order and position notifications into typed Qt signals, and hands windows
 * the current session's order stores, lists and order calculations. Queries call session() each
 * time, so they follow whichever login is current; without one they answer null, false or an empty
 * list (nextRequestId 1, inAccountCurrency the amount itself). Order commands go to the
 * application delegate's order manager instead, and do nothing while it is absent. replyTo wraps
 * each window's handler so the manager's text replies reach only that handler as OrderAnswer
 * values.
 */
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

// Reads the order status from the user info and fills only the fields that status carries: the
// settled order and its open position id for a settlement, the position id and response text from
// the object map for a refusal, nothing more for a send.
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
        // Keys missing from the map give empty strings for the position id and the refusal.
        event.positionId = rejected.value(WireTag::key(WireTag::LiquidatedPositionId)).toString();
        event.refusal = rejected.value(WireTag::key(WireTag::ResponseText)).toString();
        break;
    }
    default:
        // Any other status becomes the out-of-range state -1, which the BulkCloseNotification
        // bridge checks for and drops instead of emitting.
        event.state = BulkClose::State(-1);
    }
    return event;
}

} // namespace

OrdersFacade::OrdersFacade(QObject *parent) : QObject(parent)
{
    // Each pair links one notification name to the table it asks to reload; all seven raise
    // tableRefresh with their table and ignore the notification's contents.
    const std::pair<const char *, OrderTable> tables[] = {
        {OpenPositionTableNotification, OrderTable::OpenPositions},
        {PieChartUpdateNotification, OrderTable::PieChart},
        {PendingOrderTableNotification, OrderTable::PendingOrders},
        {SettledPositionTableNotification, OrderTable::SettledPositions},
        {CancelledOrderTableNotification, OrderTable::CancelledOrders},
        {ExecutedPositionTableNotification, OrderTable::ExecutedPositions},
        {JournalTableNotification, OrderTable::Journal},
    };
    // A structured binding cannot be named in a lambda capture before C++20, so the init-capture
    // copies table and each lambda keeps its own copy after the loop moves on.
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
        // refused follows the presence of the response-text key, not its content: an answer whose
        // response text is empty still counts as a refusal, with an empty refusal text.
        answer.refused = n.userInfo.contains(WireTag::key(WireTag::ResponseText));
        answer.refusal = n.userInfo.value(WireTag::key(WireTag::ResponseText)).toString();
        emit closeHedgePosition(answer);
    });
}

// Each store accessor asks session() anew, so after a new login it yields that login's store;
// without a session it returns null.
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

// Each list getter returns the session's collection as the session gives it, or an empty list
// without a session.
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

// An empty id returns null without a store lookup; a record that is found comes back only if the
// session lets the user see it, so a hidden position reads the same as a missing one.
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

// These static helpers forward straight to the order manager's and P/L calculator's static
// functions and never call session().
double OrdersFacade::marginForOneLot(const GroupInstruments *settings, const Order &order, const ItemDetails *item)
{
    return OrderMananger::GetMarginForSingleLot(settings, order, item);
}

double OrdersFacade::fluctuationLimitUp(const ItemDetails *item)
{
    return OrderMananger::getFluctuationLimitUpPrice(item);
}

double OrdersFacade::fluctuationLimitDown(const ItemDetails *item)
{
    return OrderMananger::getFluctuationLimitDownPrice(item);
}

double OrdersFacade::floatingPL(const ItemDetails *item, int32_t side, double quantity, double orderPrice,
                                double currentPrice)
{
    return ProfitLossCalculator::CalculateFloatingPL(item, side, quantity, orderPrice, currentPrice);
}

double OrdersFacade::inAccountCurrency(double amount, const Order &position) const
{
    BusinessBase *s = session();
    // Without a session the amount comes back unconverted: 250 stays 250 whatever the account
    // currency.
    return s ? s->profitLoss().calculateCurrencyConversionForValue(amount, position) : amount;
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

// Inverts the delegate's don't-show flag: once stopAskingBeforePlacing sets it, this reads false,
// and nothing in this class sets it back.
bool OrdersFacade::asksBeforePlacing() const
{
    return !AppDelegate::shared().dontshowOrderConfirmation();
}

void OrdersFacade::stopAskingBeforePlacing()
{
    AppDelegate::shared().setDontshowOrderConfirmation(true);
}

namespace {
// Looked up on every call rather than cached, so commands reach whichever manager the delegate
// holds now.
OrderMananger *orderManager()
{
    return AppDelegate::shared().orderMananger().get();
}

// The order manager answers in texts; the windows hear the kind of answer and its text.
OrderMananger::Reply replyTo(const OrderAnswerHandler &answer)
{
    // An empty handler yields an empty Reply rather than a wrapper, since calling an empty
    // std::function would throw std::bad_function_call.
    if (!answer)
        return {};
    // The wrapper holds its own copy of the handler, so it can still fire when the manager answers
    // after the window's call has returned.
    return [answer](const QString &message, const OrderPtr &order) {
        // Only the manager's abort-modal text means the request went out and arrives as Sent with
        // empty text; any other text, an empty one included, becomes Refused carrying that text
        // and the order.
        if (message == QLatin1String(OrderMananger::kAbortModal))
            answer(OrderAnswer{OrderAnswer::Kind::Sent, QString(), order});
        else
            answer(OrderAnswer{OrderAnswer::Kind::Refused, message, order});
    };
}
} // namespace

bool OrdersFacade::acceptsOrders() const
{
    return orderManager() != nullptr;
}

QString OrdersFacade::connectionRefusal() const
{
    const OrderMananger *m = orderManager();
    return m ? m->connectionRefusal() : QString();
}

QString OrdersFacade::suggestedPrice(int32_t orderType, int32_t side, const QString &itemCode, int32_t accountId,
                                     bool hint) const
{
    const OrderMananger *m = orderManager();
    return m ? m->OrderTypeChange(orderType, side, itemCode, accountId, hint) : QString();
}

QString OrdersFacade::suggestedBracketPrice(int32_t side, const QString &itemCode, bool takeProfit, int32_t accountId,
                                            int32_t orderType, const QString &price, bool hint) const
{
    const OrderMananger *m = orderManager();
    return m ? m->UpdateTakeProfitandStopLoss(side, itemCode, takeProfit, accountId, orderType, price, hint)
             : QString();
}

bool OrdersFacade::checkOrder(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    OrderMananger *m = orderManager();
    // With no manager the && stops before replyTo runs: the result is false and the handler hears
    // nothing; otherwise the manager's own result is returned.
    return m && m->ValidationsBeforeOrderPlacing(info, replyTo(answer));
}

void OrdersFacade::placeOrder(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    // This and each command below skip everything, the handler included, when no manager is
    // present.
    if (OrderMananger *m = orderManager())
        m->PlaceOrder(info, replyTo(answer));
}

void OrdersFacade::placeMultiAccountOrder(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->CreateNewBulkOrderMessage(info, replyTo(answer));
}

void OrdersFacade::closePosition(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->PlacePartialOrder(info, replyTo(answer));
}

void OrdersFacade::editBrackets(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->PlaceEditBracketOrder(info, replyTo(answer));
}

void OrdersFacade::editPendingOrder(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->PlaceEditWorkingOrder(info, replyTo(answer));
}

void OrdersFacade::offsetPositions(const QString &positions, const QString &itemCode, const QString &accountNo,
                                   const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->PlaceOffsetOrder(positions, itemCode, accountNo, replyTo(answer));
}

void OrdersFacade::checkCloseOfPosition(const OrderInfo &info, const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->validateBeforeCloseAllPositions(info, replyTo(answer));
}

void OrdersFacade::closePositions(const QList<OrderPtr> &positions, int32_t requestType,
                                  const OrderAnswerHandler &answer)
{
    if (OrderMananger *m = orderManager())
        m->createBulkClosePositionInfo(positions, requestType, replyTo(answer));
}

void OrdersFacade::searchExecutedPositions(const SearchInfo &search)
{
    BusinessBase *s = session();
    if (!s)
        return;
    // The flag is set before the old rows are cleared and the request leaves, so a window reading
    // before the answer sees the search as waiting, with no stale rows.
    s->setExecutedPositionState(true);
    s->clearExecutedOrderSearchCollection();
    s->requestExecutedPosition(search);
}

void OrdersFacade::clearExecutedPositionSearch()
{
    BusinessBase *s = session();
    if (!s)
        return;
    // Clearing the flag first ends the waiting state before the rows are dropped; unlike a search,
    // no request is sent here.
    s->setExecutedPositionState(false);
    s->clearExecutedOrderSearchCollection();
}
