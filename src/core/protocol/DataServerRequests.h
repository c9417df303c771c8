#pragma once
// The requests to the data server, plain frames for its request socket: the queries (message
// 1023, one function per kind), the chart data and the keep-alive. A query's answer is routed by
// its kind and its request id, which travel with the request.
#include "protocol/RequestHeader.h"

#include <QString>
#include <cstdint>

class MessageBase;

namespace DataServerRequests {

// What every query carries: its context (which the answer echoes), its request id, the user and
// the header.
struct Query {
    const char *context = "";
    int64_t requestId = 0;
    int32_t userId = 0;
    RequestHeader header;
};

// Open positions, pending, settled and cancelled orders, approvals: the context tells which.
void lists(MessageBase &builder, const Query &query);
void equityHit(MessageBase &builder, const Query &query, int32_t accountId);
void financialTransactions(MessageBase &builder, const Query &query, const QString &account,
                           const QString &fromDate, const QString &toDate, const QString &transactionType);
void accountStatement(MessageBase &builder, const Query &query, const QString &account, const QString &fromDate,
                      const QString &toDate);
void bankDetails(MessageBase &builder, const Query &query, int32_t accountId);
void executedPositions(MessageBase &builder, const Query &query, const QString &fromDate, const QString &toDate);
void instruments(MessageBase &builder, const Query &query);
void sessionSchedule(MessageBase &builder, const Query &query, uint64_t marketId);
void userMap(MessageBase &builder, const Query &query, int32_t accountId);
// One access-right record: fields ended by 0x05, the record by 0x06.
void accessEdit(MessageBase &builder, const Query &query, const QString &accessRecord);
void cancelledOrderHistory(MessageBase &builder, const Query &query, const QString &account,
                           const QString &fromDate, const QString &toDate);
// The search and download records of file resources, in their delimited forms.
void resourceSearch(MessageBase &builder, const Query &query, const QString &searchRecord);
void resourceDownload(MessageBase &builder, const Query &query, const QString &downloadRecord);
void payGateSettings(MessageBase &builder, const Query &query);

// The bars of one instrument and interval, asked for under the chart's own request id.
void chartData(MessageBase &builder, const RequestHeader &header, const QString &itemCode, const QString &interval,
               int32_t requestId, int32_t bars);
void keepAlive(MessageBase &builder, const RequestHeader &header);

} // namespace DataServerRequests
