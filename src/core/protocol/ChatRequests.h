#pragma once
// The chat requests to the trading server, inside the envelope. The header's user name is also
// the chat's sender.
#include "protocol/RequestHeader.h"

#include <QString>
#include <cstdint>

class MessageBase;

namespace ChatRequests {

void contactList(MessageBase &builder, const RequestHeader &header);
void recentConversation(MessageBase &builder, const RequestHeader &header);
void offlineMessages(MessageBase &builder, const RequestHeader &header);
// Asks for a room with the given users (their names, as the room's key).
void roomCreation(MessageBase &builder, const RequestHeader &header, int64_t requestId, const QString &roomUsers);
// A text, in rich text, to a room the server created.
void chatMessage(MessageBase &builder, const RequestHeader &header, const QString &roomId, const QString &roomName,
                 const QString &text);
void roomMessages(MessageBase &builder, const RequestHeader &header, const QString &roomName, const QString &roomId);
void acknowledgement(MessageBase &builder, const RequestHeader &header, const QString &roomName,
                     const QString &messageId);
// A text, in rich text, to a dealer queue on behalf of an account.
void queueRequest(MessageBase &builder, const RequestHeader &header, const QString &queueId, const QString &account,
                  const QString &text, int64_t requestId);

} // namespace ChatRequests
