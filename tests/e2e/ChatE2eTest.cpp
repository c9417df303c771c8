// Chat over real sockets: two terminals logged in to the loopback broker at once exchange texts
// in a room both ways with Cyrillic, Arabic and Chinese intact, one asks a dealer queue for a
// chat, and a text and a broker notice sent while the other was away reach him at his next login.
#include "BrokerChat.h"
#include "E2eLogin.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "TestSession.h"
#include "TestWait.h"

#include "../support/RecordingPresenter.h"
#include "session/BusinessBase.h"
#include "chat/ChatSession.h"
#include "support/LoginInputdata.h"
#include "support/ChatNotificationNames.h"
#include "support/RKWriter.h"
#include "transport/ConnectionBase.h"

#include <QElapsedTimer>
#include <QSettings>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using tt::test::waitUntil;

namespace {

class ChatE2e : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        ASSERT_TRUE(tt::test::startBrokerFor(broker, *first));
        *second = *first;
        second->userName = QStringLiteral("trader02");
        broker.serveSample(sample);
        broker.answerPings();
        broker.serveChat();
    }
    void TearDown() override { QSettings().clear(); }

    // A session of the login, logged in and holding its contact list.
    std::shared_ptr<BusinessBase> logIn(const std::shared_ptr<LoginInputdata> &login)
    {
        std::shared_ptr<BusinessBase> session =
            tt::test::TestSession(login, tt::test::TestSession::Sender::Connection).session;
        session->StreamingConnection(true, false);
        const bool ready = waitUntil([&] {
            return ChatSession::of(*session).store().users().size() >= 3 && broker.chat().isOnline(login->userName);
        });
        EXPECT_TRUE(ready) << login->userName.toStdString();
        return session;
    }

    // Room details of a room of its own, sent after what a test sent before: true once they are
    // filed, when all before them has been read.
    bool sendMarker(const ChatStore &store, const QString &name = QStringLiteral("marker"))
    {
        broker.tcp().sendSealed({{10, "602"}, {501, name}, {502, name}, {504, name}});
        return waitUntil([&] { return store.room(name) != nullptr; }, 30000);
    }

    static QStringList texts(BusinessBase &session, const QString &key)
    {
        QStringList out;
        const ChatStore &store = ChatSession::of(session).store();
        for (int i = 0; i < store.messageCount(key); ++i)
            out << store.messageAt(key, i)->msg;
        return out;
    }

    RecordingAppDelegate app;
    LoopbackBroker broker;
    SampleLoginData sample = SampleLoginData::standard();
    std::shared_ptr<LoginInputdata> first = std::make_shared<LoginInputdata>();
    std::shared_ptr<LoginInputdata> second = std::make_shared<LoginInputdata>();
};

} // namespace

TEST_F(ChatE2e, TwoTerminalsTalkInARoomBothWaysInAnyScript)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    std::shared_ptr<BusinessBase> b = logIn(second);
    ASSERT_TRUE(waitUntil([&] { return ChatSession::of(*a).store().user("trader02")->IsUserOnline; }))
        << "the first terminal hears that the second came";

    const QString hello = QStringLiteral("Привет, {друг} \\ 你好");
    ChatSession::of(*a).CreateRoomforChat("trader02");
    ASSERT_TRUE(ChatSession::of(*a).SendChat("trader02", hello));
    ASSERT_TRUE(waitUntil([&] { return texts(*b, "trader01") == QStringList{hello + u'\n'}; }))
        << texts(*b, "trader01").join('|').toStdString();
    ASSERT_TRUE(waitUntil([&] { return texts(*a, "trader02") == QStringList{hello + u'\n'}; }))
        << "the sender sees his text once the server sends it back";
    EXPECT_EQ(ChatSession::of(*b).store().messageAt("trader01", 0)->sender, "trader01");
    EXPECT_EQ(ChatSession::of(*b).store().messageAt("trader01", 0)->senderdisplayName, "Trader One");

    const QString answer = QStringLiteral("مرحبا — 谢谢");
    ASSERT_TRUE(ChatSession::of(*b).SendChat("trader01", answer));
    ASSERT_TRUE(waitUntil([&] { return texts(*a, "trader02").size() == 2; }));
    EXPECT_EQ(texts(*a, "trader02").last(), answer + u'\n');
    EXPECT_EQ(broker.tcp().receivedCount(603), 2) << "each text went out once";

    b.reset();
    EXPECT_TRUE(waitUntil([&] { return !ChatSession::of(*a).store().user("trader02")->IsUserOnline; }))
        << "the first terminal hears that the second left";
}

TEST_F(ChatE2e, DealerQueueRequestIsAnsweredAndItsRoomOpened)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    ASSERT_TRUE(store.queue("7"));
    ASSERT_TRUE(ChatSession::of(*a).SendChatQueueRequest("7", "Hi"));
    ASSERT_TRUE(waitUntil([&] { return store.queue("7")->chartRequestStatus == ChatQueue::WaitingForAcceptance; }));
    const auto request = broker.tcp().lastReceived(678);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(1026), "7");
    EXPECT_FALSE(request->value(34).isEmpty());

    broker.chat().acceptQueueRequest("7", "trader01", "dealer1");
    ASSERT_TRUE(waitUntil([&] { return store.queue("7")->chartRequestStatus == ChatQueue::Answered; }));
    const ChatRoomPtr room = store.room("7");
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->isRoomCreationfromQueue);
    EXPECT_EQ(store.queue("7")->roomUserName, "dealer1");
    ASSERT_TRUE(ChatSession::of(*a).SendChat("7", "Gold, 10 lots?"));
    EXPECT_TRUE(waitUntil([&] { return texts(*a, "7") == QStringList{"Gold, 10 lots?\n"}; }));

    broker.chat().setQueueAvailable("7", false);
    EXPECT_TRUE(waitUntil([&] { return !store.queue("7")->isAvailable; }));
}

TEST_F(ChatE2e, TextAndNoticeSentWhileAwayArriveAtTheNextLogin)
{
    RecordingPresenter presenter;
    std::shared_ptr<BusinessBase> a = logIn(first);
    std::shared_ptr<BusinessBase> b = logIn(second);
    ChatSession::of(*a).CreateRoomforChat("trader02");
    ASSERT_TRUE(ChatSession::of(*a).SendChat("trader02", "before"));
    ASSERT_TRUE(waitUntil([&] { return texts(*b, "trader01").size() == 1; }));
    b.reset();
    ASSERT_TRUE(waitUntil([&] { return !broker.chat().isOnline("trader02"); }));

    ASSERT_TRUE(ChatSession::of(*a).SendChat("trader02", "Пока — while you were out"));
    ASSERT_TRUE(waitUntil([&] { return texts(*a, "trader02").size() == 2; }));
    broker.chat().postNotice("trader02", "Holiday hours", RKWriter::ConvertStringtoRTF("Closed on Friday"));
    presenter.banners.clear();

    NotificationRecorder opened({QString::fromLatin1(NotificationNames::RecentConversationReceivedNotification)});
    b = logIn(second);
    const BrokerChat::Room *shared = broker.chat().roomOf("trader01", "trader02");
    ASSERT_TRUE(shared);
    ASSERT_TRUE(waitUntil([&] { return ChatSession::of(*b).recentChatKeys().contains(shared->id); }));
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(presenter.banners.cbegin(), presenter.banners.cend(),
                           [](const BannerSpec &b) { return b.text == "You have 1 new message."; });
    })) << "the notice that came while away is counted";

    ASSERT_TRUE(ChatSession::of(*b).requestRoomMessage(shared->id));
    ASSERT_TRUE(waitUntil([&] { return !opened.posted.empty(); }));
    EXPECT_EQ(opened.posted.front().objectAs<QString>(), shared->id);
    EXPECT_EQ(texts(*b, shared->id), QStringList({"before\n", "Пока — while you were out\n"}));
}

// The trading server's frames are taken up to 16 MiB: a text sealed in a longer frame is dropped
// as it arrives, never opened or read, and counted; the connection goes on and the next text
// arrives.
TEST_F(ChatE2e, AFrameLongerThanTheConnectionTakesIsRefusedAndTheNextTextArrives)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    broker.tcp().sendSealed({{10, "627"},
                             {17, QStringList{"trader02", "hi", "trader01;trader02", "20251103100000", "D0", "R1"}.join(QChar(0x05))
                                      + QChar(0x06)}});
    ASSERT_TRUE(waitUntil([&] { return store.room("D0") != nullptr; }));
    const auto text = [&](const QString &id, const QString &body) {
        broker.tcp().sendSealed({{10, "603"}, {501, "D0"}, {502, "R1"}, {504, "trader02"}, {506, id},
                                 {21, "20251103100000"}, {17, RKWriter::ConvertStringtoRTF(body)}});
    };
    text("M1", QString(13 * 1024 * 1024, u'x')); // about 18 MiB once sealed
    text("M2", "after");
    ASSERT_TRUE(waitUntil([&] { return store.messageCount("D0") >= 1; }, 30000));
    tt::test::spinFor(200);
    EXPECT_EQ(texts(*a, "D0"), QStringList{"after\n"});
    EXPECT_EQ(a->connection()->inDataBuffer.oversizedCount(), 1u);
    EXPECT_TRUE(a->connection()->isConnected());
}

// A recent-conversations answer of 10,000 rooms named alike and 1,500 more keeps one room per
// name and at most 1,000 rooms; a 100 KB text to that name is converted and kept once, and
// quickly; a room keeps its newest 1,000 texts; and a flood of texts opens at most 3 banners,
// each cut to 300 characters.
TEST_F(ChatE2e, RoomsAndTextsAndBannersStayBoundedUnderAFlood)
{
    RecordingPresenter presenter;
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    const auto record = [](const QString &id, const QString &name) {
        return QStringList{"trader02", "hi", "trader01;trader02", "20251103100000", id, name}.join(QChar(0x05)) + QChar(0x06);
    };
    QString records;
    for (int i = 0; i < 10000; ++i)
        records += record(QStringLiteral("D%1").arg(i), "R1");
    for (int i = 0; i < 1500; ++i)
        records += record(QStringLiteral("U%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("N%1").arg(i));
    broker.tcp().sendSealed({{10, "627"}, {17, records}});
    ASSERT_TRUE(waitUntil([&] { return store.rooms().size() == 1000; }));
    tt::test::spinFor(200);
    EXPECT_EQ(store.rooms().size(), 1000);
    QStringList namedR1;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it)
        if (it.value()->RoomName == "R1")
            namedR1 << it.key();
    ASSERT_EQ(namedR1, QStringList{"D0"});

    const auto text = [&](int i, const QString &body) {
        broker.tcp().sendSealed({{10, "603"}, {501, "D0"}, {502, "R1"}, {504, "trader02"}, {517, "Trader Two"},
                                 {506, QStringLiteral("M%1").arg(i)}, {21, "20251103100000"},
                                 {17, RKWriter::ConvertStringtoRTF(body)}});
    };
    QElapsedTimer clock;
    clock.start();
    text(0, QString(100000, u'x'));
    ASSERT_TRUE(waitUntil([&] { return store.messageCount("D0") == 1; }));
    EXPECT_LT(clock.elapsed(), 3000);
    int kept = 0;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it)
        kept += int(it.value()->messages.size());
    EXPECT_EQ(kept, 1);

    for (int i = 1; i <= 1100; ++i)
        text(i, QStringLiteral("text %1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return store.room("D0")->Message == "text 1100\n"; }, 20000));
    EXPECT_EQ(store.messageCount("D0"), 1000);
    EXPECT_EQ(store.messageAt("D0", 999)->msg, "text 1100\n");
    EXPECT_EQ(store.messageAt("D0", 0)->msg, "text 101\n");

    QCoreApplication::processEvents();
    EXPECT_GE(presenter.banners.size(), 1u);
    EXPECT_LE(presenter.banners.size(), 3u);
    EXPECT_LE(presenter.locals.size(), 3u);
    for (const BannerSpec &banner : presenter.banners)
        EXPECT_LE(banner.text.size(), 300);
}

// 1,000 room details (601) of one name, each with a key of its own, give one room of that name,
// and a text to the name is kept once.
TEST_F(ChatE2e, RoomDetailsOfAHeldNameAreRefused)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    for (int i = 0; i < 1000; ++i)
        broker.tcp().sendSealed({{10, "601"}, {501, QStringLiteral("D%1").arg(i)}, {502, "R1"},
                                 {504, QStringLiteral("peer%1").arg(i)}});
    broker.tcp().sendSealed({{10, "603"}, {501, "D0"}, {502, "R1"}, {504, "peer0"}, {506, "M1"},
                             {21, "20251103100000"}, {17, RKWriter::ConvertStringtoRTF("one text")}});
    ASSERT_TRUE(waitUntil([&] { return store.messageCount("peer0") == 1; }));

    QStringList namedR1;
    int kept = 0;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it) {
        if (it.value()->RoomName == "R1")
            namedR1 << it.key();
        kept += int(it.value()->messages.size());
    }
    EXPECT_EQ(namedR1, QStringList{"peer0"});
    EXPECT_EQ(kept, 1);
}

// 5,000 texts of a broker notice and 5,000 offline-message answers show a banner and a desktop
// notification each for the notice and for the count, not one per message.
TEST_F(ChatE2e, NoticesAndOfflineCountsFloodThroughTheBannerGate)
{
    RecordingPresenter presenter;
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    QElapsedTimer clock;
    clock.start();
    const QString roomId = broker.chat().postNotice("trader01", "Holiday hours", RKWriter::ConvertStringtoRTF("Closed"));
    ASSERT_TRUE(waitUntil([&] { return store.messageCount(roomId) == 1; }));
    const QString roomName = store.room(roomId)->RoomName;

    const auto notice = [&](const QString &id) {
        broker.tcp().sendSealed({{10, "603"}, {501, roomId}, {502, roomName}, {504, "Broker"}, {506, id},
                                 {21, "20251103100000"}, {17, RKWriter::ConvertStringtoRTF("Closed on Friday")}});
    };
    const QString offline = QStringList{"Broker", "Closed", "trader01", "20251103100000", roomId, roomName, QString(),
                                        "Holiday hours"}.join(QChar(0x05)) + QChar(0x06);
    for (int i = 0; i < 5000; ++i) {
        notice(QStringLiteral("N%1").arg(i));
        broker.tcp().sendSealed({{10, "614"}, {17, offline}});
    }
    notice("last");
    ASSERT_TRUE(waitUntil([&] { return store.room(roomId)->MessageId == "last"; }, 60000));
    QCoreApplication::processEvents();
    // Each 15 seconds may tell of what it held back; a slow machine takes more than one.
    const int periods = 1 + int(clock.elapsed() / 15000);

    int notices = 0;
    int counts = 0;
    for (const BannerSpec &banner : presenter.banners) {
        notices += banner.subtitle == "Holiday hours";
        counts += banner.subtitle == "Messages";
    }
    EXPECT_GE(notices, 1);
    EXPECT_LE(notices, periods);
    EXPECT_GE(counts, 1);
    EXPECT_LE(counts, periods);
    EXPECT_EQ(presenter.banners.size(), size_t(notices + counts));
    EXPECT_LE(presenter.locals.size(), size_t(2 * periods));
}

// Room details that would give held rooms a name another room has are refused and leave the
// rooms as they were; only the two keys of one server room (its id, and the
// contact the user opened it by) share its name, so a text to the name is kept twice at most.
TEST_F(ChatE2e, HeldRoomsAreNotRenamedToTheNameOfAnother)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    QString records;
    for (int i = 0; i < 10; ++i)
        records += QStringList{"trader02", "hi", "trader01;trader02", "20251103100000", QStringLiteral("D%1").arg(i),
                               QStringLiteral("N%1").arg(i)}.join(QChar(0x05)) + QChar(0x06);
    broker.tcp().sendSealed({{10, "627"}, {17, records}});
    ASSERT_TRUE(waitUntil([&] { return store.rooms().size() == 10; }));

    for (int i = 1; i < 10; ++i)
        broker.tcp().sendSealed({{10, "601"}, {503, QStringLiteral("D%1").arg(i)}, {502, "N0"}});
    const auto text = [&](const QString &room, const QString &body) {
        broker.tcp().sendSealed({{10, "603"}, {502, room}, {504, "trader02"}, {21, "20251103100000"},
                                 {17, RKWriter::ConvertStringtoRTF(body)}});
    };
    text("N1", "to N1");
    // The user's own chat with the peer, confirmed as the server room D0: its second key.
    ChatSession::of(*a).CreateRoomforChat("trader02");
    broker.tcp().sendSealed({{10, "602"}, {501, "D0"}, {502, "N0"}, {503, "trader02"}, {504, "trader02"}});
    // A third key for that room has no place.
    broker.tcp().sendSealed({{10, "601"}, {501, "D0"}, {502, "N0"}, {503, "D5"}});
    text("N0", "to N0");
    ASSERT_TRUE(waitUntil([&] { return store.messageCount("D0") == 1; }));

    EXPECT_EQ(store.roomKeysNamed("N0"), QStringList({"D0", "trader02"}));
    EXPECT_TRUE(store.room("trader02")->isChatRoomCreated);
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(store.room(QStringLiteral("D%1").arg(i))->RoomName, QStringLiteral("N%1").arg(i)) << i;
        EXPECT_FALSE(store.room(QStringLiteral("D%1").arg(i))->isChatRoomCreated) << "refused details leave the room";
    }
    EXPECT_EQ(store.room("D5")->RoomId, "D5");
    EXPECT_EQ(texts(*a, "D1"), QStringList{"to N1\n"});
    EXPECT_EQ(texts(*a, "trader02"), QStringList{"to N0\n"});
    int kept = 0;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it)
        kept += int(it.value()->messages.size());
    EXPECT_EQ(kept, 3);
}

// Of a text only its first 1,048,576 characters of rich text are read: the longest text the chat
// window takes (32,767 characters, in Chinese) and a text of exactly that many characters of rich
// text arrive whole, a text of 10 MiB as far as that. The chat keeps at most 32 MiB of texts in
// all (two bytes a character): a flood in one room pushes out the oldest texts of every room.
TEST_F(ChatE2e, TextsAreReadToABoundedLengthAndKeptToABoundedSize)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    QString records;
    for (const QString &room : {QStringLiteral("R0"), QStringLiteral("R1")})
        records += QStringList{"trader02", "hi", "trader01;trader02", "20251103100000", "D" + room.mid(1), room}.join(QChar(0x05))
            + QChar(0x06);
    broker.tcp().sendSealed({{10, "627"}, {17, records}});
    ASSERT_TRUE(waitUntil([&] { return store.rooms().size() == 2; }));
    const auto send = [&](const QString &room, const QString &rtf) {
        broker.tcp().sendSealed({{10, "603"}, {502, room}, {504, "trader02"}, {21, "20251103100000"}, {17, rtf}});
    };
    const qsizetype header = RKWriter::ConvertStringtoRTF("x").indexOf(u'x');
    const qsizetype trailer = RKWriter::ConvertStringtoRTF("").size() - header;

    const QString chinese = QString(32767, QChar(0x9EC4));
    const QString exact = QString(1048576 - header - trailer, u'e');
    ASSERT_EQ(RKWriter::ConvertStringtoRTF(exact).size(), 1048576);
    send("R0", RKWriter::ConvertStringtoRTF(chinese));
    send("R0", RKWriter::ConvertStringtoRTF(exact));
    send("R0", RKWriter::ConvertStringtoRTF(QString(10 * 1024 * 1024, u'y')));
    ASSERT_TRUE(waitUntil([&] { return store.messageCount("D0") == 3; }, 60000));
    EXPECT_EQ(texts(*a, "D0"), QStringList({chinese + u'\n', exact + u'\n', QString(1048576 - header, u'y')}));

    const QString flood = RKWriter::ConvertStringtoRTF(QString(1000000, u'z'));
    for (int i = 0; i < 20; ++i)
        send("R1", flood);
    send("R1", RKWriter::ConvertStringtoRTF("last"));
    ASSERT_TRUE(waitUntil([&] { return store.room("D1")->Message == "last\n"; }, 60000));
    qsizetype bytes = 0;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it)
        for (const ChatMessage &m : it.value()->messages)
            bytes += 2 * m.msg.size();
    EXPECT_LE(bytes, 32 * 1024 * 1024);
    EXPECT_GT(bytes, 28 * 1024 * 1024) << "the bound keeps what it may";
    EXPECT_EQ(store.messageCount("D0"), 0) << "the oldest texts went first, whatever their room";
    ASSERT_GE(store.messageCount("D1"), 2);
    EXPECT_EQ(store.messageAt("D1", store.messageCount("D1") - 2)->msg, QString(1000000, u'z') + u'\n');
}

// Room details keep a room's name and its sender's name to their first 256 characters (255 where
// the 256th is the first half of a surrogate pair) and its users to the first 64 of at most 2,048
// characters, each user cut as a name; a text keeps its sender's names alike; a recent
// conversation keeps 1,024 characters of its latest text. Each room still shows: a text sent to
// the over-long name reaches its room, and the recent conversation is listed.
TEST_F(ChatE2e, RoomNamesUsersAndLatestTextsAreKeptCut)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    ChatSession &chat = ChatSession::of(*a);
    const ChatStore &store = chat.store();
    const QString longName = QString(255, u'n') + QStringLiteral("\U0001F600") + QString(1000000, u'n');
    const QString longSender = QString(1000000, u's');
    const QString cutSender = QString(256, u's');
    const auto users = [](int count, int length) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << QStringLiteral("%1").arg(i, length, 10, QChar(u'u'));
        return out;
    };
    const QStringList many = users(1000, 5);
    const QStringList wide = users(30, 100); // 20 users and their separators take 2,019 characters
    const QString longUser = QString(300, u'w');
    struct Case {
        QString sender;
        QString name;
        QString users;
        QString kept;
    };
    const Case cases[] = {
        {longSender, longName, "trader01;trader02", "trader01;trader02"},
        {"p1", "N1", many.join(u';'), many.mid(0, 64).join(u';')},
        {"p2", "N2", wide.join(u';'), wide.mid(0, 20).join(u';')},
        {"p3", "N3", "trader01;" + longUser + ";dealer1", "trader01;" + QString(256, u'w') + ";dealer1"},
    };
    int i = 0;
    for (const Case &c : cases)
        broker.tcp().sendSealed({{10, "602"}, {501, QStringLiteral("D%1").arg(i++)}, {502, c.name}, {503, c.users}, {504, c.sender}});
    broker.tcp().sendSealed({{10, "603"}, {501, "D0"}, {502, longName}, {504, longSender}, {517, QString(1000, u'd')},
                             {21, "20251103100000"}, {17, RKWriter::ConvertStringtoRTF("to the long name")}});
    const QString latest = QString(1000000, u'x');
    broker.tcp().sendSealed({{10, "627"},
                             {17, QStringList{"trader02", latest, "trader01;trader02", "20251103100000", "D9", "N9"}.join(QChar(0x05))
                                      + QChar(0x06)}});
    ASSERT_TRUE(sendMarker(store));

    ASSERT_TRUE(store.room("D9"));
    EXPECT_EQ(store.room("D9")->Message.size(), 1024);
    EXPECT_EQ(store.room("D9")->Message.left(1024), QString(1024, u'x'));
    EXPECT_TRUE(chat.recentChatKeys().contains("D9"));
    for (const Case &c : cases) {
        const ChatRoomPtr held = store.room(c.sender.left(256));
        EXPECT_TRUE(held) << c.sender.left(8).toStdString();
        EXPECT_EQ(held ? held->RoomUsers.toStdString() : std::string(), c.kept.toStdString());
    }
    const ChatRoomPtr room = store.room(cutSender);
    ASSERT_TRUE(room);
    EXPECT_EQ(room->RoomName.toStdString(), std::string(255, 'n'));
    EXPECT_EQ(room->SenderName.toStdString(), cutSender.toStdString());
    ASSERT_EQ(texts(*a, cutSender), QStringList{"to the long name\n"});
    EXPECT_EQ(store.messageAt(cutSender, 0)->sender.toStdString(), cutSender.toStdString());
    EXPECT_EQ(store.messageAt(cutSender, 0)->senderdisplayName.toStdString(), std::string(256, 'd'));
}

// What the rooms keep counts in the chat's 32 MiB with the texts: rooms filed from recent
// conversations and from room details while texts fill the 32 MiB push the oldest texts out, and
// all that the chat holds stays within it.
TEST_F(ChatE2e, RoomsCountInTheChatsBoundWithTheTexts)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    broker.tcp().sendSealed({{10, "627"},
                             {17, QStringList{"trader02", "hi", "trader01;trader02", "20251103100000", "D0", "R0"}.join(QChar(0x05))
                                      + QChar(0x06)}});
    ASSERT_TRUE(waitUntil([&] { return store.room("D0") != nullptr; }));
    const auto send = [&](const QString &rtf) {
        broker.tcp().sendSealed({{10, "603"}, {502, "R0"}, {504, "trader02"}, {21, "20251103100000"}, {17, rtf}});
    };
    const QString flood = RKWriter::ConvertStringtoRTF(QString(1000000, u'z'));
    for (int i = 0; i < 17; ++i)
        send(flood);
    send(RKWriter::ConvertStringtoRTF("last"));
    ASSERT_TRUE(waitUntil([&] { return store.room("D0")->Message == "last\n"; }, 60000));
    const int textsBefore = store.messageCount("D0");

    QStringList users;
    for (int i = 0; i < 30; ++i)
        users << QStringLiteral("%1").arg(i, 100, 10, QChar(u'u'));
    const QString sender = QString(1000, u's');
    QString records;
    for (int i = 0; i < 250; ++i)
        records += QStringList{sender + QString::number(i), QString(5000, u'x'), users.join(u';'), "20251103100000",
                               QStringLiteral("E%1").arg(i), QStringLiteral("M%1").arg(i)}.join(QChar(0x05))
            + QChar(0x06);
    broker.tcp().sendSealed({{10, "627"}, {17, records}});
    for (int i = 0; i < 250; ++i)
        broker.tcp().sendSealed({{10, "602"}, {501, QStringLiteral("F%1").arg(i)}, {502, QString::number(i) + QString(1000, u'n')},
                                 {503, users.join(u';')}, {504, QStringLiteral("peer%1").arg(i) + sender}});
    ASSERT_TRUE(sendMarker(store));

    qsizetype held = 0;
    for (auto it = store.rooms().cbegin(); it != store.rooms().cend(); ++it) {
        const ChatRoom &r = *it.value();
        for (const QString *t : {&r.RequestId, &r.RoomName, &r.RoomId, &r.SenderName, &r.RoomUsers, &r.Message,
                                 &r.chatTime, &r.MessageId, &r.QueueId, &r.RoomUserDisplayName, &r.MessageTitle})
            held += 2 * t->size();
        for (const ChatMessage &m : r.messages)
            held += 2 * (m.msg.size() + m.sender.size() + m.senderdisplayName.size() + m.time.size());
    }
    EXPECT_EQ(store.rooms().size(), 502);
    EXPECT_LE(held, 32 * 1024 * 1024);
    EXPECT_GE(store.keptTextBytes(), held) << "the bound counts all that the chat holds";
    EXPECT_LT(store.messageCount("D0"), textsBefore) << "the rooms made room for themselves";
    EXPECT_GE(store.messageCount("D0"), textsBefore - 3) << "the bound keeps what it may";
    EXPECT_EQ(store.messageAt("D0", store.messageCount("D0") - 1)->msg, "last\n");
}

// Contact lists keep their users to 10,000 in all: a user's id, name and display name and a
// group's id and name are kept to their first 256 characters; a list that would take the users
// past 10,000 has its first new ones filed up to it and the rest refused, and a list after that
// adds none; the users held stay as they were. What the contacts keep counts in the chat's 32 MiB.
TEST_F(ChatE2e, ContactListsKeepTenThousandUsersWithTheirNamesCut)
{
    std::shared_ptr<BusinessBase> a = logIn(first);
    const ChatStore &store = ChatSession::of(*a).store();
    using Contact = BrokerChat::Contact;
    const auto numbered = [](const QString &prefix, int count) {
        QList<Contact> out;
        for (int i = 0; i < count; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'));
            out.append({"id" + n, prefix + n, "Name " + n, "1"});
        }
        return out;
    };
    const auto longText = [](int i, char16_t c) { return QString::number(i) + QString(4000, c); };
    const QString longGroup = longText(0, u'g');
    QList<Contact> longNamed = {{"9", "trader02", "Trader Two renamed", "1"}};
    QStringList longNames;
    for (int i = 0; i < 3; ++i) {
        longNamed.append({longText(i, u'i'), longText(i, u'n'), longText(i, u'd'), longGroup});
        longNames << longText(i, u'n').left(256);
    }
    const qsizetype before = store.users().size();
    struct Case {
        const char *what;
        QList<Contact> contacts;
        QMap<QString, QString> groups;
        qsizetype users;
        QStringList held; // some of the user names kept
        QStringList refused;
        QStringList groupIds;
    };
    const Case cases[] = {
        {"names of 4,000 characters", longNamed, {{longGroup, longText(1, u'h')}, {"1", "Traders"}}, before + 3, longNames,
         {}, {longGroup.left(256), "1"}},
        {"a list past 10,000 users", numbered("user", 10005), {{"1", "Traders"}}, 10000,
         {QStringLiteral("user%1").arg(10000 - before - 4, 5, 10, QChar(u'0'))},
         {QStringLiteral("user%1").arg(10000 - before - 3, 5, 10, QChar(u'0')), "user10004"}, {"1"}},
        {"a list of new users once 10,000 are held", numbered("more", 100), {{"2", "Desk"}}, 10000, {"user00000"},
         {"more00000"}, {"2"}},
    };
    int marker = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        broker.chat().setContacts(c.contacts, c.groups);
        broker.chat().sendContactList(first->userName);
        ASSERT_TRUE(sendMarker(store, QStringLiteral("marker%1").arg(marker++)));
        EXPECT_EQ(store.users().size(), c.users);
        for (const QString &name : c.held)
            EXPECT_TRUE(store.user(name)) << name.left(16).toStdString();
        for (const QString &name : c.refused)
            EXPECT_FALSE(store.user(name)) << name.toStdString();
        EXPECT_EQ(store.groups().keys().join(u',').toStdString(), c.groupIds.join(u',').toStdString());
        qsizetype held = 0;
        for (const ChatUserPtr &u : store.users())
            held += 2 * (u->UserID.size() + u->UserName.size() + u->Status.size() + u->DisplayName.size() + u->GroupId.size());
        for (const ChatGroupPtr &g : store.groups())
            held += 2 * (g->GroupID.size() + g->GroupName.size() + g->ParentID.size());
        EXPECT_GE(store.keptTextBytes(), held) << "the bound counts all that the chat holds";
    }
    ASSERT_TRUE(store.user("trader02"));
    EXPECT_EQ(store.user("trader02")->DisplayName, "Trader Two") << "a user held stays as he was";
    const ChatUserPtr cut = store.user(longNames.at(1));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->UserID, longText(1, u'i').left(256));
    EXPECT_EQ(cut->DisplayName, longText(1, u'd').left(256));
    EXPECT_EQ(cut->GroupId, longGroup.left(256));
    ASSERT_TRUE(cut->Group);
    EXPECT_EQ(cut->Group->GroupName, longText(1, u'h').left(256));
}
