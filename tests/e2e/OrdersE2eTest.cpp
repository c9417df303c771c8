// The order manager against the loopback broker over real loopback TCP: each request checked
// field by field where the broker received it, and the broker's market answering it so that the
// session's orders and positions move.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "BrokerMarket.h"
#include "LoopbackBroker.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "SampleMarketLogin.h"
#include "StalledServer.h"
#include "TestWait.h"
#include "../support/RecordingPresenter.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/StoreEvents.h"
#include "orders/OrderMananger.h"
#include "session/BusinessBase.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <QCoreApplication>
#include <QObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace tt::test;

namespace {

// Turns a Latin-1 C string, such as a NotificationNames constant, into the QString that
// NotificationRecorder takes.
QString name(const char *n)
{
    return QString::fromLatin1(n);
}

using Fields = QList<std::pair<int64_t, QString>>;

// The request as the broker's TCP side received it, compared field by field, in wire order, with
// every tag and value it must carry.
void expectFields(const BrokerTcpMessage &m, const Fields &expected)
{
    // The counts must match, and then each field is compared as "tag=value" text. For example,
    // {34, "5001"} must equal "34=5001". The loop stops at the shorter list, so a missing or extra
    // field is reported once by the size check, and each differing field is still named by its
    // index without reading past either list.
    EXPECT_EQ(m.fields.size(), expected.size()) << m.frame.toStdString();
    for (qsizetype i = 0; i < std::min(m.fields.size(), expected.size()); ++i)
        EXPECT_EQ(m.fields[i].toStdString(), (QString::number(expected[i].first) + u'=' + expected[i].second).toStdString())
            << "field " << i;
}

// Each test runs against its own loopback broker and market, with a fresh session logged in with
// the sample data. Account 5001 is the default, and 5002 is the second account in the two-account
// and market-order tests.
class OrdersE2e : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(tt::test::startBrokerFor(broker, *login));
        // The sample logins supply both the market's instruments and the delimited login data the
        // session logs in with.
        const SampleLoginData data = answerSampleLogins(broker);
        // The data server keeps silent about the order lists, so that only the trading server's
        // answers move the collections.
        broker.dataServer().setTypeHandler(1023, [](const auto &) { return BrokerDataServer::Reply::none(); });

        // The market can only fill orders for the instruments and accounts it is given here.
        market.addInstruments(data.instruments);
        market.addAccount(QStringLiteral("5001"));
        market.addAccount(QStringLiteral("5002"));
        // The market's answers go back over the broker's TCP side as sealed messages, so they
        // reach the session like any server report.
        market.send = [this](const BrokerMarket::Fields &fields) { broker.tcp().sendSealed(fields); };
        // One responder for each request type the tests send: 60 orders, 72 edits, 77 orders for
        // several accounts, 82 close-all and 1052 offsets. Each responder hands the received
        // fields to the market with their type. The type is captured by value because the lambda
        // outlives the loop variable.
        for (int64_t type : {60, 72, 77, 82, 1052})
            broker.tcp().setResponder(type, [this, type](const BrokerTcpMessage &m) { market.handle(type, m.fields); });

        // The session is renewed before the manager is built, so the manager gets the renewed
        // session's pointer.
        session.renew();
        manager = std::make_unique<OrderMananger>(session.get());
        ASSERT_NO_FATAL_FAILURE(logInWithSampleData(session, data.delimited()));
        // The instrument is read only after login has filled the instrument store, so marketTags,
        // ask and bid see its current figures.
        crude = session->instrumentStore().find("CL");
    }

    // A market, limit or stop order of crude oil for account 5001.
    static OrderInfo order(int32_t type, int32_t side, const QString &quantity, const QString &price = "")
    {
        // Order type 1 goes out as tag 32 "29" (market) and type 2 as "30" (limit). Side 0 goes
        // out as tag 36 "45" and side 1 as "46", as the expected fields below show.
        OrderInfo info;
        info.itemCode = QStringLiteral("CL");
        info.accountNo = 5001;
        info.tradingMode = side;
        info.orderType = type;
        info.quantity = quantity;
        info.price = price;
        info.deliveryMode = 1;
        info.timeinForce = 5;
        // A deviation of -1 travels as tag 77 "-1" in a new order's request.
        info.deviation = -1;
        return info;
    }

    // The close of (part of) a position of account 5001, on the side that closes it.
    static OrderInfo closeOf(const Order &position, int32_t side, const QString &quantity)
    {
        // A close is a market order that names the position it closes; orderNo travels as tag 125.
        OrderInfo close = order(1, side, quantity);
        close.orderNo = position.OpenPositionId;
        close.previousQuantity = position.RemainingQty;
        close.isCloseNew = true;
        close.timeinForce = 0;
        // Deviation 4 becomes tag 77 "4", and a close's request carries tag 43 empty where a new
        // order's carries "54".
        close.deviation = 4;
        return close;
    }

    // The lines of the journal past the first `from` that tell an order as not sent or not
    // confirmed, once the broker has closed the connection cleanly and the end has been told.
    QString toldAtACleanClose(int from)
    {
        // The broker drops the client, and the wait lasts until the app has seen the failure and
        // the connection no longer has an end left to tell. Only then are all the "not sent" or
        // "not confirmed" lines written.
        broker.tcp().disconnectClient();
        EXPECT_TRUE(waitUntil([&] { return app.connectionFailures > 0 && !session->connection()->endToBeTold(); }, 10000));
        // Lets queued events run, so the journal lines posted by the end are in the store before
        // it is read.
        QCoreApplication::processEvents();
        // An empty string means nothing past `from` was told as lost. The tests that expect every
        // order answered compare against "".
        return session->journalStore().rows().mid(from).filter(
            QRegularExpression("Not sent \\(|not confirmed by the server")).join(u'\n');
    }

    OrderPtr openPosition(int32_t side, const QString &quantity, int32_t account = 5001)
    {
        // Counting before placing tells this position apart from ones already open. The wait
        // succeeds only once exactly one more position has been filed.
        const int before = int(session->openPositionStore().size());
        OrderInfo info = order(1, side, quantity);
        info.accountNo = account;
        manager->PlaceOrder(info, reply);
        if (!waitUntil([&] { return session->openPositionStore().size() == before + 1; }))
            return nullptr;
        // The newest position is taken to be the last row of the store. On a timeout the result is
        // nullptr, which callers assert on.
        return session->openPositionStore().rows().last();
    }

    OrderPtr position(const QString &id) const
    {
        // A linear search by position id. nullptr means the position has left the open list, which
        // the offset test relies on.
        for (const OrderPtr &p : session->openPositionStore().rows())
            if (p->OpenPositionId == id)
                return p;
        return nullptr;
    }

    BrokerTcpMessage lastReceived(int64_t type)
    {
        // If the request never arrives, the EXPECT fails and a default message is returned.
        // expectFields then reports the size mismatch instead of dereferencing an empty optional.
        EXPECT_TRUE(waitUntil([&] { return broker.tcp().lastReceived(type).has_value(); }));
        return broker.tcp().lastReceived(type).value_or(BrokerTcpMessage());
    }

    // Tags 56 to 67 of an order request: the instrument's figures at the moment it was made.
    Fields marketTags() const
    {
        // Prices are written with the instrument's own decimal places. For example, a bid of 71.2
        // with 2 places becomes "71.20". Tests take these figures before placing, because the
        // request carries them as they were when it was made.
        const int d = crude->DecimalPlaces;
        return {{56, QString::number(crude->Bid, 'f', d)}, {54, QString::number(crude->Ask, 'f', d)},
                {61, QString::number(crude->Last, 'f', d)}, {60, QString::number(crude->High, 'f', d)},
                {62, QString::number(crude->Low, 'f', d)}, {67, QStringLiteral("20251103093015")}};
    }
    // The ask is the price a buy is sent at.
    QString ask() const { return QString::number(crude->Ask, 'f', crude->DecimalPlaces); }
    // The bid is the price a sell or a close of a buy is sent at.
    QString bid() const { return QString::number(crude->Bid, 'f', crude->DecimalPlaces); }

    // Read before placing: the request about to be made takes the next id after the last one used.
    // Requests placed before the server answers share it, as the later tests show.
    QString nextRequestId() const { return QString::number(tt::test::inside(*session).lastRequestId() + 1); }

    RecordingAppDelegate app;
    RecordingPresenter presenter;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    BrokerMarket market;
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    std::unique_ptr<OrderMananger> manager;
    std::shared_ptr<ItemDetails> crude;
    // Each text the manager hands back through `reply`, in order. "AbortModal" is the text a close
    // or an edit returns.
    QStringList replies;
    OrderMananger::Reply reply = [this](const QString &text, const OrderPtr &) { replies << text; };
};

} // namespace

TEST_F(OrdersE2e, MarketOrderIsFilledAndThenPartlyClosed)
{
    // All four values are taken before the order is placed, because the request must carry them as
    // they are at that moment.
    const QString requestId = nextRequestId();
    const QString serverTime = session->serverClockText();
    const Fields figures = marketTags();
    const QString buyPrice = ask();
    const OrderPtr opened = openPosition(0, "2");
    ASSERT_TRUE(opened) << replies.join("; ").toStdString();
    // Dereferenced without a wait: the position exists only after the market answered this
    // request, so the broker has it.
    expectFields(*broker.tcp().lastReceived(60),
                 Fields{{10, "60"}, {34, "5001"}, {23, "trader01"}, {33, requestId}, {19, "7301"}, {12, "CL"},
                        {32, "29"}, {117, "51"}, {37, "2"}, {38, buyPrice}, {39, ""}, {40, ""}, {90, "0"},
                        {36, "45"}, {77, "-1"}, {24, "0"}, {43, "54"}}
                     + figures + Fields{{78, serverTime}});
    // A new order gets no reply text at all, unlike the close below.
    EXPECT_TRUE(replies.isEmpty()) << "a new order asks no window to close";
    EXPECT_EQ(opened->AccountNumber, "5001");
    EXPECT_EQ(opened->RemainingQty, "2");

    // Sells 0.5 of the bought 2, so the position should drop to 1.5.
    const OrderInfo close = closeOf(*opened, 1, "0.5");
    const QString closeId = nextRequestId();
    const QString closeTime = session->serverClockText();
    const Fields closeFigures = marketTags();
    const QString sellPrice = bid();
    manager->PlacePartialOrder(close, reply);
    // The close is the second type-60 request; the first was the opening order.
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(60) == 2; }));
    expectFields(*broker.tcp().lastReceived(60),
                 Fields{{10, "60"}, {34, "5001"}, {125, opened->OpenPositionId}, {23, "trader01"}, {33, closeId},
                        {19, "7301"}, {12, "CL"}, {32, "29"}, {117, "51"}, {37, "0.5"}, {38, sellPrice}, {90, "0"},
                        {36, "46"}, {77, "4"}, {24, "0"}, {43, ""}}
                     + closeFigures + Fields{{78, closeTime}});
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    // The partial close edits the open position in place (2 − 0.5 = 1.5) rather than removing it.
    ASSERT_TRUE(waitUntil([&] { return opened->RemainingQty == "1.5"; })) << opened->RemainingQty.toStdString();
    // The closed part appears as one settled record.
    EXPECT_TRUE(waitUntil([&] { return session->settledOrderStore().size() == 1; }));
}

TEST_F(OrdersE2e, LimitOrderIsConfirmedModifiedAndCancelled)
{
    const QString placeId = nextRequestId();
    const QString placeTime = session->serverClockText();
    const Fields placeFigures = marketTags();
    // A buy limit at 70.00 goes out with tag 32 "30" and the price in tag 38; the take-profit and
    // stop-loss tags 39 and 40 are empty.
    manager->PlaceOrder(order(2, 0, "1", "70.00"), reply);
    expectFields(lastReceived(60), Fields{{10, "60"}, {34, "5001"}, {23, "trader01"}, {33, placeId}, {19, "7301"},
                                          {12, "CL"}, {32, "30"}, {117, "51"}, {37, "1"}, {38, "70.00"}, {39, ""},
                                          {40, ""}, {90, "0"}, {36, "45"}, {77, "-1"}, {24, "0"}, {43, "54"}}
                                       + placeFigures + Fields{{78, placeTime}});
    // The confirmation alert is what shows the pending order has been filed.
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    ASSERT_EQ(session->pendingOrderStore().size(), 1);
    const OrderPtr pending = session->pendingOrderStore().rows()[0];
    ASSERT_FALSE(pending->PendingOrderId.isEmpty());
    // The alert names the order by the id the server gave it, not by the request id.
    EXPECT_TRUE(presenter.alerts[0].message.contains(pending->PendingOrderId)) << "the server's pending order id";

    OrderInfo modify = order(2, 0, "2", "69.50");
    modify.orderNo = pending->PendingOrderId;
    // editorderReqType 2 modifies a working order; 1 cancels it, as below. Both go out as type-72
    // "EWO" requests.
    modify.editorderReqType = 2;
    modify.isEWO = true;
    const QString modifyId = nextRequestId();
    const QString modifyTime = session->serverClockText();
    const Fields modifyFigures = marketTags();
    manager->PlaceEditWorkingOrder(modify, reply);
    expectFields(lastReceived(72), Fields{{10, "72"}, {1035, "EWO"}, {34, "5001"}, {23, "trader01"},
                                          {79, pending->PendingOrderId}, {33, modifyId}, {19, "7301"}, {12, "CL"},
                                          {32, "30"}, {117, "51"}, {37, "2"}, {38, "69.50"}, {39, "0"}, {40, "0"},
                                          {90, "0"}, {36, "45"}, {24, "0"}, {43, "54"}}
                                       + modifyFigures + Fields{{78, modifyTime}});
    // The market's own copy shows the modify reached it and was applied.
    ASSERT_TRUE(waitUntil([&] { return market.workingOrders().value(pending->PendingOrderId).price == 69.5; }));
    // The cancel carries the order as the terminal holds it, so the edit's confirmation must be in.
    ASSERT_TRUE(waitUntil([&] {
        const QList<OrderPtr> rows = session->pendingOrderStore().rows();
        return rows.size() == 1 && rows[0]->OrderPrice.toDouble() == 69.5;
    }));

    // The cancel is sent as a market order (tag 32 "29") with quantity "0" in tag 37 and zeroed
    // limit and stop prices, while tag 38 keeps the working price.
    OrderInfo cancel = order(1, 0, "2", "69.50");
    cancel.limitPrice = cancel.stopPrice = "0";
    cancel.orderNo = pending->PendingOrderId;
    cancel.editorderReqType = 1;
    cancel.isEWO = cancel.isCancelOrder = true;
    // Cleared so that only the cancel's own reply is checked below.
    replies.clear();
    const QString cancelId = nextRequestId();
    const QString cancelTime = session->serverClockText();
    const Fields cancelFigures = marketTags();
    manager->PlaceEditWorkingOrder(cancel, reply);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(72) == 2; }));
    expectFields(*broker.tcp().lastReceived(72),
                 Fields{{10, "72"}, {1035, "EWO"}, {34, "5001"}, {23, "trader01"}, {79, pending->PendingOrderId},
                        {33, cancelId}, {19, "7301"}, {12, "CL"}, {32, "29"}, {117, "51"}, {37, "0"}, {38, "69.50"},
                        {39, "0"}, {40, "0"}, {90, "0"}, {36, "45"}, {24, "0"}, {43, "54"}}
                     + cancelFigures + Fields{{78, cancelTime}});
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    // The cancel both empties the session's pending list and removes the order from the market.
    EXPECT_TRUE(waitUntil([&] { return session->pendingOrderStore().isEmpty(); }));
    EXPECT_TRUE(market.workingOrders().isEmpty());
    // Cancelling plays the "cancelOrder" sound through the presenter.
    EXPECT_TRUE(waitUntil([&] { return presenter.sounds.contains("cancelOrder"); }));
}

TEST_F(OrdersE2e, StopLossOfAPositionBecomesItsBracketOrder)
{
    const OrderPtr opened = openPosition(0, "1");
    ASSERT_TRUE(opened);
    // The edit is on the closing side (a sell for a bought position), at the position's own price.
    OrderInfo edit = order(1, 1, "1");
    edit.orderNo = opened->OpenPositionId;
    edit.price = opened->OrderPrice;
    edit.isEBO = true;
    edit.StopLossEnabled = true;
    edit.stopPrice = "70.00";
    const QString editId = nextRequestId();
    const QString editTime = session->serverClockText();
    const Fields figures = marketTags();
    manager->PlaceEditBracketOrder(edit, reply);
    // An "EBO" request names the position in tag 573, and the stop loss goes out as tag 40 "70.00"
    // with tag 39 "0".
    expectFields(lastReceived(72), Fields{{10, "72"}, {1035, "EBO"}, {34, "5001"}, {23, "trader01"},
                                          {573, opened->OpenPositionId}, {33, editId}, {19, "7301"}, {12, "CL"},
                                          {32, "29"}, {117, "51"}, {37, "1"}, {38, opened->OrderPrice}, {39, "0"},
                                          {40, "70.00"}, {90, "0"}, {36, "46"}, {24, "0"}, {43, "54"}}
                                       + figures + Fields{{78, editTime}});
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    // The stop loss is filed as a pending order tied back to the position through
    // RefPositionIdOfBracket.
    ASSERT_TRUE(waitUntil([&] {
        for (const OrderPtr &p : session->pendingOrderStore().rows())
            if (p->RefPositionIdOfBracket == opened->OpenPositionId)
                return true;
        return false;
    }));
}

TEST_F(OrdersE2e, HedgedPositionsAreOffset)
{
    const OrderPtr bought = openPosition(0, "2");
    const OrderPtr sold = openPosition(1, "1");
    ASSERT_TRUE(bought && sold);
    // The recorder is made before the request, so the notice cannot be posted before it listens.
    NotificationRecorder answered({name(NotificationNames::CloseHedgePositionNotification)});
    // Each entry is a position id, \x05, the quantity to offset, then \x06\x07. Offsetting 1 of
    // the bought 2 against the sold 1 should close the sell and leave the buy at 1.
    const QString list = bought->OpenPositionId + "\x05" "1\x06\x07" + sold->OpenPositionId + "\x05" "1\x06\x07";
    const QString serverTime = session->serverClockText();
    manager->PlaceOffsetOrder(list, "CL", "5001", reply);
    expectFields(lastReceived(1052), Fields{{10, "1052"}, {34, "5001"}, {12, "CL"}, {583, list}, {23, "trader01"},
                                            {19, "7301"}, {21, serverTime}});
    EXPECT_TRUE(replies.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !answered.posted.empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !position(sold->OpenPositionId) && bought->RemainingQty == "1"; }));
}

TEST_F(OrdersE2e, OneOrderForTwoAccounts)
{
    OrderInfo info = order(1, 0, "");
    // Account 0 with orderDetails sends one order for several accounts. Each entry is account,
    // quantity and request id separated by \x05, and ends with \x06.
    info.accountNo = 0;
    const QString id = nextRequestId();
    info.orderDetails = "5001\x05" "1.000000\x05" + id + "\x06" "5002\x05" "0.500000\x05" + id + "\x06";
    const QString serverTime = session->serverClockText();
    const Fields figures = marketTags();
    const QString buyPrice = ask();
    manager->CreateNewBulkOrderMessage(info, reply);
    expectFields(lastReceived(77), Fields{{10, "77"}, {23, "trader01"}, {19, "7301"}, {12, "CL"}, {32, "29"},
                                          {117, "51"}, {38, buyPrice}, {39, ""}, {40, ""}, {90, "0"}, {36, "45"},
                                          {77, "-1"}, {24, "0"}, {43, "54"}}
                                       + figures + Fields{{78, serverTime}, {91, info.orderDetails}});
    EXPECT_TRUE(replies.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().size() == 2; }));
    QStringList owners;
    for (const OrderPtr &p : session->openPositionStore().rows())
        owners << p->AccountNumber + ":" + p->RemainingQty;
    // Sorted because the two positions may be filed in either order.
    owners.sort();
    EXPECT_EQ(owners, QStringList({"5001:1", "5002:0.5"}));
}

TEST_F(OrdersE2e, CloseAllSettlesEveryListedPosition)
{
    const OrderPtr a = openPosition(0, "1");
    const OrderPtr b = openPosition(1, "2");
    ASSERT_TRUE(a && b);
    NotificationRecorder bulk({name(NotificationNames::BulkCloseNotification)});
    const QString instrument = QString::number(crude->InstrumentId);
    // The close-all payload as the broker must receive it, built by hand. %f prints the bid and
    // ask with six decimals, and both positions are listed with their remaining quantities for
    // account 5001.
    const QString payload = "5001\x06\x07" "3\x07" "2\x07" + instrument + "\x06" + instrument + "\x06\x07" + a->OpenPositionId
        + "\x05\x05" + a->RemainingQty + "\x05" "5001\x06" + b->OpenPositionId + "\x05\x05" + b->RemainingQty
        + "\x05" "5001\x06\x07" + instrument + "\x05" + QString::asprintf("%f", crude->Bid) + "\x05"
        + QString::asprintf("%f", crude->Ask) + "\x05" "20251103093015\x06\x07" "0\x07" "0\x07" "0\x07" "0\x07" "\x07";
    const QString requestId = nextRequestId();
    // Close-all carries the server time in tag 21 as yyyyMMddHHmmss, taken before the request is
    // made.
    const QString serverTime = session->serverClock().toString("yyyyMMddHHmmss");
    manager->createBulkClosePositionInfo({a, b}, 3, reply);
    expectFields(lastReceived(82), Fields{{10, "82"}, {583, payload}, {20, requestId}, {23, "trader01"},
                                          {19, "7301"}, {21, serverTime}});
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().isEmpty(); }));
    ASSERT_FALSE(bulk.posted.empty());
    // The first BulkCloseNotification carries "82" under key "73", naming the request type before
    // any later notices.
    EXPECT_EQ(bulk.posted[0].userInfo.value("73").toString(), "82") << "the request's own notice comes first";
    EXPECT_EQ(session->settledOrderStore().size(), 2);
}

// Seven requests are queued behind a stalled server. When the broker drops the connection, each is
// journaled as not sent, in the order it was placed, and one alert lists them all.
TEST_F(OrdersE2e, RequestsStillInTheSocketWhenTheConnectionEndsAreEachToldAsNotSent)
{
    const OrderPtr a = openPosition(0, "2");
    const OrderPtr b = openPosition(1, "1");
    ASSERT_TRUE(a && b) << replies.join("; ").toStdString();
    manager->PlaceOrder(order(2, 0, "1", "70.00"), reply);
    ASSERT_TRUE(waitUntil([&] {
        const QList<OrderPtr> rows = session->pendingOrderStore().rows();
        return rows.size() == 1 && !rows[0]->PendingOrderId.isEmpty();
    }));
    // The id the server gave the limit order, which the modify and cancel below name.
    const QString pendingId = session->pendingOrderStore().rows()[0]->PendingOrderId;

    // The server stops reading: the systems' buffers fill, then the socket's own keeps the rest.
    ConnectionBase &connection = *session->connection();
    // Once the server stops reading, later requests stay in the socket and never reach the broker.
    ASSERT_TRUE(tt::test::stallServer(broker.tcp(), connection)) << "the system took everything";
    const int journalBefore = session->journalStore().size();
    replies.clear();
    OrderInfo close = order(1, 1, "0.5");
    close.orderNo = a->OpenPositionId;
    close.isCloseNew = true;
    manager->PlacePartialOrder(close, reply);
    OrderInfo brackets = order(1, 1, "2");
    brackets.orderNo = a->OpenPositionId;
    brackets.price = a->OrderPrice;
    brackets.isEBO = brackets.StopLossEnabled = true;
    brackets.stopPrice = "70.00";
    manager->PlaceEditBracketOrder(brackets, reply);
    OrderInfo modify = order(2, 0, "2", "69.50");
    modify.orderNo = pendingId;
    modify.editorderReqType = 2;
    modify.isEWO = true;
    manager->PlaceEditWorkingOrder(modify, reply);
    OrderInfo cancel = order(1, 0, "1", "70.00");
    cancel.limitPrice = cancel.stopPrice = "0";
    cancel.orderNo = pendingId;
    cancel.editorderReqType = 1;
    cancel.isEWO = cancel.isCancelOrder = true;
    manager->PlaceEditWorkingOrder(cancel, reply);
    manager->PlaceOffsetOrder(a->OpenPositionId + "\x05" "1\x06\x07" + b->OpenPositionId + "\x05" "1\x06\x07", "CL",
                              "5001", reply);
    manager->createBulkClosePositionInfo({a, b}, 3, reply);
    OrderInfo bulk = order(1, 0, "");
    bulk.accountNo = 0;
    // Both nextRequestId calls give the same id, because nothing is sent in between. The two lines
    // add up to the "Buy 1.5 CL Market" line expected below.
    bulk.orderDetails = "5001\x05" "1.000000\x05" + nextRequestId() + "\x06" "5002\x05" "0.500000\x05" + nextRequestId() + "\x06";
    manager->CreateNewBulkOrderMessage(bulk, reply);
    // Four of the seven requests give "AbortModal"; the other three hand back no text.
    ASSERT_EQ(replies, QStringList({"AbortModal", "AbortModal", "AbortModal", "AbortModal"}));
    // The "Not sent" lines carry this time as HH:mm:ss.
    const QString at = session->serverClock().toString("HH:mm:ss");

    broker.tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures > 0; }, 10000));
    const auto told = [&] {
        return std::count_if(presenter.alerts.begin(), presenter.alerts.end(),
                             [](const auto &alert) { return alert.title == "Orders not confirmed"; });
    };
    ASSERT_TRUE(waitUntil([&] { return told() > 0; }));
    // One alert however many requests were lost.
    EXPECT_EQ(told(), 1);
    const QStringList expected = {
        "Not sent (" + at + "): Close Position : 0.5 CL #" + a->OpenPositionId,
        "Not sent (" + at + "): Modify Take Profit / Stop Loss : CL #" + a->OpenPositionId,
        "Not sent (" + at + "): Modify Limit Order : 2 CL #" + pendingId,
        "Not sent (" + at + "): Cancel Order : CL #" + pendingId,
        "Not sent (" + at + "): Offset Position : CL, Account 5001",
        "Not sent (" + at + "): Close All : #" + a->OpenPositionId + " #" + b->OpenPositionId,
        "Not sent (" + at + "): Buy 1.5 CL Market",
    };
    QStringList lines;
    for (const QString &line : session->journalStore().rows().mid(journalBefore))
        if (line.contains("Not sent ("))
            lines << line.section("#$#", 1);
    EXPECT_EQ(lines.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_TRUE(presenter.alerts.back().message.endsWith("\n\n" + expected.join(u'\n')))
        << presenter.alerts.back().message.toStdString();
    // The two edits and the cancel never reached the broker, so it received no type-72 request at
    // all.
    EXPECT_EQ(broker.tcp().receivedCount(72), 0);
}

TEST_F(OrdersE2e, MarketOrdersExecutedWithoutAListingLeaveThePendingListAndNoEndTellsThem)
{
    // The market executes market orders without first listing them as pending. Each pending order
    // then leaves the list only when its own execution comes.
    market.setListsMarketOrders(false);
    // The pending orders left as each position opens.
    QList<int> pendingAtEachPosition;
    // Owns the connections below, so they end with the test.
    QObject listening;
    QObject::connect(&session->openPositionStore(), &StoreEvents::rowsInserted, &listening,
                     [&] { pendingAtEachPosition << session->pendingOrderStore().size(); });
    // Placed in one go, the three share one request id; the sell between the buys shows which
    // order each execution answered.
    manager->PlaceOrder(order(1, 0, "1"), reply);
    manager->PlaceOrder(order(1, 1, "2"), reply);
    OrderInfo other = order(1, 0, "3");
    other.accountNo = 5002;
    manager->PlaceOrder(other, reply);
    // The session files all three as pending when they are placed, before any answer.
    ASSERT_EQ(session->pendingOrderStore().size(), 3) << replies.join("; ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return session->openPositionStore().size() == 3; }));
    // One pending order goes as each position opens: 2, then 1, then 0.
    EXPECT_EQ(pendingAtEachPosition, QList<int>({2, 1, 0}));
    QStringList positions;
    for (const OrderPtr &p : session->openPositionStore().rows())
        positions << p->AccountNumber + ":" + p->RemainingQty + ":" + QString::number(p->tradingMode);
    // Each position carries its own account, quantity and side, so every execution was matched to
    // the order it answered.
    EXPECT_EQ(positions, QStringList({"5001:1:0", "5001:2:1", "5002:3:0"}));

    // Every order was answered, so a clean close has nothing to tell as not sent or not confirmed.
    EXPECT_EQ(toldAtACleanClose(session->journalStore().size()).toStdString(), "");
    EXPECT_TRUE(std::none_of(presenter.alerts.begin(), presenter.alerts.end(),
                             [](const auto &alert) { return alert.title == "Orders not confirmed"; }));
}

TEST_F(OrdersE2e, AnOrderPlacedWithACloseInOneGapWaitsForItsOwnExecutionNotTheClosesFill)
{
    // As above, market orders are executed without a pending listing.
    market.setListsMarketOrders(false);
    const OrderPtr sold = openPosition(1, "1");
    ASSERT_TRUE(sold) << replies.join("; ").toStdString();
    // The orders still pending as each execution or position update files a position.
    QStringList filed;
    QObject listening;
    // Records, each time a position is filed, how many orders were still pending at that moment.
    QObject::connect(&session->closedPositionStore(), &StoreEvents::rowsInserted, &listening,
                     [&] { filed << QStringLiteral("closed %1").arg(session->pendingOrderStore().size()); });
    QObject::connect(&session->openPositionStore(), &StoreEvents::rowsInserted, &listening,
                     [&] { filed << QStringLiteral("opened %1").arg(session->pendingOrderStore().size()); });

    // The sell closed and a buy placed before the server says anything: one request id for both.
    const QString requestId = nextRequestId();
    manager->PlacePartialOrder(closeOf(*sold, 0, "1"), reply);
    manager->PlaceOrder(order(1, 0, "1"), reply);
    // Only the buy is listed as pending; the close is not.
    ASSERT_EQ(session->pendingOrderStore().size(), 1) << replies.join("; ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return filed.size() == 3; })) << filed.join("; ").toStdString();
    int underTheRequest = 0;
    // Counts the type-60 requests that carry the shared id in tag 33; the close and the buy should
    // both do so.
    for (const BrokerTcpMessage &m : broker.tcp().received())
        underTheRequest += m.type == 60 && m.fields.contains("33=" + requestId);
    EXPECT_EQ(underTheRequest, 2);

    // The close's fill (a buy closing the sell) and the sell's update leave the buy waiting; its
    // own execution answers it.
    EXPECT_EQ(filed.join("; ").toStdString(), "closed 1; closed 1; opened 0");
    ASSERT_EQ(session->openPositionStore().size(), 1);
    const OrderPtr bought = session->openPositionStore().rows().constLast();
    EXPECT_EQ(bought->tradingMode, 0);
    EXPECT_EQ(bought->RemainingQty, "1");

    // Nothing is left to tell as not confirmed, since the buy was answered by its own execution.
    EXPECT_EQ(toldAtACleanClose(session->journalStore().size()).toStdString(), "");
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
}

TEST_F(OrdersE2e, RefusedByTheRulesNothingReachesTheBroker)
{
    // The account is suspended in the session's own store, so the manager refuses the order before
    // anything is sent.
    session->accountStore().find("5001")->tradingStatus = AccountDetails::Suspended;
    manager->PlaceOrder(order(1, 0, "1"), reply);
    // Gives the event loop time to send anything that was queued, so the count below is
    // meaningful.
    spinFor(100);
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
    // The refusal comes back as exactly one reply text, and nothing is filed as pending.
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
}
