// Compressed envelopes from the loopback broker over real TCP, nested and packed to unpack to far
// more than they weigh: what one frame of the trading connection unpacks in all, and what the
// envelopes' reassembly keeps, are bounded as the frame itself is, and the connection goes on.
// Frames that unpack large are handled over several turns of the event loop, in order, with the
// loop's timers served between them, and a server that closes the connection meanwhile has them,
// and every frame its system had handed over, handled before its close is told. Login data that
// comes after the login's own is dropped
// unread: it replaces neither the collections nor the session key.
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "TestSession.h"
#include "TestWait.h"
#include "protocol/MessageBase.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tt::test;

namespace {

class EnvelopeBounds : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(startBrokerFor(broker, *login));
        session.renew();
        session->connection()->timeouts.pingPeriod = pingPeriod;
        broker.answerLogins({});
        broker.answerPings();
        NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
        session->StreamingConnection(true, false);
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
    }

    std::chrono::milliseconds pingPeriod = ConnectionBase::Timeouts{}.pingPeriod;
    RecordingAppDelegate app;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    TestSession session{login, TestSession::Sender::Connection};
};

// Pings go out every 20 ms: many of them fall while frames wait.
class EnvelopeBoundsPingingOften : public EnvelopeBounds {
public:
    EnvelopeBoundsPingingOften() { pingPeriod = std::chrono::milliseconds(20); }
};

// A password-change answer (one notification each) carrying the padding in a field of its own.
QString answer(const QString &password, qsizetype padding = 0)
{
    return BrokerTcpServer::makeFrame({{10, "38"}, {17, "Success"}, {103, password}, {9999, QString(padding, u'x')}});
}

// The same, exactly the bytes long (the length field grows with the padding).
QString answerOfBytes(qsizetype bytes, const QString &password = QStringLiteral("p"))
{
    qsizetype padding = bytes - answer(password).size();
    QString frame = answer(password, padding);
    while (frame.size() != bytes) {
        padding += bytes - frame.size();
        frame = answer(password, padding);
    }
    return frame;
}

QString envelopeOf(const QString &text)
{
    return BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(text)}});
}

// Login data as a server might send it again: the sample's, under another user, reference id
// and server time.
BrokerFields lateLoginData()
{
    SampleLoginData other = SampleLoginData::standard();
    other.user.UserId = 9009;
    return {{10, "33"}, {19, "9999"}, {21, "20240305140709"}, {160, "WIRE"},
            {1050, BrokerTcpServer::compressPayload(other.delimited())}};
}

} // namespace

TEST_F(EnvelopeBounds, WhatOneFrameUnpacksAndTheReassemblyKeepsStayWithinSixteenMiB)
{
    const qsizetype kMiB = 1024 * 1024;
    const QString sixMiB = answer("p", 6 * kMiB);
    const QString twentyMB = answer("p", 20'000'000);
    const QString bomb = envelopeOf(twentyMB);
    struct Case {
        const char *name;
        QString frames; // what the broker writes: one frame, or two
        int handled;
        uint64_t refused;
    };
    const Case cases[] = {
        {"three deep", envelopeOf(envelopeOf(envelopeOf(answer("p")))), 1, 0},
        {"two 6 MiB answers, each in its own envelope, in one envelope",
         envelopeOf(envelopeOf(sixMiB) + envelopeOf(sixMiB)), 2, 0},
        {"three of them: the third passes what the frame may unpack",
         envelopeOf(envelopeOf(sixMiB) + envelopeOf(sixMiB) + envelopeOf(sixMiB)), 2, 1},
        {"four copies of an envelope that unpacks to 20 MB, in one envelope",
         envelopeOf(bomb + bomb + bomb + bomb), 0, 4},
        {"one envelope unpacking to 16,777,216 bytes", envelopeOf(answerOfBytes(16'777'216)), 1, 0},
        {"one envelope unpacking to 16,777,217 bytes", envelopeOf(answerOfBytes(16'777'217)), 0, 1},
        {"a 20 MB answer split over two envelopes, each within the bound",
         envelopeOf(twentyMB.left(twentyMB.size() / 2)) + envelopeOf(twentyMB.mid(twentyMB.size() / 2)), 0, 1},
    };
    NotificationRecorder answers({QString::fromLatin1(NotificationNames::PasswordChangeNotification)});
    int marker = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answers.posted.clear();
        const uint64_t refusedBefore = tt::test::inside(*session).refusedEnvelopeContents();
        broker.tcp().sendRaw(c.frames.toUtf8());
        // A plain answer after it: once it is in, everything before it has been handled.
        const QString last = QStringLiteral("after-%1").arg(++marker);
        broker.tcp().sendSealed({{10, "38"}, {17, "Success"}, {103, last}});
        ASSERT_TRUE(waitUntil([&] { return login->password == last; }, 60000));
        spinFor(50); // the notifications are posted
        EXPECT_EQ(int(answers.posted.size()) - 1, c.handled);
        EXPECT_EQ(tt::test::inside(*session).refusedEnvelopeContents() - refusedBefore, c.refused);
        EXPECT_TRUE(session->connection()->isConnected());
        EXPECT_EQ(app.connectionFailures, 0);
    }
}

TEST_F(EnvelopeBounds, FramesThatUnpackLargeAreHandledInOrderOverSeveralTurns)
{
    // Each frame unpacks to 16 MiB, as much as one turn may: they all come in one write, and the
    // event loop turns before the next one's answer is handled.
    const int kFrames = 5;
    QByteArray frames;
    QStringList sent;
    for (int i = 1; i <= kFrames; ++i) {
        sent << QStringLiteral("turn-%1").arg(i);
        frames += envelopeOf(answerOfBytes(16'777'216, sent.last())).toUtf8();
    }
    // Each answer posts its notification as it is handled: delivered before the next answer is
    // handled, it still finds that answer's password in the login settings.
    QStringList seenAtNotification;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(NotificationNames::PasswordChangeNotification),
        [&](const Notification &) { seenAtNotification << login->password; });
    broker.tcp().sendRaw(frames);
    ASSERT_TRUE(waitUntil([&] { return seenAtNotification.size() == kFrames; }, 60000))
        << seenAtNotification.join(u' ').toStdString();
    EXPECT_EQ(seenAtNotification.join(u' ').toStdString(), sent.join(u' ').toStdString());
    EXPECT_TRUE(session->connection()->isConnected());
    EXPECT_EQ(app.connectionFailures, 0);
}

TEST_F(EnvelopeBounds, TheEventLoopFiresItsTimersBetweenFramesThatUnpackLarge)
{
    // Six frames in one write, each unpacking to 16 MiB, as much as one turn may: a short answer
    // and bytes after its end that belong to no frame, so that each turn handles one answer and
    // opens the next frame however fast the machine is. A 1 ms timer stands for the windows'
    // clocks: it fires between the handling of any two of the answers, not only after the last.
    const int kFrames = 6;
    QByteArray frames;
    for (int i = 1; i <= kFrames; ++i) {
        const QString answer = BrokerTcpServer::makeFrame({{10, "38"}, {17, "Success"}, {103, QStringLiteral("tick-%1").arg(i)}});
        const QString unpacked = answer + QString(16'777'216 - answer.size() - 1, u'x') + QChar(0x01);
        frames += envelopeOf(unpacked).toUtf8();
    }
    int ticks = 0;
    QTimer clock;
    clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    std::vector<int> ticksAtAnswer;
    QEventLoop loop;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(NotificationNames::PasswordChangeNotification), [&](const Notification &) {
            ticksAtAnswer.push_back(ticks);
            if (ticksAtAnswer.size() == kFrames)
                loop.quit();
        });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start(1);
    broker.tcp().sendRaw(frames);
    // The loop the application runs: exec() serves the timers and posted calls otherwise than
    // the tests' waits (processEvents) do.
    loop.exec();
    ASSERT_EQ(int(ticksAtAnswer.size()), kFrames);
    for (int i = 1; i < kFrames; ++i)
        EXPECT_GT(ticksAtAnswer[i], ticksAtAnswer[i - 1]) << "no tick between answers " << i << " and " << i + 1;
}

TEST_F(EnvelopeBounds, LoginDataAfterTheAcceptanceIsDroppedUnreadAndCounted)
{
    const BrokerFields late = lateLoginData();
    const QString lateFrame = BrokerTcpServer::makeFrame(late);
    struct Case {
        const char *name;
        std::function<void(BrokerTcpServer &)> send;
        uint64_t dropped;
    };
    const Case cases[] = {
        {"sealed, as the login's own came", [&](BrokerTcpServer &tcp) { tcp.sendSealed(late); }, 1},
        {"in a compressed envelope", [&](BrokerTcpServer &tcp) { tcp.sendRaw(envelopeOf(lateFrame).toUtf8()); }, 1},
        {"ten in one compressed envelope",
         [&](BrokerTcpServer &tcp) { tcp.sendRaw(envelopeOf(lateFrame.repeated(10)).toUtf8()); }, 10},
    };
    const auto user = session->user();
    const QString referenceId = session->referenceId();
    const QString key = session->requestBuilder()->messageKey();
    int marker = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t droppedBefore = tt::test::inside(*session).droppedLoginData();
        c.send(broker.tcp());
        // Sealed under the session key: read only while the session keeps that key.
        const QString last = QStringLiteral("after-%1").arg(++marker);
        broker.tcp().sendSealed({{10, "38"}, {17, "Success"}, {103, last}});
        ASSERT_TRUE(waitUntil([&] { return login->password == last; }, 10000));
        EXPECT_EQ(tt::test::inside(*session).droppedLoginData() - droppedBefore, c.dropped);
        EXPECT_EQ(session->user(), user);
        EXPECT_EQ(session->referenceId(), referenceId);
        EXPECT_EQ(session->requestBuilder()->messageKey(), key);
        EXPECT_TRUE(session->accountStore().isEmpty()) << "the late data's accounts";
        EXPECT_TRUE(session->connection()->isConnected());
    }
}

TEST_F(EnvelopeBounds, ASecondLoginDataBeforeTheAcceptanceIsDropped)
{
    // The server sends the login data twice and then the acceptance, sealed under the key of
    // the first: the session keeps the first and its key.
    SampleLoginData first = SampleLoginData::standard();
    broker.nameChannelsIn(first);
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = first.delimited();
    const BrokerFields second = lateLoginData();
    broker.tcp().setResponder(32, [&](const BrokerTcpMessage &request) {
        broker.tcp().setSessionKey(QString());
        broker.sendLoginData(request, answer);
        const QString firstKey = broker.tcp().sessionKey();
        broker.tcp().sendSealed(second);
        broker.tcp().sendSealed({{10, "18"}, {20, "2"}, {21, LoopbackBroker::wireTimeNow()}});
        ASSERT_FALSE(firstKey.isEmpty());
    });
    session.renew();
    NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }, 10000));
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->user()->UserId, first.user.UserId);
    EXPECT_EQ(session->referenceId(), answer.referenceId);
    EXPECT_EQ(session->requestBuilder()->messageKey(), broker.tcp().sessionKey());
    EXPECT_EQ(tt::test::inside(*session).droppedLoginData(), 1u);
}

TEST_F(EnvelopeBounds, AServerThatClosesWhileFramesWaitHasThemHandledBeforeTheClose)
{
    // Its last word is that the user logged in elsewhere: that, not a lost connection, is what
    // the user is told.
    QStringList sent;
    for (int i = 1; i <= 3; ++i) {
        sent << QStringLiteral("last-%1").arg(i);
        broker.tcp().sendRaw(envelopeOf(answerOfBytes(16'777'216, sent.last())).toUtf8());
    }
    broker.tcp().sendSealed({{10, "44"}, {105, "198.51.100.7"}});
    broker.tcp().disconnectClient();
    NotificationRecorder answers({QString::fromLatin1(NotificationNames::PasswordChangeNotification)});
    ASSERT_TRUE(waitUntil([&] { return !app.elsewhere.isEmpty(); }, 60000));
    spinFor(200);
    EXPECT_EQ(answers.names.size(), sent.size());
    EXPECT_EQ(login->password, sent.last());
    EXPECT_EQ(app.elsewhere, QStringList{QStringLiteral("198.51.100.7")});
    EXPECT_EQ(app.connectionFailures, 0);
}

TEST_F(EnvelopeBoundsPingingOften, EveryFrameThatCameBeforeTheServerClosedIsHandledAndItsLastWordTold)
{
    // 2.5 MB of answers, more than the connection reads at once, two of them unpacking to 16 MiB
    // (a turn each); then "logged in elsewhere", and the server closes once its system has handed
    // everything over. The terminal pings all along: the server's system answers a ping after the
    // close with a reset.
    QStringList sent;
    QByteArray frames;
    for (int i = 1; i <= 25; ++i) {
        sent << QStringLiteral("answer-%1").arg(i);
        const bool unpacksLarge = i == 5 || i == 10;
        const QString frame =
            unpacksLarge ? envelopeOf(answerOfBytes(16'777'216, sent.last())) : answer(sent.last(), 100'000);
        frames += frame.toUtf8();
    }
    NotificationRecorder answers({QString::fromLatin1(NotificationNames::PasswordChangeNotification)});
    broker.tcp().sendRaw(frames);
    broker.tcp().sendSealed({{10, "44"}, {105, "198.51.100.7"}});
    broker.tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return !app.elsewhere.isEmpty() || app.connectionFailures > 0; }, 60000));
    spinFor(200);
    EXPECT_EQ(answers.names.size(), sent.size());
    EXPECT_EQ(login->password.toStdString(), sent.last().toStdString());
    EXPECT_EQ(app.elsewhere.join(u' ').toStdString(), "198.51.100.7");
    EXPECT_EQ(app.connectionFailures, 0);
}
