// Saving a watchlist moves the price-stream subscriptions, over real loopback ZeroMQ against the
// broker's publisher, which counts every subscribe and unsubscribe it receives.
#include "BrokerPriceStream.h"
#include "BusinessBaseTestAccess.h"
#include "LoopbackBroker.h"
#include "TestSession.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Each test starts from a session that knows instruments A to D and holds one account. Its price
// subscriber is connected to the loopback publisher, and every delivered message is kept in
// delivered, so a test can check both what the publisher counted and what actually arrived.
class WatchlistSubscriptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The saved watchlist lives in QSettings under the user name, as the suspended-account
        // test reads it back. Clearing it here and in TearDown keeps one test's list from reaching
        // the next.
        QSettings().clear();
        login->userName = QStringLiteral("trader01");
        for (const char *code : {"A", "B", "C", "D"}) {
            auto item = std::make_shared<ItemDetails>();
            item->Code = code;
            // Only these four codes are known instruments, and counts() and deliveredTicks() look
            // at nothing else.
            tt::test::inside(*session).instrumentStore().insert(code, item);
        }
        // One account with trading status 1; the suspended-account test later sets this same
        // account's status to 3.
        addAccount("1", 1);
        session->connection()->ConnectToZMQSubServer(QStringLiteral("127.0.0.1"), prices.port());
        // The session is the connection's context, so the lambda is disconnected once the session
        // is destroyed and never writes to delivered afterwards.
        QObject::connect(session->connection()->subSock.get(), &PriceStreamChannel::messageReceived, session.get(),
                         [this](const QString &text) { delivered << text; });
    }
    void TearDown() override { QSettings().clear(); }

    void addAccount(const QString &id, int32_t status)
    {
        auto account = std::make_shared<AccountDetails>();
        account->tradingStatus = status;
        account->accountaccessType = 1;
        tt::test::inside(*session).accountStore().insert(id, account);
    }

    // Used to show that a code held by an open position keeps its subscription after it leaves the
    // watchlist.
    void openPosition(const QString &account, const QString &code)
    {
        auto position = std::make_shared<Order>();
        position->AccountNumber = account;
        position->ItemCode = code;
        tt::test::inside(*session).openPositionStore().append(position);
    }

    // What the login acceptance does once the watchlist is loaded.
    void loggedInWatching(const QStringList &codes)
    {
        tt::test::inside(*session).setWatchlist(codes);
        session->connection()->ProcessSubscribeandUnSubscribeItems(session->getAllItems(), true);
    }

    // Every code's price and depth topic as the publisher counts them, for codes A to D.
    QString counts()
    {
        // One character per code, for instance "1100" when A and B are subscribed once each and C
        // and D not at all; a "?" marks a code whose price and depth topics disagree.
        QString seen;
        for (const char *code : {"A", "B", "C", "D"}) {
            const int price = prices.subscriptionCount(QByteArray(code));
            const int depth = prices.subscriptionCount("MD_" + QByteArray(code) + ";");
            seen += price == depth ? QString::number(price) : QStringLiteral("?");
        }
        return seen;
    }

    bool countsBecome(const QString &expected)
    {
        // Subscriptions reach the publisher asynchronously, so the counts are polled until they
        // match or the 3000 given to the wait runs out.
        return waitUntil([&] { return counts() == expected; }, 3000);
    }

    // Ticks of A to D, published until a broadcast sent after them has arrived: every tick the
    // subscriber holds a topic for has then arrived too. Each call's ticks carry its own number,
    // so that a tick an earlier call published late is not counted.
    QStringList deliveredTicks()
    {
        delivered.clear();
        // Numbering the marker as well as the ticks keeps a marker left over from an earlier call
        // from ending this call's wait.
        const QString marker = QStringLiteral("*#bm#*:sync%1").arg(++syncs);
        const QString tick = QStringLiteral("tick%1").arg(syncs);
        // Ticks and marker are published again on every round, since ZeroMQ drops messages
        // published before a subscription has taken effect; spinFor(5) lets the subscriber's
        // events run before the marker is looked for.
        const bool synced = waitUntil([&] {
            for (const char *code : {"A", "B", "C", "D"})
                prices.publish(QString::fromLatin1(code) + u';' + tick);
            prices.publish(marker);
            spinFor(5);
            return delivered.contains(marker);
        });
        // Expected rather than asserted, so a failed sync still returns the codes that did arrive
        // and the caller's comparison shows them.
        EXPECT_TRUE(synced);
        QStringList codes;
        // A tick reads "code;tickN". Only this call's number counts, and each code is listed once
        // although several rounds may deliver it; sorting makes the result independent of arrival
        // order.
        for (const QString &text : delivered)
            if (text.section(u';', 1) == tick && !codes.contains(text.section(u';', 0, 0)))
                codes << text.section(u';', 0, 0);
        codes.sort();
        return codes;
    }

    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    BrokerPriceStream prices;
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    QStringList delivered;
    int syncs = 0;
};

} // namespace

TEST_F(WatchlistSubscriptions, SaveKeepsWhatPositionsHoldAndDropsTheRest)
{
    openPosition("1", "B");
    loggedInWatching({"A", "B"});
    ASSERT_TRUE(countsBecome("1100")) << counts().toStdString();

    // A is kept, B leaves the list but is held by the position in account 1, and C is added, so
    // the counts expected are 1, 1, 1, 0.
    session->SaveItemstoWatchList({"A", "C"});
    ASSERT_TRUE(countsBecome("1110")) << "B is held by the open position; nothing counted twice: "
                                      << counts().toStdString();
    EXPECT_EQ(deliveredTicks(), QStringList({"A", "B", "C"}));

    // A now leaves with no position holding it and drops to 0, while B stays at 1 for the
    // position.
    session->SaveItemstoWatchList({"C", "D"});
    ASSERT_TRUE(countsBecome("0111")) << counts().toStdString();
    EXPECT_EQ(deliveredTicks(), QStringList({"B", "C", "D"})) << "a dropped code stops arriving";
}

TEST_F(WatchlistSubscriptions, SaveWithoutAPositionDropsTheOldCode)
{
    loggedInWatching({"A", "B"});
    ASSERT_TRUE(countsBecome("1100")) << counts().toStdString();
    session->SaveItemstoWatchList({"A", "C"});
    // With no position, B falls to 0 while A stays at 1 and C rises to 1.
    ASSERT_TRUE(countsBecome("1010")) << counts().toStdString();
    EXPECT_EQ(deliveredTicks(), QStringList({"A", "C"}));
}

TEST_F(WatchlistSubscriptions, SavingTheSameListAgainUnsubscribesNothing)
{
    loggedInWatching({"A", "B"});
    ASSERT_TRUE(countsBecome("1100"));
    session->SaveItemstoWatchList({"A", "B"});
    session->SaveItemstoWatchList({"A", "B"});
    // When no change is expected there is nothing to wait for, so events get a fixed time to reach
    // the publisher before each recorded event is checked to be a subscribe.
    spinFor(100);
    for (const BrokerPriceStream::SubscriptionEvent &event : prices.subscriptionEvents())
        EXPECT_TRUE(event.subscribe) << event.topic.toStdString();
    EXPECT_EQ(counts(), "1100");
    EXPECT_EQ(deliveredTicks(), QStringList({"A", "B"}));
}

TEST_F(WatchlistSubscriptions, SuspendedOnlyAccountSubscribesNothingButStillLetsGo)
{
    loggedInWatching({"A", "B"});
    ASSERT_TRUE(countsBecome("1100"));
    // The only account, the one SetUp added.
    session->accountStore().map().first()->tradingStatus = 3;
    session->SaveItemstoWatchList({"C"});
    // A and B are let go while C, the new list, is not subscribed, so every count falls to zero.
    ASSERT_TRUE(countsBecome("0000")) << counts().toStdString();
    // The list is still saved under the user name even though nothing was subscribed.
    EXPECT_EQ(QSettings().value("trader01").toStringList(), QStringList({"C"}));
    EXPECT_TRUE(deliveredTicks().isEmpty());
}
