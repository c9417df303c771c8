// Chat and payment-gateway frames, and the approval request of deposits and withdrawals: all
// over the trading connection inside the envelope.
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Short names let each field read as {tag, kind}. A bare tag is Text: it is written empty when
// absent and refused if it holds any byte from 0x00 to 0x07.
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto Number = MessageBase::FieldKind::Number;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

// Every chat builder passes false for isInitialRequest, so its frame is sealed under messageKey(),
// which is the session key once one is set.
void MessageBase::BuildGetContacListInfoRequest()
{
    sendToTradingServer("BuildGetContacListInfoRequest", "BuildGetContacListInfoRequest : %1", false,
                        {{MessageType, Integer}, UserName, ContactListMode, ChatSender, ReferenceId, MessageTime});
}

// Same fields as the offline-message request below; only the builder name and the log line differ.
void MessageBase::BuildGetRecentConversationRequest()
{
    sendToTradingServer("BuildGetRecentConversationRequest", "BuildGetRecentConversationRequest : %1", false,
                        {{MessageType, Integer}, UserName, ChatSender, ReferenceId, MessageTime});
}

void MessageBase::BuildGetOfflineMessageRequest()
{
    sendToTradingServer("BuildGetOfflineMessageRequest", "BuildGetOfflineMessageRequest : %1", false,
                        {{MessageType, Integer}, UserName, ChatSender, ReferenceId, MessageTime});
}

void MessageBase::BuildNewRoomCreationRequest()
{
    sendToTradingServer("BuildNewRoomCreationRequest", "BuildNewRoomCreationRequest : %1", false,
                        {{MessageType, Integer}, RequestId, RoomUsers, AddUserToRoomMode, ChatSender, ReferenceId,
                         MessageTime});
}

// ChatText is Text, so a message holding any byte from 0x00 to 0x07 is not sent at all, and a
// warning names the builder and tag.
void MessageBase::BuildNewChatMessage()
{
    sendToTradingServer("BuildNewChatMessage", "BuildNewChatMessage : %1", false,
                        {{MessageType, Integer}, RoomId, ChatSender, RoomName, ChatText, ReferenceId, MessageTime});
}

void MessageBase::BuildGetRoomMessageRequest()
{
    sendToTradingServer("BuildGetRoomMessageRequest", "BuildGetRoomMessageRequest : %1", false,
                        {{MessageType, Integer}, UserName, RoomName, RoomId, ChatSender, ReferenceId, MessageTime});
}

// Marking AcknowledgedMessage as List is what lets its inner 0x05 through; every other field here
// is checked as Text.
void MessageBase::BuildChatMessageAcknowledgement()
{
    // The acknowledged message joins the room name and the message id with 0x05 inside one value.
    sendToTradingServer("BuildChatMessageAcknowledgement", "BuildChatMessageAcknowledgement : %1", false,
                        {{MessageType, Integer}, AcknowledgementSpare, {AcknowledgedMessage, List}, ChatSender,
                         UserName, ReferenceId, MessageTime});
}

// RequestId and Account are unchecked Text here.
void MessageBase::BuildNewChatRequestToQueue()
{
    sendToTradingServer("BuildNewChatRequestToQueue", "BuildNewChatRequestToQueue : %1", false,
                        {{MessageType, Integer}, QueueId, Account, ChatText, RequestId, AddUserToRoomMode, ChatSender,
                         ReferenceId, MessageTime});
}

// Amounts are Number, so "12.50" passes, while "1,000", "1e3" or an absent amount stops the whole
// request. PayGateId, Account, RequestId and FundsUserId must be plain integers.
void MessageBase::buildPayGateMasterRequest()
{
    sendToTradingServer("buildPayGateMasterRequest", "buildPayGateMasterRequest : %1", false,
                        {{MessageType, Integer}, {PayGateId, Integer}, RegistrationEmail, {Account, Integer},
                         {DepositAmount, Number}, {EstimatedAmount, Number}, Remarks, {RequestId, Integer},
                         {FundsUserId, Integer}, UserName, ReferenceId, MessageTime});
}

// Unlike in the pay-gate request, RequestId and FundsUserId are plain Text here; ApprovalRecord as
// List lets its 0x05 and 0x06 through.
void MessageBase::buildApprovalRequest()
{
    // The approval record travels in its delimited form (0x05 and 0x06 inside).
    sendToTradingServer("buildApprovalRequest", "BuildApprovalRequest : %1", false,
                        {{MessageType, Integer}, {ApprovalType, Integer}, ApprovalAction, Remarks, RequestId,
                         FundsUserId, {ApprovalRecord, List}, {ApprovalRecordForm, Integer}, UserName, ReferenceId,
                         MessageTime});
}
