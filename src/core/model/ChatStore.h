#pragma once
// The chat model of one login: four collections and their row events. Ids: contacts by user
// name, groups by group id, dealer queues by queue id, rooms by their conversation key (a
// contact's user name, a queue id, a notice's room id, a recent conversation's room id, or the
// sender's user name). Rows come in the order of their ids as texts.
//
// Contacts and queues are only added (a contact's status and a queue's state change in place:
// rowsUpdated); the groups are replaced by every contact list, which also adds its new contacts
// (storeReset of both lists); rooms are added or replaced (rowsInserted, rowsUpdated) and never
// removed. A message appended to a room raises messagesAppended with the room's key and the new
// message's index, then the room's rowsUpdated.
//
// The store is bounded: at most kMaxRooms rooms (a new key past them is refused), the newest
// kMaxMessagesPerRoom messages of a room, and kMaxKeptTextBytes of messages, rooms and contacts in
// all, each counted by keptBytesOf. Past either bound the oldest message goes first
// (messagesRemoved): the room's own oldest for the count, the oldest of any room for the bytes, so
// that a flood in one room also pushes out what other rooms have kept longest. Rooms are never
// removed, so the session cuts what a room and a message keep of the server's texts to the
// lengths below (cut, keptUsers) as it reads them: all rooms at their longest take about a third
// of kMaxKeptTextBytes. The session keeps at most kMaxContacts contacts, and of a contact list
// as many groups, their texts cut alike, all of them (with the groups of earlier lists that
// contacts still hold) within kMaxContactBytes; each contact's status may grow to a name's length
// after that, some 5 MB for all of them, so that at least a quarter is left for the messages. A
// room is counted again when it is filed or updated, a contact when his status changes.
//
// Every look-up by position checks its bounds and answers null (or nothing) past them.
#include "model/ChatRecords.h"
#include "model/StoreEvents.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <deque>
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
    // A whole login's chat at a hundred characters a text is about 100,000 texts; a flood of
    // the longest texts a room may keep is some sixteen.
    static constexpr qsizetype kMaxKeptTextBytes = qsizetype(32) * 1024 * 1024;
    // What a message counts against kMaxKeptTextBytes: its four texts in UTF-16 and a share for
    // the record and the store's book-keeping around it, so that a flood of empty texts is
    // bounded too.
    static qsizetype keptBytesOf(const ChatMessage &message);
    // What a room counts besides its messages: the texts the server gave it in UTF-16 and a share
    // for the record and its place in the store. What the user typed and has not sent yet is
    // left out: the chat window's field bounds it, and it leaves the room at the confirmation.
    static qsizetype keptBytesOf(const ChatRoom &room);
    // What a contact and a group count: their texts in UTF-16 and a share for the record, its
    // place in the store and in its group's list.
    static qsizetype keptBytesOf(const ChatUser &user);
    static qsizetype keptBytesOf(const ChatGroup &group);

    // What a room and a message keep of the server's texts. A name, an id, a time or a notice's
    // subject: user names, ids and subject lines are far shorter. The users of a room: a
    // conversation has two and a dealer's room a few; each user is a name, and users past the
    // count or the length are dropped whole. The latest text: the recent conversations and the
    // notices show it on one row, and the whole text stays among the messages.
    static constexpr qsizetype kMaxNameLength = 256;
    static constexpr qsizetype kMaxRoomUsers = 64;
    static constexpr qsizetype kMaxRoomUsersLength = 2048;
    static constexpr qsizetype kMaxLatestTextLength = 1024;
    // A broker's whole user list is some thousands; a list this long comes from a broken server.
    static constexpr qsizetype kMaxContacts = 10000;
    // 10,000 contacts of some sixty characters each take about 6 MB.
    static constexpr qsizetype kMaxContactBytes = kMaxKeptTextBytes / 4;
    // The first `length` characters of the text, one fewer where the cut would split a surrogate
    // pair; a text within the length is kept as it is.
    static QString cut(QStringView text, qsizetype length);
    // The ";"-separated users in their order, each cut to kMaxNameLength, as many as fit in
    // kMaxRoomUsers and kMaxRoomUsersLength.
    static QString keptUsers(QStringView users);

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
    // The rooms, their messages and the contacts with their groups as keptBytesOf counts them.
    qsizetype keptTextBytes() const { return keptBytes_; }
    // What the contacts count with the groups they hold: what stays of the contacts when the
    // groups are replaced.
    qsizetype keptUserBytes() const { return userBytes_; }

    StoreEvents &userEvents() { return userEvents_; }
    StoreEvents &groupEvents() { return groupEvents_; }
    StoreEvents &queueEvents() { return queueEvents_; }
    StoreEvents &roomEvents() { return roomEvents_; }

    // Changes, made by the session only.
    // A contact list's groups in place of those held and its new contacts beside those held
    // (whose names the store does not hold yet): the groups' storeReset, then the contacts'.
    // Messages make room for them.
    void fileContacts(const QList<ChatUserPtr> &newUsers, GroupMap groups);
    // The held contact's new status, counted again and announced.
    void setUserStatus(const QString &userName, const QString &status);
    // Files the queue unless one is held under its id; true when it was filed.
    bool insertQueue(const ChatQueuePtr &queue);
    void queueUpdated(const QString &queueId);
    // Files the room under the key, replacing any room held there (and the messages it kept);
    // false when the key is new and the store holds its most rooms already. Messages the room
    // brings count as arriving now.
    bool putRoom(const QString &key, const ChatRoomPtr &room);
    // Announces a change to the room's own fields, which are counted again.
    void roomUpdated(const QString &key);
    void appendMessage(const QString &key, const ChatMessage &message);

signals:
    void messagesAppended(const QString &roomKey, int first, int count);
    void messagesRemoved(const QString &roomKey, int first, int count);

private:
    // A message kept, in arrival order across the rooms. An entry whose message has left its
    // room since (the room's own bound, or the room replaced) is stale: its serial is older than
    // the room's first serial.
    struct Arrival {
        QString key;
        uint64_t serial = 0;
    };
    void counted(const QString &key, const ChatMessage &message);
    void recount(const QString &key, const ChatRoom &room);
    void dropFirstMessage(const QString &key, ChatRoom &room);
    void forgetMessages(const QString &key, const ChatRoom &room);
    bool isKept(const Arrival &arrival) const;
    void makeRoomFor(qsizetype bytes);
    void dropStaleArrivals();
    void recountContacts();

    UserMap users_;
    GroupMap groups_;
    QueueMap queues_;
    RoomMap rooms_;
    StoreEvents userEvents_;
    StoreEvents groupEvents_;
    StoreEvents queueEvents_;
    StoreEvents roomEvents_;
    std::deque<Arrival> arrivals_;
    // Per room, the serial of each kept message, beside its messages.
    QHash<QString, std::deque<uint64_t>> serials_;
    // Per room, what keptBytesOf counted for it when it was last filed or updated.
    QHash<QString, qsizetype> roomBytes_;
    uint64_t nextSerial_ = 0;
    qsizetype keptBytes_ = 0;
    qsizetype keptCount_ = 0;
    // What the contacts and all the groups count of keptBytes_, and the share of the contacts
    // with the groups they hold.
    qsizetype contactBytes_ = 0;
    qsizetype userBytes_ = 0;
};
