#pragma once
// The chat model of one login: four collections and their row events. Ids: contacts by user
// name, groups by group id, dealer queues by queue id, rooms by their conversation key (a
// contact's user name, a queue id, a notice's room id, a recent conversation's room id, or the
// sender's user name). Rows come in the order of their ids as texts.
//
// Contacts and queues are only added (a contact's status and a queue's state change in place:
// rowsUpdated); the groups are replaced by every contact list (storeReset); rooms are added or
// replaced (rowsInserted, rowsUpdated) and never removed. A message appended to a room raises
// messagesAppended with the room's key and the new message's index, then the room's rowsUpdated.
//
// The store is bounded: at most kMaxRooms rooms (a new key past them is refused) and the newest
// kMaxMessagesPerRoom messages of a room (the oldest goes first: messagesRemoved).
//
// Every look-up by position checks its bounds and answers null (or nothing) past them.
#include "model/ChatRecords.h"
#include "model/StoreEvents.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class ChatStore : public QObject {
    Q_OBJECT
public:
    using UserMap = QMap<QString, ChatUserPtr>;
    using GroupMap = QMap<QString, ChatGroupPtr>;
    using QueueMap = QMap<QString, ChatQueuePtr>;
    using RoomMap = QMap<QString, ChatRoomPtr>;

    static constexpr qsizetype kMaxRooms = 1000;
    static constexpr qsizetype kMaxMessagesPerRoom = 1000;

    explicit ChatStore(QObject *parent = nullptr) : QObject(parent) {}

    const UserMap &users() const { return users_; }
    const GroupMap &groups() const { return groups_; }
    const QueueMap &queues() const { return queues_; }
    const RoomMap &rooms() const { return rooms_; }

    ChatUserPtr user(const QString &userName) const { return users_.value(userName); }
    ChatGroupPtr group(const QString &groupId) const { return groups_.value(groupId); }
    ChatQueuePtr queue(const QString &queueId) const { return queues_.value(queueId); }
    ChatRoomPtr room(const QString &key) const { return rooms_.value(key); }
    // The keys of the rooms with this name: a recent conversation and the chat the user opened
    // with its peer may share one.
    QStringList roomKeysNamed(const QString &roomName) const;
    // The queue at a row of the queue list; null past its end.
    ChatQueuePtr queueAt(int row) const;
    // A message of the room under the key; nothing when there is no such room or row.
    std::optional<ChatMessage> messageAt(const QString &roomKey, int row) const;
    int messageCount(const QString &roomKey) const;

    StoreEvents &userEvents() { return userEvents_; }
    StoreEvents &groupEvents() { return groupEvents_; }
    StoreEvents &queueEvents() { return queueEvents_; }
    StoreEvents &roomEvents() { return roomEvents_; }

    // Changes, made by the session only.
    void resetGroups(GroupMap groups);
    // Files the contact unless one is held under its user name; true when it was filed.
    bool insertUser(const ChatUserPtr &user);
    void userUpdated(const QString &userName);
    // Files the queue unless one is held under its id; true when it was filed.
    bool insertQueue(const ChatQueuePtr &queue);
    void queueUpdated(const QString &queueId);
    // Files the room under the key, replacing any room held there; false when the key is new
    // and the store holds its most rooms already.
    bool putRoom(const QString &key, const ChatRoomPtr &room);
    void roomUpdated(const QString &key);
    void appendMessage(const QString &key, const ChatMessage &message);

signals:
    void messagesAppended(const QString &roomKey, int first, int count);
    void messagesRemoved(const QString &roomKey, int first, int count);

private:
    UserMap users_;
    GroupMap groups_;
    QueueMap queues_;
    RoomMap rooms_;
    StoreEvents userEvents_;
    StoreEvents groupEvents_;
    StoreEvents queueEvents_;
    StoreEvents roomEvents_;
};
