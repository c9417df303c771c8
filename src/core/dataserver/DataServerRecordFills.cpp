/*
 * Fills the client's models from single records of data-server answers, one method per kind of
 * record. Each method reads its record through WireRow by fixed column position, builds a new
 * shared object and files it into the collections given at construction, or updates an instrument
 * found in the instrument index. Some kinds then signal the events object so listeners learn of
 * the new data. Chart answers are filed by request id, and chartKey pulls a key out of a chart
 * answer's header text.
 */
#include "dataserver/DataServerRecordFills.h"

#include "dataserver/InitialOrderCollections.h"
#include "protocol/WireRow.h"
#include "support/WireTimeText.h"

namespace {

// A text field of the record, or none when the record stops before it.
QString textAt(const WireRow &r, int column)
{
    return r.has(column) ? r.at(column).toString() : QString();
}

} // namespace

DataServerRecordFills::DataServerRecordFills(Collections collections, const InstrumentIndex &instruments,
                                             RecordFillEvents &events)
    : c_(collections), instruments_(instruments), events_(events)
{
}

void DataServerRecordFills::fillBankDetails(QStringView record, int32_t requestedAccountId, uint64_t requestSerial)
{
    // The requested account and the serial are set from the caller rather than read from the
    // record. The stored details therefore carry the request they answer. The event fires only
    // after the details are filed.
    const WireRow r(record);
    auto bank = std::make_shared<BankDetails>();
    r.read(0, bank->BankAccountId);
    r.read(1, bank->BankAccountNumber);
    r.read(2, bank->BankBranchId);
    r.read(3, bank->AccountName);
    r.read(4, bank->CurrencyId);
    r.read(5, bank->Remarks);
    r.read(6, bank->BankName);
    bank->requestedAccountId = requestedAccountId;
    bank->requestSerial = requestSerial;
    c_.results.setBankDetails(std::move(bank));
    events_.bankDetailsReceived();
}

void DataServerRecordFills::fillExecutedPositionSearchData(QStringView record)
{
    const WireRow r(record);
    auto o = std::make_shared<Order>();
    r.read(0, o->OpenPositionId);
    r.read(1, o->AccountNumber);
    // Instrument and side are read only when the record has those columns; otherwise ItemCode and
    // tradingMode keep their defaults. A buy maps to mode 0 and a sell to mode 1.
    if (r.has(2)) {
        int32_t instrumentId = 0;
        r.read(2, instrumentId);
        o->ItemCode = InitialOrderCollections::itemCode(instruments_, instrumentId);
    }
    if (r.has(3)) {
        bool isBuy = false;
        r.read(3, isBuy);
        o->tradingMode = isBuy ? 0 : 1;
    }
    r.read(4, o->RemainingQty);
    r.read(5, o->OrderQty);
    r.read(6, o->OrderPrice);
    r.read(7, o->orderType);
    r.read(8, o->deliveryMode);
    // Each date is converted to display text only when its column is present; a missing date
    // leaves the field as it was.
    if (r.has(9))
        o->TransactionDateTime = WireTimeText::toDisplayDateTime(r.at(9));
    if (r.has(10))
        o->ValueDate = WireTimeText::toDisplayDate(r.at(10));
    if (r.has(11))
        o->ExpiryDate = WireTimeText::toDisplayDate(r.at(11));
    r.read(12, o->PendingOrderId);
    c_.ExecutedOrderSearchCollection.append(std::move(o));
}

void DataServerRecordFills::fillAdvancedInstrumentInfo(QStringView record)
{
    const WireRow r(record);
    int32_t instrumentId = 0;
    uint64_t marketId = 0;
    uint64_t priceUnitId = 0;
    double priceUnitValue = 0;
    // Column 4 is never read. The numbers are read before the look-up, but nothing is stored when
    // the index has no instrument with this id.
    r.read(0, instrumentId);
    r.read(1, marketId);
    r.read(6, priceUnitId);
    r.read(7, priceUnitValue);
    ItemDetails *item = instruments_.byId(instrumentId);
    if (!item)
        return;
    item->marketID = marketId;
    // Text columns beyond the end of a short record become empty strings and overwrite what the
    // instrument held.
    item->exchangeName = textAt(r, 2);
    item->descriptions = textAt(r, 3);
    item->iconResource = textAt(r, 5);
    item->priceUnitID = priceUnitId;
    item->priceUnitValue = priceUnitValue;
    item->extraInfo = textAt(r, 8);
}

void DataServerRecordFills::fillMarketSessionSchedules(QStringView record)
{
    const WireRow r(record);
    auto s = std::make_shared<SessionScheduleInfo>();
    r.read(0, s->scheduleID);
    r.read(1, s->marketID);
    r.read(2, s->tradeSessionSettingID);
    r.read(3, s->dayOfTheWeekID);
    r.read(4, s->startTime);
    r.read(5, s->stopTime);
    c_.results.appendSessionSchedule(s);
}

void DataServerRecordFills::fillApprovalRequest(QStringView record)
{
    const WireRow r(record);
    auto a = std::make_shared<ApprovalReq>();
    r.read(0, a->approvalRequestId);
    r.read(1, a->approvalTypeId);
    // Column 1 feeds both approvalTypeId and approvalType, just as column 9 later feeds both
    // subtype members.
    r.read(1, a->approvalType);
    r.read(2, a->isOpen);
    r.read(3, a->isRequestSentToCMS);
    r.read(4, a->isReadyToPost);
    r.read(5, a->requestedDateTime);
    r.read(6, a->refRequestId);
    r.read(7, a->requestedByUserId);
    r.read(8, a->remarks);
    r.read(9, a->approvalSubTypeId);
    r.read(9, a->approvalSubType);
    c_.results.insertApprovalRequest(a);
}

void DataServerRecordFills::fillResourceSearchInfo(QStringView record, int64_t fileResourceDataMode)
{
    const WireRow r(record);
    auto f = std::make_shared<FileResource>();
    r.read(0, f->resourceName);
    r.read(1, f->resourceType);
    r.read(2, f->productID);
    r.read(3, f->organization);
    r.read(4, f->resourceServerName);
    // The mode moves the checksum columns. Mode 1 puts the search key and pattern at columns 5 and
    // 6, so the CRC and encoding are at 7 and 8. Mode 0 has them at 5 and 6. Any other mode leaves
    // all four unset.
    if (fileResourceDataMode == 1) {
        r.read(5, f->searchKey);
        r.read(6, f->searchPattern);
        r.read(7, f->fileCRC);
        r.read(8, f->fileEncodeType);
    } else if (fileResourceDataMode == 0) {
        r.read(5, f->fileCRC);
        r.read(6, f->fileEncodeType);
    }
    c_.results.insertResourceSearch(f);
}

void DataServerRecordFills::fillUserMapWithMyAccountDetails(QStringView record)
{
    const WireRow r(record);
    auto m = std::make_shared<UserAccountMaps>();
    r.read(0, m->userId);
    r.read(1, m->accountId);
    r.read(2, m->accountAccessTypeId);
    r.read(3, m->userName);
    c_.results.insertUserAccountMap(m);
}

void DataServerRecordFills::fillHistoryCancelledOrderCollection(const CancelledOrderHD &row)
{
    if (OrderPtr o = InitialOrderCollections::cancelledOrder(row, c_.AccountDetailCollection, instruments_))
        c_.accountStatementInfo.cancelledOrderInfo.append(std::move(o));
}

void DataServerRecordFills::fillResourceDownload(QStringView record, const QString &compressedData)
{
    const WireRow r(record);
    events_.saveFile(r.at(0).toString(), compressedData);
}

void DataServerRecordFills::fillPayGateSettingsDetails(QStringView record)
{
    const WireRow r(record);
    auto g = std::make_shared<PayGateSetting>();
    r.read(0, g->payGateId);
    r.read(1, g->name);
    r.read(2, g->enabled);
    r.read(3, g->systemWebURL);
    r.read(4, g->lastUpdateTime);
    r.read(5, g->currencyId);
    r.read(6, g->organizationId);
    // The currency is looked up under the text of its id; for example, currencyId 5 is looked up
    // as "5".
    g->currency = c_.tradeCurrencyCollection.value(QString::number(g->currencyId));
    // The first setting seen for a pay-gate id is kept, and later records with the same id are
    // dropped.
    if (!c_.results.payGateSettings().contains(QString::number(g->payGateId)))
        c_.results.insertPayGateSetting(g);
}

std::optional<QString> DataServerRecordFills::chartKey(QStringView text)
{
    const qsizetype end = text.indexOf(u'>');
    // A result of end <= 0 covers both a text with no '>' (-1) and one that starts with '>'. The
    // header is taken from the second character up to '>', which skips the opening character.
    if (end <= 0)
        return std::nullopt;
    const QStringView header = text.sliced(1, end - 1);
    const qsizetype first = header.indexOf(u'~');
    if (first < 0)
        return std::nullopt;
    const QStringView rest = header.sliced(first + 1);
    const qsizetype second = rest.indexOf(u'~');
    // The key lies between the first and second '~'. For "<A~KEY~X>..." the header is "A~KEY~X"
    // and the key is "KEY". With no second '~', the rest of the header is the key; with no '~' at
    // all, there is none.
    return (second < 0 ? rest : rest.first(second)).toString();
}

void DataServerRecordFills::fillChartData(const QString &text, uint64_t requestId)
{
    // Listeners are told only when the chart store accepts the answer for this request id.
    if (c_.charts.fileAnswer(requestId, text))
        events_.chartDataReceived(requestId);
}

void DataServerRecordFills::fillChartData(const ChartAnswer &answer, uint64_t requestId)
{
    if (c_.charts.fileAnswer(requestId, answer))
        events_.chartDataReceived(requestId);
}
