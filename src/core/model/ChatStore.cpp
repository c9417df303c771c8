#include "model/ChatStore.h"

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

void ChatStore::resetGroups(GroupMap groups)
{
    groups_ = std::move(groups);
    emit groupEvents_.storeReset();
}

bool ChatStore::insertUser(const ChatUserPtr &user)
{
    if (!user || users_.contains(user->UserName))
        return false;
    users_.insert(user->UserName, user);
    emit userEvents_.rowsInserted({user->UserName});
    return true;
}

void ChatStore::userUpdated(const QString &userName)
{
    if (users_.contains(userName))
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
    const bool replaces = rooms_.contains(key);
    if (!replaces && rooms_.size() >= kMaxRooms)
        return false;
    rooms_.insert(key, room);
    if (replaces)
        emit roomEvents_.rowsUpdated({key});
    else
        emit roomEvents_.rowsInserted({key});
    return true;
}

void ChatStore::roomUpdated(const QString &key)
{
    if (rooms_.contains(key))
        emit roomEvents_.rowsUpdated({key});
}

void ChatStore::appendMessage(const QString &key, const ChatMessage &message)
{
    const ChatRoomPtr r = room(key);
    if (!r)
        return;
    if (r->messages.size() >= kMaxMessagesPerRoom) {
        r->messages.removeFirst();
        emit messagesRemoved(key, 0, 1);
    }
    r->messages.append(message);
    emit messagesAppended(key, int(r->messages.size()) - 1, 1);
}
