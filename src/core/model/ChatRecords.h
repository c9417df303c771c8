#pragma once
// The chat model of one login: contacts, their groups, the broker's dealer queues and the rooms
// (conversations and broker notices). Plain records; ChatStore owns them.
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>

class ChatGroup;

// One contact, filed under UserName.
class ChatUser {
public:
    QString UserID;
    QString UserName;
    QString Status;               // as the server words it
    QString DisplayName;
    QString GroupId;
    std::shared_ptr<ChatGroup> Group; // the group held under GroupId when the record was read
    bool IsUserInMyContactList = false;
    bool IsUserOnline = false;

    // Sets the status and whether it reads "Online" once each word is capitalised.
    void setStatus(const QString &status);
    static bool isOnlineStatus(const QString &status);
};
using ChatUserPtr = std::shared_ptr<ChatUser>;

// One contact group, filed under GroupID. Its users hold it; it only points back at them.
class ChatGroup {
public:
    QString GroupName;
    QString GroupID;
    QString ParentID;
    QMap<QString, std::weak_ptr<ChatUser>> GroupUsers; // by UserName
};
using ChatGroupPtr = std::shared_ptr<ChatGroup>;

// One dealer queue, filed under QueueId (its room is filed under the same key).
class ChatQueue {
public:
    // chartRequestStatus: the state of the user's request to the queue.
    enum RequestStatus : int32_t {
        NoAnswer = 0,
        WaitingForAcceptance = 1,
        Answered = 2, // no new request is offered when the queue is picked
        OtherAnswer = -1,
    };

    QString QueueId;
    QString QueueName;
    bool isAgent = false;
    bool isAvailable = false;
    int32_t chartRequestStatus = NoAnswer;
    QString roomUserName; // the far side of the queue's room
};
using ChatQueuePtr = std::shared_ptr<ChatQueue>;

// One message of a room.
struct ChatMessage {
    QString msg;                 // plain text
    QString sender;              // user name
    QString senderdisplayName;   // null when the message came without one
    QString time;                // "yyyyMMddHHmmss"
};

// One conversation with a contact or a dealer queue, or one broker notice.
class ChatRoom {
public:
    QString RequestId;
    QString RoomName;
    QString RoomId;
    QString SenderName;
    QString RoomUsers;            // for a queue room "a;b": b is the far side
    int32_t AddUserToRoomMode = 0;
    bool isChatRoomCreated = false;
    QString Message;              // the latest text received (plain)
    QString chatTime;
    QString MessageId;
    QList<ChatMessage> messages;  // in arrival order
    QString QueueId;
    bool isRoomCreationfromQueue = false;
    QString RoomUserDisplayName;
    QString MessageTitle;
    bool isMessageNotices = false;
    bool isanUnreadMessage = false;
    // What the user typed while the room was not confirmed yet, as rich text: sent once when
    // the server confirms the room, then cleared. Kept apart from Message so that a text
    // received in the room is never sent back.
    QString pendingOutgoing;
};
using ChatRoomPtr = std::shared_ptr<ChatRoom>;
