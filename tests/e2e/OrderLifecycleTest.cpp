// Orders over real loopback TCP: the session logs in to the loopback broker, sends its order
// requests as the order manager fills them, and the broker's market answers with order statuses,
// executions and settlements that the session files into its collections.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "OrderTestLogin.h"
#include "BrokerMarket.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "TestWait.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "protocol/OrderRequests.h"
#include "session/BusinessBase.h"
#include "session/LiveOrderBook.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tt::test;

namespace {

class BannerRecorder : public Presenter {
public:
    QStringList banners;
    void showAlert(const QString &message, const QString &) override { banners << message; }
    void showBanner(const BannerSpec &banner) override { banners << banner.text; }
    void showLocalNotification(const QString &, const QString &) override {}
    void playSound(const QString &) override {}
};

struct OrderRequest {
    int side = 45;     // wire: 45 buy, 46 sell
    int type = 29;     // wire: 29 market, 30 limit, 31 stop
    QString quantity = "1";
    QString price = "";
    QString takeProfit = "";
    QString stopLoss = "";
};

// The order manager stores an empty text, never a null one, for a price it leaves out.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

class OrderLifecycle : public ::testing::Test {
public:
    void SetUp() override
    {
        Presenter::install(&banners);
        ASSERT_TRUE(startBrokerFor(broker, *login));
        session.renew();
        market.addInstrument({5, "GOLD", 2050.0, 2050.5, 100, 2});
        market.addAccount("1001");
        market.attach(broker.tcp());
        ASSERT_TRUE(tt::test::logInForOrders(broker, *session));
    }

    void TearDown() override { Presenter::install(nullptr); }

    // What the order manager does: keep the order as pending under the next request id, then
    // send the request.
    int32_t placeOrder(const OrderRequest &r)
    {
        auto order = std::make_shared<Order>();
        order->RequestId = tt::test::inside(*session).lastRequestId() + 1;
        order->ItemCode = "GOLD";
        order->AccountNumber = "1001";
        tt::test::inside(*session).pendingOrderStore().append(order);
        OrderRequests::newOrder(*session->requestBuilder(), marketOf(r),
                                {"1001", order->RequestId, r.quantity, orEmpty(r.takeProfit), orEmpty(r.stopLoss), -1});
        return order->RequestId;
    }

    void closePosition(const QString &positionId, int side, const QString &quantity)
    {
        OrderRequests::offsetOrder(*session->requestBuilder(), marketOf({side, 29, quantity, "", "", ""}),
                                   {"1001", positionId, tt::test::inside(*session).lastRequestId() + 1, quantity, -1});
    }

    void cancelPendingOrder(const QString &pendingOrderId)
    {
        OrderRequests::workingOrderEdit(*session->requestBuilder(), marketOf({45, 30, "0", "2000.00", "0", "0"}),
                                        {"1001", pendingOrderId, tt::test::inside(*session).lastRequestId() + 1, "0",
                                         "0", "0"});
    }

    OrderRequests::OrderMarket marketOf(const OrderRequest &r) const
    {
        return {.userName = login->userName,
                .referenceId = session->referenceId(),
                .itemCode = "GOLD",
                .orderType = r.type,
                .deliveryMode = 51,
                .price = orEmpty(r.price),
                .spread = "0",
                .side = r.side,
                .currentStatus = "0",
                .timeInForce = "47",
                .bid = "2050.00",
                .ask = "2050.00",
                .last = "2050.00",
                .high = "2050.00",
                .low = "2050.00",
                .priceTime = "20240131120000",
                .transactionTime = "20240131120000"};
    }

    BannerRecorder banners;
    RecordingAppDelegate app;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    BrokerMarket market;
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
};

TEST_F(OrderLifecycle, LimitOrderFromPendingToSettled)
{
    const int32_t requestId = placeOrder({45, 30, "2", "2049.00", "", ""});
    ASSERT_TRUE(waitUntil([&] { return session->pendingOrderStore().rows().value(0)
                                           && !session->pendingOrderStore().rows()[0]->PendingOrderId.isEmpty(); }));
    EXPECT_EQ(session->pendingOrderStore().size(), 1);
    EXPECT_EQ(session->pendingOrderStore().rows()[0]->OrderPrice, "2049.00");
    EXPECT_EQ(broker.tcp().lastReceived(60)->value(33), QString::number(requestId));

    market.setQuote("GOLD", 2048.5, 2049.0);
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().size() == 1; }));
    const std::shared_ptr<Order> position = session->openPositionStore().rows()[0];
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
    EXPECT_EQ(position->tradingMode, 0);
    EXPECT_EQ(position->RemainingQty, "2");

    market.setQuote("GOLD", 2051.0, 2051.5);
    closePosition(position->OpenPositionId, 46, "2");
    ASSERT_TRUE(waitUntil([&] { return session->settledOrderStore().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return session->openPositionStore().isEmpty(); }));
    const Order &settled = *session->settledOrderStore().rows()[0];
    EXPECT_EQ(settled.ItemCode, "GOLD");
    EXPECT_EQ(settled.SettledPL, "400.00");
    EXPECT_EQ(settled.OrderPrice, "2049.00");
    EXPECT_EQ(settled.SettledPrice, "2051.00");
    EXPECT_GE(session->journalStore().rows().size(), 3); // pending, executed, settled
}

TEST_F(OrderLifecycle, CancelledOrderLeavesThePendingList)
{
    placeOrder({45, 30, "5", "2000.00", "", ""});
    ASSERT_TRUE(waitUntil([&] { return session->pendingOrderStore().rows().value(0)
                                           && !session->pendingOrderStore().rows()[0]->PendingOrderId.isEmpty(); }));
    cancelPendingOrder(session->pendingOrderStore().rows()[0]->PendingOrderId);
    ASSERT_TRUE(waitUntil([&] { return session->cancelledOrderStore().size() == 1; }));
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
    EXPECT_EQ(session->cancelledOrderStore().rows()[0]->OrderQty, "5");
}

TEST_F(OrderLifecycle, RejectionsShowTheirReason)
{
    const int32_t codes[] = {1, 2, 5, 8, 11, 12, 13, 15, 50, 51, 80, 81, 82, 83, 86, 0, 99};
    int rejected = 0;
    for (int32_t code : codes) {
        market.rejectNext(code);
        const int32_t requestId = placeOrder({45, 30, "1", "2049.00", "", ""});
        ++rejected;
        ASSERT_TRUE(waitUntil([&] { return session->cancelledOrderStore().size() == rejected; })) << code;
        EXPECT_EQ(session->cancelledOrderStore().rows().last()->RequestId, requestId) << code;
        const QString reason = LiveOrderBook::GetOrderRejectionReason(code);
        EXPECT_TRUE(waitUntil([&] { return !banners.banners.isEmpty() && banners.banners.last().endsWith(reason); }))
            << code;
    }
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
    EXPECT_EQ(tt::test::inside(*session).finishedOrderStore().size(), rejected);
}

// A rejection cancels the one order it names. Without a pending order id that is the order this
// client placed under the message's request, never one the server listed under a number that
// reads as the request id; with one, the order listed under exactly that id, else the first whose
// id reads as the same number ("00123" for 123), never the order placed under the request. That
// order is filed as cancelled and journaled, leaves the pending list and takes its take-profit or
// stop-loss off its position; every other order and bracket stays as it was.
TEST_F(OrderLifecycle, ARejectionCancelsTheOrderItNamesAndNoOther)
{
    // An order in the pending list: "#123" placed here under request 123; "00123" listed by the
    // server under that id, "00123 TP" as a take-profit and "00123 SL" as a stop-loss of P1.
    const auto pending = [&](const QString &entry) {
        const QStringList words = entry.split(u' ');
        if (words[0].startsWith(u'#')) {
            auto order = std::make_shared<Order>();
            order->RequestId = words[0].mid(1).toLongLong();
            order->ItemCode = "GOLD";
            order->AccountNumber = "1001";
            tt::test::inside(*session).pendingOrderStore().append(order);
            return;
        }
        const QString bracket = words.value(1);
        const bool stopLoss = bracket == "SL";
        // Tag 33 of 0: the order replaces no order placed under the request of an earlier message.
        BrokerFields f{{10, "62"}, {73, "28"}, {33, "0"}, {79, words[0]}, {12, "GOLD"}, {32, stopLoss ? "31" : "30"},
                       {36, bracket.isEmpty() ? "45" : "46"}, {34, "1001"}, {37, "1"},
                       {38, bracket.isEmpty() ? "2000.00" : stopLoss ? "1990.00" : "2100.00"}, {76, "1"}};
        if (!bracket.isEmpty())
            f += BrokerFields{{573, "P1"}};
        const qsizetype before = session->pendingOrderStore().size();
        broker.tcp().sendRaw(BrokerTcpServer::makeFrame(f).toUtf8());
        ASSERT_TRUE(waitUntil([&] { return session->pendingOrderStore().size() == before + 1; }));
    };
    const auto name = [](const Order &o) {
        return (o.PendingOrderId.isEmpty() ? "#" + QString::number(o.RequestId) : o.PendingOrderId).toStdString();
    };
    const BrokerFields byRequest{{33, "123"}};
    const auto named = [](const char *pendingOrderId) { return BrokerFields{{79, pendingOrderId}, {33, "123"}}; };
    const struct {
        const char *name;
        QStringList pending; // in list order
        BrokerFields rejection;
        const char *filed; // "" when the rejection names no pending order
        QStringList left;
        const char *brackets; // P1's take-profit and stop-loss after the rejection
    } cases[] = {
        {"by its request, after a stop-loss listed under a number that reads as it", {"00123 SL", "123", "#123"},
         byRequest, "#123", {"00123", "123"}, "/1990.00"},
        {"by its request, after brackets listed under that number", {"123 TP", "00123 SL", "#123"}, byRequest, "#123",
         {"123", "00123"}, "2100.00/1990.00"},
        {"by a request under which no order was placed", {"123 SL", "00123"}, byRequest, "", {"123", "00123"},
         "/1990.00"},
        {"as written, after an order listed as the number", {"123", "00123", "#123"}, named("00123"), "00123",
         {"123", "#123"}, "/"},
        {"a stop-loss as written, after a take-profit listed with leading zeros", {"00123 TP", "123 SL", "#123"},
         named("123"), "123", {"00123", "#123"}, "2100.00/"},
        {"a stop-loss by its number, after the order placed under the request", {"#123", "00123 SL", "123 TP"},
         named("0123"), "00123", {"#123", "123"}, "2100.00/"},
        {"by a number no listed order has", {"#123", "124"}, named("123"), "", {"#123", "124"}, "/"},
    };
    // P1, which the brackets protect.
    broker.tcp().sendRaw(BrokerTcpServer::makeFrame({{10, "67"}, {73, "74"}, {80, "P1"}, {12, "GOLD"}, {34, "1001"},
                                                     {36, "45"}, {37, "1"}, {38, "2050.00"}, {76, "1"}})
                             .toUtf8());
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().find("P1") != nullptr; }));
    const OrderPtr position = session->openPositionStore().find("P1");
    const OrderStore &cancelled = session->cancelledOrderStore();
    const auto cancelledLines = [&] { return session->journalStore().rows().filter("Order cancelled GOLD").size(); };
    int marker = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tt::test::inside(*session).pendingOrderStore().reset({});
        tt::test::inside(*session).finishedOrderStore().reset({});
        position->LimitPrice = QString();
        position->StopPrice = QString();
        for (const QString &entry : c.pending)
            ASSERT_NO_FATAL_FAILURE(pending(entry));
        const qsizetype filedBefore = cancelled.size();
        const qsizetype linesBefore = cancelledLines();
        // The execution of a closed position after the rejection tells that the session has handled it.
        const QString handled = QStringLiteral("M%1").arg(++marker);
        broker.tcp().sendRaw(
            (BrokerTcpServer::makeFrame(BrokerFields{{10, "62"}, {73, "25"}, {74, "2"}, {78, "20240131113000"}}
                                        + c.rejection)
             + BrokerTcpServer::makeFrame({{10, "67"}, {73, "74"}, {80, handled}, {12, "GOLD"}, {34, "1001"},
                                           {36, "45"}, {37, "1"}, {38, "1.00"}, {76, "0"}}))
                .toUtf8());
        ASSERT_TRUE(waitUntil([&] { return session->closedPositionStore().find(handled) != nullptr; }));
        const bool filed = *c.filed != '\0';
        ASSERT_EQ(cancelled.size(), filedBefore + (filed ? 1 : 0));
        EXPECT_EQ(cancelledLines(), linesBefore + (filed ? 1 : 0));
        if (filed) {
            EXPECT_EQ(name(*cancelled.rows().last()), c.filed);
            EXPECT_EQ(cancelled.rows().last()->TransactionDateTime, "01/31/2024 11:30:00");
        }
        QStringList left;
        for (const OrderPtr &o : session->pendingOrderStore().rows())
            left << QString::fromStdString(name(*o));
        EXPECT_EQ(left.join(' ').toStdString(), c.left.join(' ').toStdString())
            << "the rejected order stands as pending, or another left in its place";
        EXPECT_EQ((position->LimitPrice + "/" + position->StopPrice).toStdString(), c.brackets);
    }
}

TEST_F(OrderLifecycle, BracketOrderKeepsTakeProfitAndStopLoss)
{
    placeOrder({45, 29, "1", "", "2060.00", "2040.00"});
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().size() == 1
                                           && !session->openPositionStore().rows()[0]->StopPrice.isEmpty(); }));
    const std::shared_ptr<Order> position = session->openPositionStore().rows()[0];
    EXPECT_EQ(position->LimitPrice, "2060.00");
    EXPECT_EQ(position->StopPrice, "2040.00");
    EXPECT_EQ(session->pendingOrderStore().size(), 2);

    market.setQuote("GOLD", 2039.0, 2039.5); // the stop-loss is reached
    ASSERT_TRUE(waitUntil([&] { return session->settledOrderStore().size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return session->pendingOrderStore().isEmpty(); }));
    EXPECT_TRUE(session->openPositionStore().isEmpty());
    EXPECT_EQ(session->settledOrderStore().rows()[0]->SettledPL, "-1150.00"); // (2039 - 2050.5) x 100
}

} // namespace
