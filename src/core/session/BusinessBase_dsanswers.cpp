// Answers of the data server (1024 by request context, 1041 chart data): the routing of each
// answer to its readers, the order and record fills over the session's collections, the account
// statement and the resource files.
#include "session/BusinessBase.h"

#include "dataserver/AccountStatementParser.h"
#include "dataserver/DataServerContexts.h"
#include "dataserver/DataServerRecordFills.h"
#include "dataserver/DelimitedAnswer.h"
#include "dataserver/InitialOrderCollections.h"
#include "model/FinancialApproval.h"
#include "model/InstrumentIndex.h"
#include "protocol/DataSetReader.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"
#include "session/CoalescedPost.h"
#include "session/SessionLog.h"
#include "session/SessionNotifications.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/RateLimitedLog.h"
#include "transport/ConnectionBase.h"

#include <QHash>
#include <algorithm>

namespace {
// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;
} // namespace

using namespace DataServerContexts;

// The session side of the record fills: the waiting windows' notifications and the files.
class SessionFillEvents : public RecordFillEvents {
public:
    explicit SessionFillEvents(BusinessBase &session) : session_(session) {}
    // This notification is posted to the main thread, whereas chartDataReceived notifies directly
    // on the calling thread.
    void bankDetailsReceived() override { MainThread::post(&SessionNotifications::bankDetailsReceivedNotification); }
    void chartDataReceived(uint64_t requestId) override
    {
        SessionNotifications::chartDataReceivedNotification(requestId);
    }
    void saveFile(const QString &name, const QString &data) override { session_.saveFileWithName(name, data); }

private:
    BusinessBase &session_;
};

// Everything one answer's records are read into.
struct AnswerReaders {
    // Built fresh for each answer or statement read. Each reader is bound by reference to the
    // session's stores, and only statement is owned. Cancelled orders read for a statement
    // therefore stay here until readStatementCancelledOrders returns them.
    explicit AnswerReaders(BusinessBase &s)
        : events(s),
          statement(),
          orders({s.openPositions_, s.closedPositions_, s.pendingOrders_, s.finishedOrders_,
                  s.settledOrders_, s.cancelledOrders_, s.dataServerResults_,
                  s.accounts_},
                 s.instrumentIndex()),
          records({s.dataServerResults_, s.executedOrders_, statement, s.chartData_,
                   s.accounts_.map(), s.tradeCurrencies()},
                  s.instrumentIndex(), events),
          results(s.dataServerResults_)
    {
    }

    // The order list an answer of the context files its records in, when it fills one.
    static const OrderStore *orderListOf(const BusinessBase &s, const QString &context)
    {
        // Only these four contexts map to an order list. Every other context gets null and is
        // bounded, if at all, by its result set.
        if (context == QLatin1String(OpenPositionContext))
            return &s.openPositions_;
        if (context == QLatin1String(PendingOrderContext))
            return &s.pendingOrders_;
        if (context == QLatin1String(SettledOrderContext))
            return &s.settledOrders_;
        if (context == QLatin1String(CancelledOrderContext))
            return &s.cancelledOrders_;
        return nullptr;
    }

    SessionFillEvents events;
    // The cancelled orders of a statement's period are read here, then handed to the store whole.
    AccountStatementInfo statement;
    InitialOrderCollections orders;
    DataServerRecordFills records;
    DataServerResultStore &results;
};

namespace {

// One record of an answer, read by its context's handler. A record that cannot be read is
// skipped alone.
struct RecordContext {
    // Holds references into the answer being read, so it lives only for that one read.
    BusinessBase &session;
    AnswerReaders &readers;
    // The kind of the request answered; the cancelled-order handler uses it to choose between the
    // history and the live list.
    int32_t dsrequestType;
    const QString &compressedData;
};

using RecordHandler = void (*)(const RecordContext &, QStringView record);

// A field of a data-server request as it was sent; empty for a request without it.
QString requestFieldOf(const QByteArray &request, int tag)
{
    // Takes the first field starting with the tag and '=', and removes every 0x02 character from
    // its value. For example, tag 5 and field 5=abc give abc; a field 50=x does not match, because
    // the prefix includes '='.
    const QString prefix = QString::number(tag) + u'=';
    const QString text = QString::fromUtf8(request);
    for (const QString &field : FrameCodec::splitFrameBody(text)) {
        if (field.startsWith(prefix))
            return field.mid(prefix.size()).remove(QChar(0x02));
    }
    return QString();
}

// A row that initWithMessage cannot build is logged with its field count and skipped, and the
// other records are still read. The count is the number of 0x05 characters plus one, so two such
// characters log 3 fields.
template <typename Row, typename Fill>
void readRow(QStringView record, Fill fill)
{
    if (const std::optional<Row> row = Row::initWithMessage(record))
        fill(*row);
    else
        g_serverLog.warning(lcSession(), QStringLiteral("data-server row skipped: it has %1 fields").arg(record.count(QChar(0x05)) + 1));
}

// Each record is parsed from its whole text and inserted, without the construction check readRow
// applies.
void financialApproval(const RecordContext &c, QStringView record)
{
    auto approval = std::make_shared<FinancialApproval>();
    approval->loadFromString(record.toString(), 0);
    c.readers.results.insertFinancialApproval(approval);
}

const QHash<QString, RecordHandler> &recordHandlers()
{
    // Built once on first use. A context absent from the table gets a null handler, and
    // processHistoryData then reads nothing for it.
    static const QHash<QString, RecordHandler> handlers{
        {OpenPositionContext, [](const RecordContext &c, QStringView r) {
             readRow<OpenOrderHD>(r, [&](const auto &h) { c.readers.orders.FillInitialOpenOrderCollection(h); });
         }},
        {PendingOrderContext, [](const RecordContext &c, QStringView r) {
             readRow<PendingOrderHD>(r, [&](const auto &h) { c.readers.orders.FillInitialPendingOrderCollection(h); });
         }},
        {SettledOrderContext, [](const RecordContext &c, QStringView r) {
             readRow<SettledOrderHD>(r, [&](const auto &h) { c.readers.orders.FillInitialSettledOrderCollection(h); });
         }},
        {CancelledOrderContext, [](const RecordContext &c, QStringView r) {
             readRow<CancelledOrderHD>(r, [&](const auto &h) {
                 // One context serves two requests: history answers go to the record fills, and
                 // list answers go to the initial order collections.
                 if (c.dsrequestType == numberOf(DataServerQuery::CancelledOrderHistory))
                     c.readers.records.fillHistoryCancelledOrderCollection(h);
                 else
                     c.readers.orders.FillInitialCancelledOrderCollection(h);
             });
         }},
        {EquityHitPriceinfoContext, [](const RecordContext &c, QStringView r) {
             readRow<EquityHitPriceInfos>(r, [&](const auto &h) { c.readers.orders.SetEquityHitPriceInOrders(h); });
         }},
        {ExecutedPositionsContext,
         [](const RecordContext &c, QStringView r) { c.readers.records.fillExecutedPositionSearchData(r); }},
        {InstrumentsContext, [](const RecordContext &c, QStringView r) { c.readers.records.fillAdvancedInstrumentInfo(r); }},
        {SessionScheduleContext,
         [](const RecordContext &c, QStringView r) { c.readers.records.fillMarketSessionSchedules(r); }},
        {ApprovalRequestContext, [](const RecordContext &c, QStringView r) { c.readers.records.fillApprovalRequest(r); }},
        {FinancialapprovalsContext, &financialApproval},
        {FinancialTransactionsContext,
         [](const RecordContext &c, QStringView r) { c.readers.orders.fillFinancialTransactionsData(r); }},
        {UserMapWithMyAccountContext,
         [](const RecordContext &c, QStringView r) { c.readers.records.fillUserMapWithMyAccountDetails(r); }},
        {ResourceSearchContext,
         [](const RecordContext &c, QStringView r) { c.readers.records.fillResourceSearchInfo(r, 1); }},
        {PayGateSettingsContext,
         [](const RecordContext &c, QStringView r) { c.readers.records.fillPayGateSettingsDetails(r); }},
    };
    return handlers;
}

using ResultSet = DataServerResultStore::ResultSet;

// The result set an answer of the context fills, when it fills one.
std::optional<ResultSet> resultSetOf(const QString &context)
{
    // Only these contexts file into a bounded result set; any other context gets none.
    static const QHash<QString, ResultSet> sets{
        {QString::fromLatin1(FinancialTransactionsContext), ResultSet::FinancialTransactions},
        {QString::fromLatin1(SessionScheduleContext), ResultSet::SessionSchedules},
        {QString::fromLatin1(ResourceSearchContext), ResultSet::ResourceSearch},
        {QString::fromLatin1(PayGateSettingsContext), ResultSet::PayGateSettings},
        {QString::fromLatin1(ApprovalRequestContext), ResultSet::ApprovalRequests},
        {QString::fromLatin1(FinancialapprovalsContext), ResultSet::FinancialApprovals},
        {QString::fromLatin1(UserMapWithMyAccountContext), ResultSet::UserAccountMaps},
    };
    const auto it = sets.constFind(context);
    return it == sets.constEnd() ? std::nullopt : std::optional<ResultSet>(*it);
}

// Whether the answer's result list or order list is full, so that it takes no more records.
bool answerTargetFull(const DataServerResultStore &results, std::optional<ResultSet> set, const OrderStore *list)
{
    // Checked before each record, so a list already at MaxOrdersPerList refuses the next record.
    // With neither a set nor a list, the target is never full.
    return (set && results.isFull(*set)) || (list && list->size() >= InitialOrderCollections::MaxOrdersPerList);
}

// A broken server may send full answers one after another: the warning is rate-limited.
void warnOfRefused(const QString &context, uint64_t refused)
{
    // A count of zero logs nothing, so callers can pass every difference of counters unchecked.
    if (refused == 0)
        return;
    // At most 40 characters of the server-sent context go into the log line.
    g_serverLog.warning(lcSession(), QStringLiteral("data server: refused %1 records of the answer of context \"%2\": "
                                                    "its list is full")
                                         .arg(refused)
                                         .arg(context.left(40)));
}

void warnOfDropped(const QString &context, uint64_t dropped)
{
    if (dropped == 0)
        return;
    g_serverLog.warning(lcSession(), QStringLiteral("data server: dropped the %1 oldest records of the results to file the "
                                                    "answer of context \"%2\"")
                                         .arg(dropped)
                                         .arg(context.left(40)));
}

// The contexts whose lists bring new instruments to the price stream once they are in.
bool subscribesAfterList(const QString &context)
{
    // Only the open-position and pending-order answers trigger a subscription of their
    // instruments.
    return context == QLatin1String(OpenPositionContext) || context == QLatin1String(PendingOrderContext);
}

} // namespace

// Dispatches on the context. Branches that clear a result set do so before reading, so each answer
// replaces the earlier one rather than adding to it. Contexts named nowhere here fall through to
// processHistoryData.
void BusinessBase::processDSResponse(const QString &payload, const QString &compressedData, const QString &context,
                                     int32_t dsrequestType)
{
    if (context == QLatin1String(FinancialTransactionsContext)) {
        dataServerResults_.clear(DataServerResultStore::ResultSet::FinancialTransactions);
        processHistoryData(payload, compressedData, context, dsrequestType);
        MainThread::post(&SessionNotifications::depositwithdrawalNotification);
    } else if (context == QLatin1String(AccountStatementContext)) {
        ParseAccountStatement(payload);
    } else if (context == QLatin1String(ResourceDownloadContext)) {
        receiveResourceDownload(payload, compressedData, dsrequestType);
    } else if (context == QLatin1String(ExecutedPositionsContext)) {
        clearExecutedOrderSearchCollection();
        processHistoryData(payload, compressedData, context, dsrequestType);
        MainThread::post(&SessionNotifications::executedPositionSearchNotification);
    } else if (context == QLatin1String(SessionScheduleContext)) {
        dataServerResults_.clear(DataServerResultStore::ResultSet::SessionSchedules);
        processHistoryData(payload, compressedData, context, dsrequestType);
        // The schedules just read are also filed under the market id of the first one. The refused
        // and dropped counters are read before and after, so only this insertion's losses are
        // warned of: refused 10 before and 13 after reports 3.
        const DataServerResultStore::ScheduleList &schedules = dataServerResults_.sessionSchedules();
        if (!schedules.isEmpty()) {
            const uint64_t refusedBefore = dataServerResults_.refusedCount();
            const uint64_t droppedBefore = dataServerResults_.droppedCount();
            dataServerResults_.insertMarketSessionSchedules(QString::number(schedules.first()->marketID), schedules);
            warnOfRefused(context, dataServerResults_.refusedCount() - refusedBefore);
            warnOfDropped(context, dataServerResults_.droppedCount() - droppedBefore);
        }
        SessionNotifications::postNotification(NotificationNames::MarketSessionScheduleNotification);
    } else if (context == QLatin1String(UserMapWithMyAccountContext)) {
        processHistoryData(payload, compressedData, context, dsrequestType);
        SessionNotifications::postNotification(NotificationNames::UserAccountMapNotification);
    } else if (context == QLatin1String(AddEditUACContext)) {
        // Any payload other than success in any letter case, including an empty one, reports
        // failure.
        const bool success = payload.compare(u"success", Qt::CaseInsensitive) == 0;
        SessionNotifications::postNotification(success ? NotificationNames::EditUserAccountAccessSucessNotification
                                                       : NotificationNames::EditUserAccountAccessFailureNotification);
    } else if (context == QLatin1String(CancelledOrderContext) && dsrequestType == numberOf(DataServerQuery::CancelledOrderHistory)) {
        // The statement's cancelled orders are replaced whole; an empty or error payload replaces
        // them with an empty list.
        accountStatement_.replaceCancelledOrders(readStatementCancelledOrders(payload, compressedData, dsrequestType));
        SessionNotifications::accountStatementUpdateNotification();
    } else {
        processHistoryData(payload, compressedData, context, dsrequestType);
    }
}

void BusinessBase::processHistoryData(const QString &payload, const QString &compressedData, const QString &context,
                                      int32_t dsrequestType)
{
    // Taken before the empty check, so even an empty or error answer consumes its queued query.
    // This keeps the bank-query queue in step with the answers.
    const std::optional<BankDetailsQuery> bankQuery =
        context == QLatin1String(BankDetailsContext) ? takeBankDetailsQuery() : std::nullopt;
    if (DelimitedAnswer::isEmptyOrError(payload)) {
        // An empty bank-details answer means the broker has no account to show any more.
        if (context == QLatin1String(BankDetailsContext) && dataServerResults_.bankDetails()) {
            dataServerResults_.setBankDetails(nullptr);
            MainThread::post(&SessionNotifications::bankDetailsReceivedNotification);
        }
        return;
    }
    const QList<QStringView> records = DelimitedAnswer::records(payload);
    // Returning here also skips the subscription step at the end.
    if (records.isEmpty())
        return;
    AnswerReaders readers(*this);
    // Only the first record is read. With no queued query, account 0 and serial 0 are passed on.
    if (context == QLatin1String(BankDetailsContext)) {
        // The record says whom it was asked for.
        readers.records.fillBankDetails(records.first(), bankQuery ? bankQuery->accountId : 0,
                                        bankQuery ? bankQuery->serial : 0);
        return;
    }
    // A context without a handler is read no further: there are no refusal counts, no warnings and
    // no subscription.
    const RecordHandler handler = recordHandlers().value(context);
    if (!handler)
        return;
    const RecordContext c{*this, readers, dsrequestType, compressedData};
    const std::optional<ResultSet> set = resultSetOf(context);
    const OrderStore *list = AnswerReaders::orderListOf(*this, context);
    // The baseline sums the result store's counter and refusedOrderRecords_, so the warning below
    // covers both kinds of refusal this answer causes.
    const uint64_t refusedBefore = dataServerResults_.refusedCount() + refusedOrderRecords_;
    const uint64_t droppedBefore = dataServerResults_.droppedCount();
    // A keyed set takes the first records of an answer, over all its frames, up to its bound:
    // more would only push out the answer's own.
    qsizetype readable = records.size();
    qsizetype *keyedRead = nullptr;
    qsizetype keyedReadHere = 0;
    // For a keyed set, the count of records read is kept in answeredRequest_ across all frames of
    // one answer. Outside an answer a local zero is used, so the bound applies to this frame
    // alone. With a bound of 500 and 480 read by earlier frames, 20 records of this frame get
    // through.
    if (set && DataServerResultStore::isKeyed(*set)) {
        keyedRead = answeredRequest_ ? &answeredRequest_->keyedRecordsRead : &keyedReadHere;
        readable = std::min(readable, DataServerResultStore::MaxRecordsPerSet - *keyedRead);
    }
    // Stops at the keyed bound or as soon as the target fills; records read before that point stay
    // filed.
    qsizetype read = 0;
    // A full list takes no more: the rest of the answer is refused unread.
    while (read < readable && !answerTargetFull(dataServerResults_, set, list))
        handler(c, records[read++]);
    if (keyedRead)
        *keyedRead += read;
    // Records left unread count as refused: against the result store when the context has a set,
    // otherwise in refusedOrderRecords_.
    const uint64_t unread = uint64_t(records.size() - read);
    if (set)
        dataServerResults_.refuse(unread);
    else
        refusedOrderRecords_ += unread;
    // Adds the records the order collections refused while reading them.
    refusedOrderRecords_ += readers.orders.refusedCount();
    noteRefusedOrderRecords();
    warnOfRefused(context, dataServerResults_.refusedCount() + refusedOrderRecords_ - refusedBefore);
    warnOfDropped(context, dataServerResults_.droppedCount() - droppedBefore);
    if (subscribesAfterList(context))
        scheduleOrderItemsSubscription();
}

void BusinessBase::scheduleOrderItemsSubscription()
{
    // An answer comes in as many frames as the server chooses and each subscription walks every
    // order: the instruments are subscribed once, after the frames that came together.
    postOnce(this, orderItemsSubscriptionPending_,
             [this] { conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true); });
}

void BusinessBase::ParseAccountStatement(const QString &payload)
{
    // Every answer makes a new statement: an empty or failed one shows nothing of the last.
    using Outcome = AccountStatementStore::Outcome;
    auto statement = std::make_shared<AccountStatementInfo>();
    Outcome outcome = Outcome::Received;
    // Whitespace alone counts as empty. In both the empty and error cases the new, empty statement
    // still replaces the stored one, carrying that outcome.
    if (payload.trimmed().isEmpty()) {
        outcome = Outcome::Empty;
    } else if (const std::optional<DataSetTables> tables = DataSetReader::read(payload)) {
        AccountStatementParser::ParseAccountStatement(*tables, *statement);
    } else {
        outcome = Outcome::Error;
        g_serverLog.warning(lcSession(), QStringLiteral("account statement answer is no data set"));
    }
    accountStatement_.replace(std::move(statement), outcome);
    SessionNotifications::accountStatementUpdateNotification();
}

// Reads every record, without the bounds processHistoryData applies. The record fills were given
// readers.statement, and its cancelled orders are what is returned.
QList<OrderPtr> BusinessBase::readStatementCancelledOrders(const QString &payload, const QString &compressedData,
                                                          int32_t dsrequestType)
{
    if (DelimitedAnswer::isEmptyOrError(payload))
        return {};
    AnswerReaders readers(*this);
    const RecordContext c{*this, readers, dsrequestType, compressedData};
    // This context always has a handler in the table, so the call below needs no null check.
    const RecordHandler handler = recordHandlers().value(QString::fromLatin1(CancelledOrderContext));
    for (QStringView record : DelimitedAnswer::records(payload))
        handler(c, record);
    return readers.statement.cancelledOrderInfo;
}

// A chart already decoded for the current frame is used; answerChart_ is set only while
// dataServerAnswerReceived walks its frames. Otherwise the text field is parsed.
void BusinessBase::fillChartData(const QString &text, uint64_t requestId)
{
    if (answerChart_)
        AnswerReaders(*this).records.fillChartData(*answerChart_, requestId);
    else
        AnswerReaders(*this).records.fillChartData(text, requestId);
}

void BusinessBase::dataServerAnswerReceived(const QByteArray &answer, int32_t dsrequestType, uint64_t requestId,
                                            WireMessage requestType, const QString &requestContext)
{
    // Decodes the raw bytes against the expected type and context, then handles the result like an
    // already decoded answer.
    dataServerAnswerReceived(DataServerAnswer::read(answer, DataServerAnswer::Expected::of(numberOf(requestType), requestContext)),
                             dsrequestType, requestId, requestType, requestContext);
}

void BusinessBase::dataServerAnswerReceived(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId,
                                            WireMessage requestType, const QString &requestContext)
{
    // Set for the whole walk, so admitsDataServerMessage, answeredDataServerKind and
    // answeredChartRequestId see this request while NewMessage dispatches each frame. The
    // keyed-record count starts at 0 for each answer.
    answeredRequest_ = AnsweredRequest{dsrequestType, requestId,
                                       DataServerAnswer::Expected::of(numberOf(requestType), requestContext), 0};
    if (answer.notText > 0)
        g_serverLog.warning(lcSession(), QStringLiteral("dropped a data-server answer that is not UTF-8 text"));
    // Dropped uncut on the channel's thread, by the rules admitsDataServerMessage() applies here.
    droppedDataServerMessages_ += uint64_t(answer.foreign);
    if (answer.foreign > 0)
        g_serverLog.warning(lcSession(), QStringLiteral("data server: dropped %1 frames of another type or context in the "
                                                        "answer to a request of kind %2")
                                             .arg(answer.foreign)
                                             .arg(dsrequestType));
    if (answer.overBound > 0)
        g_serverLog.warning(lcSession(), QStringLiteral("data server: dropped %1 frames past the most one answer keeps")
                                             .arg(answer.overBound));
    for (const DataServerAnswer::Frame &frame : answer.frames) {
        // The frame's decoded chart and packed data are exposed through these pointers only while
        // NewMessage handles it. Both are cleared after the loop, so no later message sees them.
        answerChart_ = frame.chart.get();
        answerPacked_ = frame.packed ? &*frame.packed : nullptr;
        NewMessage(frame.fields);
    }
    answerChart_ = nullptr;
    answerPacked_ = nullptr;
    // The next answer belongs to another request: a frame cut short is not completed by it, nor
    // dispatched with its kind.
    if (answer.unfinished)
        g_serverLog.warning(lcSession(), QStringLiteral("dropped an unfinished frame at the end of a data-server answer"));
    answeredRequest_.reset();
}

void BusinessBase::dataServerRequestFailed(const QByteArray &message, int32_t dsrequestType, uint64_t requestId)
{
    // The context, and for a resource download the record data, are recovered from the request's
    // own frame, since no answer carries them.
    const QString context = requestFieldOf(message, WireTag::RequestContext);
    g_serverLog.warning(lcSession(), QStringLiteral("data-server request %1 %2 has no answer").arg(requestId).arg(context));
    const QVariantMap info{{QStringLiteral("RequestId"), QString::number(requestId)},
                           {QStringLiteral("Kind"), dsrequestType}};
    MainThread::post([info] {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(NotificationNames::DataServerRequestFailedNotification), {}, info);
    });
    // Handed the id on every failure, whatever the context.
    chartData_.requestFailed(requestId);
    if (context == QLatin1String(AccountStatementContext)) {
        accountStatement_.requestFailed();
        SessionNotifications::accountStatementUpdateNotification();
    }
    // Takes the oldest queued bank query, so the queue stays matched to the answers still to come.
    if (context == QLatin1String(BankDetailsContext))
        takeBankDetailsQuery();
    if (context == QLatin1String(ResourceDownloadContext))
        resourceDownloadFailed(requestFieldOf(message, WireTag::RecordData));
    // The access sheet waits for its own pair of answers.
    if (context == QLatin1String(AddEditUACContext))
        SessionNotifications::postNotification(NotificationNames::EditUserAccountAccessFailureNotification);
}

// Oldest first; none when no query is queued.
std::optional<BusinessBase::BankDetailsQuery> BusinessBase::takeBankDetailsQuery()
{
    if (pendingBankDetailsQueries_.isEmpty())
        return std::nullopt;
    return pendingBankDetailsQueries_.takeFirst();
}

bool BusinessBase::admitsDataServerMessage(const MessageBase &message)
{
    using Verdict = DataServerAnswer::Verdict;
    const WireMessage type = message.messagetype;
    const QString context = message.textValue(WireTag::RequestContext);
    // Reads answeredRequest_ without checking it, so this is only called while
    // dataServerAnswerReceived walks an answer.
    switch (DataServerAnswer::judge(answeredRequest_->expected, numberOf(type), context)) {
    case Verdict::Own:
        return true;
    // Keep-alive replies are refused without counting or logging.
    case Verdict::KeepAliveReply:
        return false;
    case Verdict::NoType:
    case Verdict::OtherType:
        ++droppedDataServerMessages_;
        g_serverLog.warning(lcSession(), QStringLiteral("data server: dropped a message of type %1 in the answer to a request of kind %2")
                                             .arg(numberOf(type))
                                             .arg(answeredRequest_->dsrequestType));
        return false;
    // A context mismatch leaves the switch for the shared drop, count and log below.
    case Verdict::OtherContext:
        break;
    }
    ++droppedDataServerMessages_;
    g_serverLog.warning(lcSession(), QStringLiteral("data server: dropped an answer of context \"%1\" to a query of context \"%2\"")
                                         .arg(context.left(40), answeredRequest_->expected.context));
    return false;
}

int32_t BusinessBase::answeredDataServerKind() const
{
    // 0 outside an answer.
    return answeredRequest_ ? answeredRequest_->dsrequestType : 0;
}

uint64_t BusinessBase::answeredChartRequestId() const
{
    // Within an answer, the channel's nonzero request id wins. Otherwise the last id raised in
    // Requestid is used, widened through int64_t.
    if (answeredRequest_ && answeredRequest_->requestId != 0)
        return answeredRequest_->requestId;
    return uint64_t(int64_t(Requestid));
}
