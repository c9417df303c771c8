// The order manager against the loopback broker over real loopback TCP: each request checked
// field by field where the broker received it, and the broker's market answering it so that the
// session's orders and positions move.
#include "BrokerMarket.h"
#include "LoopbackBroker.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "TestWait.h"
#include "../support/RecordingPresenter.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "orders/OrderMananger.h"
#include "session/BusinessBase.h"
#include "session/DelimitedLoginDataLoader.h"
#include "session/LoginDataCollections.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <gtest/gtest.h>
#include <memory>

using namespace tt::test;

namespace {

QString name(const char *n)
{
    return QString::fromLatin1(n);
}

struct Sent {
    QList<int64_t> tags;
    QStringList values;
};

Sent fieldsOf(const BrokerTcpMessage &m)
{
    Sent s;
    s.tags = m.tags();
    for (const QString &f : m.fields)
        s.values << f.mid(f.indexOf(u'=') + 1);
    return s;
}

class OrdersE2e : public ::testing::Test {
public:
    void SetUp() override
    {
        login->IPAddress = QStringLiteral("127.0.0.1");
        login->userName = QStringLiteral("trader01");
        login->password = QStringLiteral("s3cret-pw");
        broker.setPerBuildKey(login->SecurityKey);
        ASSERT_TRUE(broker.start());
        login->PortNo = broker.tcp().port();

        SampleLoginData data = SampleLoginData::standard();
        data.user.marketdepthPort = broker.priceStream().port();
        data.user.hdServerPort = broker.dataServer().port();
        // The data server keeps silent about the order lists, so that only the trading server's
        // answers move the collections.
        broker.dataServer().setTypeHandler(1023, [](const auto &) { return BrokerDataServer::Reply::none(); });
        LoopbackBroker::LoginAnswer answer;
        answer.loginData = data.delimited();
        broker.answerLogins(answer);
        broker.answerPings();

        market.addInstruments(data.instruments);
        market.addAccount(QStringLiteral("5001"));
        market.addAccount(QStringLiteral("5002"));
        market.send = [this](const BrokerMarket::Fields &fields) { broker.tcp().sendSealed(fields); };
        for (int64_t type : {60, 72, 77, 82, 1052})
            broker.tcp().setResponder(type, [this, type](const BrokerTcpMessage &m) { market.handle(type, m.fields); });

        session = std::make_unique<BusinessBase>(login);
        manager = std::make_unique<OrderMananger>(session.get());
        NotificationRecorder success({name(NotificationNames::LoginSuccessNotification)});
        session->StreamingConnection(true, false);
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));
        ASSERT_TRUE(waitUntil([&] { return !session->ServerTime.isEmpty(); }));
        if (!session->ItemCollection.contains("CL"))
            takeReferenceData(answer.loginData);
        ASSERT_TRUE(session->ItemCollection.contains("CL"));
        crude = session->ItemCollection.value("CL");
    }

    // The instruments, accounts, groups and sessions of the login data, read as the session's
    // loader reads them, for a session that has not taken them over from the login itself.
    void takeReferenceData(const QString &loginData)
    {
        LoginDataCollections data;
        DelimitedLoginDataLoader(data).FillWireDetails(loginData);
        session->ItemCollection = data.ItemCollection;
        session->AccountDetailCollection = data.AccountDetailCollection;
        session->GroupDetailCollection = data.GroupDetailCollection;
        session->SessionSettingCollection = data.SessionSettingCollection;
    }

    // A market, limit or stop order of crude oil for account 5001.
    static OrderInfo order(int32_t type, int32_t side, const QString &quantity, const QString &price = "")
    {
        OrderInfo info;
        info.itemCode = QStringLiteral("CL");
        info.accountNo = 5001;
        info.tradingMode = side;
        info.orderType = type;
        info.quantity = quantity;
        info.price = price;
        info.deliveryMode = 1;
        info.timeinForce = 5;
        info.deviation = -1;
        return info;
    }

    OrderPtr openPosition(int32_t side, const QString &quantity, int32_t account = 5001)
    {
        const int before = int(session->OpenOrderCollection.size());
        OrderInfo info = order(1, side, quantity);
        info.accountNo = account;
        manager->PlaceOrder(info, reply);
        if (!waitUntil([&] { return session->OpenOrderCollection.size() == before + 1; }))
            return nullptr;
        return session->OpenOrderCollection.last();
    }

    OrderPtr position(const QString &id) const
    {
        for (const OrderPtr &p : session->OpenOrderCollection)
            if (p->OpenPositionId == id)
                return p;
        return nullptr;
    }

    BrokerTcpMessage lastReceived(int64_t type)
    {
        EXPECT_TRUE(waitUntil([&] { return broker.tcp().lastReceived(type).has_value(); }));
        return broker.tcp().lastReceived(type).value_or(BrokerTcpMessage());
    }

    // The market figures every order request carries, after tag 36 or 77 / 24 / 43.
    QStringList marketFigures() const
    {
        const int d = crude->DecimalPlaces;
        return {Formatter::formatDecimal(crude->Bid, d), Formatter::formatDecimal(crude->Ask, d),
                Formatter::formatDecimal(crude->Last, d), Formatter::formatDecimal(crude->High, d),
                Formatter::formatDecimal(crude->Low, d), QStringLiteral("20251103093015")};
    }

    QString nextRequestId() const { return QString::number(session->Requestid + 1); }

    RecordingAppDelegate app;
    RecordingPresenter presenter;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    BrokerMarket market;
    std::unique_ptr<BusinessBase> session;
    std::unique_ptr<OrderMananger> manager;
    std::shared_ptr<ItemDetails> crude;
    QStringList replies;
    OrderMananger::Reply reply = [this](const QString &text, const OrderPtr &) { replies << text; };
};

} // namespace

TEST_F(OrdersE2e, MarketOrderIsFilledAndThenPartlyClosed)
{
    const QString requestId = nextRequestId();
    const QString serverTime = session->ServerTime;
    const OrderPtr opened = openPosition(0, "2");
    ASSERT_TRUE(opened) << replies.join("; ").toStdString();

    const Sent placed = fieldsOf(lastReceived(60));
    EXPECT_EQ(placed.tags, QList<int64_t>({10, 34, 23, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54,
                                           61, 60, 62, 67, 78}));
    EXPECT_EQ(placed.values.mid(0, 17), QStringList({"60", "5001", "trader01", requestId, "7301", "CL", "29", "51",
                                                     "2", marketFigures()[1], "", "", "0", "45", "-1", "0", "54"}));
    EXPECT_EQ(placed.values.mid(17, 6), marketFigures());
    EXPECT_EQ(placed.values[23].left(8), serverTime.left(8));
    EXPECT_TRUE(replies.isEmpty()) << "a new order asks no window to close";
    EXPECT_EQ(opened->AccountNumber, "5001");
    EXPECT_EQ(opened->RemainingQty, "2");

    const QString closeId = nextRequestId();
    OrderInfo close = order(1, 1, "0.5");
    close.orderNo = opened->OpenPositionId;
    close.previousQuantity = opened->RemainingQty;
    close.isCloseNew = true;
    close.timeinForce = 0;
    manager->PlacePartialOrder(close, reply);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(60) == 2; }));
    const Sent closing = fieldsOf(*broker.tcp().lastReceived(60));
    EXPECT_EQ(closing.tags, QList<int64_t>({10, 34, 125, 23, 33, 19, 12, 32, 117, 37, 38, 90, 36, 77, 24, 43, 56, 54,
                                            61, 60, 62, 67, 78}));
    EXPECT_EQ(closing.values.mid(0, 16), QStringList({"60", "5001", opened->OpenPositionId, "trader01",
                                                      closeId, "7301", "CL", "29", "51", "0.5",
                                                      marketFigures()[0], "0", "46", "-1", "0", ""}));
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    ASSERT_TRUE(waitUntil([&] { return opened->RemainingQty == "1.5"; })) << opened->RemainingQty.toStdString();
    EXPECT_TRUE(waitUntil([&] { return session->SettledOrderCollection.size() == 1; }));
}

TEST_F(OrdersE2e, LimitOrderIsConfirmedModifiedAndCancelled)
{
    manager->PlaceOrder(order(2, 0, "1", "70.00"), reply);
    const Sent placed = fieldsOf(lastReceived(60));
    EXPECT_EQ(placed.values.mid(6, 6), QStringList({"30", "51", "1", "70.00", "", ""}));
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    EXPECT_TRUE(presenter.alerts[0].message.contains("5001")) << "the server's pending order id";
    ASSERT_EQ(session->PendingOrderCollection.size(), 1);
    const OrderPtr pending = session->PendingOrderCollection[0];
    ASSERT_FALSE(pending->PendingOrderId.isEmpty());

    OrderInfo modify = order(2, 0, "2", "69.50");
    modify.orderNo = pending->PendingOrderId;
    modify.editorderReqType = 2;
    modify.isEWO = true;
    const QString modifyId = nextRequestId();
    manager->PlaceEditWorkingOrder(modify, reply);
    const Sent modified = fieldsOf(lastReceived(72));
    EXPECT_EQ(modified.tags, QList<int64_t>({10, 1035, 34, 23, 79, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 24,
                                             43, 56, 54, 61, 60, 62, 67, 78}));
    EXPECT_EQ(modified.values.mid(0, 18),
              QStringList({"72", "EWO", "5001", "trader01", pending->PendingOrderId, modifyId, "7301", "CL", "30",
                           "51", "2", "69.50", "0", "0", "0", "45", "0", "54"}));
    ASSERT_TRUE(waitUntil([&] { return market.workingOrders().value(pending->PendingOrderId).price == 69.5; }));

    OrderInfo cancel = order(1, 0, "2", "69.50");
    cancel.limitPrice = cancel.stopPrice = "0";
    cancel.orderNo = pending->PendingOrderId;
    cancel.editorderReqType = 1;
    cancel.isEWO = cancel.isCancelOrder = true;
    replies.clear();
    manager->PlaceEditWorkingOrder(cancel, reply);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(72) == 2; }));
    const Sent cancelled = fieldsOf(*broker.tcp().lastReceived(72));
    EXPECT_EQ(cancelled.values.mid(8, 6), QStringList({"29", "51", "0", "69.50", "0", "0"}));
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    EXPECT_TRUE(waitUntil([&] { return session->PendingOrderCollection.isEmpty(); }));
    EXPECT_TRUE(market.workingOrders().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return presenter.sounds.contains("cancelOrder"); }));
}

TEST_F(OrdersE2e, StopLossOfAPositionBecomesItsBracketOrder)
{
    const OrderPtr opened = openPosition(0, "1");
    ASSERT_TRUE(opened);
    OrderInfo edit = order(1, 1, "1");
    edit.orderNo = opened->OpenPositionId;
    edit.price = opened->OrderPrice;
    edit.isEBO = true;
    edit.StopLossEnabled = true;
    edit.stopPrice = "70.00";
    const QString editId = nextRequestId();
    manager->PlaceEditBracketOrder(edit, reply);
    const Sent sent = fieldsOf(lastReceived(72));
    EXPECT_EQ(sent.values.mid(0, 16), QStringList({"72", "EBO", "5001", "trader01", opened->OpenPositionId,
                                                   editId, "7301", "CL", "29", "51", "1", opened->OrderPrice,
                                                   "0", "70.00", "0", "46"}));
    EXPECT_EQ(replies, QStringList({"AbortModal"}));
    ASSERT_TRUE(waitUntil([&] {
        for (const OrderPtr &p : session->PendingOrderCollection)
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
    NotificationRecorder answered({name(NotificationNames::CloseHedgePositionNotification)});
    const QString list = bought->OpenPositionId + "\x05" "1\x06\x07" + sold->OpenPositionId + "\x05" "1\x06\x07";
    manager->PlaceOffsetOrder(list, "CL", "5001", reply);
    const Sent sent = fieldsOf(lastReceived(1052));
    EXPECT_EQ(sent.tags, QList<int64_t>({10, 34, 12, 583, 23, 19, 21}));
    EXPECT_EQ(sent.values.mid(0, 6), QStringList({"1052", "5001", "CL", list, "trader01", "7301"}));
    EXPECT_EQ(sent.values[6].size(), 14);
    EXPECT_TRUE(replies.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !answered.posted.empty(); }));
    EXPECT_TRUE(waitUntil([&] { return !position(sold->OpenPositionId) && bought->RemainingQty == "1"; }));
}

TEST_F(OrdersE2e, OneOrderForTwoAccounts)
{
    OrderInfo info = order(1, 0, "");
    info.accountNo = 0;
    const QString id = nextRequestId();
    info.orderDetails = "5001\x05" "1.000000\x05" + id + "\x06" "5002\x05" "0.500000\x05" + id + "\x06";
    manager->CreateNewBulkOrderMessage(info, reply);
    const Sent sent = fieldsOf(lastReceived(77));
    EXPECT_EQ(sent.tags, QList<int64_t>({10, 23, 19, 12, 32, 117, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54, 61, 60, 62,
                                         67, 78, 91}));
    EXPECT_EQ(sent.values.mid(0, 14), QStringList({"77", "trader01", "7301", "CL", "29", "51", marketFigures()[1], "",
                                                   "", "0", "45", "-1", "0", "54"}));
    EXPECT_EQ(sent.values.last(), info.orderDetails);
    EXPECT_TRUE(replies.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return session->OpenOrderCollection.size() == 2; }));
    QStringList owners;
    for (const OrderPtr &p : session->OpenOrderCollection)
        owners << p->AccountNumber + ":" + p->RemainingQty;
    owners.sort();
    EXPECT_EQ(owners, QStringList({"5001:1", "5002:0.5"}));
}

TEST_F(OrdersE2e, CloseAllSettlesEveryListedPosition)
{
    const OrderPtr a = openPosition(0, "1");
    const OrderPtr b = openPosition(1, "2");
    ASSERT_TRUE(a && b);
    NotificationRecorder bulk({name(NotificationNames::BulkCloseNotification)});
    const QList<OrderPtr> positions{a, b};
    const QString payload = manager->closeAllPayload(positions, 3);
    const QString requestId = nextRequestId();
    manager->createBulkClosePositionInfo(positions, 3, reply);
    const Sent sent = fieldsOf(lastReceived(82));
    EXPECT_EQ(sent.tags, QList<int64_t>({10, 583, 20, 23, 19, 21}));
    EXPECT_EQ(sent.values.mid(0, 5), QStringList({"82", payload, requestId, "trader01", "7301"}));
    EXPECT_EQ(sent.values[5].size(), 14) << "the server time of the last ping reply";
    ASSERT_TRUE(waitUntil([&] { return session->OpenOrderCollection.isEmpty(); }));
    ASSERT_FALSE(bulk.posted.empty());
    EXPECT_EQ(bulk.posted[0].userInfo.value("73").toString(), "82") << "the request's own notice comes first";
}

TEST_F(OrdersE2e, RefusedByTheRulesNothingReachesTheBroker)
{
    session->AccountDetailCollection.value("5001")->tradingStatus = AccountDetails::Suspended;
    manager->PlaceOrder(order(1, 0, "1"), reply);
    spinFor(100);
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(session->PendingOrderCollection.isEmpty());
}
