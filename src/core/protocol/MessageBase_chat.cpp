// Chat and payment-gateway frames, and the approval request of deposits and withdrawals: all
// over the trading connection inside the envelope.
#include "protocol/MessageBase.h"

namespace {
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto Number = MessageBase::FieldKind::Number;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

void MessageBase::BuildGetContacListInfoRequest()
{
    sendToTradingServer("BuildGetContacListInfoRequest", "BuildGetContacListInfoRequest : %1", false,
                        {{10, Integer}, 23, 520, 504, 19, 21});
}

void MessageBase::BuildGetRecentConversationRequest()
{
    sendToTradingServer("BuildGetRecentConversationRequest", "BuildGetRecentConversationRequest : %1", false,
                        {{10, Integer}, 23, 504, 19, 21});
}

void MessageBase::BuildGetOfflineMessageRequest()
{
    sendToTradingServer("BuildGetOfflineMessageRequest", "BuildGetOfflineMessageRequest : %1", false,
                        {{10, Integer}, 23, 504, 19, 21});
}

void MessageBase::BuildNewRoomCreationRequest()
{
    sendToTradingServer("BuildNewRoomCreationRequest", "BuildNewRoomCreationRequest : %1", false,
                        {{10, Integer}, 20, 503, 530, 504, 19, 21});
}

void MessageBase::BuildNewChatMessage()
{
    sendToTradingServer("BuildNewChatMessage", "BuildNewChatMessage : %1", false,
                        {{10, Integer}, 501, 504, 502, 17, 19, 21});
}

void MessageBase::BuildGetRoomMessageRequest()
{
    sendToTradingServer("BuildGetRoomMessageRequest", "BuildGetRoomMessageRequest : %1", false,
                        {{10, Integer}, 23, 502, 501, 504, 19, 21});
}

void MessageBase::BuildChatMessageAcknowledgement()
{
    // Tag 505 joins the room name and the message id with 0x05 inside one value.
    sendToTradingServer("BuildChatMessageAcknowledgement", "BuildChatMessageAcknowledgement : %1", false,
                        {{10, Integer}, 507, {505, List}, 504, 23, 19, 21});
}

void MessageBase::BuildNewChatRequestToQueue()
{
    sendToTradingServer("BuildNewChatRequestToQueue", "BuildNewChatRequestToQueue : %1", false,
                        {{10, Integer}, 1026, 34, 17, 20, 530, 504, 19, 21});
}

void MessageBase::buildPayGateMasterRequest()
{
    sendToTradingServer("buildPayGateMasterRequest", "buildPayGateMasterRequest : %1", false,
                        {{10, Integer}, {145, Integer}, 1152, {34, Integer}, {1038, Number}, {564, Number}, 535,
                         {20, Integer}, {1040, Integer}, 23, 19, 21});
}

void MessageBase::buildApprovalRequest()
{
    // Tag 1059 carries the approval record in its delimited form (0x05 and 0x06 inside).
    sendToTradingServer("buildApprovalRequest", "BuildApprovalRequest : %1", false,
                        {{10, Integer}, {1063, Integer}, 1035, 535, 20, 1040, {1059, List}, {1060, Integer}, 23, 19,
                         21});
}
