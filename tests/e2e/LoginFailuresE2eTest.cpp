// What goes wrong around a real login against the loopback broker, over loopback TCP and
// ZeroMQ: every reason of a refusal, login data that cannot be read, and a session that loses its
// TCP connection mid-frame, meets a silent data server or sees its price server restart. (A login
// elsewhere and the server's request to log in again are in SessionTcpTest.)
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "LogCapture.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "TestWait.h"
#include "model/ItemDetails.h"
#include "protocol/Envelope.h"
#include "session/BusinessBase.h"
#include "support/LanguageString.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>

using namespace std::chrono_literals;
using namespace tt::test;

namespace {

QString name(const char *n)
{
    return QString::fromLatin1(n);
}

LoginInfoMessage loginMessage(int32_t code, const QString &text)
{
    LoginInfoMessage m;
    m.ErrorCode = code;
    m.DisplayMode = 1;
    m.Message = text;
    return m;
}

// Base64 of the 4-byte length prefix and the bytes, as tag 1050 carries a payload.
QString packedBytes(const QByteArray &bytes)
{
    return QString::fromLatin1((QByteArray(4, '\0') + bytes).toBase64());
}

class LoginFailures : public ::testing::Test {
public:
    void SetUp() override
    {
        QSettings().clear();
        perBuildKey = login->SecurityKey;
        ASSERT_TRUE(startBrokerFor(broker, *login));
        broker.nameChannelsIn(sample);
        broker.answerPings();
    }
    void TearDown() override { QSettings().clear(); }

    void startLogin(const LoopbackBroker::LoginAnswer &answer)
    {
        broker.answerLogins(answer);
        session.renew();
        session->connection()->dataServerTiming.pollInterval = 20ms;
        session->connection()->dataServerTiming.answerTimeout = 300ms;
        session->StreamingConnection(true, false);
    }

    void logIn()
    {
        LoopbackBroker::LoginAnswer answer;
        answer.loginData = sample.delimited();
        startLogin(answer);
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
    }

    int subscriptions(const QByteArray &topic) { return broker.priceStream().subscriptionCount(topic); }

    bool watchlistSubscribed()
    {
        return waitUntil([&] {
            return subscriptions("IS;") == 1 && subscriptions("*#bm#*:") == 1 && subscriptions("EURUSD") == 1
                   && subscriptions("MD_EURUSD;") == 1 && subscriptions("USDJPY") == 1
                   && subscriptions("MD_USDJPY;") == 1;
        });
    }

    // Publishes a EURUSD tick until the instrument shows it.
    bool tickArrives(int bidOffset)
    {
        const QString tick = BrokerPriceStream::priceText("EURUSD", "20240102030405", "1.08",
                                                          {"", QString::number(bidOffset), "", "", "", "", ""}, 5);
        const double bid = 1.08 + bidOffset / 100000.0;
        return waitUntil([&] {
            broker.priceStream().publish(tick);
            spinFor(5);
            const ItemDetailsPtr item = session->instrumentStore().find("EURUSD");
            return item && qFuzzyCompare(item->Bid, bid);
        });
    }

    // Queries of the context the data server has received since the mark.
    int queries(const QString &context)
    {
        const QList<BrokerDataServer::Request> all = broker.dataServer().received();
        int n = 0;
        for (qsizetype i = queryMark; i < all.size(); ++i)
            n += all[i].context == context ? 1 : 0;
        return n;
    }

    RecordingAppDelegate app;
    LoopbackBroker broker;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    QString perBuildKey;
    qsizetype queryMark = 0;
    SampleLoginData sample = SampleLoginData::standard();
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    NotificationRecorder success{{name(NotificationNames::LoginSuccessNotification)}};
};

} // namespace

TEST_F(LoginFailures, EveryRefusalReasonIsShownAndTheConnectionClosedQuietly)
{
    const QString update = QStringLiteral("https://downloads.loopback.invalid/terminal");
    struct Case {
        const char *name;
        QList<LoginInfoMessage> messages;
        const char *textKey;
        const char *tag;
        QString url;
    } cases[] = {
        {"account locked (10)", {loginMessage(10, "locked")}, "1087", "0", {}},
        {"account disabled (11)", {loginMessage(11, "disabled")}, "1088", "0", {}},
        {"unsupported version with a download address (12)", {loginMessage(12, update)}, "1089", "3", update},
        {"another known code", {loginMessage(5, "whatever")}, "1004", "0", {}},
        {"no login message at all", {}, "1004", "0", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.loginMessages.clear();
        app.connectionFailures = 0;
        sample.loginMessages = c.messages;
        LoopbackBroker::LoginAnswer refusal;
        refusal.accept = false;
        refusal.loginData = sample.delimited();
        startLogin(refusal);
        ASSERT_TRUE(waitUntil([&] { return app.loginMessages.size() == 1; }));
        const QVariantMap &shown = app.loginMessages[0];
        EXPECT_EQ(shown.value("Message").toString(), LanguageString::stringForKey(QString::fromLatin1(c.textKey)));
        EXPECT_EQ(shown.value("Tag").toString(), QString::fromLatin1(c.tag));
        EXPECT_EQ(shown.value("URL").toString(), c.url);
        EXPECT_EQ(shown.contains("URL"), !c.url.isEmpty());
        ASSERT_TRUE(waitUntil([&] { return !session->connection()->isConnected(); }));
        spinFor(50);
        EXPECT_EQ(app.connectionFailures, 0) << "a refusal is no connection failure";
        EXPECT_TRUE(success.posted.empty());
        EXPECT_FALSE(tt::test::inside(*session).isPinging());
    }
}

// Login data in a frame longer than the 16 MiB the trading connection takes cannot be read: the
// login fails at once with that reason, neither as a lost connection nor after a silent wait, and
// the log tells the frame's size.
TEST_F(LoginFailures, LoginDataLongerThanTheConnectionTakesFailsTheLoginWithItsReason)
{
    LogCapture log;
    LoopbackBroker::LoginAnswer answer;
    answer.packedLoginData = QString(17 * 1024 * 1024, u'A'); // sealed, a frame of about 23 MiB
    startLogin(answer);
    ASSERT_TRUE(waitUntil([&] { return app.loginMessages.size() == 1; }, 30000));
    EXPECT_EQ(app.loginMessages[0].value("Message").toString(),
              QStringLiteral("The server's login data was too large to be received. Please contact your broker."));
    EXPECT_EQ(app.loginMessages[0].value("Tag").toString(), QStringLiteral("0"));
    EXPECT_FALSE(session->connection()->isConnected());
    spinFor(50);
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(success.posted.empty());

    const QRegularExpression line(QStringLiteral("login data is longer than the 16777216 bytes .*its frame declares (\\d+)"));
    const QRegularExpressionMatch found = line.match(log.all());
    ASSERT_TRUE(found.hasMatch()) << log.all().right(2000).toStdString();
    EXPECT_GT(found.captured(1).toLongLong(), 17 * 1024 * 1024);
}

TEST_F(LoginFailures, UnreadableLoginDataIsLoggedAndLeavesNothingHalfLoaded)
{
    const QByteArray packed = QByteArray::fromBase64(BrokerTcpServer::compressPayload(sample.delimited()).toLatin1());
    struct Case {
        const char *name;
        bool wireForm;
        QString loginData;
        QString packedLoginData;
        const char *logged;
    } cases[] = {
        {"not Base64", true, {}, QStringLiteral("%%not*base64%%"), "does not unpack"},
        {"not a zlib stream", true, {}, packedBytes("this is no zlib stream at all"), "broken or truncated"},
        {"a zlib stream cut short", true, {}, QString::fromLatin1(packed.left(packed.size() / 2).toBase64()),
         "broken or truncated"},
        {"a data set that is not well-formed", false, sample.dataSet().chopped(40), {}, "data set dropped"},
        {"a payload beyond the inflate cap", true, QString(65 * 1024 * 1024, u'A'), {}, "inflates beyond"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        success.posted.clear();
        LoopbackBroker::LoginAnswer answer;
        answer.wireForm = c.wireForm;
        answer.loginData = c.loginData;
        answer.packedLoginData = c.packedLoginData;
        startLogin(answer);
        ASSERT_TRUE(waitUntil([&] { return log.all().contains(QLatin1String(c.logged)); }, 30000)) << log.all().toStdString();
        // The broker seals its acceptance under a key the session never derived: it cannot be
        // read, and the session stays as it was before the login data.
        ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(32) >= 1; }));
        spinFor(200);
        EXPECT_TRUE(success.posted.empty());
        EXPECT_EQ(tt::test::inside(*session).currentMessageKey(), perBuildKey);
        EXPECT_FALSE(session->user());
        EXPECT_TRUE(session->instrumentStore().map().isEmpty());
        EXPECT_TRUE(session->accountStore().isEmpty());
        EXPECT_TRUE(session->groups().isEmpty());
        EXPECT_TRUE(session->watchlist().isEmpty());
        EXPECT_FALSE(tt::test::inside(*session).isPinging());
        broker.tcp().clearReceived();
    }
}

// A server that sends a flood of payloads that do not unpack has the log keep only a few lines of
// them; a login that fails on its own login data right after still has its reason logged.
TEST_F(LoginFailures, AFailedLoginsReasonIsLoggedRightAfterAFloodOfBrokenPayloads)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    const QString broken = packedBytes("this is no zlib stream at all");
    {
        LogCapture flood;
        for (int i = 0; i < 12; ++i)
            broker.tcp().sendFrame({{10, "105"}, {1050, broken}});
        // Sent after them, its answer shows they have all been handled.
        NotificationRecorder answered({name(NotificationNames::PasswordChangeNotification)});
        broker.tcp().sendSealed({{10, "38"}, {17, "success"}, {103, "after-the-flood"}});
        ASSERT_TRUE(waitUntil([&] { return !answered.names.isEmpty(); }));
        EXPECT_LT(flood.all().count(QLatin1String("does not unpack")), 12) << "the flood is not all logged";
    }

    LogCapture log;
    success.posted.clear();
    LoopbackBroker::LoginAnswer answer;
    answer.packedLoginData = broken;
    startLogin(answer);
    ASSERT_TRUE(waitUntil([&] { return log.all().contains(QLatin1String("login data dropped")); }, 30000))
        << log.all().toStdString();
    EXPECT_TRUE(log.all().contains(QLatin1String("broken or truncated stream"))) << log.all().toStdString();
    spinFor(200);
    EXPECT_TRUE(success.posted.empty());
}

TEST_F(LoginFailures, TroubleAfterTheLogin)
{
    SampleDataServerAnswers answers(sample);
    answers.install(broker.dataServer());
    struct Case {
        const char *name;
        std::function<void(LoginFailures &)> before; // broker set-up before the login
        std::function<void(LoginFailures &)> after;  // what happens once logged in, and what must follow
    } cases[] = {
        {"the TCP connection drops in the middle of a frame", {},
         [](LoginFailures &t) {
             NotificationRecorder changed({name(NotificationNames::PasswordChangeNotification)});
             const auto sealed = Envelope::seal(
                 BrokerTcpServer::makeFrame({{10, "38"}, {17, "success"}, {103, "half-pw"}}),
                 t.broker.tcp().answerKey(), false);
             ASSERT_TRUE(sealed);
             const QByteArray bytes = sealed->toUtf8();
             t.broker.tcp().sendRaw(bytes.left(bytes.size() / 2));
             spinFor(30);
             t.broker.tcp().disconnectClient();
             ASSERT_TRUE(waitUntil([&] { return t.app.connectionFailures == 1; }));
             spinFor(50);
             EXPECT_EQ(t.app.connectionFailures, 1);
             EXPECT_TRUE(changed.posted.empty()) << "half a frame is never handled";
             EXPECT_EQ(t.login->password, "s3cret-pw");
             EXPECT_FALSE(t.session->connection()->isNetworkAvailable);
             EXPECT_FALSE(tt::test::inside(*t.session).isPinging());
             EXPECT_FALSE(t.session->connection()->subSock->isReading());
             EXPECT_FALSE(t.session->connection()->reqSocket->isServing());
         }},
        {"the data server is silent, once and for good",
         [&answers](LoginFailures &t) {
             // The open positions' answer is lost once; the settled positions are never answered.
             auto lost = std::make_shared<std::atomic<int>>(0);
             t.broker.dataServer().setContextHandler("getopenpositions", [lost, answers](const auto &r) {
                 return ++*lost == 1 ? BrokerDataServer::Reply::none() : answers.answer(r);
             });
             answers.fail(t.broker.dataServer(), "getsettledpositions", SampleDataServerAnswers::Failure::NoAnswer);
         },
         [](LoginFailures &t) {
             // Every login query was asked at once, so each has the same deadline: the settled
             // positions, sent behind the lost answer, have no time left to be sent again, and
             // what waits behind them fails with them instead of waiting for hours.
             ASSERT_TRUE(waitUntil([&] { return t.session->connection()->reqSocket->queuedCount() == 0; }, 10000));
             spinFor(700); // past every deadline of the login's queries
             EXPECT_EQ(t.queries("getopenpositions"), 2) << "sent again after the time-out";
             EXPECT_FALSE(t.session->openPositionStore().isEmpty()) << "and its answer taken";
             EXPECT_LE(t.queries("getsettledpositions"), 1) << "given up at its deadline";
             EXPECT_TRUE(t.session->settledOrderStore().isEmpty());
             // The channel still serves later queries.
             const int before = t.queries("getequityhitpriceinfo");
             tt::test::inside(*t.session).requestEquityPriceinfo(5001);
             EXPECT_TRUE(waitUntil([&] { return t.queries("getequityhitpriceinfo") == before + 1; }));
         }},
        {"the price server restarts", {},
         [](LoginFailures &t) {
             ASSERT_TRUE(t.watchlistSubscribed());
             ASSERT_TRUE(t.tickArrives(301));
             ASSERT_TRUE(t.broker.priceStream().restart());
             EXPECT_TRUE(t.watchlistSubscribed()) << "the subscriber comes back with every topic";
             EXPECT_TRUE(t.tickArrives(302));
             EXPECT_EQ(t.app.connectionFailures, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        app.connectionFailures = 0;
        success.posted.clear();
        queryMark = broker.dataServer().receivedCount();
        if (c.before)
            c.before(*this);
        logIn();
        c.after(*this);
        session.session.reset();
    }
}
