// Delimited data-server answers: the split into records, every history row class, the order
// fills into the live collections and the record fills of the other contexts, and the chart key.
// Whatever the bytes, nothing may crash and every stored quantity text must be a finite number.
#include "dataserver/DataServerRecordFills.h"
#include "dataserver/DelimitedAnswer.h"
#include "dataserver/InitialOrderCollections.h"
#include "model/ChartDataStore.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Receivers that do nothing, so the fills can signal bank details, chart data and files to save
// without any effect.
struct NoEvents : RecordFillEvents {
    void bankDetailsReceived() override {}
    void chartDataReceived(uint64_t) override {}
    void saveFile(const QString &, const QString &) override {}
};

// The stores that one input's records fill, made new for each input. The constructor adds
// instrument "A" (id 1) and account "1", so lookups by that code, id or account key find an entry.
struct Session {
    QMap<QString, ItemDetailsPtr> items;
    // The index is built over items, so items must be declared first.
    InstrumentIndex index{items};
    AccountStore accounts;
    QMap<QString, TradeCurrencyPtr> currencies;
    // Each order store is keyed by the member pointer it is given; each copy uses the same key as
    // its original.
    OrderStore open{&OrderStore::openPositionId}, openCopy{&OrderStore::openPositionId};
    OrderStore pending{&OrderStore::pendingOrderId}, pendingCopy{&OrderStore::pendingOrderId};
    OrderStore settled{&OrderStore::settlementId}, cancelled{&OrderStore::cancelledOrderId};
    OrderStore executed{&OrderStore::openPositionId};
    DataServerResultStore results;
    AccountStatementInfo statement;
    ChartDataStore charts;
    NoEvents events;

    Session()
    {
        auto item = std::make_shared<ItemDetails>();
        item->InstrumentId = 1;
        item->Code = "A";
        items.insert(item->Code, item);
        accounts.insert(QStringLiteral("1"), std::make_shared<AccountDetails>());
    }
};

// A null text, a field never set, passes. A text that does not parse gives 0.0 and passes, so only
// texts that read as infinity or NaN abort.
void requireNumberText(const QString &text)
{
    if (!text.isNull() && !std::isfinite(text.toDouble()))
        std::abort();
}

// A fresh collection filler over the session's stores for each record. Each header type is tried
// on the same record, and only those whose initWithMessage yields a value fill their collection;
// the financial transactions fill always gets the raw record.
void fillOrders(Session &s, QStringView record)
{
    InitialOrderCollections orders({s.open, s.openCopy, s.pending, s.pendingCopy, s.settled, s.cancelled,
                                    s.results, s.accounts},
                                   s.index);
    if (auto h = OpenOrderHD::initWithMessage(record))
        orders.FillInitialOpenOrderCollection(*h);
    if (auto h = PendingOrderHD::initWithMessage(record))
        orders.FillInitialPendingOrderCollection(*h);
    if (auto h = SettledOrderHD::initWithMessage(record))
        orders.FillInitialSettledOrderCollection(*h);
    if (auto h = CancelledOrderHD::initWithMessage(record))
        orders.FillInitialCancelledOrderCollection(*h);
    if (auto h = EquityHitPriceInfos::initWithMessage(record))
        orders.SetEquityHitPriceInOrders(*h);
    orders.fillFinancialTransactionsData(record);
}

// Every record fill gets every record whatever its kind, with 1 as the resource search's argument
// and an empty name for the download.
void fillRecords(Session &s, QStringView record)
{
    DataServerRecordFills fills({s.results, s.executed, s.statement, s.charts, s.accounts.map(), s.currencies},
                                s.index, s.events);
    fills.fillBankDetails(record);
    fills.fillExecutedPositionSearchData(record);
    fills.fillAdvancedInstrumentInfo(record);
    fills.fillMarketSessionSchedules(record);
    fills.fillApprovalRequest(record);
    fills.fillResourceSearchInfo(record, 1);
    fills.fillUserMapWithMyAccountDetails(record);
    fills.fillPayGateSettingsDetails(record);
    fills.fillResourceDownload(record, QString());
    if (auto h = CancelledOrderHD::initWithMessage(record))
        fills.fillHistoryCancelledOrderCollection(*h);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString payload = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    Session s;
    // The verdict is ignored; the call only has to survive any payload.
    DelimitedAnswer::isEmptyOrError(payload);
    for (QStringView record : DelimitedAnswer::records(payload)) {
        fillOrders(s, record);
        fillRecords(s, record);
    }
    // The quantity and price texts are checked in the open, open copy, pending and cancelled
    // stores.
    for (const OrderStore *store : {&s.open, &s.openCopy, &s.pending, &s.cancelled})
        for (const OrderPtr &o : store->rows()) {
            requireNumberText(o->OrderQty);
            requireNumberText(o->RemainingQty);
            requireNumberText(o->OrderPrice);
        }
    // Chart data is read from the whole payload, not per record, with a filler made after the loop
    // over the same stores.
    DataServerRecordFills({s.results, s.executed, s.statement, s.charts, s.accounts.map(), s.currencies},
                          s.index, s.events)
        .fillChartData(payload, 1);
    return 0;
}
