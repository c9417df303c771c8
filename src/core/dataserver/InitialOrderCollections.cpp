/*
 * Turns the parsed history rows of the login answers into Order objects and files them in the
 * session's order stores. Each fill builds a fresh Order, formats quantities and prices as text
 * and times for display, then checks the target store for the id before appending. Open and
 * pending rows with nothing left go to the matching Copy store instead of the live one. Pending
 * and equity-hit rows also write into open positions already filed, so those links land only if
 * open positions were filled first. The takes guard caps each order store and counts what it turns
 * away.
 */
#include "dataserver/InitialOrderCollections.h"

#include "model/OrderEnums.h"
#include "model/ProfitLossCalculator.h"
#include "support/WireTimeText.h"

namespace {

// Gives the tradingMode value the fills store: 0 for a buy, 1 for a sell.
int32_t side(bool isBuy)
{
    return isBuy ? 0 : 1;
}

// Whether a record's field equals the value (an empty value too). A store's id is that field
// whenever the field is set, so the hashed look-up answers unless the value is empty or the
// first record under the id took it from elsewhere.
bool containsId(const OrderStore &orders, QString Order::*id, const QString &value)
{
    // For a non-empty value the store's index answers directly: nothing filed means no match, and
    // a matching first record means a match. Only otherwise is the store walked.
    if (!value.isEmpty()) {
        const OrderPtr first = orders.find(value);
        if (!first)
            return false;
        if ((*first).*id == value)
            return true;
    }
    // For example, with value "" a store holding a record whose field is also empty reports true,
    // so a second row without an id is dropped.
    for (const OrderPtr &o : orders.rows())
        if (o && (*o).*id == value)
            return true;
    return false;
}

} // namespace

InitialOrderCollections::InitialOrderCollections(Collections collections, const InstrumentIndex &instruments)
    : c_(collections), instruments_(instruments)
{
}

// For example, a store of 9999 records takes one more. At 10000, each further record raises
// refused_ and is not appended.
bool InitialOrderCollections::takes(const OrderStore &list)
{
    if (list.size() < MaxOrdersPerList)
        return true;
    ++refused_;
    return false;
}

// An unknown instrument gives an empty, non-null code rather than a null text.
QString InitialOrderCollections::itemCode(const InstrumentIndex &instruments, int32_t instrumentId)
{
    const ItemDetails *item = instruments.byId(instrumentId);
    return item ? item->Code : QStringLiteral("");
}

// For example, 0 gives "0.000000", not empty text, which is why the pending fill leaves zero limit
// and stop prices unset.
QString InitialOrderCollections::numberText(double value)
{
    return QString::asprintf("%f", value);
}

void InitialOrderCollections::FillInitialOpenOrderCollection(const OpenOrderHD &row)
{
    auto o = std::make_shared<Order>();
    o->OpenPositionId = row.PositionId;
    o->AccountNumber = row.AccountId;
    o->ItemCode = itemCode(instruments_, row.InstrumentId);
    o->tradingMode = side(row.IsBuy);
    o->ExecutionId = row.OrderExecutionId;
    o->PendingOrderId = row.RefPendingOrderId;
    o->OrderQty = numberText(row.PositionInitialQty);
    o->RemainingQty = numberText(row.PositionQty);
    o->OrderPrice = numberText(row.OrderPrice);
    // With nothing ordered there is nothing to share: the commission is kept as paid.
    o->Commision = ProfitLossCalculator::calcCommission(o->OrderQty, o->RemainingQty, row.CommisionPaid);
    o->TransactionDateTime = WireTimeText::toDisplayDateTime(row.PositionDate);
    o->UnrealisedPL = row.UnrealisedPL;
    o->OrderRouteId = row.RoutePositionId;
    o->deliveryMode = row.DeliveryMode;
    o->orderType = row.OrderTypeId;
    o->Storage = row.Storage;
    o->ValueDate = WireTimeText::toDisplayDate(row.ValueDate);
    o->ExpiryDate = WireTimeText::toDisplayDate(row.ExpiryDate);
    // The duplicate test runs before the store is chosen. A position already live is dropped even
    // when this row says nothing is left.
    if (containsId(c_.OpenOrderCollection, &Order::OpenPositionId, o->OpenPositionId))
        return;
    // For example, PositionInitialQty 5 with PositionQty 0 goes to OpenOrderCollectionCopy. Any
    // non-zero remaining quantity keeps the position live.
    OrderStore &list = row.PositionQty != 0 ? c_.OpenOrderCollection : c_.OpenOrderCollectionCopy;
    if (takes(list))
        list.append(o);
}

void InitialOrderCollections::FillInitialPendingOrderCollection(const PendingOrderHD &row)
{
    auto o = std::make_shared<Order>();
    o->PendingOrderId = row.PendingOrderId;
    o->TicketId = row.RefTicketId;
    o->AccountNumber = row.AccountId;
    o->ItemCode = itemCode(instruments_, row.InstrumentId);
    o->tradingMode = side(row.IsBuy);
    o->orderType = row.OrderTypeId;
    o->OrderQty = numberText(row.OrderQty);
    o->RemainingQty = numberText(row.RemainingQty);
    o->OrderPrice = numberText(row.OrderPrice);
    // A zero limit or stop price means none, so the Order keeps its default instead of "0.000000".
    if (row.LimitPrice != 0)
        o->LimitPrice = numberText(row.LimitPrice);
    if (row.StopPrice != 0)
        o->StopPrice = numberText(row.StopPrice);
    o->deliveryMode = row.DeliveryModeId;
    o->timeinForce = row.TimeInForceId;
    o->ExpiryDate = row.ExpiryDateTime;
    o->Spread = row.Spread;
    o->OrderRouteId = row.RoutePendingOrderId;
    o->TransactionDateTime = WireTimeText::toDisplayDateTime(row.OrderAtServerDateTime);
    o->RefPositionIdOfBracket = row.RefPositionIdOfBracket;

    // The link is applied even when the order itself is a duplicate or filled: the position's
    // take profit or stop loss is whatever the server lists last.
    // The open positions go by their id: the store's index finds them without a walk.
    const QList<OrderPtr> protectedPositions = c_.OpenOrderCollection.findAll(o->RefPositionIdOfBracket);
    // For example, a limit order at 1.1 naming position P sets P's LimitPrice to "1.100000". A
    // stop order, or any other type, sets P's StopPrice instead.
    for (const OrderPtr &position : protectedPositions)
        (numberIs(o->orderType, OrderTypeId::Limit) ? position->LimitPrice : position->StopPrice) = o->OrderPrice;
    // The store is told once per id, after all matches are changed, and not at all when nothing
    // matched.
    if (!protectedPositions.isEmpty())
        c_.OpenOrderCollection.updated(o->RefPositionIdOfBracket);
    if (containsId(c_.PendingOrderCollection, &Order::PendingOrderId, o->PendingOrderId))
        return;
    // For example, RemainingQty 0 with OrderQty 10 is filed in PendingOrderCollectionCopy, where
    // it still counts against that store's limit.
    OrderStore &list = row.RemainingQty != 0 ? c_.PendingOrderCollection : c_.PendingOrderCollectionCopy;
    if (takes(list))
        list.append(o);
}

// Settled rows have no copy store. Prices pass through as the row's text, and quantities are
// formatted with six decimals.
void InitialOrderCollections::FillInitialSettledOrderCollection(const SettledOrderHD &row)
{
    auto o = std::make_shared<Order>();
    o->SettlementId = row.SettlementId;
    o->AccountNumber = row.AccountId;
    o->ItemCode = itemCode(instruments_, row.InstrumentId);
    o->OpenPositionId = row.RefPositionId;
    o->ClosingPositionId = row.RefClosingPositionId;
    o->SettledQty = numberText(row.SettledQty);
    // The settled profit alone keeps two decimals: -3.456 becomes "-3.46".
    o->SettledPL = QString::asprintf("%.2f", row.SettledPL);
    o->TransactionDateTime = WireTimeText::toDisplayDateTime(row.SettlementDate);
    o->CurrencyRate = row.CurrencyRate;
    o->Storage = row.Storage;
    o->Commision = row.CommisionPaid;
    o->OtherCharges = row.OtherCharges;
    o->tradingMode = side(row.IsBuy);
    o->OrderPrice = row.OpenPrice;
    o->SettledPrice = row.ClosePrice;
    o->ItemTime = WireTimeText::toDisplayDateTime(row.OpenPositionDate);
    o->deliveryMode = row.DeliveryModeId;
    o->accountCurrencyRate = row.accountCurrencyRate;
    // The duplicate test runs first, so a repeated row is not counted as refused even when the
    // store is full.
    if (!containsId(c_.SettledOrderCollection, &Order::SettlementId, o->SettlementId) && takes(c_.SettledOrderCollection))
        c_.SettledOrderCollection.append(o);
}

// Static so that another account map can build the same Order. The row is checked before anything
// is allocated.
OrderPtr InitialOrderCollections::cancelledOrder(const CancelledOrderHD &row,
                                                 const QMap<QString, AccountDetailsPtr> &accounts,
                                                 const InstrumentIndex &instruments)
{
    // InstrumentId 0 counts as no instrument, and AccountId must be a key of the given map.
    if (!accounts.contains(row.AccountId) || row.InstrumentId == 0)
        return nullptr;
    auto o = std::make_shared<Order>();
    o->CancelledOrderId = row.CancelledOrderId;
    o->OrderQty = numberText(row.CancelledQty);
    o->TicketId = row.RefTicketId;
    o->PendingOrderId = row.RefPendingOrderId;
    o->ItemCode = itemCode(instruments, row.InstrumentId);
    o->AccountNumber = row.AccountId;
    o->TransactionDateTime = WireTimeText::toDisplayDateTime(row.CancelDateTime);
    o->tradingMode = side(row.IsBuy);
    o->deliveryMode = row.DeliveryMode;
    o->orderType = row.OrderTypeId;
    o->OrderPrice = numberText(row.OrderPrice);
    return o;
}

void InitialOrderCollections::FillInitialCancelledOrderCollection(const CancelledOrderHD &row)
{
    // The AccountStore's map is the account list the shared builder expects. A null result is
    // skipped without being counted.
    OrderPtr o = cancelledOrder(row, c_.AccountDetailCollection.map(), instruments_);
    if (o && !containsId(c_.CancelledOrderCollection, &Order::CancelledOrderId, o->CancelledOrderId)
        && takes(c_.CancelledOrderCollection))
        c_.CancelledOrderCollection.append(std::move(o));
}

// Every open position filed under the row's PositionId takes the hit price and unrealised P/L.
// Positions in the copy store, or not yet filed, are untouched, and the row itself is not kept.
void InitialOrderCollections::SetEquityHitPriceInOrders(const EquityHitPriceInfos &row)
{
    const QList<OrderPtr> positions = c_.OpenOrderCollection.findAll(row.PositionId);
    for (const OrderPtr &position : positions) {
        position->EquityHitPrice = row.HitPrice;
        position->UnrealisedPL = row.UnrealisedPL;
    }
    if (!positions.isEmpty())
        c_.OpenOrderCollection.updated(row.PositionId);
}

void InitialOrderCollections::fillFinancialTransactionsData(QStringView record)
{
    // A record for which initWithMessage gives a null pointer is skipped, and nothing counts it.
    if (FinancialTransactionDetailsPtr t = FinancialTransactionDetails::initWithMessage(record.toString()))
        c_.results.appendFinancialTransaction(t);
}
