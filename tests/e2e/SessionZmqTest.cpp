// The session's two ZeroMQ channels against the loopback broker: opened at the login's
// acceptance on the ports of the login data, reopened when the network comes back, stopped by
// a disconnection; and the login's queries beside what the trading connection brings meanwhile.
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
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"
#include "protocol/MessageBase.h"
#include "session/BusinessBase.h"
#include "session/PriceStreamState.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace tt::test;

namespace {

class SessionZmq : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(startBrokerFor(broker, *login));
        broker.nameChannelsIn(data);
        session.renew();
        session->connection()->dataServerTiming.pollInterval = 20ms;
        session->connection()->dataServerTiming.answerTimeout = 500ms;
        // This broker answers no pings; the server's liveness is another test's subject.
        session->connection()->timeouts.silentPingPeriods = 600;
    }

    // What the login data gives the session, in place before the login in case its loaders
    // are not part of the build yet; they load the same records again.
    void preload()
    {
        session.editLoginData([this](LoginDataCollections &ld) { ld.userInfo = std::make_shared<UserInfo>(data.user); });
        for (const ItemDetails &item : data.instruments)
            tt::test::inside(*session).instrumentStore().insert(item.Code, std::make_shared<ItemDetails>(item));
        for (AccountDetails account : data.accounts) {
            account.tradingStatus = account.TradingStatusId;
            tt::test::inside(*session).accountStore().insert(QString::number(account.AccountId),
                                                    std::make_shared<AccountDetails>(account));
        }
    }

    void logIn()
    {
        preload();
        NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
        LoopbackBroker::LoginAnswer answer;
        answer.loginData = data.delimited();
        broker.answerLogins(answer);
        session->StreamingConnection(true, false);
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
        QObject::connect(session->connection()->subSock.get(), &PriceStreamChannel::messageReceived, session.get(),
                         [this](const QString &text) { delivered << text; });
    }

    BrokerPriceStream &prices() { return broker.priceStream(); }

    // Publishes until the text arrives: the subscriber is connected and its topics in force. A
    // fence published once afterwards arrives behind every copy of the marker.
    void syncPrices()
    {
        const QString marker = QStringLiteral("*#bm#*:sync%1").arg(++syncs);
        ASSERT_TRUE(waitUntil([&] {
            prices().publish(marker);
            spinFor(5);
            return delivered.contains(marker);
        }));
        const QString fence = marker + QStringLiteral("-fence");
        prices().publish(fence);
        ASSERT_TRUE(waitUntil([&] { return delivered.contains(fence); }));
        delivered.removeAll(marker);
        delivered.removeAll(fence);
    }

    void watch(const QStringList &codes)
    {
        tt::test::inside(*session).setWatchlist(codes);
        session->connection()->ProcessSubscribeandUnSubscribeItems(session->getAllItems(), true);
    }

    static QString eurusdTick(int bidOffset)
    {
        return BrokerPriceStream::priceText("EURUSD", "20240102030405", "1.08", {"", QString::number(bidOffset), "", "",
                                                                                  "", "", ""}, 5);
    }

    // The equity-hit queries the broker has received (the login asks for other lists too).
    QList<BrokerDataServer::Request> equityQueries()
    {
        QList<BrokerDataServer::Request> found;
        for (const BrokerDataServer::Request &r : broker.dataServer().received())
            if (r.context == "getequityhitpriceinfo")
                found << r;
        return found;
    }

    double eurusdBid() const
    {
        const ItemDetailsPtr item = session->instrumentStore().find("EURUSD");
        return item ? item->Bid : -1;
    }

    RecordingAppDelegate app;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    SampleLoginData data = SampleLoginData::standard();
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    QStringList delivered;
    int syncs = 0;
};

} // namespace

TEST_F(SessionZmq, AcceptedLoginOpensBothChannelsOnTheLoginDataPorts)
{
    logIn();
    ASSERT_TRUE(session->instrumentStore().map().contains("EURUSD"));
    syncPrices();
    EXPECT_EQ(prices().subscriptionCount("IS;"), 1);
    EXPECT_EQ(prices().subscriptionCount("*#bm#*:"), 1);

    watch({"EURUSD", "XAUUSD"});
    ASSERT_TRUE(waitUntil([&] { return prices().subscriptionCount("MD_XAUUSD;") == 1; }));
    prices().publish(eurusdTick(437)); // the sample bid is 1.08412: a change shows the tick arrived
    ASSERT_TRUE(waitUntil([&] { return eurusdBid() == 1.08437; }));
    prices().publish(BrokerPriceStream::depthText("XAUUSD", {"2385.1,5", "2385.0,12"}, {"2385.3,7"}));
    ASSERT_TRUE(waitUntil([&] { return !session->marketDepth("XAUUSD", true).isEmpty(); }));
    EXPECT_EQ(session->marketDepth("XAUUSD", false), QStringList{"2385.3,7"});

    // A data-server query goes out on the request socket; its answer is dispatched.
    broker.dataServer().setContextHandler("getequityhitpriceinfo", [](const BrokerDataServer::Request &r) {
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{10, "1024"}, {151, r.context}, {20, "77"}}));
    });
    tt::test::inside(*session).requestEquityPriceinfo(5001);
    ASSERT_TRUE(waitUntil([&] { return tt::test::inside(*session).lastRequestId() == 77; }));
    EXPECT_EQ(equityQueries().constLast().fields.value(34), "5001");
}

TEST_F(SessionZmq, AcceptanceSendsEveryLoginQueryInItsOrder)
{
    for (AccountDetails &account : data.accounts)
        account.TradingStatusId = AccountDetails::EquityHit;
    // Each query by its context, with the account of an equity-hit query and the type of a
    // resource search.
    const auto sent = [this] {
        QStringList shown;
        for (const BrokerDataServer::Request &r : broker.dataServer().received()) {
            QString line = r.context;
            if (r.context == "getequityhitpriceinfo")
                line += " " + r.fields.value(34);
            else if (r.context == "resourcesearch")
                line += " " + r.fields.value(159).section(u'\x05', 5, 5);
            shown << line;
        }
        return shown;
    };
    const QStringList expected{"getopenpositions",   "getpendingorders",           "getsettledpositions",
                               "getcancelledorders", "getequityhitpriceinfo 5001", "getequityhitpriceinfo 5002",
                               "getinstruments",     "resourcesearch CAL",         "resourcesearch ICO",
                               "getapprovalrequest", "getfinancialapprovals"};
    logIn();
    ASSERT_TRUE(waitUntil([&] { return sent().size() >= expected.size(); })) << sent().join(", ").toStdString();
    spinFor(100);
    EXPECT_EQ(sent(), expected);

    const QList<BrokerDataServer::Request> received = broker.dataServer().received();
    ASSERT_EQ(received.size(), expected.size());
    // The search form of a resource record: name, type, the user's product 7, organisation,
    // server, then the search key, pattern, CRC and encoding.
    EXPECT_EQ(received[7].fields.value(159), "\x05" "0\x05" "7\x05" "0\x05\x05" "CAL\x05\x05\x05" "0\x06");
    EXPECT_EQ(received[7].fields.value(160), "1");
    for (const BrokerDataServer::Request &r : received) {
        EXPECT_EQ(r.messageType, 1023) << r.context.toStdString();
        EXPECT_EQ(r.fields.value(115), QString::number(data.user.UserId)) << r.context.toStdString();
    }
}

// An approval request the trading server announces (694) while the login's approvals are still
// being answered stays beside them, with its financial details.
TEST_F(SessionZmq, AnApprovalRequestOfTheTradingConnectionOutlivesTheLoginsApprovalsAnswer)
{
    session->connection()->dataServerTiming.answerTimeout = 30000ms;
    const SampleDataServerAnswers answers(data);
    answers.install(broker.dataServer());
    // The approvals answer waits until the announcement is in.
    auto announced = std::make_shared<std::atomic<bool>>(false);
    broker.dataServer().setContextHandler("getapprovalrequest", [answers, announced](const BrokerDataServer::Request &r) {
        for (int i = 0; i < 2500 && !*announced; ++i)
            std::this_thread::sleep_for(10ms);
        return answers.answer(r);
    });
    const auto asked = [this](const char *context) {
        for (const BrokerDataServer::Request &r : broker.dataServer().received())
            if (r.context == QLatin1String(context))
                return true;
        return false;
    };
    logIn();
    ASSERT_TRUE(waitUntil([&] { return asked("getapprovalrequest"); }, 10000));
    broker.tcp().sendSealed({{10, "694"}, {1035, "801"}, {1054, "77"},
                             {1059, QStringLiteral("77\x05" "0\x05" "5001\x05" "0\x05" "250\x05" "0\x05" "1\x05" "0\x05"
                                                   "2\x05" "20251103080000\x05" "Bank\x05" "Main\x05" "DE9\x05" "LB9\x06")},
                             {1060, "0"}, {1063, "1"}, {1040, "1001"}, {1055, "1"}});
    const DataServerResultStore &results = session->dataServerResults();
    const bool filed = waitUntil([&] { return results.approvalRequests().contains(77); }, 10000);
    *announced = true;
    ASSERT_TRUE(filed);
    ASSERT_TRUE(waitUntil([&] { return results.financialApprovals().contains(31); }, 20000));
    EXPECT_EQ(results.approvalRequests().keys(), QList<uint64_t>({31, 77}));
    EXPECT_EQ(results.financialApprovals().keys(), QList<uint64_t>({31, 77}));
    EXPECT_EQ(results.approvalRequests().value(77)->information, results.financialApprovals().value(77));
    EXPECT_EQ(results.approvalRequests().value(31)->information, results.financialApprovals().value(31));
}

TEST_F(SessionZmq, ReconnectionReplacesBothSocketsAndSubscribesEveryInstrumentOnce)
{
    logIn();
    watch({"EURUSD"});
    syncPrices();
    const PriceStreamChannel *channel = session->connection()->subSock.get();

    // A query whose answer is due when the network comes back, and one still queued.
    broker.dataServer().setContextHandler("getequityhitpriceinfo", [&](const BrokerDataServer::Request &r) {
        return r.fields.value(34) == "5001" && equityQueries().size() == 1
                   ? BrokerDataServer::Reply::none()
                   : BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
                         {{10, "1024"}, {151, r.context}, {20, r.fields.value(34)}}));
    });
    tt::test::inside(*session).requestEquityPriceinfo(5001);
    ASSERT_TRUE(waitUntil([&] { return equityQueries().size() == 1; }));
    tt::test::inside(*session).requestEquityPriceinfo(5002);

    session->reconnectZMQandSubscribeAllItems();
    session->reconnectZMQandSubscribeAllItems(); // two reachable reports in a row
    EXPECT_EQ(session->connection()->subSock.get(), channel) << "the channel object stays, its socket is new";
    EXPECT_EQ(session->connection()->subSock->topics(), (QSet<QByteArray>{"IS;", "*#bm#*:", "EURUSD", "MD_EURUSD;"}));

    syncPrices();
    for (int i = 0; i < 10; ++i)
        prices().publish(eurusdTick(400 + i));
    ASSERT_TRUE(waitUntil([&] { return delivered.contains(eurusdTick(409)); }));
    spinFor(100);
    // Prices that wait for the main thread fold into the newest, so fewer may arrive.
    EXPECT_EQ(QSet<QString>(delivered.cbegin(), delivered.cend()).size(), delivered.size())
        << "one reader delivers each price once";
    EXPECT_EQ(delivered.constLast(), eurusdTick(409));
    EXPECT_EQ(eurusdBid(), 1.08409);

    // Both queries are answered on the new socket, in order. Either may have gone out once more
    // on the socket of the first reconnection before the second replaced it, but never out of
    // order: no 5001 follows a 5002.
    ASSERT_TRUE(waitUntil([&] { return tt::test::inside(*session).lastRequestId() == 5002; })) << tt::test::inside(*session).lastRequestId();
    const QList<BrokerDataServer::Request> queries = equityQueries();
    ASSERT_GE(queries.size(), 3);
    EXPECT_LE(queries.size(), 5);
    qsizetype first5002 = 0;
    while (first5002 < queries.size() && queries[first5002].fields.value(34) == "5001")
        ++first5002;
    EXPECT_GE(first5002, 2) << "the unanswered 5001 is sent again";
    for (qsizetype i = first5002; i < queries.size(); ++i)
        EXPECT_EQ(queries[i].fields.value(34), "5002") << i;
    EXPECT_LE(queries.size() - first5002, 2);
}

TEST_F(SessionZmq, SuspendedOnlyAccountGetsTheFixedTopicsButNoInstruments)
{
    data.accounts = {data.accounts.first()};
    data.accounts.first().TradingStatusId = 3;
    logIn();
    watch({"EURUSD"});
    session->reconnectZMQandSubscribeAllItems();
    EXPECT_EQ(session->connection()->subSock->topics(), (QSet<QByteArray>{"IS;", "*#bm#*:"}));
    syncPrices();
    prices().publish(eurusdTick(1));
    syncPrices();
    EXPECT_NE(eurusdBid(), 1.08001);
}

TEST_F(SessionZmq, NothingReconnectsOnceTheTcpConnectionIsGone)
{
    logIn();
    syncPrices();
    session->disconnectServer();
    ASSERT_TRUE(waitUntil([&] { return !session->connection()->isConnected(); }));
    EXPECT_FALSE(session->connection()->subSock->isReading());
    EXPECT_FALSE(session->connection()->reqSocket->isServing());
    prices().publish(QStringLiteral("*#bm#*:after"));
    spinFor(100);
    EXPECT_TRUE(delivered.isEmpty());

    session->reconnectZMQandSubscribeAllItems();
    EXPECT_FALSE(session->connection()->subSock->isReading());
    EXPECT_FALSE(session->connection()->reqSocket->isServing());
    spinFor(50);
    EXPECT_EQ(app.connectionFailures, 0) << "an asked-for disconnection is no failure";
}

TEST_F(SessionZmq, IdleDataServerChannelSendsKeepAlives)
{
    session->connection()->dataServerTiming.keepAliveIdle = 300ms;
    logIn(); // the login's own queries start the idle clock
    ASSERT_TRUE(waitUntil([&] { return broker.dataServer().receivedCount(1002) >= 2; }, 3000));
    const QList<BrokerDataServer::Request> all = broker.dataServer().received();
    const auto keepAlive = std::find_if(all.cbegin(), all.cend(), [](const auto &r) { return r.messageType == 1002; });
    ASSERT_NE(keepAlive, all.cend());
    EXPECT_EQ(keepAlive->fields.keys().size(), 4);
    EXPECT_EQ(keepAlive->fields.value(23), "trader01");
}

TEST_F(SessionZmq, OnlyWhatThePriceStreamCarriesPassesItsRoute)
{
    logIn();
    watch({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return prices().subscriptionCount("EURUSD") == 1; }));
    syncPrices();
    const int32_t requestId = tt::test::inside(*session).lastRequestId();
    const QString password = login->password;
    NotificationRecorder changed({QString::fromLatin1(NotificationNames::PasswordChangeNotification)});
    const auto framed = [](const BrokerFields &fields) { return QStringLiteral("IS;") + BrokerTcpServer::makeFrame(fields); };

    // Messages of the trading server dressed as instrument status: a login elsewhere, a request
    // to log in again, a password change; then half a frame that a later frame would complete.
    prices().publish(framed({{10, "44"}, {105, "6.6.6.6"}, {20, "900"}}));
    prices().publish(framed({{10, "1028"}}));
    prices().publish(framed({{10, "38"}, {17, "Success"}, {103, "stolen-pw"}}));
    prices().publish(QStringLiteral("IS;plain text"));
    prices().publish(QStringLiteral("IS;\x01" "40\x03" "10=44\x03" "105=7.7.7.7\x03"));
    prices().publish(QStringLiteral("EURUSD is no price"));
    // What the stream does carry still works behind them.
    prices().publish(BrokerPriceStream::instrumentStatusText("EURUSD", 4));
    ASSERT_TRUE(waitUntil([&] { return session->instrumentStore().find("EURUSD")->CurrentTradeSessionSettingId == 4; }));
    spinFor(50);
    EXPECT_EQ(login->password, password);
    EXPECT_TRUE(changed.posted.empty());

    // A sealed answer on the TCP connection is read on its own, not joined to the half frame.
    broker.tcp().sendSealed({{10, "38"}, {17, "Success"}, {103, "tcp-pw"}});
    ASSERT_TRUE(waitUntil([&] { return changed.posted.size() == 1; }));
    spinFor(100);

    EXPECT_TRUE(app.elsewhere.isEmpty());
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(session->connection()->isConnected());
    EXPECT_EQ(login->password, "tcp-pw");
    EXPECT_EQ(tt::test::inside(*session).lastRequestId(), requestId) << "the price stream moves no request id";
    EXPECT_EQ(tt::test::inside(*session).droppedPriceStreamMessages(), 6u) << "three foreign frames, two plain texts, the half frame";
}

TEST_F(SessionZmq, ARequestThatChangesSomethingIsNeverSentTwiceAfterATimeOut)
{
    logIn();
    // The handlers hold their own share of the counts: the session goes on sending (the query's
    // second try, a keep-alive) until the fixture ends it, after this body's locals are gone.
    const auto edits = std::make_shared<std::atomic<int>>(0);
    const auto schedules = std::make_shared<std::atomic<int>>(0);
    broker.dataServer().setContextHandler("addedituac", [edits](const auto &) {
        ++*edits;
        return BrokerDataServer::Reply::none();
    });
    broker.dataServer().setContextHandler("getsessionschedule", [schedules](const auto &) {
        ++*schedules;
        return BrokerDataServer::Reply::none();
    });
    NotificationRecorder failure({QString::fromLatin1(NotificationNames::EditUserAccountAccessFailureNotification)});
    UserAccountMaps map;
    map.userId = 11;
    map.accountId = 5001;
    map.accountAccessTypeId = 2;
    session->requestEditUserAccountAccessByClient(map);
    // Asked once the change has failed: queued behind it, the query would reach its deadline
    // before it could be sent twice.
    ASSERT_TRUE(waitUntil([&] { return failure.posted.size() == 1; }, 4000));
    session->requestSessionSchedule(3);
    // Each waits 500 ms for its answer; a read-only query is sent once more, then dropped.
    ASSERT_TRUE(waitUntil([&] { return *schedules == 2; }, 4000));
    spinFor(800);
    EXPECT_EQ(*edits, 1) << "the access change went out once";
    EXPECT_EQ(*schedules, 2);
    EXPECT_EQ(failure.posted.size(), 1u) << "the access sheet is told its change failed";
}

TEST_F(SessionZmq, AnOverSizePriceMessageCostsThatMessageAndPricesAreLiveAgain)
{
    logIn();
    watch({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return prices().subscriptionCount("EURUSD") == 1; }));
    syncPrices();
    ASSERT_TRUE(waitUntil([&] { return session->priceStreamState().isLive(); }));
    QList<bool> liveChanges;
    QObject::connect(&session->priceStreamState(), &PriceStreamState::liveChanged, session.get(),
                     [&](bool live) { liveChanges << live; });
    const double before = eurusdBid();

    // "EURUSD" and 0x04 to 64 KiB and one byte, then a price every 50 ms.
    prices().publish(QByteArray("EURUSD") + QByteArray(64 * 1024 + 1 - 6, '\x04'));
    int offset = 1000;
    ASSERT_TRUE(waitUntil(
        [&] {
            prices().publish(eurusdTick(++offset));
            spinFor(50);
            return eurusdBid() != before;
        },
        15000))
        << "no price arrived after the over-size message";
    EXPECT_EQ(liveChanges, (QList<bool>{false, true})) << "not live from the drop until the stream is back";
    EXPECT_TRUE(session->priceStreamState().isLive());
    EXPECT_TRUE(session->connection()->isConnected());
    EXPECT_EQ(prices().subscriptionCount("EURUSD"), 1) << "the new socket holds the instrument again";
}

// A price stream stopped by an over-size message is reopened alone: the data server's channel
// goes on with the query whose answer it awaits, which is neither sent again nor lost.
TEST_F(SessionZmq, AStoppedPriceStreamReopensOnlyItself)
{
    session->connection()->dataServerTiming.answerTimeout = 20s;
    logIn();
    watch({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return prices().subscriptionCount("EURUSD") == 1; }));
    syncPrices();
    ASSERT_TRUE(waitUntil([&] { return session->priceStreamState().isLive(); }));
    // The query is answered only once the test allows it.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    broker.dataServer().setContextHandler("getequityhitpriceinfo", [release](const BrokerDataServer::Request &r) {
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame({{10, "1024"}, {151, r.context}, {20, "4711"}}));
    });
    tt::test::inside(*session).requestEquityPriceinfo(5001);
    ASSERT_TRUE(waitUntil([&] { return equityQueries().size() == 1; }));
    QList<bool> liveChanges;
    QObject::connect(&session->priceStreamState(), &PriceStreamState::liveChanged, session.get(),
                     [&](bool live) { liveChanges << live; });

    prices().publish(QByteArray("EURUSD") + QByteArray(64 * 1024 + 1 - 6, '\x04'));
    ASSERT_TRUE(waitUntil([&] { return liveChanges == QList<bool>({false, true}); }, 15000));
    syncPrices();
    *release = true;
    ASSERT_TRUE(waitUntil([&] { return tt::test::inside(*session).lastRequestId() == 4711; }));
    spinFor(100);
    EXPECT_EQ(equityQueries().size(), 1) << "the data server's channel was not reopened";
}

TEST_F(SessionZmq, AnInstrumentStatusFrameCutShortIsNeverApplied)
{
    logIn();
    syncPrices();
    // "574=12" cut after "574=1", then a whole frame of another instrument.
    const QString full = BrokerTcpServer::makeFrame({{10, "1049"}, {12, "EURUSD"}, {574, "12"}});
    const QString cut = full.left(full.indexOf(QLatin1String("574=12")) + 5);
    ASSERT_TRUE(cut.endsWith(QLatin1String("574=1")));
    const QString whole = BrokerTcpServer::makeFrame({{10, "1049"}, {12, "XAUUSD"}, {574, "3"}});

    struct Case {
        const char *transport;
        std::function<void(const QString &)> send;
    };
    const Case cases[] = {
        {"price stream", [&](const QString &text) { prices().publish(QStringLiteral("IS;") + text); }},
        {"TCP", [&](const QString &text) { broker.tcp().sendRaw(text.toUtf8()); }},
    };
    const ItemDetailsPtr eurusd = session->instrumentStore().find("EURUSD");
    const ItemDetailsPtr xauusd = session->instrumentStore().find("XAUUSD");
    ASSERT_TRUE(eurusd && xauusd);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.transport);
        eurusd->CurrentTradeSessionSettingId = 5;
        xauusd->CurrentTradeSessionSettingId = 5;
        c.send(cut);
        c.send(whole);
        ASSERT_TRUE(waitUntil([&] { return xauusd->CurrentTradeSessionSettingId == 3; }));
        spinFor(50);
        EXPECT_EQ(eurusd->CurrentTradeSessionSettingId, 5) << "the cut frame's 1 was never sent";
    }
}

TEST_F(SessionZmq, APriceFloodWritesAFewLogLinesNotOnePerMessage)
{
    logIn();
    watch({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return prices().subscriptionCount("MD_EURUSD;") == 1; }));
    syncPrices();
    const ItemDetailsPtr xauusd = session->instrumentStore().find("XAUUSD");
    ASSERT_TRUE(xauusd);

    LogCapture log;
    for (int i = 0; i < 3000; ++i) {
        prices().publish(eurusdTick(i));
        prices().publish(BrokerPriceStream::instrumentStatusText("EURUSD", 1 + i % 7));
        prices().publish(QStringLiteral("MD_EURUSD;malformed"));
        if (i % 100 == 0)
            spinFor(1); // let the session keep up, so that most of the flood is read
    }
    ASSERT_TRUE(waitUntil([&] {
        prices().publish(BrokerPriceStream::instrumentStatusText("XAUUSD", 9));
        spinFor(5);
        return xauusd->CurrentTradeSessionSettingId == 9;
    }));
    spinFor(100);
    EXPECT_LT(log.captured().size(), 100) << log.captured().mid(0, 10).join(u'\n').toStdString();
}

// A field that cannot be read is counted and skipped; the warnings about such fields stay a few
// lines however many messages bring them, and the messages themselves still act.
TEST_F(SessionZmq, UnreadableFieldsAreCountedAndWarnedAboutAtALimitedRate)
{
    logIn();
    syncPrices();
    const ItemDetailsPtr xauusd = session->instrumentStore().find("XAUUSD");
    ASSERT_TRUE(xauusd);
    QList<std::pair<int, QString>> fields{{10, "1049"}, {12, "XAUUSD"}, {574, "0"}};
    for (int i = 0; i < 2000; ++i)
        fields.append({-1, QString()}); // written as a piece without "="
    const auto padded = [&fields](int settingId) {
        fields[2].second = QString::number(settingId);
        QString body;
        for (const auto &[tag, value] : fields)
            body += (tag < 0 ? QStringLiteral("x") : QString::number(tag) + u'=' + value) + QChar(0x03);
        return QStringLiteral("IS;") + QChar(0x01) + QString::number(body.size()) + QChar(0x03) + body + QChar(0x02);
    };

    LogCapture log;
    const uint64_t skippedBefore = MessageBase::skippedFieldCount();
    for (int i = 1; i <= 100; ++i)
        prices().publish(padded(i));
    ASSERT_TRUE(waitUntil([&] { return xauusd->CurrentTradeSessionSettingId == 100; }, 20000));
    EXPECT_EQ(MessageBase::skippedFieldCount() - skippedBefore, 200000u);
    EXPECT_LT(log.captured().size(), 100) << log.captured().mid(0, 5).join(u'\n').toStdString();
}
