// Data-server queries (message 1023, one builder per kind), the chart-data request and the
// keep-alive: plain frames for the data server's request socket.
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Short names for the field kinds; unmarked fields are Text. Each builder here goes through
// sendToDataServer, which sends a plain frame with no envelope and writes one debug log line.
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

// RequestContext, RequestCount and PageNumber come first, and RequestId, UserId, UserName,
// ReferenceId and MessageTime come last. Most of the other queries add their own fields in
// between.
void MessageBase::BuildDSRequest()
{
    sendToDataServer("BuildDSRequest", "BuildDSRequest : %1", {{MessageType, Integer}, RequestContext, RequestCount,
                                                               PageNumber, RequestId, UserId, UserName, ReferenceId,
                                                               MessageTime});
}

// QueryMode sits before PageNumber here, and Account between RequestId and UserId; the list is the
// wire order, so it must not be rearranged.
void MessageBase::BuildEqityHitDSRequest()
{
    sendToDataServer("BuildEqityHitDSRequest", "BuildEqityHitDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, QueryMode, PageNumber, RequestId, Account,
                      UserId, UserName, ReferenceId, MessageTime});
}

// FromDate and ToDate are Text, so any date format passes unchecked; TransactionType follows the
// dates.
void MessageBase::BuildFinancialTransactionsDSRequest()
{
    sendToDataServer("BuildFinancialTransactionsDSRequest", "BuildFinancialTransactionsDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, Account, FromDate, ToDate,
                      TransactionType, RequestId, UserId, UserName, ReferenceId, MessageTime});
}

void MessageBase::BuildAccountStatementDSRequest()
{
    sendToDataServer("BuildAccountStatementDSRequest", "BuildAccountStatementDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, Account, FromDate, ToDate,
                      RequestId, UserId, UserName, ReferenceId, MessageTime});
}

// QueryAction travels as unchecked Text, as it does in the access-right edit below.
void MessageBase::BuildBankDetailsDSRequest()
{
    sendToDataServer("BuildBankDetailsDSRequest", "BuildBankDetailsDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, Account, QueryAction, RequestId,
                      UserId, UserName, ReferenceId, MessageTime});
}

void MessageBase::BuildExecutedPositionDSRequest()
{
    sendToDataServer("BuildExecutedPositionDSRequest", "BuildExecutedPositionDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, FromDate, ToDate, RequestId,
                      UserId, UserName, ReferenceId, MessageTime});
}

void MessageBase::buildInstrumentDSRequest()
{
    sendToDataServer("buildInstrumentDSRequest", "BuildInstrumentDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, QueryMode, PageNumber, RequestId, UserId,
                      UserName, ReferenceId, MessageTime});
}

// MarketId is the only field of its own.
void MessageBase::buildSessionScheduleDSRequest()
{
    sendToDataServer("buildSessionScheduleDSRequest", "BuildSessionScheduleDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, MarketId, RequestId, UserId,
                      UserName, ReferenceId, MessageTime});
}

void MessageBase::buildUserMapWithMyAccountDSRequest()
{
    sendToDataServer("buildUserMapWithMyAccountDSRequest", "buildUserMapWithMyAccountDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, Account, RequestId, UserId,
                      UserName, ReferenceId, MessageTime});
}

// RecordData as List lets the record's 0x05 and 0x06 through; as Text, the whole request would be
// refused.
void MessageBase::buildEditUserAccountAccessDSRequest()
{
    // The record data is one access-right record: fields ended by 0x05, the record by 0x06.
    sendToDataServer("buildEditUserAccountAccessDSRequest", "buildEditUserAccountAccessDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, QueryAction, {RecordData, List},
                      RequestId, UserId, UserName, ReferenceId, MessageTime});
}

void MessageBase::buildCancelledOrderHistoryDSRequest()
{
    sendToDataServer("buildCancelledOrderHistoryDSRequest", "buildCancelledOrderHistoryDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, Account, FromDate, ToDate,
                      RequestId, UserId, UserName, ReferenceId, MessageTime});
}

// The search value travels in RecordData as List, with QueryMode after it, unlike the instrument
// query, where QueryMode comes before PageNumber.
void MessageBase::buildDSRequestResourceSearch()
{
    sendToDataServer("buildDSRequestResourceSearch", "buildDSRequestResourceSearch : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, {RecordData, List}, QueryMode,
                      RequestId, UserId, UserName, ReferenceId, MessageTime});
}

// The trailing 1 is the receivingStrategy stored in the request; every other builder here leaves
// it at 0.
void MessageBase::buildDSRequestResourceDownload()
{
    // The only query whose answer arrives in several parts.
    sendToDataServer("buildDSRequestResourceDownload", "buildDSRequestResourceDownload : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, {RecordData, List}, RequestId,
                      UserId, UserName, ReferenceId, MessageTime}, 1);
}

// Only the common fields, with none of its own.
void MessageBase::buildAllPayGateSettingsDSRequest()
{
    sendToDataServer("buildAllPayGateSettingsDSRequest", "buildAllPayGateSettingsDSRequest : %1",
                     {{MessageType, Integer}, RequestContext, RequestCount, PageNumber, RequestId, UserId, UserName,
                      ReferenceId, MessageTime});
}

// BarCount must be present and a plain integer, while ItemCode and ChartInterval are unchecked
// Text. This request carries the kind of the query sent last.
void MessageBase::BuildChartDataRequest()
{
    sendToDataServer("BuildChartDataRequest", "BuildChartDataRequest : %1",
                     {{MessageType, Integer}, ItemCode, ChartInterval, RequestId, {BarCount, Integer}, UserName,
                      ReferenceId, MessageTime});
}

// The smallest frame in the file: only the message type and the identity fields.
void MessageBase::buildControlClientMessageRequest()
{
    sendToDataServer("buildControlClientMessageRequest", "buildControlClientMessageRequest : %1",
                     {{MessageType, Integer}, UserName, ReferenceId, MessageTime});
}
