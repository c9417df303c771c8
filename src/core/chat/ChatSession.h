#pragma once
// The chat side of a login session: the requests of the chat service, the handlers of its
// messages, and what they tell the windows and the user. Each session object has one (of());
// it claims the session's chat messages, which the session's dispatcher then hands to it; the
// model it fills is a ChatStore.
//
// Threads: everything runs on the main thread, where the session dispatches. Notifications and
// banners are queued behind the handler (posted, not run), in the order the handler raised them.
//
// Texts travel as rich text: the sending operations take the plain text the user typed and write
// it as RKWriter does; every text received is made plain by RKReader before it is stored. Of a
// received text only the first kMaxTextLength characters of rich text are read: the longest
// text the chat window lets a user type is under a third of that, written in any script, and
// reading that many characters takes the main thread a few tens of milliseconds at most. Names,
// ids, times, statuses, a room's users and its latest text are cut to the chat store's limits as
// they are read, before anything compares or copies them whole; a room or a contact is looked up
// by a name or an id cut the same way.
#include "model/ChatStore.h"
#include "chat/ChatBannerGate.h"
#include "session/SessionPart.h"

#include <QObject>

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class BusinessBase;

class ChatSession : public QObject, public SessionPart {
    Q_OBJECT
public:
    // Claims the chat's inbound messages and login requests of the session.
    explicit ChatSession(BusinessBase &session, QObject *parent = nullptr);
    ~ChatSession() override;

    // The chat of the session, made on the first call as a part of the session object (it goes
    // with it). Whoever makes a session calls it at once, so that no chat message of the session
    // comes before its chat.
    static ChatSession &of(BusinessBase &session);

    ChatStore &store() { return store_; }
    const ChatStore &store() const { return store_; }

    // The user name of the partner of the conversation open in the chat window (a queue's
    // roomUserName for a queue); empty when none. Its messages raise no banner.
    QString chatUserName;

    // ---- Requests ------------------------------------------------------------------------------
    // 617, 626, 613: asked once at the login's acceptance, in this order.
    void requestContactlist();
    void requestRecentConversation();
    void requestOfflineMessages();
    // 615 for the room under the key; false (nothing sent) without such a room, its id or name.
    bool requestRoomMessage(const QString &roomKey);
    // 608 for the room's latest message; false without the room's name or message id.
    bool requestChatMessageAcknowledgement(const ChatRoom &room);

    // ---- Conversations ---------------------------------------------------------------------------
    // An empty room under the key when none is held; nothing is sent.
    void CreateRoomforChat(const QString &key);
    // Sends the text in the room under the key when the server has confirmed it; otherwise asks
    // for the room and keeps the text until the confirmation, when it is sent once. An empty
    // text sends nothing. True when the text was sent or kept; false when the connection could
    // not take the text or the room's request.
    bool SendChat(const QString &key, const QString &text);
    // 601 asking for the room of the key; false when the key is empty or the connection could
    // not take the request.
    bool SendRoomRequest(const QString &key);
    // 603 with the text (already rich text); false when the text, room id or name is empty, or
    // the connection could not take the request (not connected, too much not yet written).
    bool SendNewChatMessageToServer(const QString &rtf, const QString &roomId, const QString &roomName);
    // 678 to the queue held under the id, with the first account of the session; false (nothing
    // sent) for a queue not held, no account, an empty text or a request the connection could
    // not take.
    bool SendChatQueueRequest(const QString &queueId, const QString &text);

    // The rooms of the recent-conversations list: no notices, no room the server has confirmed
    // in this run, keys in descending text order. A new list on every call.
    QList<ChatRoomPtr> getrecentChatCollection() const;
    QStringList recentChatKeys() const;
    // The keys of the broker's notices (the rooms marked as notices) in descending text order.
    // A new list on every call.
    QStringList messageNoticeKeys() const;

    // ---- Inbound -------------------------------------------------------------------------------------
    // 618: its groups replace those held; its new users and queues are added, the users within
    // the store's bounds.
    void FillChatGroupsAndUsers(const QStringList &fields);
    void FillChatRoomDetails(const QStringList &fields, const QString &roomKey);  // 601, 602 (tag 503)
    void FillChatMessages(const QStringList &fields, const QString &roomName);    // 603 (tag 502)
    void UpdateChatUserStatus(const QString &userName, const QStringList &fields); // 619 (tag 23)
    void UpdateChatQueueStatus(const QStringList &fields, const QString &queueId); // 680 (tag 1026)
    void UpdateChatResponseFromQueue(const QStringList &fields, const QString &queueId); // 679
    void FillRecentConversation(const QStringList &fields);                      // 627
    void FillOfflineMessages(const QStringList &fields);                         // 614
    void FillRoomMessage(const QStringList &fields);                             // 616

    // ---- Main-thread notifications and banners --------------------------------------------------
    static void UpdateChatNotification(const char *name, BusinessBase *session);
    static void NoticeMessageReceivedNotification(const QString &roomId);
    static void RecentConversationMessageReceivedNotification(const QString &roomId);
    // Sender's user name, message, display name, room name: no banner for an empty sender or
    // the user's own messages; the banners of busy rooms are coalesced (ChatBannerGate).
    void NewChatMessageNotification(const QStringList &message);
    static void TriggerNewChatNotification(const QString &displayName, const QString &message);
    // A notice's text in the room of the key, and a count of offline messages: through the same
    // gate as the chat's texts, so that a flood of either shows a few banners.
    void NewMessageNotification(const QString &noticeKey, const QString &title);
    void NewMessagesNotification(int64_t count);

    static constexpr qsizetype kMaxTextLength = qsizetype(1) << 20;

    static constexpr double kNewChatBannerSeconds = 15;
    static constexpr double kNewNoticeBannerSeconds = 30;
    static constexpr double kOfflineNoticesBannerSeconds = 15;

private:
    QString userName() const;
    QStringList roomKeysDescending(const std::function<bool(const ChatRoom &)> &keep) const;
    void sendParkedText(const QString &key, ChatRoom &room);
    void readNewRoomField(ChatRoom &room, int32_t tag, QStringView value);
    // Whether a room under another key than `key` has the name.
    bool nameHeldElsewhere(const QString &roomName, const QString &key) const;
    // Whether the room under `key`, with the id `roomId`, may be named `roomName`: no other room
    // has the name, or the one that has it is the same room of the server filed under its id
    // (a recent conversation) beside the key the user opened it by.
    bool mayRename(const QString &key, const QString &roomName, const QString &roomId) const;
    static void showGatedBanner(ChatBannerGate::Kind kind, const QString &title, const QString &message);

    BusinessBase &session_;
    ChatStore store_;
    ChatBannerGate bannerGate_;
    // The users and groups of contact lists refused for the store's bounds, for the log.
    uint64_t refusedContacts_ = 0;
};
