/*
 * Builds each data-server request as a list of tagged fields and hands it to
 * RequestWriter::toDataServer, together with two labels and a query kind. Each query takes a Query
 * carrying the context, request id, user id and a RequestHeader with user name, reference id and
 * time. Every query also asks for the same row count and page; the builders differ only in their
 * query kind and in the few fields between the paging and the request id. chartData and keepAlive
 * instead take a bare RequestHeader and pass no query kind, and they send no context, user id or
 * paging.
 */
#include "protocol/DataServerRequests.h"

#include "protocol/MessageTypes.h"
#include "protocol/RequestWriter.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Integer is given to MessageType in every request and to BarCount in chartData; List is given
// only to record fields, and every other field uses the writer's default kind.
constexpr auto Integer = RequestWriter::Integer;
constexpr auto List = RequestWriter::List;
using DataServerRequests::Query;

// Every query asks for the first page of up to 1000 rows.
const QString kRequestCount = QStringLiteral("1000");
const QString kPageNumber = QStringLiteral("1");

// DataServerAnswer::judge keeps a query's answer frames only when their last tag-151 field equals
// the expected context, and keeps none when that context is empty, so this value ties the answer
// to its query.
QString contextOf(const Query &q)
{
    // Read as Latin-1, one character per byte of the context.
    return QString::fromLatin1(q.context);
}
} // namespace

namespace DataServerRequests {

// The plainest shape: only the fields every query carries, with no filter between the paging and
// the request id.
void lists(MessageBase &b, const Query &q)
{
    RequestWriter::toDataServer(b, "BuildDSRequest", "BuildDSRequest : %1", DataServerQuery::Lists,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {RequestId, q.requestId},
                                 {UserId, q.userId}, {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// Query mode "0" sits between row count and page number; the account goes as the numeric id,
// whereas financialTransactions takes it as text.
void equityHit(MessageBase &b, const Query &q, int32_t accountId)
{
    RequestWriter::toDataServer(b, "BuildEqityHitDSRequest", "BuildEqityHitDSRequest : %1", DataServerQuery::EquityHit,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {QueryMode, QStringLiteral("0")},
                                 {PageNumber, kPageNumber}, {RequestId, q.requestId}, {Account, accountId},
                                 {UserId, q.userId}, {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// Account, date range and transaction type are passed through as given; no format is checked here.
void financialTransactions(MessageBase &b, const Query &q, const QString &account, const QString &fromDate,
                           const QString &toDate, const QString &transactionType)
{
    RequestWriter::toDataServer(b, "BuildFinancialTransactionsDSRequest", "BuildFinancialTransactionsDSRequest : %1",
                                DataServerQuery::FinancialTransactions,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {Account, account},
                                 {FromDate, fromDate}, {ToDate, toDate}, {TransactionType, transactionType},
                                 {RequestId, q.requestId}, {UserId, q.userId}, {UserName, q.header.userName},
                                 {ReferenceId, q.header.referenceId}, {MessageTime, q.header.messageTime}});
}

// The fields of financialTransactions without the transaction type, under the AccountStatement
// kind.
void accountStatement(MessageBase &b, const Query &q, const QString &account, const QString &fromDate,
                      const QString &toDate)
{
    RequestWriter::toDataServer(b, "BuildAccountStatementDSRequest", "BuildAccountStatementDSRequest : %1",
                                DataServerQuery::AccountStatement,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {Account, account},
                                 {FromDate, fromDate}, {ToDate, toDate}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// QueryAction "1" follows the account id under the BankAccounts kind.
void bankDetails(MessageBase &b, const Query &q, int32_t accountId)
{
    RequestWriter::toDataServer(b, "BuildBankDetailsDSRequest", "BuildBankDetailsDSRequest : %1",
                                DataServerQuery::BankAccounts,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {Account, accountId},
                                 {QueryAction, QStringLiteral("1")}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// Takes no account: the date range is the only filter sent.
void executedPositions(MessageBase &b, const Query &q, const QString &fromDate, const QString &toDate)
{
    RequestWriter::toDataServer(b, "BuildExecutedPositionDSRequest", "BuildExecutedPositionDSRequest : %1",
                                DataServerQuery::ExecutedPositions,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {FromDate, fromDate},
                                 {ToDate, toDate}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// Query mode "3", with no filter fields.
void instruments(MessageBase &b, const Query &q)
{
    RequestWriter::toDataServer(b, "buildInstrumentDSRequest", "BuildInstrumentDSRequest : %1",
                                DataServerQuery::Instruments,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {QueryMode, QStringLiteral("3")},
                                 {PageNumber, kPageNumber}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// The market id is the only filter, passed as an unsigned 64-bit value.
void sessionSchedule(MessageBase &b, const Query &q, uint64_t marketId)
{
    RequestWriter::toDataServer(b, "buildSessionScheduleDSRequest", "BuildSessionScheduleDSRequest : %1",
                                DataServerQuery::SessionSchedule,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {MarketId, marketId},
                                 {RequestId, q.requestId}, {UserId, q.userId}, {UserName, q.header.userName},
                                 {ReferenceId, q.header.referenceId}, {MessageTime, q.header.messageTime}});
}

// The account id is the only filter.
void userMap(MessageBase &b, const Query &q, int32_t accountId)
{
    RequestWriter::toDataServer(b, "buildUserMapWithMyAccountDSRequest", "buildUserMapWithMyAccountDSRequest : %1",
                                DataServerQuery::UserMap,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {Account, accountId},
                                 {RequestId, q.requestId}, {UserId, q.userId}, {UserName, q.header.userName},
                                 {ReferenceId, q.header.referenceId}, {MessageTime, q.header.messageTime}});
}

// The action text "edituabycl" and the access record, marked List, carry the edit; the record's
// text is built by the caller and sent unchanged.
void accessEdit(MessageBase &b, const Query &q, const QString &accessRecord)
{
    RequestWriter::toDataServer(b, "buildEditUserAccountAccessDSRequest", "buildEditUserAccountAccessDSRequest : %1",
                                DataServerQuery::AccessEdit,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber},
                                 {QueryAction, QStringLiteral("edituabycl")}, {RecordData, accessRecord, List},
                                 {RequestId, q.requestId}, {UserId, q.userId}, {UserName, q.header.userName},
                                 {ReferenceId, q.header.referenceId}, {MessageTime, q.header.messageTime}});
}

// The account and date fields of accountStatement under the CancelledOrderHistory kind.
void cancelledOrderHistory(MessageBase &b, const Query &q, const QString &account, const QString &fromDate,
                           const QString &toDate)
{
    RequestWriter::toDataServer(b, "buildCancelledOrderHistoryDSRequest", "buildCancelledOrderHistoryDSRequest : %1",
                                DataServerQuery::CancelledOrderHistory,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {Account, account},
                                 {FromDate, fromDate}, {ToDate, toDate}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// The search record, marked List, comes before query mode "1", whereas equityHit and instruments
// put their mode before the page number.
void resourceSearch(MessageBase &b, const Query &q, const QString &searchRecord)
{
    RequestWriter::toDataServer(b, "buildDSRequestResourceSearch", "buildDSRequestResourceSearch : %1",
                                DataServerQuery::ResourceSearch,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber},
                                 {RecordData, searchRecord, List}, {QueryMode, QStringLiteral("1")},
                                 {RequestId, q.requestId}, {UserId, q.userId}, {UserName, q.header.userName},
                                 {ReferenceId, q.header.referenceId}, {MessageTime, q.header.messageTime}});
}

// Only this builder passes the trailing argument 1 to toDataServer.
void resourceDownload(MessageBase &b, const Query &q, const QString &downloadRecord)
{
    // The only query whose answer arrives in several parts.
    RequestWriter::toDataServer(b, "buildDSRequestResourceDownload", "buildDSRequestResourceDownload : %1",
                                DataServerQuery::ResourceDownload,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber},
                                 {RecordData, downloadRecord, List}, {RequestId, q.requestId}, {UserId, q.userId},
                                 {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}},
                                1);
}

// Only the fields every query carries, as in lists, under the PayGateSettings kind.
void payGateSettings(MessageBase &b, const Query &q)
{
    RequestWriter::toDataServer(b, "buildAllPayGateSettingsDSRequest", "buildAllPayGateSettingsDSRequest : %1",
                                DataServerQuery::PayGateSettings,
                                {{MessageType, WireMessage::DataServerQuery, Integer}, {RequestContext, contextOf(q)},
                                 {RequestCount, kRequestCount}, {PageNumber, kPageNumber}, {RequestId, q.requestId},
                                 {UserId, q.userId}, {UserName, q.header.userName}, {ReferenceId, q.header.referenceId},
                                 {MessageTime, q.header.messageTime}});
}

// DataServerAnswer::judge takes a ChartDataResponse frame on its type alone, without a context
// check, so none is sent; request id and bar count are 32-bit, and the bar count is marked
// Integer.
void chartData(MessageBase &b, const RequestHeader &h, const QString &itemCode, const QString &interval,
               int32_t requestId, int32_t bars)
{
    // Not a query: the data-server kind stays as the last query left it, and the answer is told
    // by its id.
    RequestWriter::toDataServer(b, "BuildChartDataRequest", "BuildChartDataRequest : %1", std::nullopt,
                                {{MessageType, WireMessage::ChartData, Integer}, {ItemCode, itemCode},
                                 {ChartInterval, interval}, {RequestId, requestId}, {BarCount, bars, Integer},
                                 {UserName, h.userName}, {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

// Only the type and header fields; DataServerAnswer counts its reply as KeepAliveReply whatever
// request the channel is reading, and Expected::wantsFrames is false for it.
void keepAlive(MessageBase &b, const RequestHeader &h)
{
    RequestWriter::toDataServer(b, "buildControlClientMessageRequest", "buildControlClientMessageRequest : %1",
                                std::nullopt,
                                {{MessageType, WireMessage::ControlClientMessage, Integer}, {UserName, h.userName},
                                 {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

} // namespace DataServerRequests
