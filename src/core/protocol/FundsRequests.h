#pragma once
// The funds requests to the trading server, inside the envelope: a deposit through a payment
// gateway (93) and the approval request (693) that carries a deposit or a withdrawal as a record.
#include "protocol/MessageTypes.h"
#include "protocol/RequestHeader.h"

#include <QString>
#include <cstdint>

class MessageBase;

namespace FundsRequests {

struct PayGateDeposit {
    uint64_t payGateId = 0;
    QString email;
    int32_t account = 0;
    QString depositAmount;   // plain decimal numbers, as typed
    QString estimatedAmount; // in the account's currency
    QString remarks;
};
void payGateDeposit(MessageBase &builder, const RequestHeader &header, const PayGateDeposit &deposit,
                    int64_t requestId, int32_t userId);

// A new deposit or withdrawal (the action) asked for approval; the record is the financial
// approval in its delimited form (0x05 and 0x06 inside).
void approval(MessageBase &builder, const RequestHeader &header, ApprovalActionType action, const QString &remarks,
              int64_t requestId, int32_t userId, const QString &record);

} // namespace FundsRequests
