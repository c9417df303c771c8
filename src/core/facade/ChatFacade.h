#pragma once
// The chat for the windows: the chat store they read and follow, the conversation open on
// screen, the commands that ask for rooms, send texts and ask for histories, and the chat
// events of the session.
#include "model/ChatStore.h"

#include <QObject>
#include <QString>
#include <QStringList>

// A conversation's partner: his user name (the key of the conversation with him) and the name
// shown for him.
struct ChatPartner {
    QString userName;
    QString displayName;
};

class ChatFacade : public QObject {
    Q_OBJECT
public:
    explicit ChatFacade(QObject *parent = nullptr);

    // Null before a login.
    const ChatStore *store() const;
    // The row events of the store's collections; null before a login.
    StoreEvents *userEvents() const;
    StoreEvents *queueEvents() const;
    StoreEvents *roomEvents() const;
    // The logged-in user's name (his own messages are told apart by it).
    QString userName() const;
    // The keys of the recent conversations: no notices, no room the server confirmed in this run,
    // in descending text order; a new list on every call.
    QStringList recentConversationKeys() const;
    // The keys of the broker's notices, in descending text order ("95", "7", "120"); a new list
    // on every call.
    QStringList noticeKeys() const;

    // The partner of the conversation on screen (a contact's user name, a queue's far side);
    // the empty text when none. His messages raise no banner.
    void setChatUserName(const QString &userName);
    QString chatUserName() const;
    // An empty room under the key when none is held.
    void createRoomForChat(const QString &key);
    // Sends the typed text in the room under the key, or asks for the room and sends it once
    // the server confirms it. Nothing goes out for an empty text. False when nothing was sent
    // or kept.
    bool sendChat(const QString &key, const QString &text);
    // The typed text as a request to the dealer queue.
    bool sendChatQueueRequest(const QString &queueId, const QString &text);
    // Opens a recent conversation: at once when its messages are held (recentConversationReceived),
    // else after the server has sent them.
    void openRecentConversation(const QString &key);
    // Asks the server for the room's messages; false without such a room.
    bool requestRoomMessage(const QString &key);
    // Acknowledges the latest message of the room (a broker notice) to the server.
    bool acknowledgeMessage(const QString &key);
    // A broker notice the user has read.
    void markNoticeRead(const QString &key);

    // Who is answered in the conversation under the key, contact or not: the first sender of its
    // messages who is not the user, else its sender, else another user of the room. Nothing for a
    // broker notice, a dealer queue's room, or a room of the user alone.
    ChatPartner conversationPartner(const QString &key) const;

signals:
    // Texts, contacts' statuses and queues' states reach the windows as the store's row events
    // (messagesAppended, userEvents(), queueEvents()); these tell what the store cannot.
    // "NoticeMessageNotification": a text in a broker notice.
    void noticeMessage();
    // "NoticeMessageReceivedNotification": the notice's messages are in (its room id).
    void noticeMessageReceived(const QString &roomId);
    // "RecentConversationReceivedNotification": the conversation's messages are in (its room
    // id; empty when the answer named no held room).
    void recentConversationReceived(const QString &roomId);
};
