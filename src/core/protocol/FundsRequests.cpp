/*
 * Writes the two funds requests, a payment-gateway deposit and a deposit or withdrawal approval,
 * through RequestWriter::toTradingServer. Each request is a list of tag, value and optional form
 * entries. The caller's own values come first, and the header's user name, reference id and
 * message time always close the list. The request id and user id are passed in by the caller, not
 * taken from the header.
 */
#include "protocol/FundsRequests.h"

#include "protocol/RequestWriter.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Short names for RequestWriter's value forms; an entry given without one is left to the writer's
// default.
constexpr auto Integer = RequestWriter::Integer;
constexpr auto Number = RequestWriter::Number;
constexpr auto List = RequestWriter::List;

// The approval type of a deposit or withdrawal, and the form its record travels in.
constexpr int64_t kFinancialApproval = 1;
// Sent in the record-form tag alongside the record, which itself travels with the List form.
constexpr int64_t kDelimitedRecord = 0;
} // namespace

namespace FundsRequests {

// The amounts go in the Number form; the gateway id, account, request id and user id go as
// Integer; the email and remarks go as given.
void payGateDeposit(MessageBase &b, const RequestHeader &h, const PayGateDeposit &d, int64_t requestId,
                    int32_t userId)
{
    RequestWriter::toTradingServer(b, "buildPayGateMasterRequest", "buildPayGateMasterRequest : %1", false,
                                   {{MessageType, WireMessage::PayGateMaster, Integer},
                                    {PayGateId, d.payGateId, Integer},
                                    {PayGateEmail, d.email},
                                    {Account, d.account, Integer},
                                    {DepositAmount, d.depositAmount, Number},
                                    {EstimatedAmount, d.estimatedAmount, Number},
                                    {Remarks, d.remarks},
                                    {RequestId, requestId, Integer},
                                    {FundsUserId, userId, Integer},
                                    {UserName, h.userName},
                                    {ReferenceId, h.referenceId},
                                    {MessageTime, h.messageTime}});
}

// The action value is sent as an Integer. Unlike in the deposit, the request id and user id carry
// no explicit form here.
void approval(MessageBase &b, const RequestHeader &h, ApprovalActionType action, const QString &remarks,
              int64_t requestId, int32_t userId, const QString &record)
{
    RequestWriter::toTradingServer(b, "buildApprovalRequest", "BuildApprovalRequest : %1", false,
                                   {{MessageType, WireMessage::Approval, Integer},
                                    {ApprovalType, kFinancialApproval, Integer},
                                    {ApprovalAction, action, Integer},
                                    {Remarks, remarks},
                                    {RequestId, requestId},
                                    {FundsUserId, userId},
                                    {ApprovalRecord, record, List},
                                    {ApprovalRecordForm, kDelimitedRecord, Integer},
                                    {UserName, h.userName},
                                    {ReferenceId, h.referenceId},
                                    {MessageTime, h.messageTime}});
}

} // namespace FundsRequests
