#include "session/LiveOrderBook.h"

#include "model/JournalData.h"
#include "model/OrderEnums.h"
#include "model/ProfitLossCalculator.h"
#include "protocol/TagField.h"
#include "protocol/WireTags.h"
#include "session/AppDelegate.h"
#include "session/SessionLog.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/LenientText.h"
#include "support/RateLimitedLog.h"
#include "support/WireTimeText.h"

#include <QDebug>
#include <optional>

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;
// Records refused for a full list, which a flood refuses by the thousand.
RateLimitedLog g_refusedLog;

constexpr int32_t kUnknownSide = -1;

bool sameId(const QString &recordId, const QString &id)
{
    return !id.isEmpty() && recordId == id;
}

template <typename Apply> void forEachField(const QStringList &fields, Apply apply)
{
    for (const QString &text : fields) {
        const TagField f = TagField::read(text);
        if (f.hasValue && f.tag != 0)
            apply(f.tag, f.value);
    }
}

int32_t intOf(QStringView value)
{
    return LenientText::intValue(value);
}

int64_t longOf(QStringView value)
{
    return LenientText::longLongValue(value);
}

// The fields a pending order takes from an order-status message. Tags 125 and 573 only when
// the order is made, not when it is updated.
void applyPendingField(Order &o, int32_t tag, QStringView v, bool withLinks)
{
    switch (tag) {
    case WireTag::ItemCode: o.ItemCode = v.toString(); break;
    case WireTag::OrderType: o.orderType = Order::orderTypeFromTagValue(intOf(v)); break;
    case WireTag::Side: o.tradingMode = Order::tradingModeFromTagValue(intOf(v), o.tradingMode); break;
    case WireTag::TimeInForce: o.timeinForce = Order::timeinForceFromTagValue(intOf(v)); break;
    case WireTag::DeliveryMode: o.deliveryMode = Order::deliveryModeFromTagValue(intOf(v)); break;
    case WireTag::Account: o.AccountNumber = v.toString(); break;
    case WireTag::Quantity: o.OrderQty = v.toString(); break;
    case WireTag::Price: o.OrderPrice = v.toString(); break;
    case WireTag::TakeProfitPrice: o.LimitPrice = v.toString(); break;
    case WireTag::StopLossPrice: o.StopPrice = v.toString(); break;
    case WireTag::RemainingQuantity: o.RemainingQty = v.toString(); break;
    case WireTag::TransactionTime: o.TransactionDateTime = WireTimeText::toDisplayDateTime(v); break;
    case WireTag::PendingOrderId: o.PendingOrderId = v.toString(); break;
    case WireTag::TicketId: o.TicketId = v.toString(); break;
    case WireTag::OrderRouteId: o.OrderRouteId = v.toString(); break;
    case WireTag::LiquidatedPositionId:
        if (withLinks)
            o.LiqudateOrderNumber = v.toString();
        break;
    case WireTag::BracketPositionId:
        if (withLinks)
            o.RefPositionIdOfBracket = v.toString();
        break;
    default: break;
    }
}

void applyCancelledField(Order &o, int32_t tag, QStringView v)
{
    switch (tag) {
    case WireTag::OrderRequestId: o.RequestId = longOf(v); break;
    case WireTag::TakeProfitPrice:
    case WireTag::StopLossPrice:
    case WireTag::LiquidatedPositionId:
    case WireTag::BracketPositionId: break;
    default: applyPendingField(o, tag, v, false); break;
    }
}

// Copies one field of an execution into the record; the side the message names, if any, goes to `side`.
void applyExecutionField(Order &o, int32_t tag, QStringView v, int32_t &side)
{
    switch (tag) {
    case WireTag::ItemCode: o.ItemCode = v.toString(); break;
    case WireTag::OrderRequestId: o.RequestId = longOf(v); break;
    case WireTag::Account: o.AccountNumber = v.toString(); break;
    case WireTag::Price: o.OrderPrice = v.toString(); break;
    case WireTag::ExecutionId: o.ExecutionId = v.toString(); break;
    case WireTag::RemainingQuantity: o.RemainingQty = v.toString(); break;
    case WireTag::PendingOrderId: o.PendingOrderId = v.toString(); break;
    case WireTag::OpenPositionId: o.OpenPositionId = v.toString(); break;
    case WireTag::OrderRouteId: o.OrderRouteId = v.toString(); break;
    case WireTag::TransactionTime: o.TransactionDateTime = WireTimeText::toDisplayDateTime(v); break;
    case WireTag::ExpiryDate: o.ExpiryDate = WireTimeText::toDisplayDate(v); break;
    case WireTag::ValueDate: o.ValueDate = WireTimeText::toDisplayDate(v); break;
    case WireTag::Commission: o.Commision = LenientText::doubleValue(v); break;
    case WireTag::Quantity:
        o.OrderQty = v.toString();
        o.Commision = ProfitLossCalculator::calcCommission(o.OrderQty, o.RemainingQty, o.Commision);
        break;
    default:
        // A position opens as a market position; the order it filled may say otherwise.
        o.orderType = numberOf(OrderTypeId::Market);
        if (tag == WireTag::Side)
            side = Order::tradingModeFromTagValue(intOf(v), side);
        break;
    }
}

void applyPositionUpdateField(Order &o, int32_t tag, QStringView v)
{
    switch (tag) {
    case WireTag::Price: o.OrderPrice = v.toString(); break;
    case WireTag::RemainingQuantity: o.RemainingQty = v.toString(); break;
    case WireTag::Storage: o.Storage = LenientText::doubleValue(v); break;
    case WireTag::Commission: o.Commision = LenientText::doubleValue(v); break;
    case WireTag::Quantity:
        o.Commision = ProfitLossCalculator::calcCommission(o.OrderQty, o.RemainingQty, o.Commision);
        break;
    default: break;
    }
}

void applySettlementField(Order &o, int32_t tag, QStringView v, const InstrumentIndex &instruments)
{
    switch (tag) {
    case WireTag::SettledInstrumentId: {
        const ItemDetails *item = instruments.byId(intOf(v));
        o.ItemCode = item ? item->Code : QStringLiteral("");
        break;
    }
    case WireTag::Account: o.AccountNumber = v.toString(); break;
    case WireTag::TransactionTime: o.TransactionDateTime = WireTimeText::toDisplayDateTime(v); break;
    case WireTag::OpenPositionId: o.OpenPositionId = v.toString(); break;
    case WireTag::SettlementId: o.SettlementId = v.toString(); break;
    case WireTag::ClosingPositionId: o.ClosingPositionId = v.toString(); break;
    case WireTag::SettledPL: o.SettledPL = v.toString(); break;
    case WireTag::SettledQuantity: o.SettledQty = v.toString(); break;
    case WireTag::Storage: o.Storage = LenientText::doubleValue(v); break;
    case WireTag::CurrencyRate: o.CurrencyRate = LenientText::doubleValue(v); break;
    case WireTag::OtherCharges: o.OtherCharges = LenientText::doubleValue(v); break;
    case WireTag::Commission: o.Commision = LenientText::doubleValue(v); break;
    case WireTag::AccountCurrencyRate: o.accountCurrencyRate = LenientText::doubleValue(v); break;
    default: break;
    }
}


// One line per order event: for diagnosis only.
void logEvent(const char *line)
{
    qCDebug(lcSession).noquote() << line;
}

} // namespace

struct LiveOrderBook::StatusTags {
    std::optional<int32_t> status;
    int32_t reason = 0;
    QString pendingOrderId; // null when absent
    QString liquidatedPosition;
    QString bracketPosition;

    static StatusTags read(const QStringList &fields)
    {
        StatusTags t;
        forEachField(fields, [&t](int32_t tag, QStringView v) {
            switch (tag) {
            case WireTag::OrderStatus: t.status = intOf(v); break;
            case WireTag::RejectionReason: t.reason = intOf(v); break;
            case WireTag::PendingOrderId: t.pendingOrderId = v.toString(); break;
            case WireTag::LiquidatedPositionId: t.liquidatedPosition = v.toString(); break;
            case WireTag::BracketPositionId: t.bracketPosition = v.toString(); break;
            default: break;
            }
        });
        return t;
    }
};

LiveOrderBook::LiveOrderBook(Collections collections, const InstrumentIndex &instruments, const QString &serverTime,
                             OrderEvents &events)
    : c_(collections), instruments_(instruments), serverTime_(serverTime), events_(events)
{
}

void LiveOrderBook::appendJournal(int32_t kind, const Order &order)
{
    const QString line = JournalData::getOrderJournalData(kind, order, serverTime_);
    if (!line.isEmpty())
        c_.JournalDataCollection.append(line);
}

// ---- Order status (62) ----

void LiveOrderBook::orderStatus(const QStringList &fields, int64_t requestId)
{
    const StatusTags t = StatusTags::read(fields);
    if (!t.status)
        return;
    const int32_t status = *t.status;
    using S = OrderStatusId;
    // Filled, cancelled or rejected, an order answered in part by its executions waits for no
    // more fills.
    if (S{status} == S::FullyFilled || S{status} == S::Cancelled || S{status} == S::Rejected)
        placed_.finished(t.pendingOrderId);
    switch (S{status}) {
    case S::New: logEvent("OrderStatusNew"); return;
    case S::PartlyFilled: logEvent("OrderPartlyFilled"); UpdatePendingOrderCollection(fields, t.pendingOrderId); break;
    case S::FullyFilled: logEvent("OrderFullyFilled"); RemovePendingOrder(t.pendingOrderId, true); break;
    case S::Cancelled: logEvent("OrderCancelled"); orderCancelled(fields, t, requestId); return;
    case S::Rejected: logEvent("OrderRejected"); orderRejected(fields, t, requestId); return;
    case S::Expired: logEvent("OrderExpired"); break;
    case S::Suspended: logEvent("OrderSuspended"); break;
    case S::Pending: logEvent("OrderPending"); FillPendingOrderCollection(fields, t.pendingOrderId, requestId); break;
    case S::Edited: logEvent("OrderEdited"); UpdatePendingOrderCollection(fields, t.pendingOrderId); break;
    case S::ExchangeRejected: logEvent("OrderExchangeRejected"); return;
    default: return;
    }
    ModifyBracketOrderUpdateonOpenOrderCollection(fields, t.bracketPosition, status);
}

void LiveOrderBook::orderCancelled(const QStringList &fields, const StatusTags &t, int64_t requestId)
{
    RemovePendingOrder(t.pendingOrderId, true);
    FillCancelledOrderCollection(requestId, numberOf(OrderStatusId::Cancelled), fields);
    QString bracketPosition = t.bracketPosition;
    if (bracketPosition.isNull()) {
        if (const OrderPtr o = removedOrder(t.pendingOrderId))
            bracketPosition = o->RefPositionIdOfBracket;
    }
    ModifyBracketOrderUpdateonOpenOrderCollection(fields, bracketPosition, numberOf(OrderStatusId::Cancelled));
}

void LiveOrderBook::orderRejected(const QStringList &fields, const StatusTags &t, int64_t requestId)
{
    const OrderPtr rejected = fileRejected(rejectedOrder(t.pendingOrderId, requestId), fields);
    // The order filed as cancelled is the one that leaves the pending list and loses its bracket,
    // not another that a second search by id would find.
    if (rejected) {
        removePending(rejected);
        keepRemoved(rejected);
    }
    const QString reason = GetOrderRejectionReason(t.reason);
    events_.orderRejected(reason);
    // The close-all window marks the position the rejected close order was for; without a
    // position number there is nothing to mark.
    if (!t.liquidatedPosition.isNull())
        events_.bulkCloseRejected({{WireTag::key(WireTag::LiquidatedPositionId), t.liquidatedPosition},
                                   {WireTag::key(WireTag::ResponseText), reason}});
    if (!t.bracketPosition.isEmpty())
        ModifyBracketOrderUpdateonOpenOrderCollection(fields, t.bracketPosition, numberOf(OrderStatusId::Rejected));
    else if (rejected)
        clearBracketOf(*rejected);
}

bool LiveOrderBook::hasRoom(const OrderStore &list, const char *record, const QString &id)
{
    if (list.size() < InitialOrderCollections::MaxOrdersPerList)
        return true;
    ++refused_;
    g_refusedLog.warning(lcSession(), QStringLiteral("trading server: refused %1 \"%2\": its list holds %3 (%4 refused so far)")
                                          .arg(QLatin1String(record), id.left(40))
                                          .arg(InitialOrderCollections::MaxOrdersPerList)
                                          .arg(refused_));
    return false;
}

// A pending order carries the server's id once the server lists it, and until then the request
// it was placed by (never both): the pending store files it under the one it carries.
OrderPtr LiveOrderBook::listedOrder(const QString &pendingOrderId) const
{
    for (const OrderPtr &o : c_.PendingOrderCollection.findAll(pendingOrderId))
        if (o && sameId(o->PendingOrderId, pendingOrderId))
            return o;
    return nullptr;
}

OrderPtr LiveOrderBook::numberedOrder(int64_t number) const
{
    for (const OrderPtr &o : c_.PendingOrderCollection.findAllByNumber(number))
        if (o && longOf(o->PendingOrderId) == number)
            return o;
    return nullptr;
}

OrderPtr LiveOrderBook::placedOrder(int64_t requestId) const
{
    if (requestId == 0)
        return nullptr;
    for (const OrderPtr &o : c_.PendingOrderCollection.findAll(OrderStore::placedOrderId(requestId)))
        if (o && o->RequestId == requestId)
            return o;
    return nullptr;
}

OrderPtr LiveOrderBook::firstPending(const OrderPtr &a, const OrderPtr &b) const
{
    if (!a || !b)
        return a ? a : b;
    const OrderStore &pending = c_.PendingOrderCollection;
    return pending.rowOf(a) <= pending.rowOf(b) ? a : b;
}

void LiveOrderBook::removePending(const OrderPtr &order)
{
    OrderStore &pending = c_.PendingOrderCollection;
    pending.takeAt(pending.rowOf(order));
}

void LiveOrderBook::clearBracketOf(const Order &order)
{
    QStringList edited;
    for (const OrderPtr &position : c_.OpenOrderCollection.findAll(order.RefPositionIdOfBracket)) {
        if (!position || !sameId(position->OpenPositionId, order.RefPositionIdOfBracket))
            continue;
        if (numberIs(order.orderType, OrderTypeId::Limit))
            position->LimitPrice = QString();
        else if (numberIs(order.orderType, OrderTypeId::Stop))
            position->StopPrice = QString();
        edited.append(position->OpenPositionId);
    }
    c_.OpenOrderCollection.updated(edited);
}

void LiveOrderBook::FillPendingOrderCollection(const QStringList &fields, const QString &id, int64_t requestId)
{
    // An order an execution answered is answered once: a late listing of it neither brings it
    // back nor replaces another order placed under the request.
    if (placed_.answered(id)) {
        g_serverLog.warning(QStringLiteral("listing of order %1 dropped: an execution answered it").arg(id.left(40)));
        return;
    }
    // The server's record replaces the order as this client placed it (by request id) or an
    // earlier record of the same pending order. Request id 0 names no request.
    OrderStore &pending = c_.PendingOrderCollection;
    if (const OrderPtr replaced = firstPending(requestId > 0 ? placedOrder(requestId) : nullptr, listedOrder(id)))
        removePending(replaced);
    else if (!hasRoom(pending, "pending order", id))
        return;
    auto order = std::make_shared<Order>();
    forEachField(fields, [&order](int32_t tag, QStringView v) { applyPendingField(*order, tag, v, true); });
    pending.append(order);
    appendJournal(JournalData::kOrderPending, *order);
    if (numberIs(order->orderType, OrderTypeId::Limit) || numberIs(order->orderType, OrderTypeId::Stop))
        events_.pendingOrder(order);
}

void LiveOrderBook::UpdatePendingOrderCollection(const QStringList &fields, const QString &id)
{
    QStringList edited;
    for (const OrderPtr &o : c_.PendingOrderCollection.findAll(id)) {
        if (!o || !sameId(o->PendingOrderId, id))
            continue;
        // Take-profit and stop prices are replaced as a whole: a missing tag removes them.
        o->LimitPrice = QString();
        o->StopPrice = QString();
        forEachField(fields, [&o](int32_t tag, QStringView v) { applyPendingField(*o, tag, v, false); });
        edited.append(c_.PendingOrderCollection.idOf(o));
        // A message naming its order twice may give it another id: the store files it again.
        if (edited.last() != id)
            edited.append(id);
    }
    c_.PendingOrderCollection.updated(edited);
}

void LiveOrderBook::RemovePendingOrder(const QString &id, bool byPendingId)
{
    if (id.isEmpty())
        return;
    const int64_t requestId = byPendingId ? 0 : longOf(id);
    if (!byPendingId && requestId == 0)
        return;
    if (const OrderPtr o = byPendingId ? listedOrder(id) : placedOrder(requestId)) {
        removePending(o);
        keepRemoved(o);
    }
}

void LiveOrderBook::keepRemoved(const OrderPtr &order)
{
    // The removed orders answer the messages that still name them (a late execution or
    // cancellation report), which find them by id; those come soon after the removal, so only
    // the latest orders are kept, one record per order: an order removed again replaces its
    // earlier record.
    OrderStore &removed = c_.PendingOrderCollectionCopy;
    const QString id = removed.idOf(order);
    if (!id.isEmpty()) {
        while (removed.take(id)) {
        }
    }
    removed.append(order);
    while (removed.size() > kRemovedOrdersKept)
        removed.takeAt(0);
}

OrderPtr LiveOrderBook::removedOrder(const QString &pendingOrderId) const
{
    if (pendingOrderId.isEmpty())
        return nullptr;
    // The store goes by the pending order id, or by the request of an order the server never
    // listed: only a record of that very pending order id answers.
    const OrderPtr o = c_.PendingOrderCollectionCopy.find(pendingOrderId);
    return o && o->PendingOrderId == pendingOrderId ? o : nullptr;
}

QString LiveOrderBook::rejectionReasonTextId(int32_t code)
{
    using namespace LanguageIds;
    // The server's rejection codes (tag 74) have no names of their own, only their texts.
    static constexpr struct {
        int32_t code;
        const char *textId;
    } kTexts[] = {{1, k0339},  {12, k0339}, {51, k0339}, {82, k0339}, {2, k1057},  {5, k1058},  {8, k1059},
                  {11, k1065}, {13, k1037}, {15, k3108}, {50, k3069}, {80, k1064}, {81, k1063}, {83, k1062},
                  {86, k20291}};
    for (const auto &t : kTexts)
        if (t.code == code)
            return QString::fromLatin1(t.textId);
    return QString::fromLatin1(k1077);
}

QString LiveOrderBook::GetOrderRejectionReason(int32_t code)
{
    return LanguageString::stringforSelectedLanguage(AppDelegate::shared().selectedLanguage(),
                                                     rejectionReasonTextId(code));
}

// ---- Cancellations ----

void LiveOrderBook::FillCancelledOrderCollection(int64_t id, int32_t status, const QStringList &fields)
{
    if (OrderStatusId{status} == OrderStatusId::Cancelled) {
        auto record = std::make_shared<Order>();
        forEachField(fields, [&record](int32_t tag, QStringView v) { applyCancelledField(*record, tag, v); });
        // The cancelled quantity is what was still open.
        if (const OrderPtr o = removedOrder(record->PendingOrderId))
            record->OrderQty = o->RemainingQty;
        // A cancellation reported again (the server repeats a status) is filed once.
        const QString cancelledId = c_.CancelledOrderCollection.idOf(record);
        if (!cancelledId.isEmpty() && c_.CancelledOrderCollection.contains(cancelledId))
            return;
        fileCancelled(record);
        return;
    }
    if (OrderStatusId{status} == OrderStatusId::Rejected)
        fileRejected(rejectedOrder(StatusTags::read(fields).pendingOrderId, id), fields);
}

OrderPtr LiveOrderBook::rejectedOrder(const QString &pendingOrderId, int64_t requestId) const
{
    // Without a pending order id the rejected order is one this client placed and the server
    // never listed, found by its request alone: an order the server listed under a number that
    // reads as the request id is another order, still working at the server.
    if (pendingOrderId.isEmpty())
        return placedOrder(requestId);
    // With one it is the order listed under exactly that id; the server may write the number
    // with other leading zeros than it listed it with, so failing that, the first whose id reads
    // as the same number.
    if (const OrderPtr o = listedOrder(pendingOrderId))
        return o;
    return numberedOrder(longOf(pendingOrderId));
}

OrderPtr LiveOrderBook::fileRejected(const OrderPtr &o, const QStringList &fields)
{
    if (!o)
        return nullptr;
    forEachField(fields, [&o](int32_t tag, QStringView v) {
        if (tag == WireTag::TransactionTime)
            o->TransactionDateTime = WireTimeText::toDisplayDateTime(v);
    });
    // A full cancelled list leaves the order out of the list, not out of the journal.
    fileCancelled(o);
    appendJournal(JournalData::kOrderCancelled, *o);
    return o;
}

bool LiveOrderBook::fileCancelled(const OrderPtr &order)
{
    OrderStore &cancelled = c_.CancelledOrderCollection;
    if (!hasRoom(cancelled, "cancelled order", cancelled.idOf(order)))
        return false;
    cancelled.append(order);
    return true;
}

// ---- Positions (67) ----

void LiveOrderBook::positionReport(const QStringList &fields)
{
    std::optional<int32_t> kind;
    QString positionId, remaining;
    forEachField(fields, [&](int32_t tag, QStringView v) {
        if (tag == WireTag::OrderStatus)
            kind = intOf(v);
        else if (tag == WireTag::OpenPositionId)
            positionId = v.toString();
        else if (tag == WireTag::RemainingQuantity)
            remaining = v.toString();
    });
    if (kind && numberIs(*kind, PositionReportKind::StatusUpdate)) {
        logEvent("StatusUpdate");
        UpdateOpenOrderCollection(positionId, fields, remaining);
    } else if (kind && numberIs(*kind, PositionReportKind::Executed)) {
        logEvent("OrderExecuted");
        FillOpenOrderCollection(fields);
    }
}

OrderPtr LiveOrderBook::listedFilledOrder(const QString &pendingOrderId) const
{
    // The live list wins over the removed orders.
    OrderPtr filled = removedOrder(pendingOrderId);
    for (const OrderPtr &o : c_.PendingOrderCollection.findAll(pendingOrderId)) {
        if (o && sameId(o->PendingOrderId, pendingOrderId))
            filled = o;
    }
    return filled;
}

void LiveOrderBook::addPlacedOrder(const OrderPtr &order)
{
    c_.PendingOrderCollection.append(order);
    placed_.add(order);
}

void LiveOrderBook::answerPlacedOrder(const PlacedOrders::Answer &answer, const QString &pendingOrderId)
{
    const OrderPtr &order = answer.order;
    OrderStore &removed = c_.PendingOrderCollectionCopy;
    if (answer.pending)
        removePending(order);
    else if (const qsizetype row = removed.rowOf(order); row >= 0)
        removed.takeAt(row); // a part filled before; kept again under its id below
    // Kept under the server's id, so that a further fill of the same order (a partial fill)
    // finds it rather than another order placed under the request.
    if (order->PendingOrderId.isEmpty())
        order->PendingOrderId = pendingOrderId;
    keepRemoved(order);
}

void LiveOrderBook::FillOpenOrderCollection(const QStringList &fields)
{
    auto record = std::make_shared<Order>();
    int32_t side = kUnknownSide;
    forEachField(fields, [&](int32_t tag, QStringView v) { applyExecutionField(*record, tag, v, side); });
    if (record->OpenPositionId.isEmpty()) {
        g_serverLog.warning(QStringLiteral("execution without a position id dropped"));
        return;
    }
    // A repeated report: its position is open, was refused by the full list or is closed.
    const bool repeated = c_.OpenOrderCollection.contains(record->OpenPositionId) ||
                          c_.OpenOrderCollectionCopy.contains(record->OpenPositionId) ||
                          refusedPositions_.contains(record->OpenPositionId);
    // A server may execute an order placed here without listing it first: an execution that names
    // no order the session knows answers an order placed under its request whose fill it can be.
    // A repeated report answers none.
    OrderPtr filled = listedFilledOrder(record->PendingOrderId);
    PlacedOrders::Answer placed;
    if (!repeated) {
        const PlacedOrders::Fill fill =
            PlacedOrders::Fill::of(*record, side == kUnknownSide ? std::nullopt : std::optional<int32_t>(side));
        if (filled) {
            placed_.filledUnder(fill);
        } else {
            placed = placed_.answer(fill);
            filled = placed.order;
        }
    }
    // The order it filled gives side, type, delivery and bracket prices.
    if (filled) {
        record->tradingMode = filled->tradingMode;
        record->deliveryMode = filled->deliveryMode;
        record->orderType = filled->orderType;
        record->StopPrice = filled->StopPrice;
        record->LimitPrice = filled->LimitPrice;
    } else if (side == kUnknownSide) {
        // Neither the order it filled nor the message tells buy from sell: kept, the position
        // would be valued at nothing and closed the wrong way.
        g_serverLog.warning(QStringLiteral("execution of position %1 unusable: its order is unknown and it names no side")
                                .arg(record->OpenPositionId));
        return;
    } else {
        record->tradingMode = side;
    }
    if (repeated)
        return;
    if (placed.order)
        answerPlacedOrder(placed, record->PendingOrderId);
    if (record->RemainingQty == u"0")
        c_.OpenOrderCollectionCopy.append(record);
    else if (hasRoom(c_.OpenOrderCollection, "position", record->OpenPositionId))
        c_.OpenOrderCollection.append(record);
    else
        refusedPositions_.add(record->OpenPositionId);
    // A position the full list refuses is still confirmed to the trader and journaled.
    events_.orderExecuted(record);
}

void LiveOrderBook::UpdateOpenOrderCollection(const QString &id, const QStringList &fields, const QString &remaining)
{
    OrderStore &open = c_.OpenOrderCollection;
    if (remaining == u"0") {
        if (const OrderPtr o = open.take(id))
            c_.OpenOrderCollectionCopy.append(o);
        return;
    }
    bool edited = false;
    for (const OrderPtr &o : open.findAll(id)) {
        if (o && sameId(o->OpenPositionId, id)) {
            forEachField(fields, [&o](int32_t tag, QStringView v) { applyPositionUpdateField(*o, tag, v); });
            edited = true;
        }
    }
    if (edited)
        open.updated(id);
}

void LiveOrderBook::ModifyBracketOrderUpdateonOpenOrderCollection(const QStringList &fields, const QString &ref,
                                                                 int32_t status)
{
    // A filled, cancelled or rejected bracket order no longer protects the position.
    const OrderStatusId s{status};
    const bool gone = s == OrderStatusId::FullyFilled || s == OrderStatusId::Cancelled || s == OrderStatusId::Rejected;
    std::optional<OrderTypeId> bracketType; // carries over from one position to the next
    bool edited = false;
    for (const OrderPtr &position : c_.OpenOrderCollection.findAll(ref)) {
        if (!position || !sameId(position->OpenPositionId, ref))
            continue;
        edited = true;
        forEachField(fields, [&](int32_t tag, QStringView v) {
            if (tag == WireTag::OrderType) {
                bracketType = OrderTypeId{Order::orderTypeFromTagValue(intOf(v))};
            } else if (tag == WireTag::Price && bracketType == OrderTypeId::Limit) {
                position->LimitPrice = gone ? QString() : v.toString();
            } else if (tag == WireTag::Price && bracketType == OrderTypeId::Stop) {
                position->StopPrice = gone ? QString() : v.toString();
            }
        });
    }
    if (edited)
        c_.OpenOrderCollection.updated(ref);
}

// ---- Settlements (66) ----

void LiveOrderBook::completeSettlement(Order &s) const
{
    // Later matches win: the open positions first, then the closed ones, each in row order.
    for (const OrderStore *list : {&c_.OpenOrderCollection, &c_.OpenOrderCollectionCopy}) {
        for (const OrderPtr &p : list->findAll(s.OpenPositionId)) {
            if (p && sameId(p->OpenPositionId, s.OpenPositionId)) {
                s.OrderPrice = p->OrderPrice;
                s.deliveryMode = p->deliveryMode;
                s.tradingMode = p->tradingMode;
                s.ItemTime = p->TransactionDateTime;
            }
        }
        for (const OrderPtr &p : list->findAll(s.ClosingPositionId))
            if (p && sameId(p->OpenPositionId, s.ClosingPositionId))
                s.SettledPrice = p->OrderPrice;
    }
}

void LiveOrderBook::FillSettledOrderCollection(const QStringList &fields)
{
    auto record = std::make_shared<Order>();
    forEachField(fields, [&](int32_t tag, QStringView v) { applySettlementField(*record, tag, v, instruments_); });
    if (record->SettlementId.isEmpty()) {
        g_serverLog.warning(QStringLiteral("settlement without a settlement id dropped"));
        return;
    }
    completeSettlement(*record);
    if (c_.SettledOrderCollection.contains(record->SettlementId) || refusedSettlements_.contains(record->SettlementId))
        return; // announced once per settlement
    // A settlement the full list refuses is still journaled and announced.
    if (hasRoom(c_.SettledOrderCollection, "settlement", record->SettlementId))
        c_.SettledOrderCollection.append(record);
    else
        refusedSettlements_.add(record->SettlementId);
    appendJournal(JournalData::kOrderSettled, *record);
    // Missing parts show as empty text, not as a placeholder word.
    events_.settlementAnnounced(QStringLiteral("%1#%2#%3").arg(record->ItemCode, record->SettledPrice,
                                                               record->SettlementId));
    events_.bulkCloseSettled(record);
}
