/*
 * Builds the chat requests sent to the trading server. Each function hands
 * RequestWriter::toTradingServer a request name, a log format with one placeholder, the flag false
 * and a list of tag and value entries. The RequestHeader supplies the user name, reference id and
 * message time that every request carries. The few extra values come from the arguments or fixed
 * texts such as "0" and "1".
 */
#include "protocol/ChatRequests.h"

#include "protocol/MessageTypes.h"
#include "protocol/RequestWriter.h"
#include "protocol/WireTags.h"
#include "support/MessageConstants.h"

namespace {
using namespace WireTag;
// Shorthands for RequestWriter's value kinds, attached to the entries that are not written as
// plain text.
constexpr auto Integer = RequestWriter::Integer;
constexpr auto List = RequestWriter::List;
} // namespace

namespace ChatRequests {

void contactList(MessageBase &b, const RequestHeader &h)
{
    // Sends the user name twice, as UserName and as ChatSender, and fixes ContactListMode at "1".
    RequestWriter::toTradingServer(b, "BuildGetContacListInfoRequest", "BuildGetContacListInfoRequest : %1", false,
                                   {{MessageType, WireMessage::GetContactListInfo, Integer}, {UserName, h.userName},
                                    {ContactListMode, QStringLiteral("1")}, {ChatSender, h.userName},
                                    {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

void recentConversation(MessageBase &b, const RequestHeader &h)
{
    // Carries only the header fields and the message type.
    RequestWriter::toTradingServer(b, "BuildGetRecentConversationRequest", "BuildGetRecentConversationRequest : %1",
                                   false,
                                   {{MessageType, WireMessage::GetRecentConversation, Integer}, {UserName, h.userName},
                                    {ChatSender, h.userName}, {ReferenceId, h.referenceId},
                                    {MessageTime, h.messageTime}});
}

void offlineMessages(MessageBase &b, const RequestHeader &h)
{
    // Carries the same fields as the recent-conversation request under another message type.
    RequestWriter::toTradingServer(b, "BuildGetOfflineMessageRequest", "BuildGetOfflineMessageRequest : %1", false,
                                   {{MessageType, WireMessage::GetOfflineMessage, Integer}, {UserName, h.userName},
                                    {ChatSender, h.userName}, {ReferenceId, h.referenceId},
                                    {MessageTime, h.messageTime}});
}

void roomCreation(MessageBase &b, const RequestHeader &h, int64_t requestId, const QString &roomUsers)
{
    // Names the requester only through ChatSender, without a UserName entry. AddUserToRoomMode is
    // fixed at "0".
    RequestWriter::toTradingServer(b, "BuildNewRoomCreationRequest", "BuildNewRoomCreationRequest : %1", false,
                                   {{MessageType, WireMessage::NewRoomCreation, Integer}, {RequestId, requestId},
                                    {RoomUsers, roomUsers}, {AddUserToRoomMode, QStringLiteral("0")},
                                    {ChatSender, h.userName}, {ReferenceId, h.referenceId},
                                    {MessageTime, h.messageTime}});
}

void chatMessage(MessageBase &b, const RequestHeader &h, const QString &roomId, const QString &roomName,
                 const QString &text)
{
    // Sends the room's id and its name together with the chat text.
    RequestWriter::toTradingServer(b, "BuildNewChatMessage", "BuildNewChatMessage : %1", false,
                                   {{MessageType, WireMessage::NewChatMessage, Integer}, {RoomId, roomId},
                                    {ChatSender, h.userName}, {RoomName, roomName}, {ChatText, text},
                                    {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

void roomMessages(MessageBase &b, const RequestHeader &h, const QString &roomName, const QString &roomId)
{
    // Sends both the room's name and its id, as the chat message does, plus the user name.
    RequestWriter::toTradingServer(b, "BuildGetRoomMessageRequest", "BuildGetRoomMessageRequest : %1", false,
                                   {{MessageType, WireMessage::GetRoomMessage, Integer}, {UserName, h.userName},
                                    {RoomName, roomName}, {RoomId, roomId}, {ChatSender, h.userName},
                                    {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

// AcknowledgementSpare is sent as an empty text. The joined value is marked List, unlike the other
// text entries.
void acknowledgement(MessageBase &b, const RequestHeader &h, const QString &roomName, const QString &messageId)
{
    // The acknowledged message joins the room name and the message id with 0x05 inside one value.
    RequestWriter::toTradingServer(
        b, "BuildChatMessageAcknowledgement", "BuildChatMessageAcknowledgement : %1", false,
        {{MessageType, WireMessage::ChatMessageAcknowledgement, Integer}, {AcknowledgementSpare, QStringLiteral("")},
         {AcknowledgedMessage, roomName + QChar(MessageInnerTagSeperatortw) + messageId, List},
         {ChatSender, h.userName}, {UserName, h.userName}, {ReferenceId, h.referenceId},
         {MessageTime, h.messageTime}});
}

// Sends the account as text next to the integer request id, with AddUserToRoomMode fixed at "0" as
// in room creation.
void queueRequest(MessageBase &b, const RequestHeader &h, const QString &queueId, const QString &account,
                  const QString &text, int64_t requestId)
{
    RequestWriter::toTradingServer(b, "BuildNewChatRequestToQueue", "BuildNewChatRequestToQueue : %1", false,
                                   {{MessageType, WireMessage::NewChatRequestToQueue, Integer}, {QueueId, queueId},
                                    {Account, account}, {ChatText, text}, {RequestId, requestId},
                                    {AddUserToRoomMode, QStringLiteral("0")}, {ChatSender, h.userName},
                                    {ReferenceId, h.referenceId}, {MessageTime, h.messageTime}});
}

} // namespace ChatRequests
