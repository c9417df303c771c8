#include "model/ChatStore.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace {

// The list entry of a message, the heads of its four texts and its place in the arrival order,
// rounded up.
constexpr qsizetype kMessageRecordBytes = 128;
// The room's record with the heads of its texts, its shared pointer and its entries in the
// store's maps, rounded up.
constexpr qsizetype kRoomRecordBytes = 512;
// A contact's or a group's record with the heads of its texts, its shared pointer, its entry in
// the store's map and, for a contact, in its group's list, rounded up.
constexpr qsizetype kContactRecordBytes = 512;

} // namespace

qsizetype ChatStore::keptBytesOf(const ChatMessage &message)
{
    const qsizetype units = message.msg.size() + message.sender.size() + message.senderdisplayName.size()
        + message.time.size();
    return units * qsizetype(sizeof(char16_t)) + kMessageRecordBytes;
}

qsizetype ChatStore::keptBytesOf(const ChatRoom &room)
{
    const qsizetype units = room.RequestId.size() + room.RoomName.size() + room.RoomId.size() + room.SenderName.size()
        + room.RoomUsers.size() + room.Message.size() + room.chatTime.size() + room.MessageId.size()
        + room.QueueId.size() + room.RoomUserDisplayName.size() + room.MessageTitle.size();
    return units * qsizetype(sizeof(char16_t)) + kRoomRecordBytes;
}

qsizetype ChatStore::keptBytesOf(const ChatUser &user)
{
    const qsizetype units = user.UserID.size() + user.UserName.size() + user.Status.size() + user.DisplayName.size()
        + user.GroupId.size();
    return units * qsizetype(sizeof(char16_t)) + kContactRecordBytes;
}

qsizetype ChatStore::keptBytesOf(const ChatGroup &group)
{
    const qsizetype units = group.GroupName.size() + group.GroupID.size() + group.ParentID.size();
    return units * qsizetype(sizeof(char16_t)) + kContactRecordBytes;
}

QString ChatStore::cut(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text.toString();
    QStringView kept = text.first(std::max<qsizetype>(length, 0));
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept.toString();
}

QString ChatStore::keptUsers(QStringView users)
{
    QString kept;
    qsizetype count = 0;
    for (QStringView user : users.tokenize(u';')) {
        const QString name = cut(user, kMaxNameLength);
        if (count == kMaxRoomUsers || kept.size() + (count > 0 ? 1 : 0) + name.size() > kMaxRoomUsersLength)
            break;
        if (count > 0)
            kept += u';';
        kept += name;
        ++count;
    }
    return kept;
}

ChatQueuePtr ChatStore::queueAt(int row) const
{
    if (row < 0 || row >= queues_.size())
        return nullptr;
    return std::next(queues_.cbegin(), row).value();
}

std::optional<ChatMessage> ChatStore::messageAt(const QString &roomKey, int row) const
{
    const ChatRoomPtr r = room(roomKey);
    if (!r || row < 0 || row >= r->messages.size())
        return std::nullopt;
    return r->messages.at(row);
}

int ChatStore::messageCount(const QString &roomKey) const
{
    const ChatRoomPtr r = room(roomKey);
    return r ? int(r->messages.size()) : 0;
}

void ChatStore::fileContacts(const QList<ChatUserPtr> &newUsers, GroupMap groups)
{
    for (const ChatUserPtr &user : newUsers)
        if (user && !users_.contains(user->UserName))
            users_.insert(user->UserName, user);
    groups_ = std::move(groups);
    recountContacts();
    makeRoomFor(0);
    emit groupEvents_.storeReset();
    emit userEvents_.storeReset();
}

void ChatStore::recountContacts()
{
    // A contact holds the group he was filed in, which may be of an earlier list: each group
    // held is counted once, by whoever holds it.
    QSet<const ChatGroup *> counted;
    qsizetype users = 0;
    for (const ChatUserPtr &user : std::as_const(users_)) {
        if (!user)
            continue;
        users += keptBytesOf(*user);
        const ChatGroup *group = user->Group.get();
        if (group && !counted.contains(group)) {
            counted.insert(group);
            users += keptBytesOf(*group);
        }
    }
    qsizetype all = users;
    for (const ChatGroupPtr &group : std::as_const(groups_))
        if (group && !counted.contains(group.get()))
            all += keptBytesOf(*group);
    keptBytes_ += all - contactBytes_;
    contactBytes_ = all;
    userBytes_ = users;
}

void ChatStore::setUserStatus(const QString &userName, const QString &status)
{
    const ChatUserPtr held = user(userName);
    if (!held)
        return;
    const qsizetype before = keptBytesOf(*held);
    held->setStatus(status);
    const qsizetype change = keptBytesOf(*held) - before;
    userBytes_ += change;
    contactBytes_ += change;
    keptBytes_ += change;
    makeRoomFor(0);
    emit userEvents_.rowsUpdated({userName});
}

bool ChatStore::insertQueue(const ChatQueuePtr &queue)
{
    if (!queue || queues_.contains(queue->QueueId))
        return false;
    queues_.insert(queue->QueueId, queue);
    emit queueEvents_.rowsInserted({queue->QueueId});
    return true;
}

void ChatStore::queueUpdated(const QString &queueId)
{
    if (queues_.contains(queueId))
        emit queueEvents_.rowsUpdated({queueId});
}

QStringList ChatStore::roomKeysNamed(const QString &roomName) const
{
    QStringList keys;
    for (auto it = rooms_.cbegin(); it != rooms_.cend(); ++it)
        if (it.value() && it.value()->RoomName == roomName)
            keys.append(it.key());
    return keys;
}

bool ChatStore::putRoom(const QString &key, const ChatRoomPtr &room)
{
    if (!room)
        return false;
    const ChatRoomPtr held = rooms_.value(key);
    const bool replaces = held != nullptr;
    if (!replaces && rooms_.size() >= kMaxRooms)
        return false;
    if (held != room) {
        if (held)
            forgetMessages(key, *held);
        rooms_.insert(key, room);
        for (const ChatMessage &message : room->messages)
            counted(key, message);
    }
    recount(key, *room);
    makeRoomFor(0);
    if (replaces)
        emit roomEvents_.rowsUpdated({key});
    else
        emit roomEvents_.rowsInserted({key});
    return true;
}

void ChatStore::roomUpdated(const QString &key)
{
    const ChatRoomPtr r = room(key);
    if (!r)
        return;
    recount(key, *r);
    makeRoomFor(0);
    emit roomEvents_.rowsUpdated({key});
}

void ChatStore::appendMessage(const QString &key, const ChatMessage &message)
{
    const ChatRoomPtr r = room(key);
    if (!r)
        return;
    if (r->messages.size() >= kMaxMessagesPerRoom)
        dropFirstMessage(key, *r);
    makeRoomFor(keptBytesOf(message));
    r->messages.append(message);
    counted(key, message);
    dropStaleArrivals();
    emit messagesAppended(key, int(r->messages.size()) - 1, 1);
}

void ChatStore::counted(const QString &key, const ChatMessage &message)
{
    const uint64_t serial = nextSerial_++;
    arrivals_.push_back({key, serial});
    serials_[key].push_back(serial);
    keptBytes_ += keptBytesOf(message);
    ++keptCount_;
}

void ChatStore::recount(const QString &key, const ChatRoom &room)
{
    qsizetype &counted = roomBytes_[key];
    const qsizetype bytes = keptBytesOf(room);
    keptBytes_ += bytes - counted;
    counted = bytes;
}

void ChatStore::dropFirstMessage(const QString &key, ChatRoom &room)
{
    if (room.messages.isEmpty())
        return;
    keptBytes_ -= keptBytesOf(room.messages.first());
    --keptCount_;
    room.messages.removeFirst();
    if (auto it = serials_.find(key); it != serials_.end() && !it->empty())
        it->pop_front();
    emit messagesRemoved(key, 0, 1);
}

void ChatStore::forgetMessages(const QString &key, const ChatRoom &room)
{
    for (const ChatMessage &message : room.messages)
        keptBytes_ -= keptBytesOf(message);
    keptCount_ -= room.messages.size();
    // The room's arrivals are stale from here: a room filed anew under the key starts with
    // newer serials.
    serials_.remove(key);
}

bool ChatStore::isKept(const Arrival &arrival) const
{
    const auto it = serials_.constFind(arrival.key);
    return it != serials_.cend() && !it->empty() && arrival.serial >= it->front();
}

void ChatStore::makeRoomFor(qsizetype bytes)
{
    // Arrivals are in serial order and a room drops only its first message, so the first kept
    // arrival of a room is that room's first message.
    while (keptBytes_ + bytes > kMaxKeptTextBytes && !arrivals_.empty()) {
        const Arrival oldest = arrivals_.front();
        arrivals_.pop_front();
        if (!isKept(oldest))
            continue;
        if (const ChatRoomPtr r = room(oldest.key))
            dropFirstMessage(oldest.key, *r);
    }
}

void ChatStore::dropStaleArrivals()
{
    // The count bound leaves an arrival behind for every message it drops; they are swept once
    // they outnumber the messages kept, so the sweeps cost a constant share of the appends.
    if (qsizetype(arrivals_.size()) <= 2 * keptCount_ + 1024)
        return;
    arrivals_.erase(std::remove_if(arrivals_.begin(), arrivals_.end(), [this](const Arrival &a) { return !isKept(a); }),
                    arrivals_.end());
}
