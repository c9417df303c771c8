// Queries to the data server: message 1023 with its request context and kind, and the chart-data
// request 1040. Each fills the one request builder and has it build a plain frame, which is
// queued for the request/reply channel carrying its kind (and its request id) with it. Nothing
// waits for the answer. A query missing a value it needs is not sent at all.
#include "session/BusinessBase.h"

#include "dataserver/DataServerContexts.h"
#include "dataserver/SearchInfo.h"
#include "model/AccountDetails.h"
#include "model/FileResource.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"
#include "support/Formatter.h"
#include "support/MessageConstants.h"

#include <limits>
#include <QDateTime>
#include <QVariantMap>

using namespace DataServerContexts;

namespace {

// A date as a query field; none when the date is absent.
std::optional<QString> wireDate(const QDateTime &date)
{
    // An invalid date, including a default-constructed one, yields none, which makes every caller
    // drop its whole query.
    if (!date.isValid())
        return std::nullopt;
    return Formatter::setWireFormat(date);
}

std::optional<QString> wireDate(const QVariantMap &values, const char *key)
{
    const QVariant value = values.value(QLatin1String(key));
    // A missing key, a value that cannot convert to a date, or a convertible value whose date is
    // invalid all give none.
    return value.canConvert<QDateTime>() ? wireDate(value.toDateTime()) : std::nullopt;
}

// The statement's account and period: {"AccountId", "FromDate", "ToDate"}.
struct Period {
    QString account;
    QString from;
    QString to;
};

// All three values are required: AccountId must be a non-null string and both dates must be valid.
// Otherwise the result is none and the caller sends nothing.
std::optional<Period> periodOf(const QVariantMap &values)
{
    const QVariant account = values.value(QStringLiteral("AccountId"));
    const std::optional<QString> from = wireDate(values, "FromDate");
    const std::optional<QString> to = wireDate(values, "ToDate");
    if (!account.isValid() || account.toString().isNull() || !from || !to)
        return std::nullopt;
    return Period{account.toString(), *from, *to};
}

} // namespace

// Reuses the session's single builder. Clearing the dictionary drops every field of the previous
// query, so callers add their own fields after this call and before sendDataServerQuery. The
// paging fields are set anew each time.
MessageBase &BusinessBase::beginDataServerQuery(DataServerQuery kind, const char *context)
{
    MessageBase &b = *messageBase;
    b.messagetype = WireMessage::DataServerQuery;
    b.dsrequestType = kind;
    b.messageDataDictionary.clear();
    b.messageDataDictionary[WireTag::MessageType] = WireMessage::DataServerQuery;
    b.messageDataDictionary[WireTag::RequestContext] = QString::fromLatin1(context);
    b.messageDataDictionary[WireTag::RequestCount] = QString::fromLatin1(DataRequestCount);
    b.messageDataDictionary[WireTag::PageNumber] = QString::fromLatin1(NoofPages);
    return b;
}

// The per-request fields are added last. Each frame gets a fresh id from nextRequestId(), and the
// user id is 0 while no user info is present.
void BusinessBase::sendDataServerQuery(MessageBase &b)
{
    b.messageDataDictionary[WireTag::RequestId] = nextRequestId();
    b.messageDataDictionary[WireTag::UserId] = userInfo ? userInfo->UserId : 0;
    setMessageProperties(b);
    b.BuildMessage();
}

void BusinessBase::requestOpenPosition()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, OpenPositionContext));
}

void BusinessBase::requestPendingOrders()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, PendingOrderContext));
}

void BusinessBase::requestSettledOrders()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, SettledOrderContext));
}

void BusinessBase::requestCancelledOrders()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, CancelledOrderContext));
}

void BusinessBase::requestEquityPriceinfo(int32_t accountId)
{
    // The account goes out as a number here, whereas the statement, history and transaction
    // queries send it as text.
    MessageBase &b = beginDataServerQuery(DataServerQuery::EquityHit, EquityHitPriceinfoContext);
    b.messageDataDictionary[WireTag::QueryMode] = QStringLiteral("0");
    b.messageDataDictionary[WireTag::Account] = accountId;
    sendDataServerQuery(b);
}

void BusinessBase::requestFinancialTransactions(const SearchInfo &search)
{
    const std::optional<QString> from = wireDate(search.FromDate);
    const std::optional<QString> to = wireDate(search.ToDate);
    // Both dates, the account number and the transaction type are required. A null string in
    // either of the last two stops the query; an empty one is still sent.
    if (!from || !to || search.AccountNumber.isNull() || search.TransactionDetails.isNull())
        return;
    MessageBase &b = beginDataServerQuery(DataServerQuery::FinancialTransactions, FinancialTransactionsContext);
    b.messageDataDictionary[WireTag::Account] = search.AccountNumber;
    b.messageDataDictionary[WireTag::FromDate] = *from;
    b.messageDataDictionary[WireTag::ToDate] = *to;
    b.messageDataDictionary[WireTag::TransactionType] = search.TransactionDetails;
    sendDataServerQuery(b);
}

void BusinessBase::requestAccountStatement(const QVariantMap &period)
{
    // Checked first, so an invalid period is neither noted in accountStatement_ nor sent;
    // requestForPeriod repeats the same check.
    if (!periodOf(period))
        return;
    // Noted before the frame goes out, so that its answer always finds the request it answers.
    accountStatement_.requestSent({period.value(QStringLiteral("AccountId")).toString().toInt(),
                                   period.value(QStringLiteral("FromDate")).toDateTime(),
                                   period.value(QStringLiteral("ToDate")).toDateTime()});
    requestForPeriod(DataServerQuery::AccountStatement, AccountStatementContext, period);
}

void BusinessBase::requestCancelledOrderHistoryForAccount(const QVariantMap &period)
{
    // Shares its context with the live cancelled-order list. processDSResponse tells the answer
    // apart by the CancelledOrderHistory kind the answer carries.
    requestForPeriod(DataServerQuery::CancelledOrderHistory, CancelledOrderContext, period);
}

void BusinessBase::requestForPeriod(DataServerQuery kind, const char *context, const QVariantMap &values)
{
    // An account, a from date and a to date are all required, or nothing is sent.
    const std::optional<Period> period = periodOf(values);
    if (!period)
        return;
    MessageBase &b = beginDataServerQuery(kind, context);
    b.messageDataDictionary[WireTag::Account] = period->account;
    b.messageDataDictionary[WireTag::FromDate] = period->from;
    b.messageDataDictionary[WireTag::ToDate] = period->to;
    sendDataServerQuery(b);
}

void BusinessBase::requestExecutedPosition(const SearchInfo &search)
{
    const std::optional<QString> from = wireDate(search.FromDate);
    const std::optional<QString> to = wireDate(search.ToDate);
    // No account is sent with this query, only the period, and both of its dates are required.
    if (!from || !to)
        return;
    MessageBase &b = beginDataServerQuery(DataServerQuery::ExecutedPositions, ExecutedPositionsContext);
    b.messageDataDictionary[WireTag::FromDate] = *from;
    b.messageDataDictionary[WireTag::ToDate] = *to;
    sendDataServerQuery(b);
}

void BusinessBase::requestAdvancedInstrumentInfo()
{
    MessageBase &b = beginDataServerQuery(DataServerQuery::Instruments, InstrumentsContext);
    b.messageDataDictionary[WireTag::QueryMode] = QStringLiteral("3");
    sendDataServerQuery(b);
}

void BusinessBase::requestResourceSearchForTypes(const QStringList &resourceTypes)
{
    // With no user info yet, product id 0 is used for every type.
    const uint64_t productId = userInfo ? userInfo->productID : 0;
    // Each type becomes its own query with its own request id; an empty list sends nothing.
    for (const QString &type : resourceTypes) {
        const QString search = FileResource::initWithResourceType(type, productId)->getString(1);
        if (search.isNull())
            continue; // a type holding a framing byte cannot be asked for
        MessageBase &b = beginDataServerQuery(DataServerQuery::ResourceSearch, ResourceSearchContext);
        b.messageDataDictionary[WireTag::RecordData] = search;
        b.messageDataDictionary[WireTag::QueryMode] = QStringLiteral("1");
        sendDataServerQuery(b);
    }
}

void BusinessBase::requestApprovalRequest()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, ApprovalRequestContext));
}

void BusinessBase::requestFinancialApprovals()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::Lists, FinancialapprovalsContext));
}

void BusinessBase::requestGetAllPayGateSettings()
{
    sendDataServerQuery(beginDataServerQuery(DataServerQuery::PayGateSettings, PayGateSettingsContext));
}

void BusinessBase::requestSessionSchedule(uint64_t marketId)
{
    MessageBase &b = beginDataServerQuery(DataServerQuery::SessionSchedule, SessionScheduleContext);
    b.messageDataDictionary[WireTag::MarketId] = marketId;
    sendDataServerQuery(b);
}

uint64_t BusinessBase::requestBankDetails(const AccountDetails &account)
{
    // The serial is raised before anything else, so each call gets a serial one higher than the
    // last and returns it.
    const BankDetailsQuery query{++bankDetailsSerial_, account.AccountId};
    MessageBase &b = beginDataServerQuery(DataServerQuery::BankAccounts, BankDetailsContext);
    b.messageDataDictionary[WireTag::Account] = account.AccountId;
    b.messageDataDictionary[WireTag::QueryAction] = QStringLiteral("1");
    // Queued before the frame is sent. takeBankDetailsQuery() takes queries back oldest first, so
    // answers and failures are matched to queries in the order they were sent.
    pendingBankDetailsQueries_.append(query);
    sendDataServerQuery(b);
    return query.serial;
}

void BusinessBase::requestUserMapWithMyAccount(int32_t accountId)
{
    MessageBase &b = beginDataServerQuery(DataServerQuery::UserMap, UserMapWithMyAccountContext);
    b.messageDataDictionary[WireTag::Account] = accountId;
    sendDataServerQuery(b);
}

void BusinessBase::requestEditUserAccountAccessByClient(const UserAccountMaps &map)
{
    // The record is userId, accountId and access type joined by the inner field separator, then
    // one more field separator and the closing separator. For example, 7, 12, 3 gives 7, sep, 12,
    // sep, 3, sep, closing separator.
    const QChar field(MessageInnerTagSeperatortw);
    const QString access = QString::number(map.userId) + field + QString::number(map.accountId) + field
                           + QString::number(map.accountAccessTypeId) + field + QChar(MessageInnerTagSeperatorthr);
    MessageBase &b = beginDataServerQuery(DataServerQuery::AccessEdit, AddEditUACContext);
    b.messageDataDictionary[WireTag::QueryAction] = QStringLiteral("edituabycl");
    b.messageDataDictionary[WireTag::RecordData] = access;
    sendDataServerQuery(b);
}

// Only null values stop this request: an empty item code or interval is still sent, whereas
// requestChartBars refuses those before calling here.
void BusinessBase::requestChartData(const QString &itemCode, const QString &interval, int32_t noOfData)
{
    if (itemCode.isNull() || interval.isNull())
        return;
    MessageBase &b = *messageBase;
    // The data-server kind stays as the last query left it: a chart answer is told by its id.
    b.messagetype = WireMessage::ChartData;
    // Unlike beginDataServerQuery, this adds no request count or page fields.
    b.messageDataDictionary.clear();
    b.messageDataDictionary[WireTag::MessageType] = WireMessage::ChartData;
    b.messageDataDictionary[WireTag::ItemCode] = itemCode;
    b.messageDataDictionary[WireTag::ChartInterval] = interval;
    // The chart has raised the id already and waits for an answer under it.
    b.messageDataDictionary[WireTag::RequestId] = Requestid;
    b.messageDataDictionary[WireTag::BarCount] = noOfData;
    setMessageProperties(b);
    b.BuildMessage();
}

uint64_t BusinessBase::requestChartBars(const QString &itemCode, const QString &interval, int32_t bars)
{
    // Returns 0 without sending anything for an empty item code or interval.
    if (itemCode.isEmpty() || interval.isEmpty())
        return 0;
    // chartData_ derives the next id from the current one, and the result is stored back in
    // Requestid, which requestChartData then puts on the frame.
    Requestid = chartData_.nextRequestId(Requestid);
    const uint64_t id = uint64_t(Requestid);
    // Filed before the frame goes out, so an answer can never come before its request is known.
    chartData_.requestSent(id, ChartDataStore::chartKey(itemCode, interval));
    requestChartData(itemCode, interval, bars);
    return id;
}
