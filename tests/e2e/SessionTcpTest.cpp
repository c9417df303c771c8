// A session against the loopback broker over real loopback TCP: the login request in the
// initial envelope, the login road to the session key, the ping in the two-field envelope,
// answers opened and dispatched by type, and every way the connection can end.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "TestWait.h"
#include "protocol/DeviceInfo.h"
#include "protocol/Envelope.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <thread>
#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace tt::test;

namespace {

// Wraps a Latin-1 notification name as a QString, the form NotificationRecorder expects.
QString name(const char *n)
{
    return QString::fromLatin1(n);
}

// Fixture for every TCP session test: each test gets a started loopback broker and a session built
// from the shared login data.
class SessionTcp : public ::testing::Test {
public:
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops the test before its body runs, so no test runs against a
        // broker that did not start.
        ASSERT_TRUE(startBrokerFor(broker, *login));
        // Renewed only after startBrokerFor has seen the login data, so the session is built from
        // the data as the broker set it up.
        session.renew();
    }

    BrokerTcpServer &tcp() { return broker.tcp(); }

    // Connects and waits for the login success notification, after setting the broker to answer
    // logins with the default answer and to answer pings.
    void connectAndLogIn()
    {
        // The recorder exists before the connection starts, so a success posted quickly is not
        // missed.
        NotificationRecorder success({name(NotificationNames::LoginSuccessNotification)});
        broker.answerLogins({});
        broker.answerPings();
        session->StreamingConnection(true, false);
        // A fatal failure here only leaves this helper; gtest does not stop the calling test,
        // whose later checks then fail on their own.
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
    }

    // Members are built in declaration order and destroyed in reverse, so the session is built
    // after login, broker and app and destroyed before them.
    RecordingAppDelegate app;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
};

// Keeps the text after the first '=' of each field, e.g. "23=trader01" gives "trader01"; a field
// with no '=' is kept whole, since indexOf gives -1 and mid(0) returns everything.
QStringList valuesOf(const BrokerTcpMessage &m)
{
    QStringList values;
    for (const QString &f : m.fields)
        values << f.mid(f.indexOf(u'=') + 1);
    return values;
}

// A loopback listener that never accepts, its accept queue filled by connects of its own: the
// kernel drops every further SYN, so a connect to it neither completes nor fails.
class FullBacklogListener {
public:
    // Binds to an ephemeral loopback port with a backlog of 0, reads the chosen port back, then
    // queues four non-blocking connects that are never accepted.
    FullBacklogListener()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // Any failed step returns early with port_ still 0, which the test that uses this listener
        // checks for.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<const sockaddr *>(&address), sizeof address);
            fillers_.push_back(filler);
        }
    }
    // Closes the filler sockets first, then the listener.
    ~FullBacklogListener()
    {
        for (const int fd : fillers_)
            ::close(fd);
        if (listener_ >= 0)
            ::close(listener_);
    }
    // Copies are deleted because the object owns its descriptors; two copies would close the same
    // ones twice.
    FullBacklogListener(const FullBacklogListener &) = delete;
    FullBacklogListener &operator=(const FullBacklogListener &) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    // Zero until every setup step has succeeded.
    int port_ = 0;
    std::vector<int> fillers_;
};

} // namespace

// Fixes the defaults that the other tests shorten per connection.
TEST(ConnectionTimeouts, DefaultsAreFifteenSecondsToConnectThirtyForTheLoginAnswerAndFourMiBUnsent)
{
    const ConnectionBase::Timeouts defaults;
    EXPECT_EQ(defaults.connect, 15s);
    EXPECT_EQ(defaults.loginAnswer, 30s);
    EXPECT_EQ(defaults.maxUnsentBytes, 4 * 1024 * 1024);
    EXPECT_EQ(defaults.silentPingPeriods, 3);
}

TEST_F(SessionTcp, LoginRequestTravelsInTheInitialEnvelopeWithEveryFieldInOrder)
{
    session->StreamingConnection(false, false);
    // Type 32 is the login request as this broker counts it; the wait ends once exactly one has
    // arrived.
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(32) == 1; }));
    const BrokerTcpMessage m = *tcp().lastReceived(32);

    EXPECT_TRUE(m.enveloped);
    EXPECT_TRUE(m.opened) << "opened under the per-build key";
    EXPECT_TRUE(m.initialRequest);
    // The initial envelope has exactly four fields; the second is checked only for its "27="
    // prefix.
    ASSERT_EQ(m.envelopeFields.size(), 4);
    EXPECT_EQ(m.envelopeFields[0], "10=76");
    EXPECT_TRUE(m.envelopeFields[1].startsWith("27="));
    EXPECT_EQ(m.envelopeFields.mid(2), QStringList({"1153=2", "1132=2"}));

    // The order of the tags is part of the check, not just which tags are present.
    EXPECT_EQ(m.tags(), QList<int64_t>({10, 23, 18, 20, 19, 563, 114, 105, 1018, 504, 160, 21}));
    const QStringList v = valuesOf(m);
    // The first five values come from the login data that startBrokerFor prepared.
    EXPECT_EQ(v.mid(0, 5), QStringList({"32", "trader01", "s3cret-pw", "0", "1"}));
    EXPECT_EQ(v[5], login->productName);
    EXPECT_EQ(v[6], login->productVersion);
    EXPECT_EQ(v[7], DeviceInfo::ipAddress());
    EXPECT_EQ(v[8], DeviceInfo::model() + "#" + DeviceInfo::systemVersion());
    EXPECT_EQ(v[9], DeviceInfo::userName());
    EXPECT_EQ(v[10], "WIRE");
    // The last value must be exactly fourteen digits and nothing else.
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(v[11]).hasMatch()) << v[11].toStdString();
    // Connecting writes exactly one journal row.
    EXPECT_EQ(session->journalStore().rows().size(), 1) << "the connection's journal line";
}

TEST_F(SessionTcp, LoginRoadEndsInTheSessionKeyAndPingsUseTheTwoFieldEnvelope)
{
    connectAndLogIn();
    // After the login, messages are sealed with the key the broker handed out, not with the
    // login's SecurityKey.
    EXPECT_EQ(tt::test::inside(*session).currentMessageKey(), tcp().sessionKey());
    EXPECT_NE(tt::test::inside(*session).currentMessageKey(), login->SecurityKey);
    EXPECT_TRUE(session->connection()->isNetworkAvailable);
    EXPECT_EQ(session->referenceId(), "7301");

    // The ping timer runs from the acceptance on.
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(1018) >= 1; }, 3000));
    const QList<BrokerTcpMessage> all = tcp().received();
    // Dereferencing is safe because the wait above guarantees at least one message of type 1018.
    const BrokerTcpMessage ping = *std::find_if(all.cbegin(), all.cend(), [](const auto &m) { return m.type == 1018; });
    EXPECT_TRUE(ping.opened) << "sealed under the session key";
    EXPECT_FALSE(ping.initialRequest);
    ASSERT_EQ(ping.envelopeFields.size(), 2);
    EXPECT_EQ(ping.tags(), QList<int64_t>({10, 20, 21}));
    // The ping's request id is one more than the id the acceptance carried.
    EXPECT_EQ(ping.value(20), "3") << "the acceptance carried request id 2";

    ASSERT_TRUE(waitUntil([&] { return !session->serverClockText().isEmpty(); }));
    EXPECT_TRUE(session->serverClock().isValid());
    EXPECT_EQ(session->networkSpeedLevel(), 0);
}

TEST_F(SessionTcp, AnswersAreOpenedAndDispatchedByType)
{
    connectAndLogIn();
    NotificationRecorder recorder({name(NotificationNames::PasswordChangeNotification)});
    // The session handles a sealed type 38 answer by posting the password change and updating
    // login->password.
    tcp().sendSealed({{10, "38"}, {17, "Success"}, {103, "new-pw"}});
    ASSERT_TRUE(waitUntil([&] { return recorder.posted.size() == 1; }));
    EXPECT_EQ(login->password, "new-pw");

    // A sealed answer cut into three writes is handled once, after its last byte.
    const auto sealed =
        Envelope::seal(BrokerTcpServer::makeFrame({{10, "38"}, {17, "success"}}), tcp().answerKey(), false);
    ASSERT_TRUE(sealed);
    const QByteArray bytes = sealed->toUtf8();
    // The last piece takes the remainder, so 100 bytes split into 33, 33 and 34.
    const qsizetype third = bytes.size() / 3;
    for (const QByteArray &piece : {bytes.left(third), bytes.mid(third, third), bytes.mid(2 * third)}) {
        // Checked before each piece is sent, so no partial write may post a notification.
        EXPECT_EQ(recorder.posted.size(), 1u);
        tcp().sendRaw(piece);
        // Spinning the event loop between writes makes the session read each piece separately.
        spinFor(30);
    }
    ASSERT_TRUE(waitUntil([&] { return recorder.posted.size() == 2; }));

    // The compressed envelope takes the same road.
    tcp().sendCompressed({{10, "38"}, {17, "SUCCESS"}});
    ASSERT_TRUE(waitUntil([&] { return recorder.posted.size() == 3; }));
}

TEST_F(SessionTcp, FramesCutAnywhereAreReassembled)
{
    session->StreamingConnection(false, false);
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(32) == 1; }));
    NotificationRecorder recorder({name(NotificationNames::DemoUserCreationNotification)});
    const auto loginsOf = [&] {
        QStringList logins;
        for (const Notification &n : recorder.posted)
            logins << n.userInfo.value("UserInfo").toString();
        return logins;
    };
    // A plain frame whose user name holds a two-byte and a three-byte character, written in
    // pieces that end inside each of them, then two whole frames in one write.
    const QString wide = QStringLiteral("h\u00f4te-\u20ac");
    const QByteArray frame = BrokerTcpServer::makeFrame({{10, "1027"}, {23, wide}, {18, "p"}}).toUtf8();
    // Cuts just after the first byte of the two-byte UTF-8 encoding of ô.
    const qsizetype inTwoByte = frame.indexOf("\xc3") + 1;
    // Cuts after two of the three UTF-8 bytes of €.
    const qsizetype inThreeByte = frame.indexOf("\xe2") + 2;
    tcp().sendRaw(frame.left(inTwoByte));
    spinFor(30);
    tcp().sendRaw(frame.mid(inTwoByte, inThreeByte - inTwoByte));
    spinFor(30);
    // Nothing is posted while the first frame is still incomplete.
    EXPECT_TRUE(recorder.posted.empty());
    tcp().sendRaw(frame.mid(inThreeByte) + BrokerTcpServer::makeFrame({{10, "1027"}, {23, "a"}, {18, "1"}}).toUtf8() +
                  BrokerTcpServer::makeFrame({{10, "1027"}, {23, "b"}, {18, "2"}}).toUtf8());
    ASSERT_TRUE(waitUntil([&] { return recorder.posted.size() == 3; }));
    // Each notification carries "user/password" from fields 23 and 18, in the order the frames
    // were sent.
    EXPECT_EQ(loginsOf(), QStringList({wide + "/p", "a/1", "b/2"}));
}

TEST_F(SessionTcp, EndsOfTheConnectionAfterLogin)
{
    struct Case {
        const char *name;
        std::function<void(SessionTcp &)> end;
        // Expected number of connection failures the app is told about for this ending.
        int failures;
    };
    const Case cases[] = {
        {"the server drops the connection", [](SessionTcp &t) { t.tcp().disconnectClient(); }, 1},
        {"the user cancels", [](SessionTcp &t) { t.session->disconnectServer(); }, 0},
        {"the server asks for a new login", [](SessionTcp &t) { t.tcp().sendSealed({{10, "1028"}}); }, 1},
        {"a login elsewhere", [](SessionTcp &t) { t.tcp().sendSealed({{10, "44"}, {105, "10.9.8.7"}}); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The app delegate lives across all cases, so its counter is reset for each one.
        app.connectionFailures = 0;
        // A fresh session per case, while the broker and its TCP server are reused.
        session.renew();
        connectAndLogIn();
        c.end(*this);
        ASSERT_TRUE(waitUntil([&] { return !session->connection()->isConnected(); }));
        spinFor(50);
        EXPECT_EQ(app.connectionFailures, c.failures);
        // The network counts as available afterwards exactly in the cases that report no failure.
        EXPECT_EQ(session->connection()->isNetworkAvailable, c.failures == 0);
        EXPECT_FALSE(tt::test::inside(*session).isPinging());
    }
    // Only the login-elsewhere case gives an address, and it is recorded once across all four
    // cases.
    EXPECT_EQ(app.elsewhere, QStringList({"10.9.8.7"}));
}

TEST_F(SessionTcp, PingsStopWithTheirConnectionAndNeverReachTheNextOne)
{
    connectAndLogIn();
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(1018) >= 1; }, 3000));
    tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return !session->connection()->isConnected(); }));

    // The same session connects again; its next login is never answered, so nothing may ping.
    tcp().setResponder(32, [](const BrokerTcpMessage &) {});
    // Cleared so that the ping count below refers only to the second connection.
    tcp().clearReceived();
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(32) == 1; }));
    // 1.5 s is more than one ping period, so a ping timer left from the first connection would
    // have fired by then.
    spinFor(1500);
    EXPECT_EQ(tcp().receivedCount(1018), 0);
}

TEST_F(SessionTcp, NoServerToConnectToIsAConnectionFailure)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();
    // A port that was just closed, one above the 16-bit range, and zero; each must give exactly
    // one failure.
    for (const int port : {closedPort, 70000, 0}) {
        app.connectionFailures = 0;
        login->PortNo = port;
        // Renewed after PortNo changes, so each session is built with the port under test.
        session.renew();
        session->StreamingConnection(true, false);
        EXPECT_TRUE(waitUntil([&] { return app.connectionFailures == 1; })) << port;
    }
}

TEST_F(SessionTcp, DemoRegistrationHandsTheConnectionOverAndItsEndIsNoFailure)
{
    NotificationRecorder recorder({name(NotificationNames::SendLoginRegistrationRequest)});
    session->StreamingConnection(false, true);
    ASSERT_TRUE(waitUntil([&] { return recorder.posted.size() == 1; }));
    // The registration notification carries the connection itself as its object.
    EXPECT_EQ(recorder.posted[0].objectAs<ConnectionBase *>(), session->connection());
    spinFor(50);
    // In registration mode nothing is sent, not even the login request.
    EXPECT_EQ(tcp().received().size(), 0) << "no login request";
    tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return !session->connection()->isConnected(); }));
    spinFor(50);
    // Losing a handed-over connection is not reported as a failure.
    EXPECT_EQ(app.connectionFailures, 0);
}

TEST_F(SessionTcp, ABrokerThatGoesSilentAfterLoginIsALostConnectionWithinThreePingPeriods)
{
    connectAndLogIn();
    ASSERT_TRUE(waitUntil([&] { return !session->serverClockText().isEmpty(); }, 3000)) << "a ping was answered";
    QElapsedTimer silence;
    tcp().setSilent(true);
    silence.start();
    // Pings go out every second; three of them unanswered (nothing at all inbound) ends it.
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures == 1; }, 8000));
    const qint64 elapsed = silence.elapsed();
    // The bounds allow three one-second periods, with 1.5 s of slack above and one period below,
    // since the last reply may have come up to a period before the silence began.
    EXPECT_LE(elapsed, 3000 + 1500) << "liveness period plus scheduling slack";
    EXPECT_GE(elapsed, 3000 - 1000) << "the last reply may have come up to a ping period before the silence";
    EXPECT_FALSE(session->connection()->isConnected());
    EXPECT_FALSE(session->connection()->isNetworkAvailable);
    EXPECT_FALSE(tt::test::inside(*session).isPinging());
    spinFor(200);
    // After 200 ms more the count is still one, so the loss is not reported again.
    EXPECT_EQ(app.connectionFailures, 1) << "reported once";
}

TEST_F(SessionTcp, AMainThreadBusyForLongerThanThreePingPeriodsDoesNotEndAnAnsweringConnection)
{
    // Set before connecting, so the session pings every 100 ms from acceptance on.
    session->connection()->timeouts.pingPeriod = 100ms;
    connectAndLogIn();
    ASSERT_TRUE(waitUntil([&] { return !session->serverClockText().isEmpty(); }, 3000)) << "a ping was answered";
    // Neither side of the loopback runs while the main thread sleeps: nothing is heard, but the
    // server has not gone silent.
    for (int stall = 0; stall < 3; ++stall) {
        std::this_thread::sleep_for(500ms);
        spinFor(150);
    }
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(session->connection()->isConnected());

    // Silence that the event loop sees pass still ends it, within three to four periods.
    tcp().setSilent(true);
    // With the event loop running, about three 100 ms periods of silence end the connection well
    // within 3000 ms.
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures == 1; }, 3000));
    EXPECT_FALSE(session->connection()->isConnected());
}

TEST_F(SessionTcp, AConnectThatNeverCompletesIsALostConnectionAtTheConnectTimeout)
{
    FullBacklogListener listener;
    ASSERT_NE(listener.port(), 0);
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(listener.port()));
    // The probe's connect must still be pending after 300 ms; otherwise the listener does not hold
    // connects and the test would prove nothing.
    ASSERT_FALSE(probe.waitForConnected(300)) << "the listener's backlog must hold the connect";
    probe.abort();

    login->PortNo = listener.port();
    session.renew();
    // Set after renew, because the renewed session has its own connection and timeouts.
    session->connection()->timeouts.connect = 300ms;
    QElapsedTimer waited;
    waited.start();
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures == 1; }, 5000));
    // 250 ms rather than 300 leaves room for timer imprecision.
    EXPECT_GE(waited.elapsed(), 250) << "not before the time-out";
    EXPECT_FALSE(session->connection()->isConnected());
    // Timing out abandons the connect, so the socket is back to unconnected rather than still
    // trying.
    EXPECT_EQ(session->connection()->Socket->state(), QAbstractSocket::UnconnectedState) << "the connect is abandoned";
    spinFor(200);
    EXPECT_EQ(app.connectionFailures, 1) << "reported once";
}

TEST_F(SessionTcp, ALoginWithoutAnAnswerIsALostConnectionAtTheLoginTimeout)
{
    // An answered login stops the wait: no failure once the period has passed. (Long enough for a
    // loaded machine to answer within it.)
    session->connection()->timeouts.loginAnswer = 2000ms;
    connectAndLogIn();
    // 300 ms past the 2000 ms answer timeout, so a wait that the answer did not stop would have
    // failed by now.
    spinFor(2300);
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(session->connection()->isConnected());

    // The next session's login is never answered.
    tcp().setResponder(32, [](const BrokerTcpMessage &) {});
    tcp().clearReceived();
    session.renew();
    session->connection()->timeouts.loginAnswer = 300ms;
    QElapsedTimer waited;
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(32) == 1; }));
    // The clock starts only once the login request has reached the broker, so time spent
    // connecting is not counted.
    waited.start();
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures == 1; }, 5000));
    EXPECT_GE(waited.elapsed(), 200) << "not before the time-out";
    EXPECT_FALSE(session->connection()->isConnected());
    EXPECT_FALSE(session->connection()->isNetworkAvailable);
    EXPECT_FALSE(tt::test::inside(*session).isPinging());
    // Timing out the login also closes the TCP connection from the client side.
    EXPECT_TRUE(waitUntil([&] { return !tcp().hasClient(); })) << "the socket is closed";
    spinFor(200);
    EXPECT_EQ(app.connectionFailures, 1) << "reported once";
}

TEST_F(SessionTcp, AServerThatStopsReadingHasSendsPastTheCapRefusedWhileTheConnectionStays)
{
    // 256 KiB, set below the 4 MiB default so the cap is reached quickly.
    constexpr qint64 cap = 256 * 1024;
    session->connection()->timeouts.maxUnsentBytes = cap;
    connectAndLogIn();
    // Each frame carries 32 KiB of filler under tag 9999.
    const QString frame = BrokerTcpServer::makeFrame({{10, "9999"}, {9999, QString(32 * 1024, u'x')}});
    int refused = 0;
    const auto sendUpTo = [&](qint64 bytes) {
        int frames = 0;
        // Stops at the first refused send or once about `bytes` worth of frames has been offered;
        // frame.size() counts characters, which equal bytes here because the text is ASCII.
        for (qint64 sent = 0; sent < bytes && refused == 0; sent += frame.size()) {
            if (session->connection()->sendMessage(frame) == ConnectionBase::kNotSent)
                ++refused;
            else
                ++frames;
            // Processing events after each send lets the socket write out what it has queued.
            QCoreApplication::processEvents();
        }
        return frames;
    };

    // A server that reads takes many times the cap without a send being refused.
    const int taken = sendUpTo(8 * cap);
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(9999) == taken; }));
    EXPECT_EQ(refused, 0);

    // Once it stops reading, the kernel's buffers fill, then the socket's own, up to the cap: the
    // send that would pass it is refused, and the connection stays.
    tcp().setReading(false);
    // 64 MiB is only an upper bound; the loop ends at the first refusal.
    const int queued = sendUpTo(qint64(64) * 1024 * 1024);
    ASSERT_EQ(refused, 1) << "the unsent bytes never reached the cap";
    EXPECT_LE(session->connection()->Socket->bytesToWrite(), cap);
    // Together with the line above, this shows the refusal came exactly when one more frame would
    // have passed the cap.
    EXPECT_GT(session->connection()->Socket->bytesToWrite() + frame.size(), cap);
    EXPECT_TRUE(session->connection()->isConnected());
    // A refused send does not stop pinging or end the connection.
    EXPECT_TRUE(tt::test::inside(*session).isPinging());

    // Reading again, the server takes everything that was not refused.
    tcp().setReading(true);
    // Every accepted frame arrives, both those sent while the server read and those queued while
    // it did not.
    ASSERT_TRUE(waitUntil([&] { return tcp().receivedCount(9999) == taken + queued; }, 10000));
    spinFor(200);
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(session->connection()->isConnected());
}
