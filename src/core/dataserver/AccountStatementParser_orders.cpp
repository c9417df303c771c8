// The statement's order-like tables: open positions ("Table1"), pending orders ("Table2") and
// settled positions ("Table3"), each row a kind of Order, each table sorted by its id.
#include "dataserver/AccountStatementParser.h"

#include "dataserver/StatementRow.h"
#include "support/LenientText.h"
#include "support/NaturalCompare.h"

#include <algorithm>
#include <cmath>

namespace {

// The instrument id of the row and, when the statement lists that instrument, its code.
template <typename Record>
InstrumentHistoryInfoPtr readInstrument(const StatementRow &r, Record &record, const AccountStatementInfo &info)
{
    if (!r.has(QStringLiteral("InstrumentId")))
        return nullptr;
    r.read(QStringLiteral("InstrumentId"), record.InstrumentId);
    InstrumentHistoryInfoPtr item = info.InstrumentInfo.value(QString::number(record.InstrumentId));
    if (item)
        record.ItemCode = item->Code;
    return item;
}

template <typename Record, typename Id>
void sortById(QList<std::shared_ptr<Record>> &rows, Id id)
{
    std::stable_sort(rows.begin(), rows.end(), [id](const auto &a, const auto &b) {
        return NaturalCompare::lessThan((*a).*id, (*b).*id);
    });
}

// The rows that have the id column, each read into a record, the list then sorted by that id.
template <typename Record, typename Read, typename Id>
void readRowsWithId(const DataSetTable &table, const QString &idColumn, const AccountStatementInfo &info, Read read,
                    QList<std::shared_ptr<Record>> &rows, Id id)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        const StatementRow r(*row);
        if (r.has(idColumn))
            rows.append(read(r, info));
    }
    sortById(rows, id);
}

OpenPositionHistoryInfoPtr openPosition(const StatementRow &r, const AccountStatementInfo &info)
{
    auto p = std::make_shared<OpenPositionHistoryInfo>();
    r.read(QStringLiteral("TOPHId"), p->TOPHId);
    r.read(QStringLiteral("TOPDate"), p->TOPDate);
    r.read(QStringLiteral("TOPEntryDateTime"), p->TOPEntryDateTime);
    r.read(QStringLiteral("PositionId"), p->OpenPositionId);
    r.read(QStringLiteral("AccountId"), p->AccountNumber);
    const InstrumentHistoryInfoPtr item = readInstrument(r, *p, info);
    r.readSide(QStringLiteral("IsBuy"), p->tradingMode);
    r.read(QStringLiteral("RefOrderTicketId"), p->RefOrderTicketId);
    r.read(QStringLiteral("RefPendingOrderId"), p->RefPositionIdOfBracket);
    r.read(QStringLiteral("PositionInitialQty"), p->OrderQty);
    r.read(QStringLiteral("PositionQty"), p->RemainingQty);
    r.read(QStringLiteral("OrderPrice"), p->OrderPrice);
    r.read(QStringLiteral("CommisionPaid"), p->Commision);
    r.readDisplayDateTime(QStringLiteral("PositionDate"), p->TransactionDateTime);
    r.read(QStringLiteral("ConfirmationModeId"), p->ConfirmationModeId);
    r.read(QStringLiteral("UnrealisedPL"), p->UnrealisedPL);
    r.read(QStringLiteral("TradeRouteId"), p->TradeRouteId);
    r.read(QStringLiteral("RoutePositionId"), p->RoutePositionId);
    r.read(QStringLiteral("DeliveryModeId"), p->deliveryMode);
    r.read(QStringLiteral("AccumulatingStorage"), p->Storage);
    r.readDisplayDate(QStringLiteral("ValueDate"), p->ValueDate);
    r.readDisplayDate(QStringLiteral("ExpiryDate"), p->ExpiryDate);
    r.read(QStringLiteral("UnrealisedCharges"), p->UnRealisedCharges);
    // A position is worth what it would close at: a buy sells at the bid, a sell buys at the ask.
    if (item)
        p->CurrentPrice = p->tradingMode == 0 ? item->Bid : item->Ask;
    return p;
}

// The commission paid on the whole position, scaled to the part still open. A share too large
// to be a number (a vanishing ordered quantity) leaves the commission as paid.
void shareCommission(OpenPositionHistoryInfo &p)
{
    const double ordered = LenientText::doubleValue(p.OrderQty);
    if (!(ordered > 0 && p.Commision > 0))
        return;
    const double share = p.Commision / ordered * LenientText::doubleValue(p.RemainingQty);
    if (std::isfinite(share))
        p.Commision = share;
}

PendingOrderHistoryInfoPtr pendingOrder(const StatementRow &r, const AccountStatementInfo &info)
{
    auto o = std::make_shared<PendingOrderHistoryInfo>();
    r.read(QStringLiteral("TPOH"), o->TPOH);
    r.read(QStringLiteral("TPOHDate"), o->TPOHDate);
    r.read(QStringLiteral("TPOHEntryDateTime"), o->TPOHEntryDateTime);
    r.read(QStringLiteral("PendingOrderId"), o->PendingOrderId);
    r.read(QStringLiteral("RefTicketId"), o->RefTicketId);
    r.read(QStringLiteral("AccountId"), o->AccountNumber);
    readInstrument(r, *o, info);
    r.readSide(QStringLiteral("IsBuy"), o->tradingMode);
    r.read(QStringLiteral("OrderTypeId"), o->orderType);
    r.read(QStringLiteral("OrderQty"), o->OrderQty);
    r.read(QStringLiteral("MinQty"), o->MinQty);
    r.read(QStringLiteral("DisclosedQty"), o->DisclosedQty);
    r.read(QStringLiteral("RemainingQty"), o->RemainingQty);
    r.read(QStringLiteral("OrderPrice"), o->OrderPrice);
    r.read(QStringLiteral("LimitPrice"), o->LimitPrice);
    r.read(QStringLiteral("StopPrice"), o->StopPrice);
    r.read(QStringLiteral("TralingStopPrice"), o->TralingStopPrice);
    r.read(QStringLiteral("DeliveryModeId"), o->deliveryMode);
    r.read(QStringLiteral("TimeInForceId"), o->timeinForce);
    r.readDisplayDateTime(QStringLiteral("ExpiryDateTime"), o->ExpiryDate);
    r.read(QStringLiteral("OCOLLimitPrice"), o->OCOLLimitPrice);
    r.read(QStringLiteral("OCOLStopPrice"), o->OCOLStopPrice);
    r.read(QStringLiteral("OCOSLimit"), o->OCOSLimit);
    r.read(QStringLiteral("OCOSStop"), o->OCOSStop);
    r.read(QStringLiteral("Spread"), o->Spread);
    r.read(QStringLiteral("TradeRouteId"), o->TradeRouteId);
    r.read(QStringLiteral("RoutePendingOrderId"), o->RoutePendingOrderId);
    r.read(QStringLiteral("ExecutedQty"), o->ExecutedQty);
    r.read(QStringLiteral("OrderStatusId"), o->OrderStatus);
    r.readDisplayDateTime(QStringLiteral("OrderTime"), o->TransactionDateTime);
    r.read(QStringLiteral("RefPosIdOfBracket"), o->RefPositionIdOfBracket);
    r.read(QStringLiteral("TouchQty"), o->TouchQty);
    r.read(QStringLiteral("TouchPrice"), o->TouchPrice);
    r.read(QStringLiteral("TouchTime"), o->TouchTime);
    return o;
}

SettledPositionHistoryInfoPtr settledPosition(const StatementRow &r, const AccountStatementInfo &info)
{
    auto s = std::make_shared<SettledPositionHistoryInfo>();
    r.read(QStringLiteral("SettlementId"), s->SettlementId);
    r.read(QStringLiteral("AccountId"), s->AccountNumber);
    readInstrument(r, *s, info);
    r.read(QStringLiteral("RefPositionId"), s->OpenPositionId);
    r.read(QStringLiteral("RefClosingPositionId"), s->ClosingPositionId);
    r.read(QStringLiteral("SettledQty"), s->SettledQty);
    r.readSide(QStringLiteral("IsBuy"), s->tradingMode);
    r.read(QStringLiteral("SettledPL"), s->SettledPL);
    r.readDisplayDateTime(QStringLiteral("SettlementDate"), s->TransactionDateTime);
    r.read(QStringLiteral("CurrencyRate"), s->CurrencyRate);
    r.read(QStringLiteral("AccumulatingStorage"), s->Storage);
    r.read(QStringLiteral("CommisionPaid"), s->Commision);
    r.read(QStringLiteral("OtherCharges"), s->OtherCharges);
    r.read(QStringLiteral("OpenPrice"), s->OrderPrice);
    r.read(QStringLiteral("ClosePrice"), s->SettledPrice);
    r.readDisplayDateTime(QStringLiteral("OpenDate"), s->OpenDate);
    r.readDisplayDateTime(QStringLiteral("CloseDate"), s->CloseDate);
    r.read(QStringLiteral("DeliveryModeId"), s->deliveryMode);
    return s;
}

} // namespace

void AccountStatementParser::ParseOpenPositionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    for (const DataSetRow *row : StatementRow::inOrder(table)) {
        OpenPositionHistoryInfoPtr p = openPosition(StatementRow(*row), info);
        // Only rows with a positive position id are positions.
        if (LenientText::intValue(p->OpenPositionId) <= 0)
            continue;
        shareCommission(*p);
        info.OpenPositionInfo.append(std::move(p));
    }
    sortById(info.OpenPositionInfo, &Order::OpenPositionId);
}

void AccountStatementParser::ParsePendingOrdersTable(const DataSetTable &table, AccountStatementInfo &info)
{
    readRowsWithId(table, QStringLiteral("PendingOrderId"), info, &pendingOrder, info.PendingOrderInfo,
                   &Order::PendingOrderId);
}

void AccountStatementParser::ParseSettledPositionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    readRowsWithId(table, QStringLiteral("SettlementId"), info, &settledPosition, info.SettledPositionInfo,
                   &Order::SettlementId);
}
