/*
 * Reaches the chat through ChatSession::of on the current session, looked up anew on each call.
 * Before a login the store accessors give null, the key lists are empty, the sends return false
 * and the other commands do nothing. The constructor turns six chat notifications into signals,
 * and two of them pass on the room id carried in the notification's object. Commands that touch a
 * room first find it by key in the chat store and stop when it is absent.
 */
#include "facade/ChatFacade.h"

#include "facade/FacadeSupport.h"
#include "chat/ChatSession.h"
#include "support/LoginInputdata.h"
#include "support/ChatNotificationNames.h"

using namespace NotificationNames;
using facade::session;

namespace {

// The pointer form of std::any_cast gives null unless the object holds exactly a QString, so any
// other type or an empty object yields an empty id.
QString roomIdOf(const Notification &n)
{
    const QString *id = std::any_cast<QString>(&n.object);
    return id ? *id : QString();
}

// Null when there is no session.
ChatSession *chat()
{
    BusinessBase *s = session();
    return s ? &ChatSession::of(*s) : nullptr;
}

} // namespace

ChatFacade::ChatFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, UpdateChatMessageNotification, [this](const Notification &) { emit chatMessageUpdate(); });
    facade::bridge(this, NoticeMessageNotification, [this](const Notification &) { emit noticeMessage(); });
    facade::bridge(this, UserStatusNotification, [this](const Notification &) { emit userStatus(); });
    facade::bridge(this, ChatQueueStatusUpdate, [this](const Notification &) { emit chatQueueStatus(); });
    facade::bridge(this, NoticeMessageReceivedNotification,
                   [this](const Notification &n) { emit noticeMessageReceived(roomIdOf(n)); });
    facade::bridge(this, RecentConversationReceivedNotification,
                   [this](const Notification &n) { emit recentConversationReceived(roomIdOf(n)); });
}

const ChatStore *ChatFacade::store() const
{
    const ChatSession *c = chat();
    return c ? &c->store() : nullptr;
}

StoreEvents *ChatFacade::userEvents() const
{
    ChatSession *c = chat();
    return c ? &c->store().userEvents() : nullptr;
}

StoreEvents *ChatFacade::queueEvents() const
{
    ChatSession *c = chat();
    return c ? &c->store().queueEvents() : nullptr;
}

StoreEvents *ChatFacade::roomEvents() const
{
    ChatSession *c = chat();
    return c ? &c->store().roomEvents() : nullptr;
}

QString ChatFacade::userName() const
{
    const BusinessBase *s = session();
    // Both the session and its login settings must exist; otherwise the name is empty.
    return s && s->loginSettings() ? s->loginSettings()->userName : QString();
}

QStringList ChatFacade::recentConversationKeys() const
{
    const ChatSession *c = chat();
    return c ? c->recentChatKeys() : QStringList();
}

QStringList ChatFacade::noticeKeys() const
{
    const ChatSession *c = chat();
    return c ? c->messageNoticeKeys() : QStringList();
}

void ChatFacade::setChatUserName(const QString &userName)
{
    if (ChatSession *c = chat())
        c->chatUserName = userName;
}

QString ChatFacade::chatUserName() const
{
    const ChatSession *c = chat();
    return c ? c->chatUserName : QString();
}

void ChatFacade::createRoomForChat(const QString &key)
{
    if (ChatSession *c = chat())
        c->CreateRoomforChat(key);
}

bool ChatFacade::sendChat(const QString &key, const QString &text)
{
    ChatSession *c = chat();
    return c && c->SendChat(key, text);
}

bool ChatFacade::sendChatQueueRequest(const QString &queueId, const QString &text)
{
    ChatSession *c = chat();
    return c && c->SendChatQueueRequest(queueId, text);
}

void ChatFacade::openRecentConversation(const QString &key)
{
    ChatSession *c = chat();
    if (!c)
        return;
    // An unknown key means nothing is asked for and no signal follows.
    const ChatRoomPtr room = c->store().room(key);
    if (!room)
        return;
    // Held messages are announced at once with the room id, which reaches
    // recentConversationReceived. Otherwise the messages are asked for, and the signal waits for
    // the server's answer.
    if (!room->messages.isEmpty())
        ChatSession::RecentConversationMessageReceivedNotification(room->RoomId);
    else
        c->requestRoomMessage(key);
}

bool ChatFacade::requestRoomMessage(const QString &key)
{
    ChatSession *c = chat();
    return c && c->requestRoomMessage(key);
}

bool ChatFacade::acknowledgeMessage(const QString &key)
{
    ChatSession *c = chat();
    const ChatRoomPtr room = c ? c->store().room(key) : nullptr;
    // The room can be non-null only when c is, so this single test guards both before c is used.
    return room && c->requestChatMessageAcknowledgement(*room);
}

void ChatFacade::markNoticeRead(const QString &key)
{
    ChatSession *c = chat();
    const ChatRoomPtr room = c ? c->store().room(key) : nullptr;
    // A notice that is unknown or already read changes nothing and raises no room event.
    if (!room || !room->isanUnreadMessage)
        return;
    // The flag is set through the pointer the store returned. roomUpdated(key) is what tells the
    // store's room followers, which would otherwise not learn of the change.
    room->isanUnreadMessage = false;
    c->store().roomUpdated(key);
}
