// Queries to the data server: message 1023 with its request context and kind, and the chart-data
// request 1040. Each goes through its typed request to the one request builder, which builds a
// plain frame, queued for the request/reply channel carrying its kind (and its request id) with
// it. Nothing waits for the answer. A query missing a value it needs is not sent at all.
#include "session/BusinessBase.h"

#include "dataserver/DataServerContexts.h"
#include "dataserver/SearchInfo.h"
#include "model/AccountDetails.h"
#include "model/FileResource.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"
#include "protocol/DataServerRequests.h"
#include "protocol/MessageBase.h"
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
    if (!date.isValid())
        return std::nullopt;
    return Formatter::setWireFormat(date);
}

std::optional<QString> wireDate(const QVariantMap &values, const char *key)
{
    const QVariant value = values.value(QLatin1String(key));
    return value.canConvert<QDateTime>() ? wireDate(value.toDateTime()) : std::nullopt;
}

// The statement's account and period: {"AccountId", "FromDate", "ToDate"}.
struct Period {
    QString account;
    QString from;
    QString to;
};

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

DataServerRequests::Query BusinessBase::dataServerQuery(const char *context) const
{
    return {context, nextRequestId(), userInfo ? userInfo->UserId : 0, requestHeader()};
}

void BusinessBase::requestOpenPosition()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(OpenPositionContext));
}

void BusinessBase::requestPendingOrders()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(PendingOrderContext));
}

void BusinessBase::requestSettledOrders()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(SettledOrderContext));
}

void BusinessBase::requestCancelledOrders()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(CancelledOrderContext));
}

void BusinessBase::requestEquityPriceinfo(int32_t accountId)
{
    DataServerRequests::equityHit(*messageBase, dataServerQuery(EquityHitPriceinfoContext), accountId);
}

void BusinessBase::requestFinancialTransactions(const SearchInfo &search)
{
    const std::optional<QString> from = wireDate(search.FromDate);
    const std::optional<QString> to = wireDate(search.ToDate);
    if (!from || !to || search.AccountNumber.isNull() || search.TransactionDetails.isNull())
        return;
    DataServerRequests::financialTransactions(*messageBase, dataServerQuery(FinancialTransactionsContext),
                                              search.AccountNumber, *from, *to, search.TransactionDetails);
}

void BusinessBase::requestAccountStatement(const QVariantMap &period)
{
    if (!periodOf(period))
        return;
    // Noted before the frame goes out, so that its answer always finds the request it answers.
    accountStatement_.requestSent({period.value(QStringLiteral("AccountId")).toString().toInt(),
                                   period.value(QStringLiteral("FromDate")).toDateTime(),
                                   period.value(QStringLiteral("ToDate")).toDateTime()});
    requestForPeriod(&DataServerRequests::accountStatement, AccountStatementContext, period);
}

void BusinessBase::requestCancelledOrderHistoryForAccount(const QVariantMap &period)
{
    requestForPeriod(&DataServerRequests::cancelledOrderHistory, CancelledOrderContext, period);
}

void BusinessBase::requestForPeriod(PeriodQuery send, const char *context, const QVariantMap &values)
{
    const std::optional<Period> period = periodOf(values);
    if (!period)
        return;
    send(*messageBase, dataServerQuery(context), period->account, period->from, period->to);
}

void BusinessBase::requestExecutedPosition(const SearchInfo &search)
{
    const std::optional<QString> from = wireDate(search.FromDate);
    const std::optional<QString> to = wireDate(search.ToDate);
    if (!from || !to)
        return;
    DataServerRequests::executedPositions(*messageBase, dataServerQuery(ExecutedPositionsContext), *from, *to);
}

void BusinessBase::requestAdvancedInstrumentInfo()
{
    DataServerRequests::instruments(*messageBase, dataServerQuery(InstrumentsContext));
}

void BusinessBase::requestResourceSearchForTypes(const QStringList &resourceTypes)
{
    const uint64_t productId = userInfo ? userInfo->productID : 0;
    for (const QString &type : resourceTypes) {
        const QString search = FileResource::initWithResourceType(type, productId)->getString(1);
        if (search.isNull())
            continue; // a type holding a framing byte cannot be asked for
        DataServerRequests::resourceSearch(*messageBase, dataServerQuery(ResourceSearchContext), search);
    }
}

void BusinessBase::requestApprovalRequest()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(ApprovalRequestContext));
}

void BusinessBase::requestFinancialApprovals()
{
    DataServerRequests::lists(*messageBase, dataServerQuery(FinancialapprovalsContext));
}

void BusinessBase::requestGetAllPayGateSettings()
{
    DataServerRequests::payGateSettings(*messageBase, dataServerQuery(PayGateSettingsContext));
}

void BusinessBase::requestSessionSchedule(uint64_t marketId)
{
    DataServerRequests::sessionSchedule(*messageBase, dataServerQuery(SessionScheduleContext), marketId);
}

uint64_t BusinessBase::requestBankDetails(const AccountDetails &account)
{
    const BankDetailsQuery query{++bankDetailsSerial_, account.AccountId};
    pendingBankDetailsQueries_.append(query);
    DataServerRequests::bankDetails(*messageBase, dataServerQuery(BankDetailsContext), account.AccountId);
    return query.serial;
}

void BusinessBase::requestUserMapWithMyAccount(int32_t accountId)
{
    DataServerRequests::userMap(*messageBase, dataServerQuery(UserMapWithMyAccountContext), accountId);
}

void BusinessBase::requestEditUserAccountAccessByClient(const UserAccountMaps &map)
{
    const QChar field(MessageInnerTagSeperatortw);
    const QString access = QString::number(map.userId) + field + QString::number(map.accountId) + field
                           + QString::number(map.accountAccessTypeId) + field + QChar(MessageInnerTagSeperatorthr);
    DataServerRequests::accessEdit(*messageBase, dataServerQuery(AddEditUACContext), access);
}

void BusinessBase::requestChartData(const QString &itemCode, const QString &interval, int32_t noOfData)
{
    if (itemCode.isNull() || interval.isNull())
        return;
    // The chart has raised the id already and waits for an answer under it.
    DataServerRequests::chartData(*messageBase, requestHeader(), itemCode, interval, Requestid, noOfData);
}

uint64_t BusinessBase::requestChartBars(const QString &itemCode, const QString &interval, int32_t bars)
{
    if (itemCode.isEmpty() || interval.isEmpty())
        return 0;
    Requestid = chartData_.nextRequestId(Requestid);
    const uint64_t id = uint64_t(Requestid);
    // Filed before the frame goes out, so an answer can never come before its request is known.
    chartData_.requestSent(id, ChartDataStore::chartKey(itemCode, interval));
    requestChartData(itemCode, interval, bars);
    return id;
}
