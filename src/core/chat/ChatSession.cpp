#include "chat/ChatSession.h"

#include "protocol/ChatRequests.h"
#include "protocol/MessageBase.h"
#include "protocol/TagField.h"
#include "protocol/ChatWireTags.h"
#include "session/InboundRoutes.h"
#include "session/BusinessBase.h"
#include "session/SessionLog.h"
#include "support/AppIdentity.h"
#include "support/CommonAlert.h"
#include "support/Formatter.h"
#include "support/ChatLanguageIds.h"
#include "support/LanguageIds.h"
#include "support/ChatNotificationNames.h"
#include "support/LanguageString.h"
#include "support/LenientText.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/MessageConstants.h"
#include "support/NotificationCenter.h"
#include "support/Presenter.h"
#include "support/RateLimitedLog.h"
#include "support/RKReader.h"
#include "support/RKWriter.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QVarLengthArray>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Refusals a server can cause once per message.
RateLimitedLog g_roomLog;
RateLimitedLog g_textLog;
RateLimitedLog g_cutLog;
RateLimitedLog g_contactLog;

QString text(const char *id)
{
    return LanguageString::stringForKey(QLatin1String(id));
}

// The records of a list value, empty ones dropped, each split into its fields. The fields view
// the value, so that a reader copies only what it keeps.
QList<QList<QStringView>> recordsOf(QStringView value)
{
    QList<QList<QStringView>> records;
    for (QStringView record : value.split(QChar(MessageInnerTagSeperatorthr), Qt::SkipEmptyParts))
        records.append(record.split(QChar(MessageInnerTagSeperatortw)));
    return records;
}

// What the chat keeps of a text the server sends (ChatStore's limits); a cut is warned about.
QString kept(QStringView value, qsizetype length, const char *what)
{
    if (value.size() > length)
        g_cutLog.warning(lcSession(), QStringLiteral("a chat %1 of %2 characters is kept to its first %3")
                                          .arg(QLatin1String(what))
                                          .arg(value.size())
                                          .arg(length));
    return ChatStore::cut(value, length);
}

QString keptName(QStringView value)
{
    return kept(value, ChatStore::kMaxNameLength, "name, id or time");
}

QString keptLatestText(QStringView value)
{
    return kept(value, ChatStore::kMaxLatestTextLength, "latest text");
}

// A room's latest text from a text received in it. The whole text is the message's; the latest
// text only shows on one row, so a long one is cut without a warning, and a short one shared.
QString latestTextOf(const QString &plain)
{
    return plain.size() > ChatStore::kMaxLatestTextLength ? ChatStore::cut(plain, ChatStore::kMaxLatestTextLength) : plain;
}

QString keptUsers(QStringView value)
{
    QString users = ChatStore::keptUsers(value);
    if (users.size() < value.size())
        g_cutLog.warning(lcSession(), QStringLiteral("a chat room's users, %1 characters, are kept to %2")
                                          .arg(value.size())
                                          .arg(users.size()));
    return users;
}

// The first `count` fields of a record, fewer when it has fewer; the rest of it is not split.
QVarLengthArray<QStringView, 8> fieldsOf(QStringView record, qsizetype count)
{
    QVarLengthArray<QStringView, 8> fields;
    for (QStringView field : record.tokenize(QChar(MessageInnerTagSeperatortw))) {
        if (fields.size() == count)
            break;
        fields.append(field);
    }
    return fields;
}

// What the chat takes of one contact list: its groups by id, and its users whose names the store
// does not hold yet, their texts cut as names are. Of each section's records the first
// ChatStore::kMaxContacts of the list are read, the users while the store and the list hold fewer
// than ChatStore::kMaxContacts, and all while what the store's contacts keep and the list's new
// groups and users fit in ChatStore::kMaxContactBytes. The first record refused ends the reading
// of its section: it and the records after it are counted, not read.
class ContactListReader {
public:
    explicit ContactListReader(const ChatStore &store) : store_(store), bytes_(store.keptUserBytes()) {}

    void readGroups(QStringView value);
    // Each new user is listed in his group when the group was read before him.
    void readUsers(QStringView value);

    ChatStore::GroupMap groups;
    QList<ChatUserPtr> newUsers;
    int64_t refused = 0;

private:
    bool fits(qsizetype bytes) const { return bytes_ + bytes <= ChatStore::kMaxContactBytes; }
    ChatUserPtr held(const QString &userName) const
    {
        const ChatUserPtr user = store_.user(userName);
        return user ? user : newByName_.value(userName);
    }

    const ChatStore &store_;
    QHash<QString, ChatUserPtr> newByName_;
    qsizetype groupRecords_ = 0;
    qsizetype userRecords_ = 0;
    qsizetype bytes_;
};

void ContactListReader::readGroups(QStringView value)
{
    qsizetype index = -1;
    bool full = false;
    for (QStringView record : value.tokenize(QChar(MessageInnerTagSeperatorthr), Qt::SkipEmptyParts)) {
        ++index;
        full = full || groupRecords_ == ChatStore::kMaxContacts;
        if (full) {
            ++refused;
            continue;
        }
        ++groupRecords_;
        const auto r = fieldsOf(record, 3);
        if (r.size() < 3) {
            // The first record may be a heading of fewer fields; a later one ends the list.
            if (index == 0)
                continue;
            qCWarning(lcSession).noquote() << "FillChatGroupsAndUsers-GroupDetail"
                                           << QStringLiteral("group record %1 has %2 fields").arg(index).arg(r.size());
            return;
        }
        auto group = std::make_shared<ChatGroup>();
        group->GroupID = keptName(r.at(0));
        group->GroupName = keptName(r.at(1));
        group->ParentID = keptName(r.at(2));
        // A group replaced by a later record of its id may be held by a user read between them:
        // it stays counted.
        const qsizetype bytes = ChatStore::keptBytesOf(*group);
        if (!fits(bytes)) {
            full = true;
            ++refused;
            continue;
        }
        bytes_ += bytes;
        groups.insert(group->GroupID, group);
    }
}

void ContactListReader::readUsers(QStringView value)
{
    qsizetype index = -1;
    bool full = false;
    for (QStringView record : value.tokenize(QChar(MessageInnerTagSeperatorthr), Qt::SkipEmptyParts)) {
        ++index;
        full = full || userRecords_ == ChatStore::kMaxContacts;
        if (full) {
            ++refused;
            continue;
        }
        ++userRecords_;
        const auto r = fieldsOf(record, 8);
        if (r.size() < 8) {
            qCWarning(lcSession).noquote() << "FillChatGroupsAndUsers-UserDetail"
                                           << QStringLiteral("user record %1 has %2 fields").arg(index).arg(r.size());
            return;
        }
        const QString userName = keptName(r.at(1));
        const QString groupId = keptName(r.at(4));
        const ChatGroupPtr group = groups.value(groupId);
        // A user held stays as he is, listed in the group this record names.
        if (const ChatUserPtr user = held(userName)) {
            if (group)
                group->GroupUsers.insert(userName, user);
            continue;
        }
        auto user = std::make_shared<ChatUser>();
        user->UserID = keptName(r.at(0));
        user->UserName = userName;
        user->setStatus(keptName(r.at(2)));
        user->DisplayName = keptName(r.at(7));
        user->GroupId = groupId;
        user->IsUserInMyContactList = r.at(5) == QLatin1String("1");
        const qsizetype bytes = ChatStore::keptBytesOf(*user);
        if (store_.users().size() + newUsers.size() >= ChatStore::kMaxContacts || !fits(bytes)) {
            full = true;
            ++refused;
            continue;
        }
        if (group) {
            user->Group = group;
            group->GroupUsers.insert(userName, user);
        }
        bytes_ += bytes;
        newByName_.insert(userName, user);
        newUsers.append(user);
    }
}

// The queues of the contact list; records without a positive id are passed over.
void readChatQueues(QStringView value, ChatStore &store)
{
    for (const QList<QStringView> &r : recordsOf(value)) {
        if (r.size() <= 2 || LenientText::longLongValue(r.at(0)) <= 0)
            continue;
        auto queue = std::make_shared<ChatQueue>();
        queue->QueueId = r.at(0).toString();
        queue->QueueName = r.at(1).toString();
        queue->isAgent = LenientText::boolValue(r.at(2));
        if (r.size() > 3)
            queue->isAvailable = LenientText::boolValue(r.at(3));
        store.insertQueue(queue);
    }
}

// The plain text of a received text, of which only the chat's bounded length is read.
QString plainText(QStringView rtf)
{
    if (rtf.size() > ChatSession::kMaxTextLength)
        g_textLog.warning(lcSession(), QStringLiteral("a chat text of %1 characters is read to its first %2")
                                           .arg(rtf.size())
                                           .arg(ChatSession::kMaxTextLength));
    return RKReader::ConvertLeadingRTFtoString(rtf, ChatSession::kMaxTextLength);
}

// The name and the id room details leave a room with, applied in order over what it has.
std::pair<QString, QString> nameAndIdAfter(const ChatRoom &room, const QStringList &fields)
{
    QString name = room.RoomName;
    QString id = room.RoomId;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (f.hasValue && f.tag == WireTag::RoomName)
            name = keptName(f.value);
        else if (f.hasValue && f.tag == WireTag::RoomId)
            id = keptName(f.value);
    }
    return {name, id};
}

void post(const char *name, std::any object = {}, const QVariantMap &userInfo = {})
{
    NotificationCenter::defaultCenter().postNotification(QLatin1String(name), std::move(object), userInfo);
}

// A banner and the desktop's notification of the same. One that tells what someone wrote has
// `lockedText` to say instead while the terminal is locked, as the desktop's notification does;
// one without it names no one and quotes nothing, and stays whole.
void showBanner(const QString &subtitle, const QString &message, double seconds, const QString &lockedText)
{
    BannerSpec banner;
    banner.title = AppIdentity::bundleName();
    banner.subtitle = BannerSpec::cut(subtitle);
    banner.text = BannerSpec::cut(message);
    banner.dismissAfterSeconds = seconds;
    banner.lockedText = lockedText;
    banner.showsWholeWhenLocked = lockedText.isEmpty();
    Presenter::current().showBanner(banner);
    if (banner.showsWholeWhenLocked)
        CommonAlert::showLocalNotificationWithTitle(banner.subtitle, banner.text, banner.subtitle, banner.text);
    else
        CommonAlert::showLocalNotificationWithTitle(banner.subtitle, banner.text, banner.title, lockedText);
}

// One new message has a text of its own, not "1 new messages".
QString newMessagesText(int64_t count)
{
    if (count == 1)
        return text(LanguageIds::k20235);
    return Formatter::fillPlaceholders(text(LanguageIds::k20234), {QString::number(count)});
}

} // namespace

ChatSession::ChatSession(BusinessBase &session, QObject *parent)
    : QObject(parent),
      session_(session),
      bannerGate_(std::chrono::milliseconds(qint64(kNewChatBannerSeconds * 1000)), &showGatedBanner, &newMessagesText)
{
    using M = const InboundMessage &;
    // A chat made again for the same session (a benchmark's) takes the claims over; the
    // earlier one's handlers must not outlive it.
    const QPointer<ChatSession> self(this);
    auto claim = [this, self](WireMessage type, void (*handle)(ChatSession &, M)) {
        session_.setInboundHandler(type, [self, handle](M m) {
            if (self)
                handle(*self, m);
        });
    };
    claim(WireMessage::NewRoomCreation, [](ChatSession &c, M m) { c.FillChatRoomDetails(m.fields, m.value(WireTag::RoomUsers)); });
    claim(WireMessage::NewRoomCreationResponse, [](ChatSession &c, M m) { c.FillChatRoomDetails(m.fields, m.value(WireTag::RoomUsers)); });
    claim(WireMessage::NewChatMessage, [](ChatSession &c, M m) { c.FillChatMessages(m.fields, m.value(WireTag::RoomName)); });
    claim(WireMessage::GetOfflineMessageResponse, [](ChatSession &c, M m) { c.FillOfflineMessages(m.fields); });
    claim(WireMessage::GetRoomMessageResponse, [](ChatSession &c, M m) { c.FillRoomMessage(m.fields); });
    claim(WireMessage::GetContactListInfoResponse, [](ChatSession &c, M m) { c.FillChatGroupsAndUsers(m.fields); });
    claim(WireMessage::ChatStatusChange, [](ChatSession &c, M m) { c.UpdateChatUserStatus(m.value(WireTag::ChatUserName), m.fields); });
    claim(WireMessage::GetRecentConversationResponse, [](ChatSession &c, M m) { c.FillRecentConversation(m.fields); });
    claim(WireMessage::ChatResponseFromQueue, [](ChatSession &c, M m) { c.UpdateChatResponseFromQueue(m.fields, m.value(WireTag::QueueId)); });
    claim(WireMessage::ChatQueueStatus, [](ChatSession &c, M m) { c.UpdateChatQueueStatus(m.fields, m.value(WireTag::QueueId)); });
    session_.addLoginAcceptedRequests([self] {
        if (!self)
            return;
        self->requestContactlist();
        self->requestRecentConversation();
        self->requestOfflineMessages();
    });
}

ChatSession::~ChatSession() = default;

ChatSession &ChatSession::of(BusinessBase &session)
{
    if (ChatSession *chat = session.part<ChatSession>())
        return *chat;
    auto made = std::make_unique<ChatSession>(session);
    ChatSession &chat = *made;
    session.addPart(std::move(made));
    return chat;
}

QString ChatSession::userName() const
{
    return session_.loginSettings() ? session_.loginSettings()->userName : QString();
}

// ---- Requests ------------------------------------------------------------------------------------

void ChatSession::requestContactlist()
{
    ChatRequests::contactList(*session_.requestBuilder(), session_.requestHeader());
}

void ChatSession::requestRecentConversation()
{
    ChatRequests::recentConversation(*session_.requestBuilder(), session_.requestHeader());
}

void ChatSession::requestOfflineMessages()
{
    ChatRequests::offlineMessages(*session_.requestBuilder(), session_.requestHeader());
}

bool ChatSession::requestRoomMessage(const QString &roomKey)
{
    const ChatRoomPtr room = store_.room(roomKey);
    if (!room || room->RoomId.isEmpty() || room->RoomName.isEmpty())
        return false;
    ChatRequests::roomMessages(*session_.requestBuilder(), session_.requestHeader(), room->RoomName, room->RoomId);
    return true;
}

bool ChatSession::requestChatMessageAcknowledgement(const ChatRoom &room)
{
    if (room.RoomName.isEmpty() || room.MessageId.isEmpty())
        return false;
    ChatRequests::acknowledgement(*session_.requestBuilder(), session_.requestHeader(), room.RoomName, room.MessageId);
    return true;
}

// ---- Conversations -------------------------------------------------------------------------------

void ChatSession::CreateRoomforChat(const QString &key)
{
    if (key.isEmpty() || store_.room(key))
        return;
    store_.putRoom(key, std::make_shared<ChatRoom>());
}

bool ChatSession::SendChat(const QString &key, const QString &typed)
{
    if (typed.isEmpty())
        return false;
    const QString rtf = RKWriter::ConvertStringtoRTF(typed);
    const ChatRoomPtr room = store_.room(key);
    if (room && room->isChatRoomCreated)
        return SendNewChatMessageToServer(rtf, room->RoomId, room->RoomName);
    // Kept only for a room asked for: the confirmation is what sends it.
    if (!SendRoomRequest(key) || !room)
        return false;
    // A second text typed before the confirmation replaces the first.
    room->pendingOutgoing = rtf;
    room->SenderName = userName();
    store_.roomUpdated(key);
    return true;
}

bool ChatSession::SendRoomRequest(const QString &key)
{
    if (key.isEmpty())
        return false;
    const uint64_t refusedBefore = session_.refusedTradingSends();
    ChatRequests::roomCreation(*session_.requestBuilder(), session_.requestHeader(), session_.nextRequestId(), key);
    return session_.refusedTradingSends() == refusedBefore;
}

bool ChatSession::SendNewChatMessageToServer(const QString &rtf, const QString &roomId, const QString &roomName)
{
    if (rtf.isEmpty() || roomId.isEmpty() || roomName.isEmpty())
        return false;
    const uint64_t refusedBefore = session_.refusedTradingSends();
    ChatRequests::chatMessage(*session_.requestBuilder(), session_.requestHeader(), roomId, roomName, rtf);
    // The connection could not take it (gone, or too much not yet written): nothing went.
    return session_.refusedTradingSends() == refusedBefore;
}

bool ChatSession::SendChatQueueRequest(const QString &queueId, const QString &typed)
{
    const ChatQueuePtr queue = store_.queue(queueId);
    const AccountStore &accounts = session_.accountStore();
    if (!queue || accounts.isEmpty() || typed.isEmpty())
        return false;
    const uint64_t refusedBefore = session_.refusedTradingSends();
    ChatRequests::queueRequest(*session_.requestBuilder(), session_.requestHeader(), queue->QueueId,
                               accounts.map().firstKey(), RKWriter::ConvertStringtoRTF(typed), session_.nextRequestId());
    return session_.refusedTradingSends() == refusedBefore;
}

void ChatSession::sendParkedText(const QString &key, ChatRoom &room)
{
    if (room.pendingOutgoing.isEmpty())
        return;
    // Sent once: the text leaves the room before it goes, so a later confirmation of the same
    // room finds nothing to send.
    const QString rtf = std::exchange(room.pendingOutgoing, QString());
    SendNewChatMessageToServer(rtf, room.RoomId, room.RoomName);
    store_.roomUpdated(key);
}

// The room keys that pass the filter, in descending order as texts by the localized comparison
// (not as numbers: "95" before "7" before "120").
QStringList ChatSession::roomKeysDescending(const std::function<bool(const ChatRoom &)> &keep) const
{
    QStringList keys = store_.rooms().keys();
    QCollator collator;
    collator.setNumericMode(false);
    std::stable_sort(keys.begin(), keys.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) > 0; });
    QStringList shown;
    for (const QString &key : keys) {
        const ChatRoomPtr room = store_.room(key);
        if (room && keep(*room))
            shown.append(key);
    }
    return shown;
}

QStringList ChatSession::recentChatKeys() const
{
    return roomKeysDescending([](const ChatRoom &room) { return !room.isMessageNotices && !room.isChatRoomCreated; });
}

QStringList ChatSession::messageNoticeKeys() const
{
    return roomKeysDescending([](const ChatRoom &room) { return room.isMessageNotices; });
}

QList<ChatRoomPtr> ChatSession::getrecentChatCollection() const
{
    QList<ChatRoomPtr> rooms;
    for (const QString &key : recentChatKeys())
        rooms.append(store_.room(key));
    return rooms;
}

// ---- Inbound: contacts and queues ------------------------------------------------------------------

void ChatSession::FillChatGroupsAndUsers(const QStringList &fields)
{
    ContactListReader list(store_);
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (!f.hasValue)
            continue;
        if (f.tag == WireTag::ChatGroups)
            list.readGroups(f.value);
        else if (f.tag == WireTag::ChatUsers)
            list.readUsers(f.value);
        else if (f.tag == WireTag::ChatQueues)
            readChatQueues(f.value, store_);
    }
    if (list.refused > 0) {
        refusedContacts_ += uint64_t(list.refused);
        g_contactLog.warning(lcSession(), QStringLiteral("a chat contact list: refused %1 user and group records (%2 so far): "
                                                         "the chat holds %3 users at most, reads %3 records of each "
                                                         "section and keeps %4 bytes of contacts")
                                              .arg(list.refused)
                                              .arg(refusedContacts_)
                                              .arg(ChatStore::kMaxContacts)
                                              .arg(ChatStore::kMaxContactBytes));
    }
    store_.fileContacts(list.newUsers, std::move(list.groups));
}

void ChatSession::UpdateChatUserStatus(const QString &name, const QStringList &fields)
{
    // Contacts are filed under their names cut.
    const QString userName = keptName(name);
    const ChatUserPtr user = store_.user(userName);
    if (!user)
        return;
    QString status = user->Status;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (f.hasValue && f.tag == WireTag::ChatUserStatus)
            status = keptName(f.value);
    }
    store_.setUserStatus(userName, status);
}

void ChatSession::UpdateChatQueueStatus(const QStringList &fields, const QString &queueId)
{
    if (const ChatQueuePtr queue = store_.queue(queueId)) {
        for (const QString &field : fields) {
            const TagField f = TagField::read(field);
            if (f.hasValue && f.tag == WireTag::QueueState)
                queue->isAvailable = LenientText::boolValue(f.value);
        }
        store_.queueUpdated(queueId);
    }
}

void ChatSession::UpdateChatResponseFromQueue(const QStringList &fields, const QString &queueId)
{
    if (const ChatQueuePtr queue = store_.queue(queueId)) {
        for (const QString &field : fields) {
            const TagField f = TagField::read(field);
            if (!f.hasValue || f.tag != WireTag::QueueState)
                continue;
            const int64_t v = LenientText::longLongValue(f.value);
            queue->chartRequestStatus = v >= 0 && v <= 2 ? int32_t(v) : int32_t(ChatQueue::OtherAnswer);
        }
        store_.queueUpdated(queueId);
    }
}

// ---- Inbound: rooms and messages ---------------------------------------------------------------------

void ChatSession::FillChatRoomDetails(const QStringList &fields, const QString &roomKey)
{
    const ChatRoomPtr held = roomKey.isNull() ? nullptr : store_.room(roomKey);
    if (held) {
        // Checked before any field is applied: refused details leave the room as it was.
        const auto [name, id] = nameAndIdAfter(*held, fields);
        if (name != held->RoomName && !mayRename(roomKey, name, id)) {
            g_roomLog.warning(lcSession(), QStringLiteral("FillChatRoomDetails: the details would give a held room the name of "
                                                          "another; they are refused"));
            return;
        }
    }
    const ChatRoomPtr room = held ? held : std::make_shared<ChatRoom>();
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (!f.hasValue)
            continue;
        const QStringView value = f.value;
        switch (f.tag) {
        case WireTag::RequestId:
            room->RequestId = keptName(value);
            break;
        case WireTag::RoomId:
            room->RoomId = keptName(value);
            break;
        case WireTag::RoomName:
            room->RoomName = keptName(value);
            break;
        case WireTag::RoomUsers:
            room->RoomUsers = keptUsers(value);
            break;
        case WireTag::ChatSender:
            room->SenderName = keptName(value);
            break;
        case WireTag::AddUserToRoomMode:
            room->AddUserToRoomMode = LenientText::intValue(value);
            break;
        default:
            if (!held)
                readNewRoomField(*room, f.tag, value);
            break;
        }
    }
    room->isChatRoomCreated = true;

    if (held) {
        store_.roomUpdated(roomKey);
        sendParkedText(roomKey, *room);
        return;
    }
    const QString key = room->isRoomCreationfromQueue ? room->QueueId
        : room->isMessageNotices                      ? room->RoomId
                                                      : room->SenderName;
    if (key.isEmpty()) {
        qCWarning(lcSession).noquote() << "FillChatRoomDetails: room details without the key of a new room";
        return;
    }
    // A text to a name goes to every room of that name: a second room of a held name would
    // keep each of its texts twice, and a server could make as many as the rooms allow.
    if (!room->RoomName.isEmpty() && nameHeldElsewhere(room->RoomName, key)) {
        g_roomLog.warning(lcSession(), QStringLiteral("FillChatRoomDetails: a room of the same name is held; the details are refused"));
        return;
    }
    store_.putRoom(key, room);
}

bool ChatSession::nameHeldElsewhere(const QString &roomName, const QString &key) const
{
    const QStringList holders = store_.roomKeysNamed(roomName);
    return std::any_of(holders.cbegin(), holders.cend(), [&key](const QString &holder) { return holder != key; });
}

bool ChatSession::mayRename(const QString &key, const QString &roomName, const QString &roomId) const
{
    // A room without a name is matched by no name check, as a new room's.
    if (roomName.isEmpty())
        return true;
    QStringList others = store_.roomKeysNamed(roomName);
    others.removeAll(key);
    if (others.isEmpty())
        return true;
    // Two keys of one server room may share its name, no more: every text to the name is kept
    // once per room of the name.
    const ChatRoomPtr other = others.size() == 1 ? store_.room(others.first()) : nullptr;
    return other && !roomId.isEmpty() && other->RoomId == roomId && (others.first() == roomId || key == roomId);
}

// What only the details of a room new to the store set: its notice, the queue it was made from,
// its partner's display name.
void ChatSession::readNewRoomField(ChatRoom &room, int32_t tag, QStringView value)
{
    switch (tag) {
    case WireTag::NoticeSubject:
        room.MessageTitle = keptName(value);
        room.isMessageNotices = true;
        room.isanUnreadMessage = true;
        break;
    case WireTag::QueueId: {
        room.QueueId = keptName(value);
        room.isRoomCreationfromQueue = true;
        const QStringList users = room.RoomUsers.split(u';');
        const ChatQueuePtr queue = store_.queue(room.QueueId);
        if (queue && users.size() > 1) {
            queue->roomUserName = users.at(1);
            store_.queueUpdated(room.QueueId);
        }
        break;
    }
    case WireTag::RoomUserDisplayNames: {
        // Field 1 of the first record; left() of a missing separator's -1 is the whole text.
        const QStringView first = value.left(value.indexOf(u';'));
        const qsizetype from = first.indexOf(QChar(MessageInnerTagSeperatortw));
        if (from >= 0) {
            const QStringView rest = first.sliced(from + 1);
            room.RoomUserDisplayName = keptName(rest.left(rest.indexOf(QChar(MessageInnerTagSeperatortw))));
        }
        break;
    }
    default:
        break;
    }
}

void ChatSession::FillChatMessages(const QStringList &fields, const QString &sentRoomName)
{
    if (store_.rooms().isEmpty())
        return;
    // Rooms keep their names cut, so the name is cut as they were to find them.
    const QString roomName = keptName(sentRoomName);
    QString sender;
    QString plain;
    QString displayName;
    bool isNotice = false;
    QString noticeTitle;
    QString noticeKey;
    // A recent conversation refuses a second room of a name, so few rooms share one; the text is
    // converted once, before any of them keeps it. The rooms are collected first: appending
    // announces the change, and a window that reads the store then must find the walk finished.
    QStringList texts;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (f.hasValue && f.tag == WireTag::ChatText)
            texts.append(plainText(f.value));
    }
    for (const QString &key : store_.roomKeysNamed(roomName)) {
        const ChatRoomPtr room = store_.room(key);
        if (!room)
            continue;
        qsizetype nextText = 0;
        for (const QString &field : fields) {
            const TagField f = TagField::read(field);
            if (!f.hasValue)
                continue;
            switch (f.tag) {
            case WireTag::ChatText: {
                plain = texts.value(nextText++);
                if (displayName.isNull())
                    displayName = room->RoomUserDisplayName;
                ChatMessage message{plain, room->SenderName, displayName, room->chatTime};
                room->Message = latestTextOf(plain);
                store_.appendMessage(key, message);
                break;
            }
            case WireTag::MessageTime:
                room->chatTime = keptName(f.value);
                break;
            case WireTag::RoomId:
                room->RoomId = keptName(f.value);
                break;
            case WireTag::RoomName:
                room->RoomName = keptName(f.value);
                break;
            case WireTag::ChatSender:
                room->SenderName = sender = keptName(f.value);
                break;
            case WireTag::ChatMessageId:
                room->MessageId = keptName(f.value);
                break;
            case WireTag::SenderDisplayName:
                displayName = keptName(f.value);
                break;
            default:
                if (room->isMessageNotices) {
                    isNotice = true;
                    noticeTitle = room->MessageTitle;
                    noticeKey = key;
                }
                break;
            }
        }
        store_.roomUpdated(key);
    }

    BusinessBase *s = &session_;
    if (isNotice) {
        MainThread::post(this, [this, noticeKey, noticeTitle] { NewMessageNotification(noticeKey, noticeTitle); });
        MainThread::post(s, [s] { UpdateChatNotification(NotificationNames::NoticeMessageNotification, s); });
        return;
    }
    const QStringList message{sender, plain, displayName, roomName};
    MainThread::post(s, [this, message] { NewChatMessageNotification(message); });
}

namespace {

// A room of the recent-conversation list from its record (sender, last text, users, time, room
// id, room name, -, notice title, partner's display name); null without a room id.
ChatRoomPtr recentRoom(const QList<QStringView> &r)
{
    if (r.size() < 5) {
        qCWarning(lcSession).noquote() << "FillRecentConversation: a record without a room id";
        return nullptr;
    }
    auto room = std::make_shared<ChatRoom>();
    room->SenderName = keptName(r.at(0));
    room->Message = keptLatestText(r.at(1));
    room->RoomUsers = keptUsers(r.at(2));
    room->chatTime = keptName(r.at(3));
    room->RoomId = keptName(r.at(4));
    room->RoomName = keptName(r.value(5));
    if (!r.value(7).isEmpty()) {
        room->MessageTitle = keptName(r.at(7));
        room->isMessageNotices = true;
    }
    if (r.size() > 8)
        room->RoomUserDisplayName = keptName(r.at(8));
    return room->RoomId.isEmpty() ? nullptr : room;
}

} // namespace

void ChatSession::FillRecentConversation(const QStringList &fields)
{
    // Which key holds each room name, so that a second room of a name is refused.
    QHash<QString, QString> keyOfName;
    for (auto it = store_.rooms().cbegin(); it != store_.rooms().cend(); ++it)
        if (it.value() && !it.value()->RoomName.isEmpty())
            keyOfName.insert(it.value()->RoomName, it.key());
    int refused = 0;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (!f.hasValue || f.tag != WireTag::ChatText)
            continue;
        for (const QList<QStringView> &r : recordsOf(f.value)) {
            const ChatRoomPtr room = recentRoom(r);
            if (!room)
                continue;
            const QString holder = room->RoomName.isEmpty() ? QString() : keyOfName.value(room->RoomName);
            if ((!holder.isNull() && holder != room->RoomId) || !store_.putRoom(room->RoomId, room)) {
                ++refused;
                continue;
            }
            if (!room->RoomName.isEmpty())
                keyOfName.insert(room->RoomName, room->RoomId);
        }
    }
    if (refused > 0)
        qCWarning(lcSession).noquote() << "FillRecentConversation:" << refused
                                       << "rooms refused: a room of the same name is held, or the most rooms are";
}

void ChatSession::FillOfflineMessages(const QStringList &fields)
{
    int count = 0;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (!f.hasValue || f.tag != WireTag::ChatText)
            continue;
        for (const QList<QStringView> &r : recordsOf(f.value)) {
            if (r.size() <= 7 || r.at(7).isEmpty())
                continue;
            const QString roomId = keptName(r.at(4));
            if (const ChatRoomPtr room = store_.room(roomId)) {
                room->isanUnreadMessage = true;
                store_.roomUpdated(roomId);
                ++count;
            }
        }
    }
    if (count > 0)
        MainThread::post(this, [this, count] { NewMessagesNotification(count); });
}

void ChatSession::FillRoomMessage(const QStringList &fields)
{
    QString roomId;
    ChatRoomPtr room;
    for (const QString &field : fields) {
        const TagField f = TagField::read(field);
        if (!f.hasValue)
            continue;
        if (f.tag == WireTag::RoomId) {
            roomId = keptName(f.value);
            continue;
        }
        if (f.tag != WireTag::ChatText)
            continue;
        room = roomId.isNull() ? nullptr : store_.room(roomId);
        if (!room)
            continue;
        for (const QList<QStringView> &r : recordsOf(f.value)) {
            if (r.size() < 4)
                continue;
            if (room->isMessageNotices)
                room->MessageId = keptName(r.at(0));
            ChatMessage message{plainText(r.at(2)), keptName(r.at(1)), r.size() > 4 ? keptName(r.at(4)) : QString(),
                                keptName(r.at(3))};
            store_.appendMessage(roomId, message);
        }
        store_.roomUpdated(roomId);
    }
    if (room && room->isMessageNotices) {
        requestChatMessageAcknowledgement(*room);
        MainThread::post(&session_, [roomId] { NoticeMessageReceivedNotification(roomId); });
        return;
    }
    const QString shown = room ? room->RoomId : QString();
    MainThread::post(&session_, [shown] { RecentConversationMessageReceivedNotification(shown); });
}

// ---- Notifications and banners --------------------------------------------------------------------

void ChatSession::UpdateChatNotification(const char *name, BusinessBase *session)
{
    post(name, session);
}

void ChatSession::NoticeMessageReceivedNotification(const QString &roomId)
{
    post(NotificationNames::NoticeMessageReceivedNotification, roomId);
}

void ChatSession::RecentConversationMessageReceivedNotification(const QString &roomId)
{
    post(NotificationNames::RecentConversationReceivedNotification, roomId);
}

void ChatSession::NewChatMessageNotification(const QStringList &message)
{
    if (message.isEmpty())
        return;
    const QString sender = message.value(0);
    if (sender.isEmpty() || sender == userName() || sender == chatUserName)
        return;
    bannerGate_.textReceived(ChatBannerGate::Kind::ChatText, message.value(3), message.value(2), message.value(1));
}

void ChatSession::TriggerNewChatNotification(const QString &displayName, const QString &message)
{
    const QString title = text(LanguageIds::k20240);
    showBanner(title + QStringLiteral(" : ") + displayName, message, kNewChatBannerSeconds, title);
}

void ChatSession::NewMessageNotification(const QString &noticeKey, const QString &title)
{
    bannerGate_.textReceived(ChatBannerGate::Kind::Notice, noticeKey, title, text(LanguageIds::k1073));
}

void ChatSession::NewMessagesNotification(int64_t count)
{
    bannerGate_.textReceived(ChatBannerGate::Kind::OfflineCount, QString(), text(LanguageIds::k0099),
                             newMessagesText(count), count);
}

void ChatSession::showGatedBanner(ChatBannerGate::Kind kind, const QString &title, const QString &message)
{
    if (kind == ChatBannerGate::Kind::ChatText) {
        TriggerNewChatNotification(title, message);
        return;
    }
    // A count of offline messages names no one and quotes nothing: it stays whole when locked.
    if (kind == ChatBannerGate::Kind::Notice)
        showBanner(title, message, kNewNoticeBannerSeconds, text(LanguageIds::k1073));
    else
        showBanner(title, message, kOfflineNoticesBannerSeconds, QString());
}
