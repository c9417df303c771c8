// The statement's order-like tables: open positions ("Table1"), pending orders ("Table2") and
// settled positions ("Table3"), each row a kind of Order, each table sorted by its id.
#include "dataserver/AccountStatementParser.h"

#include "dataserver/StatementRow.h"
#include "model/OrderEnums.h"
#include "model/StatementAmount.h"
#include "protocol/RecordLayout.h"
#include "support/LenientText.h"
#include "support/NaturalCompare.h"
#include "support/RecordBlocks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

QString dateTimeColumn(QStringView text)
{
    return StatementRow::displayDateTime(text);
}

QString dateColumn(QStringView text)
{
    return StatementRow::displayDate(text);
}

// A table's records appended in id order. The server lists a table mostly in id order already:
// each record is compared with the one before while both are still at hand, and the list is
// sorted (stably) at the end only when one arrived out of order, which leaves what the stable
// sort of the whole list would.
template <typename Record, typename Id>
class SortedById {
public:
    SortedById(QList<std::shared_ptr<Record>> &rows, Id id)
        : rows_(rows), id_(id), inOrder_(std::is_sorted(rows.cbegin(), rows.cend(), lessThan(id)))
    {
    }

    void append(std::shared_ptr<Record> record)
    {
        if (inOrder_ && !rows_.isEmpty() && NaturalCompare::lessThan((*record).*id_, (*rows_.constLast()).*id_))
            inOrder_ = false;
        rows_.append(std::move(record));
    }
    void finish()
    {
        if (!inOrder_)
            std::stable_sort(rows_.begin(), rows_.end(), lessThan(id_));
        inOrder_ = true;
    }

private:
    static auto lessThan(Id id)
    {
        return [id](const auto &a, const auto &b) { return NaturalCompare::lessThan((*a).*id, (*b).*id); };
    }

    QList<std::shared_ptr<Record>> &rows_;
    Id id_;
    bool inOrder_;
};

// The statement's instruments by the number of their id: the same look-up as by the text of
// the number, as the instruments table files each under the text of its id.
class InstrumentsById {
public:
    explicit InstrumentsById(const QMap<QString, InstrumentHistoryInfoPtr> &instruments)
    {
        for (auto it = instruments.cbegin(); it != instruments.cend(); ++it) {
            bool ok = false;
            const qulonglong id = it.key().toULongLong(&ok);
            if (ok && it.value() && QString::number(id) == it.key())
                byId_.push_back({uint64_t(id), it.value().get()});
        }
        std::sort(byId_.begin(), byId_.end(), [](const Entry &a, const Entry &b) { return a.id < b.id; });
    }

    // The instrument of the id, or null when the statement does not list it.
    InstrumentHistoryInfo *find(uint64_t id) const
    {
        const auto it = std::lower_bound(byId_.cbegin(), byId_.cend(), id,
                                         [](const Entry &e, uint64_t value) { return e.id < value; });
        return it != byId_.cend() && it->id == id ? it->item : nullptr;
    }

private:
    struct Entry {
        uint64_t id;
        InstrumentHistoryInfo *item;
    };
    std::vector<Entry> byId_;
};

// A statement table read through its record's layout, with the instrument of each row: its
// id read and, when the statement lists that instrument, its code.
template <typename Record>
class OrderTableReader {
public:
    OrderTableReader(const RecordLayout<Record> &layout, const DataSetTable &table, const AccountStatementInfo &info)
        : resolved_(layout, table), table_(table), instruments_(info.InstrumentInfo),
          instrumentSlot_(table.columnIndex(u"InstrumentId"))
    {
    }

    // The row's record and the statement's instrument for it, if any.
    std::pair<std::shared_ptr<Record>, const InstrumentHistoryInfo *> read(qsizetype index) const
    {
        table_.prefetch(index + 4);
        const DataSetRowView row = table_.row(index);
        std::shared_ptr<Record> record = newRecord_();
        resolved_.read(row, *record);
        const InstrumentHistoryInfo *item = nullptr;
        if (const std::optional<QStringView> id = row.at(instrumentSlot_)) {
            assignLenient(record->InstrumentId, *id);
            item = instruments_.find(record->InstrumentId);
            if (item)
                record->ItemCode = item->Code;
        }
        return {std::move(record), item};
    }

private:
    ResolvedLayout<Record> resolved_;
    const DataSetTable &table_;
    InstrumentsById instruments_;
    qsizetype instrumentSlot_;
    // A statement's records are over a kilobyte each: blocks of 64 (some 75 KB) stay below the
    // allocator's default threshold for mapping a block apart (128 KB).
    mutable RecordBlocks<Record, 64> newRecord_;
};

// The rows that have the id column, each read into a record, the list then sorted by that id.
template <typename Record, typename Id>
void readRowsWithId(const DataSetTable &table, QStringView idColumn, const RecordLayout<Record> &layout,
                    const AccountStatementInfo &info, QList<std::shared_ptr<Record>> &rows, Id id)
{
    const OrderTableReader<Record> reader(layout, table, info);
    const qsizetype idSlot = table.columnIndex(idColumn);
    rows.reserve(rows.size() + table.size());
    SortedById<Record, Id> sorted(rows, id);
    for (qsizetype i = 0; i < table.size(); ++i)
        if (table.row(i).at(idSlot))
            sorted.append(reader.read(i).first);
    sorted.finish();
}

// The quantity and date columns below are repeated fields: relies on neighbouring rows of a
// statement often sharing a quantity or a day; saves a string, and a date's conversion, for
// each such column that repeats the row before.
const RecordLayout<OpenPositionHistoryInfo> &openPositionLayout()
{
    using L = RecordLayout<OpenPositionHistoryInfo>;
    using P = OpenPositionHistoryInfo;
    static const L layout{
        L::field<&P::TOPHId>(-1, u"TOPHId"),
        L::field<&P::TOPDate>(-1, u"TOPDate"),
        L::field<&P::TOPEntryDateTime>(-1, u"TOPEntryDateTime"),
        L::field<&P::OpenPositionId>(-1, u"PositionId"),
        L::repeatedField<&P::AccountNumber>(-1, u"AccountId"),
        L::field<&P::tradingMode, &StatementRow::side>(-1, u"IsBuy"),
        L::field<&P::RefOrderTicketId>(-1, u"RefOrderTicketId"),
        L::field<&P::RefPositionIdOfBracket>(-1, u"RefPendingOrderId"),
        L::repeatedField<&P::OrderQty>(-1, u"PositionInitialQty"),
        L::repeatedField<&P::RemainingQty>(-1, u"PositionQty"),
        L::field<&P::OrderPrice>(-1, u"OrderPrice"),
        L::field<&P::Commision>(-1, u"CommisionPaid"),
        L::repeatedField<&P::TransactionDateTime, &dateTimeColumn>(-1, u"PositionDate"),
        L::field<&P::ConfirmationModeId>(-1, u"ConfirmationModeId"),
        L::field<&P::UnrealisedPL>(-1, u"UnrealisedPL"),
        L::field<&P::TradeRouteId>(-1, u"TradeRouteId"),
        L::field<&P::RoutePositionId>(-1, u"RoutePositionId"),
        L::field<&P::deliveryMode>(-1, u"DeliveryModeId"),
        L::field<&P::Storage>(-1, u"AccumulatingStorage"),
        L::repeatedField<&P::ValueDate, &dateColumn>(-1, u"ValueDate"),
        L::repeatedField<&P::ExpiryDate, &dateColumn>(-1, u"ExpiryDate"),
        L::field<&P::UnRealisedCharges>(-1, u"UnrealisedCharges"),
        L::custom(-1, u"UnrealisedPL", [](P &p, QStringView t) { p.amounts.UnrealisedPL = StatementAmount::read(t); }),
        L::custom(-1, u"CommisionPaid", [](P &p, QStringView t) { p.amounts.Commision = StatementAmount::read(t); }),
        L::custom(-1, u"AccumulatingStorage", [](P &p, QStringView t) { p.amounts.Storage = StatementAmount::read(t); }),
    };
    return layout;
}

// The commission paid on the whole position, scaled to the part still open. A share too large
// to be a number (a vanishing ordered quantity) leaves the commission as paid.
void shareCommission(OpenPositionHistoryInfo &p)
{
    const double ordered = LenientText::doubleValue(p.OrderQty);
    if (!(ordered > 0 && p.Commision > 0))
        return;
    const double share = p.Commision / ordered * LenientText::doubleValue(p.RemainingQty);
    if (!std::isfinite(share))
        return;
    p.Commision = share;
    // A position still whole keeps its commission exact; a part's share needs a division, which
    // the exact figure takes from the double at six decimals.
    const std::optional<Decimal> orderedExact = Decimal::parse(QStringView(p.OrderQty).trimmed());
    const std::optional<Decimal> remainingExact = Decimal::parse(QStringView(p.RemainingQty).trimmed());
    if (!orderedExact || !remainingExact || *orderedExact != *remainingExact)
        p.amounts.Commision = Decimal::fromDouble(share);
}

const RecordLayout<PendingOrderHistoryInfo> &pendingOrderLayout()
{
    using L = RecordLayout<PendingOrderHistoryInfo>;
    using O = PendingOrderHistoryInfo;
    static const L layout{
        L::field<&O::TPOH>(-1, u"TPOH"),
        L::field<&O::TPOHDate>(-1, u"TPOHDate"),
        L::field<&O::TPOHEntryDateTime>(-1, u"TPOHEntryDateTime"),
        L::field<&O::PendingOrderId>(-1, u"PendingOrderId"),
        L::field<&O::RefTicketId>(-1, u"RefTicketId"),
        L::repeatedField<&O::AccountNumber>(-1, u"AccountId"),
        L::field<&O::tradingMode, &StatementRow::side>(-1, u"IsBuy"),
        L::field<&O::orderType>(-1, u"OrderTypeId"),
        L::repeatedField<&O::OrderQty>(-1, u"OrderQty"),
        L::repeatedField<&O::MinQty>(-1, u"MinQty"),
        L::repeatedField<&O::DisclosedQty>(-1, u"DisclosedQty"),
        L::repeatedField<&O::RemainingQty>(-1, u"RemainingQty"),
        L::field<&O::OrderPrice>(-1, u"OrderPrice"),
        L::field<&O::LimitPrice>(-1, u"LimitPrice"),
        L::field<&O::StopPrice>(-1, u"StopPrice"),
        L::field<&O::TralingStopPrice>(-1, u"TralingStopPrice"),
        L::field<&O::deliveryMode>(-1, u"DeliveryModeId"),
        L::field<&O::timeinForce>(-1, u"TimeInForceId"),
        L::repeatedField<&O::ExpiryDate, &dateTimeColumn>(-1, u"ExpiryDateTime"),
        L::field<&O::OCOLLimitPrice>(-1, u"OCOLLimitPrice"),
        L::field<&O::OCOLStopPrice>(-1, u"OCOLStopPrice"),
        L::field<&O::OCOSLimit>(-1, u"OCOSLimit"),
        L::field<&O::OCOSStop>(-1, u"OCOSStop"),
        L::field<&O::Spread>(-1, u"Spread"),
        L::field<&O::TradeRouteId>(-1, u"TradeRouteId"),
        L::field<&O::RoutePendingOrderId>(-1, u"RoutePendingOrderId"),
        L::repeatedField<&O::ExecutedQty>(-1, u"ExecutedQty"),
        L::field<&O::OrderStatus>(-1, u"OrderStatusId"),
        L::repeatedField<&O::TransactionDateTime, &dateTimeColumn>(-1, u"OrderTime"),
        L::field<&O::RefPositionIdOfBracket>(-1, u"RefPosIdOfBracket"),
        L::field<&O::TouchQty>(-1, u"TouchQty"),
        L::field<&O::TouchPrice>(-1, u"TouchPrice"),
        L::field<&O::TouchTime>(-1, u"TouchTime"),
    };
    return layout;
}

const RecordLayout<SettledPositionHistoryInfo> &settledPositionLayout()
{
    using L = RecordLayout<SettledPositionHistoryInfo>;
    using S = SettledPositionHistoryInfo;
    static const L layout{
        L::field<&S::SettlementId>(-1, u"SettlementId"),
        L::repeatedField<&S::AccountNumber>(-1, u"AccountId"),
        L::field<&S::OpenPositionId>(-1, u"RefPositionId"),
        L::field<&S::ClosingPositionId>(-1, u"RefClosingPositionId"),
        L::repeatedField<&S::SettledQty>(-1, u"SettledQty"),
        L::field<&S::tradingMode, &StatementRow::side>(-1, u"IsBuy"),
        L::field<&S::SettledPL>(-1, u"SettledPL"),
        L::repeatedField<&S::TransactionDateTime, &dateTimeColumn>(-1, u"SettlementDate"),
        L::field<&S::CurrencyRate>(-1, u"CurrencyRate"),
        L::field<&S::Storage>(-1, u"AccumulatingStorage"),
        L::field<&S::Commision>(-1, u"CommisionPaid"),
        L::field<&S::OtherCharges>(-1, u"OtherCharges"),
        L::field<&S::OrderPrice>(-1, u"OpenPrice"),
        L::field<&S::SettledPrice>(-1, u"ClosePrice"),
        L::repeatedField<&S::OpenDate, &dateTimeColumn>(-1, u"OpenDate"),
        L::repeatedField<&S::CloseDate, &dateTimeColumn>(-1, u"CloseDate"),
        L::field<&S::deliveryMode>(-1, u"DeliveryModeId"),
        L::custom(-1, u"SettledPL", [](S &s, QStringView t) { s.amounts.SettledPL = StatementAmount::read(t); }),
        L::custom(-1, u"AccumulatingStorage", [](S &s, QStringView t) { s.amounts.Storage = StatementAmount::read(t); }),
        L::custom(-1, u"CommisionPaid", [](S &s, QStringView t) { s.amounts.Commision = StatementAmount::read(t); }),
        L::custom(-1, u"OtherCharges", [](S &s, QStringView t) { s.amounts.OtherCharges = StatementAmount::read(t); }),
    };
    return layout;
}

} // namespace

void AccountStatementParser::ParseOpenPositionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    const OrderTableReader<OpenPositionHistoryInfo> reader(openPositionLayout(), table, info);
    info.OpenPositionInfo.reserve(info.OpenPositionInfo.size() + table.size());
    SortedById sorted(info.OpenPositionInfo, &Order::OpenPositionId);
    for (qsizetype i = 0; i < table.size(); ++i) {
        auto [p, item] = reader.read(i);
        // Only rows with a positive position id are positions.
        if (LenientText::intValue(p->OpenPositionId) <= 0)
            continue;
        // A position is worth what it would close at: a buy sells at the bid, a sell buys at the ask.
        if (item)
            p->CurrentPrice = isBuy(p->tradingMode) ? item->Bid : item->Ask;
        shareCommission(*p);
        sorted.append(std::move(p));
    }
    sorted.finish();
}

void AccountStatementParser::ParsePendingOrdersTable(const DataSetTable &table, AccountStatementInfo &info)
{
    readRowsWithId(table, u"PendingOrderId", pendingOrderLayout(), info, info.PendingOrderInfo, &Order::PendingOrderId);
}

void AccountStatementParser::ParseSettledPositionsTable(const DataSetTable &table, AccountStatementInfo &info)
{
    readRowsWithId(table, u"SettlementId", settledPositionLayout(), info, info.SettledPositionInfo,
                   &Order::SettlementId);
}
