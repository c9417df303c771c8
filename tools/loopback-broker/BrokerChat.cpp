/*
 * Plays the broker's chat side in memory for terminals connected to a BrokerTcpServer. attach
 * registers one responder per request type and must come before anything that reaches the server,
 * because only toUser checks for a missing server. online_ ties each logged-in user to his
 * connection. It decides who gets a message at once and whose records wait in offline_ until he
 * asks for them. Rooms are kept by id together with their messages, and histories and recent
 * conversations are built from them. Tests drive the same paths through the public methods, as if
 * a terminal had spoken.
 */
#include "BrokerChat.h"

#include "BrokerTcpServer.h"
#include "protocol/ChatWireTags.h"
#include "support/RKReader.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QChar Us(u'\x05');
const QChar Rs(u'\x06');
constexpr char kBroker[] = "broker";

// Joins each record's fields with 0x05 and ends every record, the last one too, with 0x06:
// {{"a","b"},{"c"}} gives a 0x05 b 0x06 c 0x06. No records give empty text.
QString recordsText(const QList<QStringList> &records)
{
    QString out;
    for (const QStringList &r : records)
        out += r.join(Us) + Rs;
    return out;
}

} // namespace

BrokerChat::BrokerChat()
{
    groups_.insert(QStringLiteral("1"), QStringLiteral("Traders"));
    groups_.insert(QStringLiteral("2"), QStringLiteral("Dealers"));
    addContact({QStringLiteral("501"), QStringLiteral("trader01"), QStringLiteral("Trader One"), QStringLiteral("1")});
    addContact({QStringLiteral("502"), QStringLiteral("trader02"), QStringLiteral("Trader Two"), QStringLiteral("1")});
    addContact({QStringLiteral("601"), QStringLiteral("dealer1"), QStringLiteral("Dealer One"), QStringLiteral("2")});
    addQueue({QStringLiteral("7"), QStringLiteral("Metals Desk"), true});
    addQueue({QStringLiteral("8"), QStringLiteral("FX Desk"), false});
}

void BrokerChat::addContact(const Contact &contact)
{
    contacts_.insert(contact.userName, contact);
}

void BrokerChat::setContacts(const QList<Contact> &contacts, const QMap<QString, QString> &groups)
{
    contacts_.clear();
    for (const Contact &contact : contacts)
        addContact(contact);
    groups_ = groups;
}

void BrokerChat::addQueue(const Queue &queue)
{
    queues_.insert(queue.id, queue);
}

// Uses the test's clock when one is set; otherwise writes local time as fourteen digits in the C
// locale, so the digits do not depend on the machine's locale.
QString BrokerChat::now() const
{
    return clock ? clock()
                 : QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"));
}

// Falls back to the user name itself for anyone not in the contacts.
QString BrokerChat::displayNameOf(const QString &user) const
{
    const auto it = contacts_.constFind(user);
    return it == contacts_.constEnd() ? user : it->displayName;
}

void BrokerChat::attach(BrokerTcpServer &tcp)
{
    tcp_ = &tcp;
    // 617 ties the user to tcp_->currentPeer() in online_, which is how toUser and the status
    // pushes find him later.
    tcp.setResponder(617, [this](const BrokerTcpMessage &m) { contactList(m.value(WireTag::UserName), tcp_->currentPeer()); });
    tcp.setResponder(626, [this](const BrokerTcpMessage &m) { recentConversations(m.value(WireTag::UserName)); });
    tcp.setResponder(613, [this](const BrokerTcpMessage &m) { offlineMessages(m.value(WireTag::UserName)); });
    tcp.setResponder(601, [this](const BrokerTcpMessage &m) {
        roomRequest(m.value(WireTag::ChatSender), m.value(WireTag::RoomUsers), m.value(WireTag::RequestId));
    });
    tcp.setResponder(603, [this](const BrokerTcpMessage &m) {
        text(m.value(WireTag::ChatSender), m.value(WireTag::RoomId), m.value(WireTag::ChatText));
    });
    tcp.setResponder(615, [this](const BrokerTcpMessage &m) {
        // The room is recorded before its history is sent.
        historiesAsked << m.value(WireTag::RoomId);
        history(m.value(WireTag::RoomId));
    });
    // 608 is only recorded; nothing is answered.
    tcp.setResponder(608, [this](const BrokerTcpMessage &m) { acknowledged << m.value(WireTag::AcknowledgedMessage); });
    // An unknown queue goes unanswered; a known one is answered with state 1 whatever its
    // availability.
    tcp.setResponder(678, [this](const BrokerTcpMessage &m) {
        const QString queueId = m.value(WireTag::QueueId);
        if (!queues_.contains(queueId))
            return;
        tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("679")},
                          {WireTag::QueueId, queueId},
                          {WireTag::QueueState, QStringLiteral("1")}});
    });
    // A dropped connection logs its user out and tells the others.
    tcp.peerDisconnected = [this](int peer) { userLeft(peer); };
}

// Drops the message when no server is attached or the user is not logged in.
void BrokerChat::toUser(const QString &user, const Fields &fields)
{
    const auto it = online_.constFind(user);
    if (tcp_ && it != online_.constEnd())
        tcp_->sendSealedTo(*it, fields);
}

// Sends 619 to every logged-in user except the one whose status changed.
void BrokerChat::statusToOthers(const QString &user, const QString &status)
{
    for (auto it = online_.cbegin(); it != online_.cend(); ++it)
        if (it.key() != user)
            tcp_->sendSealedTo(it.value(), {{WireTag::MessageType, QStringLiteral("619")},
                                            {WireTag::ChatUserName, user},
                                            {WireTag::ChatUserStatus, status}});
}

// The user is marked online before the list is built, so his own entry reads Online. A second
// login of the same user moves him to the new connection.
void BrokerChat::contactList(const QString &user, int peer)
{
    online_.insert(user, peer);
    tcp_->sendSealed(contactListAnswer());
    statusToOthers(user, QStringLiteral("Online"));
}

void BrokerChat::sendContactList(const QString &userName)
{
    toUser(userName, contactListAnswer());
}

// User records hold eight fields, with the fourth and seventh empty. Contacts come in user-name
// order, groups and queues in id order, and each queue carries 1 or 0 for its availability.
BrokerChat::Fields BrokerChat::contactListAnswer() const
{
    QList<QStringList> users;
    for (const Contact &c : contacts_) {
        const QString status = online_.contains(c.userName) ? QStringLiteral("Online") : QStringLiteral("Offline");
        users.append({c.userId, c.userName, status, QString(), c.groupId, QStringLiteral("1"), QString(), c.displayName});
    }
    QList<QStringList> groups;
    for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
        groups.append({it.key(), it.value(), QStringLiteral("0")});
    QList<QStringList> queues;
    for (const Queue &q : queues_)
        queues.append({q.id, q.name, QStringLiteral("0"), q.available ? QStringLiteral("1") : QStringLiteral("0")});
    return {{WireTag::MessageType, QStringLiteral("618")},
            {WireTag::ChatGroups, recordsText(groups)},
            {WireTag::ChatUsers, recordsText(users)},
            {WireTag::ChatQueues, recordsText(queues)}};
}

// Only the first user found on the connection is removed. Returning right after the erase keeps
// the invalidated iterator from being used.
void BrokerChat::userLeft(int peer)
{
    for (auto it = online_.begin(); it != online_.end(); ++it) {
        if (it.value() == peer) {
            const QString user = it.key();
            online_.erase(it);
            statusToOthers(user, QStringLiteral("Offline"));
            return;
        }
    }
}

// Every call takes the next number n. With no id given the room is 100 + n, and its name is room-n
// either way, so the first room is 101, named room-1. An id already in use replaces that room.
BrokerChat::Room &BrokerChat::newRoom(const QStringList &users, const QString &id)
{
    const int n = nextRoom_++;
    Room room;
    room.id = id.isEmpty() ? QString::number(100 + n) : id;
    room.name = QStringLiteral("room-%1").arg(n);
    room.users = users;
    return rooms_.insert(room.id, room).value();
}

// Only plain two-party conversations match, so notice rooms and dealer-queue rooms are never
// reused.
const BrokerChat::Room *BrokerChat::roomOf(const QString &a, const QString &b) const
{
    for (const Room &r : rooms_)
        if (r.noticeTitle.isEmpty() && r.queueId.isEmpty() && r.users.size() == 2 && r.users.contains(a)
            && r.users.contains(b))
            return &r;
    return nullptr;
}

// An empty asker or key is ignored. An existing room of the two is reused, so asking twice gives
// the same id.
void BrokerChat::roomRequest(const QString &user, const QString &key, const QString &requestId)
{
    if (user.isEmpty() || key.isEmpty())
        return;
    const Room *held = roomOf(user, key);
    const Room &room = held ? *held : newRoom({user, key});
    // The asker finds the room under the key he asked with; the other party under the asker's
    // name, which is the key of his own conversation with him.
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("602")},
                      {WireTag::RequestId, requestId},
                      {WireTag::RoomId, room.id},
                      {WireTag::RoomName, room.name},
                      {WireTag::RoomUsers, key},
                      {WireTag::ChatSender, user},
                      {WireTag::RoomUserDisplayNames, key + Us + displayNameOf(key)}});
    // The other party hears of the room only if he is logged in.
    toUser(key, {{WireTag::MessageType, QStringLiteral("601")},
                 {WireTag::RequestId, requestId},
                 {WireTag::RoomId, room.id},
                 {WireTag::RoomName, room.name},
                 {WireTag::RoomUsers, user},
                 {WireTag::ChatSender, user},
                 {WireTag::RoomUserDisplayNames, user + Us + displayNameOf(user)}});
}

// Ignored for an unknown room, a sender outside the room or an empty text.
void BrokerChat::text(const QString &user, const QString &roomId, const QString &rtf)
{
    auto it = rooms_.find(roomId);
    if (it == rooms_.end() || !it->users.contains(user) || rtf.isEmpty())
        return;
    // Message ids share one counter with notices: M1, M2, and so on.
    Message message{QStringLiteral("M%1").arg(nextMessage_++), user, rtf, now(), displayNameOf(user)};
    it->messages.append(message);
    const Fields fields{{WireTag::MessageType, QStringLiteral("603")},
                        {WireTag::RoomId, it->id},
                        {WireTag::RoomName, it->name},
                        {WireTag::ChatSender, user},
                        {WireTag::SenderDisplayName, message.displayName},
                        {WireTag::ChatMessageId, message.id},
                        {WireTag::MessageTime, message.time},
                        {WireTag::ChatText, rtf}};
    // Online members, the sender included, get the 603 at once. Each offline member gets a record
    // of eight fields, with the text as plain text and the members joined by ';'.
    for (const QString &member : it->users) {
        if (online_.contains(member))
            toUser(member, fields);
        else
            offline_[member].append({user, RKReader::ConvertRTFtoString(rtf), it->users.join(u';'), message.time, it->id,
                                     it->name, QString(), QString()});
    }
}

void BrokerChat::sendText(const QString &roomId, const QString &sender, const QString &rtf)
{
    text(sender, roomId, rtf);
}

// An unknown room still gets an answer, with no records.
void BrokerChat::history(const QString &roomId)
{
    const auto it = rooms_.constFind(roomId);
    QList<QStringList> records;
    if (it != rooms_.constEnd())
        for (const Message &m : it->messages)
            records.append({m.id, m.sender, m.rtf, m.time, m.displayName});
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("616")},
                      {WireTag::RoomId, roomId},
                      {WireTag::ChatText, recordsText(records)}});
}

void BrokerChat::recentConversations(const QString &user)
{
    QList<QStringList> records;
    // Only rooms of the user with at least one message count. The other party is the last member
    // who is not the user, or broker when the user is alone, as in a notice room.
    for (const Room &r : rooms_) {
        if (!r.users.contains(user) || r.messages.isEmpty())
            continue;
        const Message &last = r.messages.last();
        QString other = kBroker;
        for (const QString &u : r.users)
            if (u != user)
                other = u;
        // The last field holds the notice's title or, for a conversation, the other party's
        // display name.
        records.append({last.sender, RKReader::ConvertRTFtoString(last.rtf), r.users.join(u';'), last.time, r.id, r.name,
                        QString(), r.noticeTitle, r.noticeTitle.isEmpty() ? displayNameOf(other) : r.noticeTitle});
    }
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("627")}, {WireTag::ChatText, recordsText(records)}});
}

// take empties the user's queue, so asking again is answered with no records.
void BrokerChat::offlineMessages(const QString &user)
{
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("614")},
                      {WireTag::ChatText, recordsText(offline_.take(user))}});
}

// Unknown queues are ignored; a known one's new state goes to every logged-in connection as 680.
void BrokerChat::setQueueAvailable(const QString &queueId, bool available)
{
    auto it = queues_.find(queueId);
    if (it == queues_.end())
        return;
    it->available = available;
    for (auto peer = online_.cbegin(); peer != online_.cend(); ++peer)
        tcp_->sendSealedTo(peer.value(), {{WireTag::MessageType, QStringLiteral("680")},
                                          {WireTag::QueueId, queueId},
                                          {WireTag::QueueState, available ? QStringLiteral("1") : QStringLiteral("0")}});
}

// This always opens a new room, marked with the queue so that roomOf never reuses it. The room is
// created even when the user is offline and hears nothing.
void BrokerChat::acceptQueueRequest(const QString &queueId, const QString &userName, const QString &dealer)
{
    if (!queues_.contains(queueId))
        return;
    Room &room = newRoom({userName, dealer});
    room.queueId = queueId;
    toUser(userName, {{WireTag::MessageType, QStringLiteral("601")},
                      {WireTag::RoomId, room.id},
                      {WireTag::RoomName, room.name},
                      {WireTag::RoomUsers, userName + u';' + dealer},
                      {WireTag::ChatSender, dealer},
                      {WireTag::QueueId, queueId},
                      {WireTag::RoomUserDisplayNames, dealer + Us + displayNameOf(dealer)}});
    toUser(userName, {{WireTag::MessageType, QStringLiteral("679")},
                      {WireTag::QueueId, queueId},
                      {WireTag::QueueState, QStringLiteral("2")}});
}

// The room holds only the user, and the sender is broker, shown as Broker.
QString BrokerChat::postNotice(const QString &userName, const QString &title, const QString &rtf, const QString &roomId)
{
    Room &room = newRoom({userName}, roomId);
    room.noticeTitle = title;
    const Message message{QStringLiteral("M%1").arg(nextMessage_++), kBroker, rtf, now(), QStringLiteral("Broker")};
    room.messages.append(message);
    // When the user is offline, the notice waits as a record carrying the title in its eighth
    // field, and neither 601 nor 603 is sent.
    if (!online_.contains(userName)) {
        offline_[userName].append({kBroker, RKReader::ConvertRTFtoString(rtf), userName, message.time, room.id, room.name,
                                   QString(), title});
        return room.id;
    }
    // When the user is logged in, he first gets the room with its subject (601), then the text
    // (603).
    toUser(userName, {{WireTag::MessageType, QStringLiteral("601")},
                      {WireTag::RoomId, room.id},
                      {WireTag::RoomName, room.name},
                      {WireTag::ChatSender, kBroker},
                      {WireTag::NoticeSubject, title}});
    toUser(userName, {{WireTag::MessageType, QStringLiteral("603")},
                      {WireTag::RoomId, room.id},
                      {WireTag::RoomName, room.name},
                      {WireTag::ChatSender, kBroker},
                      {WireTag::ChatMessageId, message.id},
                      {WireTag::MessageTime, message.time},
                      {WireTag::ChatText, rtf}});
    return room.id;
}
