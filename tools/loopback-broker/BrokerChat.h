#pragma once
// The loopback broker's chat service, for one or more terminals logged in at once: the contact
// list with each contact's status (617 answered by 618, sent again when a test changes it; 619
// to the others when a user comes or goes), rooms asked for (601, answered by 602 to the asker
// and 601 to the other party), texts (603, passed to every member of the room who is logged in,
// the sender included, and kept), room histories (615 answered by 616), recent conversations
// (626 answered by 627), offline messages (613 answered by 614 with what arrived while the user
// was away), dealer queues (678 answered by 679; the test accepts the request) and broker
// notices. Texts stay in the rich text the terminals wrote.
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class BrokerTcpServer;

class BrokerChat {
public:
    struct Contact {
        QString userId;
        QString userName;
        QString displayName;
        QString groupId;
    };
    struct Queue {
        QString id;
        QString name;
        bool available = true;
    };
    struct Message {
        QString id;
        QString sender;
        QString rtf;
        QString time;
        QString displayName;
    };
    struct Room {
        QString id;
        QString name;
        QStringList users;   // user names
        QString noticeTitle; // a broker notice's subject; empty for a conversation
        QString queueId;     // the queue a dealer room was opened for
        QList<Message> messages;
    };

    // Sample contacts: trader01 and trader02 in group "1" ("Traders"), dealer1 in "2"
    // ("Dealers"); queues 7 "Metals Desk" (available) and 8 "FX Desk" (not).
    BrokerChat();

    // Takes the chat requests that reach the server.
    void attach(BrokerTcpServer &tcp);

    void addContact(const Contact &contact);
    // The contacts and their groups (id to name) in place of those listed so far.
    void setContacts(const QList<Contact> &contacts, const QMap<QString, QString> &groups);
    // The contact list as it stands (618) to the user when he is logged in, as a server sends it
    // again when it changes.
    void sendContactList(const QString &userName);
    void addQueue(const Queue &queue);
    // Tells every logged-in terminal of the queue's availability (680).
    void setQueueAvailable(const QString &queueId, bool available);
    // The dealer accepts the user's request to the queue: a room of the two, announced to the
    // user with the queue's id (601), and the request's status 2 (679).
    void acceptQueueRequest(const QString &queueId, const QString &userName, const QString &dealer);
    // A room of the users, as if one of them had asked for it; its id.
    QString openRoom(const QStringList &users) { return newRoom(users).id; }
    // A text from a user (a dealer, say) into the room, as if his terminal had sent it.
    void sendText(const QString &roomId, const QString &sender, const QString &rtf);
    // A broker notice to the user: its room and text now when he is logged in, else at his next
    // login (in the recent conversations and the offline messages, its text only in its room's
    // history). Its room takes the id given, else the next of the broker's own; the room's id.
    QString postNotice(const QString &userName, const QString &title, const QString &rtf,
                       const QString &roomId = QString());

    bool isOnline(const QString &userName) const { return online_.contains(userName); }
    const QMap<QString, Room> &rooms() const { return rooms_; }
    // The room of exactly these two users, if any.
    const Room *roomOf(const QString &a, const QString &b) const;
    // Acknowledgements (608) received: "room name 0x05 message id".
    QStringList acknowledged;
    // The rooms whose messages were asked for (615), by id, in the order asked.
    QStringList historiesAsked;

    // The server's clock as the wire writes it.
    std::function<QString()> clock;

private:
    using Fields = QList<std::pair<int64_t, QString>>;

    void contactList(const QString &user, int peer);
    Fields contactListAnswer() const;
    void roomRequest(const QString &user, const QString &key, const QString &requestId);
    void text(const QString &user, const QString &roomId, const QString &rtf);
    void history(const QString &roomId);
    void recentConversations(const QString &user);
    void offlineMessages(const QString &user);
    void userLeft(int peer);
    void toUser(const QString &user, const Fields &fields);
    void statusToOthers(const QString &user, const QString &status);
    Room &newRoom(const QStringList &users, const QString &id = QString());
    QString displayNameOf(const QString &user) const;
    QString now() const;

    BrokerTcpServer *tcp_ = nullptr;
    QMap<QString, Contact> contacts_;
    QMap<QString, QString> groups_; // id -> name
    QMap<QString, Queue> queues_;
    QMap<QString, Room> rooms_;
    QHash<QString, int> online_;     // user -> connection
    QMap<QString, QList<QStringList>> offline_; // user -> records of the offline messages
    int nextRoom_ = 1;
    int nextMessage_ = 1;
};
