#include "session/LiveOrderBook.h"

#include "LogCapture.h"
#include "OrderBookAlone.h"

#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace {

class RecordingEvents : public OrderEvents {
public:
    QList<OrderPtr> pending, executed, settledNotices;
    QStringList rejections, settlements;
    QList<QVariantMap> bulkRejections;
    void pendingOrder(const OrderPtr &o) override { pending.append(o); }
    void orderRejected(const QString &reason) override { rejections.append(reason); }
    void bulkCloseRejected(const QVariantMap &notice) override { bulkRejections.append(notice); }
    void orderExecuted(const OrderPtr &o) override { executed.append(o); }
    void settlementAnnounced(const QString &text) override { settlements.append(text); }
    void bulkCloseSettled(const OrderPtr &o) override { settledNotices.append(o); }
};

// Fields of a message: "10=<type>" first, then the given tag=value texts, then the empty piece
// that follows the last separator.
QStringList msg(int type, QStringList fields)
{
    fields.prepend(QStringLiteral("10=%1").arg(type));
    fields.append(QString());
    return fields;
}

class OrderBookTest : public testing::Test, protected tt::test::OrderBookAlone<RecordingEvents> {
protected:

    OrderPtr clientOrder(int32_t requestId)
    {
        auto o = std::make_shared<Order>();
        o->RequestId = requestId;
        o->ItemCode = "GOLD";
        pending.append(o);
        return o;
    }

    // An order placed here and not yet listed by the server.
    OrderPtr placedOrder(int32_t requestId, const QString &account, const QString &item, int32_t side, int32_t type,
                         const QString &quantity = "1", const QString &takeProfit = {}, const QString &stopLoss = {})
    {
        auto o = std::make_shared<Order>();
        o->RequestId = requestId;
        o->AccountNumber = account;
        o->ItemCode = item;
        o->tradingMode = side;
        o->orderType = type;
        o->OrderQty = quantity;
        o->LimitPrice = takeProfit;
        o->StopPrice = stopLoss;
        book.addPlacedOrder(o);
        return o;
    }

    // An execution of the order placed under request 17, for account 100 and GOLD, with the
    // message's own side a buy; the extra fields override those.
    static QStringList unlistedExecution(const QString &position, const QString &extra = QString())
    {
        QStringList fields = {"73=74", "33=17", "34=100", "12=GOLD", "80=" + position, "76=1", "36=45"};
        if (!extra.isEmpty())
            fields += extra.split(' ');
        return msg(67, fields);
    }

    // A server pending order, as status 28 reports it.
    void serverPending(const QString &id, int wireType, const QString &extra = QString(), int32_t requestId = 0)
    {
        QStringList fields = {"73=28", "79=" + id, "12=GOLD", QStringLiteral("32=%1").arg(wireType), "36=46",
                              "117=51", "34=100", "37=5", "38=2050.5", "76=5", "78=20240131101500"};
        if (!extra.isEmpty())
            fields += extra.split(' ');
        book.orderStatus(msg(62, fields), requestId);
    }

    OrderPtr openPosition(const QString &id, const QString &price = "2050.0")
    {
        auto p = std::make_shared<Order>();
        p->OpenPositionId = id;
        p->OrderPrice = price;
        p->TransactionDateTime = "01/31/2024 09:00:00";
        p->tradingMode = 1;
        p->deliveryMode = 2;
        open.append(p);
        return p;
    }
};

TEST_F(OrderBookTest, ServerRecordReplacesTheClientOrder)
{
    clientOrder(17);
    clientOrder(18);
    serverPending("P1", 30, "39=2060 40=2040 573=POS9 125=POS3", 17);
    ASSERT_EQ(pending.size(), 2);
    const Order &o = *pending.rows().last();
    EXPECT_EQ(pending.rows().first()->RequestId, 18);
    EXPECT_EQ(o.PendingOrderId, "P1");
    EXPECT_EQ(o.orderType, 2);
    EXPECT_EQ(o.tradingMode, 1);
    EXPECT_EQ(o.deliveryMode, 1);
    EXPECT_EQ(o.OrderPrice, "2050.5");
    EXPECT_EQ(o.LimitPrice, "2060");
    EXPECT_EQ(o.StopPrice, "2040");
    EXPECT_EQ(o.RefPositionIdOfBracket, "POS9");
    EXPECT_EQ(o.LiqudateOrderNumber, "POS3");
    EXPECT_EQ(o.TransactionDateTime, "01/31/2024 10:15:00");
    EXPECT_TRUE(pendingCopy.isEmpty());
    EXPECT_EQ(journal.size(), 1);
    ASSERT_EQ(events.pending.size(), 1);

    // The same pending order again replaces its record.
    serverPending("P1", 31);
    EXPECT_EQ(pending.size(), 2);
    EXPECT_EQ(pending.rows().last()->orderType, 3);
    EXPECT_EQ(events.pending.size(), 2);
}

TEST_F(OrderBookTest, MarketOrdersAndRequestIdZeroStayOutOfTheWay)
{
    clientOrder(0); // an order without a request id is never taken for the message's request
    serverPending("P1", 29, QString(), 0);
    EXPECT_EQ(pending.size(), 2);
    EXPECT_EQ(journal.size(), 1);
    EXPECT_TRUE(events.pending.isEmpty()); // market orders are not announced
}

TEST_F(OrderBookTest, UpdatesReplaceTheBracketPricesAsAWhole)
{
    serverPending("P1", 30, "39=2060 40=2040");
    serverPending("P2", 30, "39=1 40=1");
    book.orderStatus(msg(62, {"73=22", "79=P1", "76=3", "39=2061"}), 0);
    EXPECT_EQ(pending.rows()[0]->RemainingQty, "3");
    EXPECT_EQ(pending.rows()[0]->LimitPrice, "2061");
    EXPECT_TRUE(pending.rows()[0]->StopPrice.isNull());
    book.orderStatus(msg(62, {"73=75", "79=P1", "39=2070", "40=2030", "125=X", "573=Y"}), 0);
    EXPECT_EQ(pending.rows()[0]->LimitPrice, "2070");
    EXPECT_EQ(pending.rows()[0]->StopPrice, "2030");
    EXPECT_TRUE(pending.rows()[0]->RefPositionIdOfBracket.isNull()); // not read by an update
    EXPECT_EQ(pending.rows()[1]->LimitPrice, "1");
    EXPECT_EQ(journal.size(), 2); // updates write no line
}

TEST_F(OrderBookTest, StatusesThatKeepOrMoveThePendingOrder)
{
    struct Case {
        const char *status;
        qsizetype pending, copy;
    };
    const Case cases[] = {{"73=21", 1, 0}, {"73=826", 1, 0}, {"73=99", 1, 0}, {"", 1, 0},
                          {"73=26", 1, 0}, {"73=27", 1, 0}, {"73=23", 0, 1}};
    for (const Case &c : cases) {
        pending.clear();
        pendingCopy.clear();
        cancelled.clear();
        serverPending("P1", 30);
        book.orderStatus(msg(62, {c.status, "79=P1"}), 0);
        EXPECT_EQ(pending.size(), c.pending) << c.status;
        EXPECT_EQ(pendingCopy.size(), c.copy) << c.status;
        EXPECT_TRUE(cancelled.isEmpty()) << c.status;
    }
}

TEST_F(OrderBookTest, RejectionOfAClientOrderTheServerNeverListed)
{
    OrderPtr mine = clientOrder(17);
    clientOrder(18);
    book.orderStatus(msg(62, {"73=25", "74=82", "78=20240131111111", "125=POS4"}), 17);
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.rows()[0], mine); // the very record
    EXPECT_EQ(mine->TransactionDateTime, "01/31/2024 11:11:11");
    ASSERT_EQ(pendingCopy.size(), 1);
    EXPECT_EQ(pendingCopy.rows()[0], mine);
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(journal.size(), 1);
    const QString reason = LiveOrderBook::GetOrderRejectionReason(82);
    EXPECT_EQ(events.rejections, QStringList{reason});
    ASSERT_EQ(events.bulkRejections.size(), 1);
    EXPECT_EQ(events.bulkRejections[0].value("125").toString(), "POS4");
    EXPECT_EQ(events.bulkRejections[0].value("17").toString(), reason);
}

TEST_F(OrderBookTest, RejectionThatMatchesNothingStillShowsTheReason)
{
    clientOrder(0);
    book.orderStatus(msg(62, {"73=25"}), 0);       // request id 0 names no order
    book.orderStatus(msg(62, {"73=25", "79=abc"}), 0); // a pending id that is no number
    EXPECT_EQ(pending.size(), 1);
    EXPECT_TRUE(cancelled.isEmpty());
    EXPECT_TRUE(pendingCopy.isEmpty());
    EXPECT_EQ(events.rejections.size(), 2);
    EXPECT_TRUE(events.bulkRejections.isEmpty()); // no position to mark
}

TEST_F(OrderBookTest, RejectedBracketOrderClearsItsPrice)
{
    OrderPtr position = openPosition("POS1");
    position->LimitPrice = "2100";
    position->StopPrice = "2000";
    serverPending("7", 30, "573=POS1");
    book.orderStatus(msg(62, {"73=25", "79=7", "74=50"}), 0);
    EXPECT_TRUE(position->LimitPrice.isNull());
    EXPECT_EQ(position->StopPrice, "2000");
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.rows()[0]->PendingOrderId, "7");
    EXPECT_EQ(events.rejections, QStringList{LiveOrderBook::GetOrderRejectionReason(50)});
}

TEST_F(OrderBookTest, RejectionReasonTexts)
{
    const std::pair<int32_t, const char *> cases[] = {
        {1, "0339"}, {12, "0339"}, {51, "0339"}, {82, "0339"}, {2, "1057"}, {5, "1058"}, {8, "1059"},
        {11, "1065"}, {13, "1037"}, {15, "3108"}, {50, "3069"}, {80, "1064"}, {81, "1063"}, {83, "1062"},
        {86, "20291"}, {0, "1077"}, {87, "1077"}, {-1, "1077"}, {3, "1077"}};
    for (const auto &[code, id] : cases)
        EXPECT_EQ(LiveOrderBook::rejectionReasonTextId(code), QString(id)) << code;
    EXPECT_NE(LiveOrderBook::GetOrderRejectionReason(87), "1077"); // a text, not the id
    EXPECT_EQ(LiveOrderBook::GetOrderRejectionReason(87), LiveOrderBook::GetOrderRejectionReason(0));
}

TEST_F(OrderBookTest, CancellationRecordsWhatWasStillOpen)
{
    OrderPtr position = openPosition("POS1");
    position->StopPrice = "2000";
    serverPending("P1", 31, "573=POS1");
    pending.rows()[0]->RemainingQty = "3";
    book.orderStatus(msg(62, {"73=24", "79=P1", "37=5", "33=44", "32=31", "38=2000", "39=1", "40=2"}), 12);
    ASSERT_EQ(cancelled.size(), 1);
    const Order &c = *cancelled.rows()[0];
    EXPECT_EQ(c.OrderQty, "3");
    EXPECT_EQ(c.RequestId, 44);
    EXPECT_TRUE(c.LimitPrice.isNull());
    EXPECT_TRUE(c.StopPrice.isNull());
    EXPECT_EQ(pendingCopy.size(), 1);
    // The bracket position came from the cancelled order, since the message named none.
    EXPECT_TRUE(position->StopPrice.isNull());
    EXPECT_EQ(journal.size(), 1); // only the pending line
    // A repeated cancellation is filed once; other statuses add nothing.
    book.orderStatus(msg(62, {"73=24", "79=P1"}), 12);
    EXPECT_EQ(cancelled.size(), 1);
    book.FillCancelledOrderCollection(12, 26, msg(62, {"79=P1"}));
    EXPECT_EQ(cancelled.size(), 1);
}

TEST_F(OrderBookTest, TheCancelledListStopsAtTenThousand)
{
    LogCapture log;
    for (int i = 0; i < 100000; ++i)
        book.orderStatus(msg(62, {"73=24", QStringLiteral("79=C%1").arg(i)}), 0);
    ASSERT_EQ(cancelled.size(), 10000);
    EXPECT_EQ(cancelled.rows().first()->PendingOrderId, "C0");
    EXPECT_EQ(cancelled.rows().last()->PendingOrderId, "C9999");
    EXPECT_FALSE(cancelled.contains("C10000")) << "a refused record is not filed";
    EXPECT_EQ(book.refusedCount(), 90000u);
    EXPECT_TRUE(log.all().contains("refused")) << log.all().toStdString();
    EXPECT_LT(log.captured().size(), 200) << "warned at a limited rate, not a line per order";
}

// Past a full positions list the refused executions are known when reported again, the latest
// 10,000 of them: a server refusing without end keeps that many and forgets the oldest first.
TEST_F(OrderBookTest, RepeatsOfTheLatestTenThousandRefusedExecutionsAreKnown)
{
    const auto execution = [](const QString &id) { return msg(67, {"73=74", "80=" + id, "76=1", "36=45"}); };
    for (int i = 0; i < 10000; ++i)
        book.positionReport(execution(QStringLiteral("P%1").arg(i)));
    for (int i = 0; i <= 10000; ++i)
        book.positionReport(execution(QStringLiteral("R%1").arg(i)));
    ASSERT_EQ(open.size(), 10000);
    ASSERT_EQ(events.executed.size(), 20001);
    ASSERT_EQ(book.refusedCount(), 10001u);
    // An id as long as a message may carry counts as one of them, and is known as well.
    const QString longId = QString(1 << 20, u'L');
    book.positionReport(execution(longId));
    book.positionReport(execution(longId));
    EXPECT_EQ(events.executed.size(), 20002);
    // R0 and R1 are the oldest now: forgotten.
    for (const char *id : {"R10000", "R2", "P5", "R1"})
        book.positionReport(execution(id));
    EXPECT_EQ(events.executed.size(), 20003) << "only R1, forgotten, is confirmed again";
    EXPECT_EQ(book.refusedCount(), 10003u);
}

TEST_F(OrderBookTest, ExecutionTakesTheFilledOrdersTerms)
{
    serverPending("P1", 30, "39=2100 40=2000");
    book.orderStatus(msg(62, {"73=23", "79=P1"}), 0);
    book.positionReport(msg(67, {"73=74", "79=P1", "80=POS1", "12=GOLD", "34=100", "38=2050.5", "76=5", "37=5",
                                 "36=45", "78=20240131120500", "44=20240301000000", "33=2147483648"}));
    ASSERT_EQ(open.size(), 1);
    const Order &p = *open.rows()[0];
    EXPECT_EQ(p.RequestId, int64_t(2147483648)) << "request ids are 64-bit";
    EXPECT_EQ(p.tradingMode, 1); // the order's sell, not the message's buy
    EXPECT_EQ(p.orderType, 2);
    EXPECT_EQ(p.deliveryMode, 1);
    EXPECT_EQ(p.LimitPrice, "2100");
    EXPECT_EQ(p.StopPrice, "2000");
    EXPECT_EQ(p.TransactionDateTime, "01/31/2024 12:05:00");
    EXPECT_EQ(p.ExpiryDate, "03/01/2024");
    EXPECT_EQ(events.executed.size(), 1);
    // A second report of the position adds nothing.
    book.positionReport(msg(67, {"73=74", "79=P1", "80=POS1", "76=5"}));
    EXPECT_EQ(open.size(), 1);
    EXPECT_EQ(events.executed.size(), 1);
}

TEST_F(OrderBookTest, RemovedOrdersAreKeptForLateMessagesUpToALimit)
{
    // Status 23 removes the order; the book keeps the latest 2000 removed orders.
    for (int n = 0; n < 2005; ++n) {
        serverPending(QStringLiteral("R%1").arg(n), 30, "39=2100");
        book.orderStatus(msg(62, {"73=23", QStringLiteral("79=R%1").arg(n)}), 0);
    }
    ASSERT_EQ(pendingCopy.size(), 2000);
    EXPECT_EQ(pendingCopy.rows().first()->PendingOrderId, "R5");
    EXPECT_EQ(pendingCopy.rows().last()->PendingOrderId, "R2004");
    // A late execution of a kept order still takes its terms.
    book.positionReport(msg(67, {"73=74", "79=R2004", "80=POS1", "12=GOLD", "34=100", "76=5", "36=45"}));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.rows()[0]->tradingMode, 1);
    EXPECT_EQ(open.rows()[0]->LimitPrice, "2100");
}

TEST_F(OrderBookTest, ExecutionOfAnUnknownOrderTakesTheMessagesSide)
{
    struct Case {
        const char *side;
        int32_t want;
    };
    const Case cases[] = {{"36=46", 1}, {"36=45", 0}};
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QString::number(++n);
        book.positionReport(msg(67, {"73=74", "80=" + id, "76=1", c.side}));
        ASSERT_EQ(open.size(), n);
        EXPECT_EQ(open.rows().last()->tradingMode, c.want) << c.side;
        EXPECT_EQ(open.rows().last()->orderType, 1) << c.side;
    }
}

TEST_F(OrderBookTest, ExecutionsThatCannotBeKept)
{
    LogCapture log;
    book.positionReport(msg(67, {"73=74", "76=1", "36=45"})); // no position id
    book.positionReport(msg(67, {"73=75", "80=X", "76=1"}));  // neither execution nor update
    // An unknown order and no side the message names: buy or sell is anyone's guess, and a
    // position of neither side would count no P/L.
    for (const char *side : {"36=7", ""})
        book.positionReport(msg(67, {"73=74", "79=GONE", "80=S1", "76=1", side}));
    EXPECT_TRUE(open.isEmpty());
    EXPECT_TRUE(openCopy.isEmpty());
    EXPECT_TRUE(events.executed.isEmpty());
    EXPECT_EQ(log.captured().filter("position S1").filter("unusable").size(), 2) << log.all().toStdString();
    // The closing side arrives with nothing left open: finished at once, still confirmed.
    book.positionReport(msg(67, {"73=74", "80=C1", "76=0", "36=46"}));
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(openCopy.size(), 1);
    EXPECT_EQ(events.executed.size(), 1);
}

TEST_F(OrderBookTest, CommissionIsProratedWhenTheOrderedQuantityArrives)
{
    struct Case {
        QStringList fields;
        double want;
    };
    const Case cases[] = {
        {{"545=10", "76=2", "37=4"}, 5},
        {{"37=4", "545=10", "76=2"}, 10},
        {{"545=10", "76=2", "37=0"}, 10}, // nothing to divide by: as received
        {{"545=10", "37=4"}, 0},          // no remaining quantity yet
    };
    int n = 0;
    for (const Case &c : cases) {
        book.positionReport(msg(67, QStringList{"73=74", "36=45", "80=" + QString::number(++n)} + c.fields));
        EXPECT_DOUBLE_EQ(open.rows().last()->Commision, c.want) << c.fields.join(' ').toStdString();
    }
}

TEST_F(OrderBookTest, PositionStatusUpdates)
{
    OrderPtr p = openPosition("POS1");
    p->OrderQty = "4";
    p->RemainingQty = "4";
    p->Commision = 8;
    book.positionReport(msg(67, {"73=73", "80=POS1", "76=0.00", "38=2051", "141=-1.5", "37=99"}));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(p->RemainingQty, "0.00");
    EXPECT_EQ(p->OrderPrice, "2051");
    EXPECT_DOUBLE_EQ(p->Storage, -1.5);
    EXPECT_DOUBLE_EQ(p->Commision, 0);
    EXPECT_EQ(p->OrderQty, "4");
    book.positionReport(msg(67, {"73=73", "80=POS1", "76=2", "545=6", "37=9"}));
    EXPECT_DOUBLE_EQ(p->Commision, 3);
    book.positionReport(msg(67, {"73=73", "80=POS1", "38=1", "76=0"}));
    EXPECT_TRUE(open.isEmpty());
    ASSERT_EQ(openCopy.size(), 1);
    EXPECT_EQ(p->OrderPrice, "2051"); // the closing update's fields are not applied
}

TEST_F(OrderBookTest, BracketOrdersFollowTheirPosition)
{
    struct Case {
        const char *status;
        QStringList fields;
        const char *limit, *stop; // nullptr: absent
    };
    const Case cases[] = {
        {"73=28", {"32=30", "38=1.2500"}, "1.2500", "0.9"},
        {"73=24", {"32=30", "38=1.2500"}, nullptr, "0.9"},
        {"73=26", {"32=30", "38=1.2500"}, "1.2500", "0.9"},
        {"73=23", {"32=31", "38=0.8"}, "1.1", nullptr},
        {"73=75", {"32=31", "38=0.8"}, "1.1", "0.8"},
        {"73=28", {"38=1.2500", "32=30"}, "1.1", "0.9"}, // price before type: nothing
        {"73=28", {"32=29", "38=1.2500"}, "1.1", "0.9"},
    };
    for (const Case &c : cases) {
        open.clear();
        OrderPtr p = openPosition("POS1");
        p->LimitPrice = "1.1";
        p->StopPrice = "0.9";
        book.orderStatus(msg(62, QStringList{c.status, "79=B1", "573=POS1"} + c.fields), 0);
        EXPECT_EQ(p->LimitPrice.isNull(), c.limit == nullptr) << c.status;
        EXPECT_EQ(p->StopPrice.isNull(), c.stop == nullptr) << c.status;
        if (c.limit) {
            EXPECT_EQ(p->LimitPrice, QString(c.limit)) << c.status;
        }
        if (c.stop) {
            EXPECT_EQ(p->StopPrice, QString(c.stop)) << c.status;
        }
    }
}

TEST_F(OrderBookTest, SettlementPairsTheTwoPositions)
{
    auto gold = std::make_shared<ItemDetails>();
    gold->Code = "GOLD";
    gold->InstrumentId = 5;
    items.insert("GOLD", gold);
    OrderPtr opened = openPosition("POS1", "2050.0");
    openPosition("POS2", "2060.0");
    // The opening position already finished: found in the copy.
    open.takeAt(0);
    openCopy.append(opened);
    const QStringList fields = msg(66, {"12=5", "34=100", "80=POS1", "86=S1", "87=POS2", "88=10.5", "89=1",
                                        "141=0.5", "142=1.1", "143=2", "545=3", "604=0.9", "78=20240131130000"});
    book.FillSettledOrderCollection(fields);
    ASSERT_EQ(settled.size(), 1);
    const Order &s = *settled.rows()[0];
    EXPECT_EQ(s.ItemCode, "GOLD");
    EXPECT_EQ(s.OrderPrice, "2050.0");
    EXPECT_EQ(s.SettledPrice, "2060.0");
    EXPECT_EQ(s.tradingMode, 1);
    EXPECT_EQ(s.deliveryMode, 2);
    EXPECT_EQ(s.ItemTime, "01/31/2024 09:00:00");
    EXPECT_EQ(s.TransactionDateTime, "01/31/2024 13:00:00");
    EXPECT_DOUBLE_EQ(s.accountCurrencyRate, 0.9);
    EXPECT_EQ(events.settlements, QStringList{"GOLD#2060.0#S1"});
    EXPECT_EQ(events.settledNotices.size(), 1);
    EXPECT_EQ(journal.size(), 1);
    EXPECT_EQ(openCopy.size(), 1); // the positions stay where they are

    book.FillSettledOrderCollection(fields);
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(journal.size(), 1);
    EXPECT_EQ(events.settlements.size(), 1);
}

TEST_F(OrderBookTest, SettlementWithoutItsPositionsOrInstrument)
{
    book.FillSettledOrderCollection(msg(66, {"12=404", "80=X", "86=S2", "87=Y"}));
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->ItemCode, "");
    EXPECT_FALSE(settled.rows()[0]->ItemCode.isNull());
    EXPECT_TRUE(settled.rows()[0]->OrderPrice.isNull());
    EXPECT_EQ(events.settlements, QStringList{"#" "#S2"});
    book.FillSettledOrderCollection(msg(66, {"12=404", "80=X"})); // no settlement id
    EXPECT_EQ(settled.size(), 1);
}

} // namespace

// An order removed again replaces its kept record, and late reports find the latest one.
TEST_F(OrderBookTest, ARemovedOrderIsKeptOnceWithItsLatestTerms)
{
    serverPending("P1", 30, "39=2100");
    book.orderStatus(msg(62, {"73=23", "79=P1"}), 0);
    serverPending("P2", 30);
    book.orderStatus(msg(62, {"73=23", "79=P2"}), 0);
    serverPending("P1", 31, "39=2200");
    pending.rows().last()->RemainingQty = "2";
    book.orderStatus(msg(62, {"73=23", "79=P1"}), 0);
    ASSERT_EQ(pendingCopy.size(), 2);
    EXPECT_EQ(pendingCopy.rows()[0]->PendingOrderId, "P2");
    EXPECT_EQ(pendingCopy.rows()[1]->PendingOrderId, "P1");

    book.orderStatus(msg(62, {"73=24", "79=P1"}), 0);
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.rows()[0]->OrderQty, "2");
    book.positionReport(msg(67, {"73=74", "79=P1", "80=POS1", "12=GOLD", "34=100", "76=1", "36=45"}));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.rows()[0]->orderType, 3);
    EXPECT_EQ(open.rows()[0]->LimitPrice, "2200");
}

TEST_F(OrderBookTest, AnExecutionTheServerListedNoOrderForAnswersTheOldestPlacedUnderItsRequest)
{
    const OrderPtr first = placedOrder(17, "100", "GOLD", 1, 1);
    first->LimitPrice = "2000";
    first->StopPrice = "2100";
    first->deliveryMode = 2;
    const OrderPtr second = placedOrder(17, "100", "GOLD", 0, 2);
    book.positionReport(unlistedExecution("POS1", "79=X1 36=46"));
    ASSERT_EQ(open.size(), 1);
    const Order &p = *open.rows()[0];
    EXPECT_EQ(p.tradingMode, 1);
    EXPECT_EQ(p.orderType, 1);
    EXPECT_EQ(p.deliveryMode, 2);
    EXPECT_EQ(p.LimitPrice, "2000");
    EXPECT_EQ(p.StopPrice, "2100");
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.rowOf(second), 0);
    EXPECT_EQ(pendingCopy.size(), 1);
    EXPECT_EQ(pendingCopy.rowOf(first), 0);

    // A further fill of the same order, and a report repeated without its order's id, leave the
    // second order alone; the next order the server executes answers it.
    book.positionReport(unlistedExecution("POS2", "79=X1"));
    book.positionReport(unlistedExecution("POS1"));
    EXPECT_EQ(open.size(), 2);
    EXPECT_EQ(open.rows()[1]->tradingMode, 1);
    EXPECT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.rowOf(second), 0);
    book.positionReport(unlistedExecution("POS3", "79=X2"));
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(open.rows().last()->orderType, 2);
    EXPECT_EQ(events.executed.size(), 3);
}

TEST_F(OrderBookTest, ExecutionsThatAnswerNoPlacedOrderLeaveItForItsOwn)
{
    struct Case {
        const char *what;
        const char *extra;
    };
    const Case cases[] = {
        {"of a listed order", "79=L1"},
        {"of a removed order", "79=R1"},
        {"for another account", "79=X 34=200"},
        {"for another instrument", "79=X 12=SILVER"},
        {"under another request", "79=X 33=18"},
        {"under no request", "79=X 33=0"},
    };
    int n = 0;
    for (const Case &c : cases) {
        pending.clear();
        pendingCopy.clear();
        serverPending("R1", 29);
        book.orderStatus(msg(62, {"73=23", "79=R1"}), 0);
        serverPending("L1", 29);
        const OrderPtr placed = placedOrder(17, "100", "GOLD", 0, 1);
        book.positionReport(unlistedExecution(QStringLiteral("POS%1").arg(++n), c.extra));
        EXPECT_EQ(open.size(), n) << c.what;
        EXPECT_GE(pending.rowOf(placed), 0) << c.what;
        ++n;
        book.positionReport(unlistedExecution(QStringLiteral("POS%1").arg(n), QStringLiteral("79=X%1").arg(n)));
        EXPECT_LT(pending.rowOf(placed), 0) << c.what;
    }
}

TEST_F(OrderBookTest, AnExecutionPassesOverAPlacedOrderTheServerListedSinceToTheNextPlacedUnderItsRequest)
{
    const OrderPtr listed = placedOrder(17, "100", "GOLD", 1, 2);
    const OrderPtr next = placedOrder(17, "100", "GOLD", 0, 1);
    serverPending("L1", 29, QString(), 17);
    ASSERT_LT(pending.rowOf(listed), 0);
    ASSERT_GE(pending.rowOf(next), 0);
    book.positionReport(unlistedExecution("POS1", "79=X1"));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.rows()[0]->tradingMode, 0);
    EXPECT_EQ(open.rows()[0]->orderType, 1);
    EXPECT_LT(pending.rowOf(next), 0);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.rows()[0]->PendingOrderId, "L1");
}

// Which order an execution under a request answers when it names no order the session knows:
// orders placed under request 17 for account 5001 and CL, then the server's messages, each
// followed by the state it must leave. The orders' take-profit and stop-loss prices tell which
// order a position took its prices from.
struct AnswerStep {
    const char *message; // "E <position> <tag=value>...": an execution under request 17 for 5001 and
                         // CL filling 1, naming neither side nor order unless the fields do; "62 ...":
                         // an order status, under the request its tag 33 names; "67 ...": a position
                         // report
    const char *state;   // the state after it; empty: not checked
};
struct AnswerCase {
    const char *name;
    const char *placed; // "A buy 1, B sell 1": name, side and quantity, in placing order
    std::vector<AnswerStep> steps;
};

void PrintTo(const AnswerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExecutionAnswers : public OrderBookTest, public testing::WithParamInterface<AnswerCase> {
protected:
    QHash<const Order *, QString> names;

    void place(const QString &spec)
    {
        static const QHash<QString, std::pair<const char *, const char *>> brackets = {
            {"A", {"91", "89"}}, {"B", {"69", "71"}}, {"C", {"51", "49"}}};
        for (const QString &one : spec.split(u',')) {
            const QStringList p = one.simplified().split(u' ');
            const OrderPtr o = placedOrder(17, "5001", "CL", p[1] == "buy" ? 0 : 1, 1, p[2],
                                           QString::fromLatin1(brackets.value(p[0]).first),
                                           QString::fromLatin1(brackets.value(p[0]).second));
            names.insert(o.get(), p[0]);
        }
    }

    void send(const QString &message)
    {
        QStringList words = message.split(u' ');
        const QString kind = words.takeFirst();
        if (kind == "E") {
            const QString position = words.takeFirst();
            book.positionReport(msg(67, QStringList{"73=74", "33=17", "34=5001", "12=CL", "80=" + position, "76=1",
                                                    "37=1", "78=20240131120000"} + words));
        } else if (kind == "62") {
            const QStringList request = words.filter(QRegularExpression("^33="));
            book.orderStatus(msg(62, words), request.isEmpty() ? 0 : request.last().mid(3).toLongLong());
        } else {
            book.positionReport(msg(67, words));
        }
    }

    QString nameOf(const OrderPtr &o) const { return names.value(o.get(), o->PendingOrderId); }

    static QString positions(const OrderStore &store)
    {
        QStringList out;
        for (const OrderPtr &p : store.rows()) {
            QString text = p->OpenPositionId + (p->tradingMode == 0 ? " buy" : " sell");
            if (!p->LimitPrice.isEmpty() || !p->StopPrice.isEmpty())
                text += " " + p->LimitPrice + "/" + p->StopPrice;
            out << text;
        }
        return out.join(", ");
    }

    // "pending A B; open P1 sell 69/71; closed P9 buy; confirmed 1; cancelled A; journal 1"
    QString state() const
    {
        QStringList waiting, filed;
        for (const OrderPtr &o : pending.rows())
            waiting << nameOf(o);
        for (const OrderPtr &o : cancelled.rows())
            filed << nameOf(o);
        QStringList parts = {"pending " + (waiting.isEmpty() ? QString("-") : waiting.join(u' '))};
        if (!open.isEmpty())
            parts << "open " + positions(open);
        if (!openCopy.isEmpty())
            parts << "closed " + positions(openCopy);
        parts << QStringLiteral("confirmed %1").arg(events.executed.size());
        if (!filed.isEmpty())
            parts << "cancelled " + filed.join(u' ');
        if (journal.size() > 0)
            parts << QStringLiteral("journal %1").arg(journal.size());
        return parts.join("; ");
    }
};

TEST_P(ExecutionAnswers, AnExecutionAnswersOnlyTheOrderItCanFillAndAnAnsweredOrderNeverComesBack)
{
    const AnswerCase &c = GetParam();
    place(QString::fromLatin1(c.placed));
    int n = 0;
    for (const AnswerStep &step : c.steps) {
        send(QString::fromLatin1(step.message));
        ++n;
        if (*step.state) {
            EXPECT_EQ(state().toStdString(), step.state) << "after step " << n << ": " << step.message;
        }
    }
}

// The listing of an order (status 28): a market buy of 1 for 5001 and CL.
#define LISTING(id) "62 73=28 79=" id " 12=CL 32=29 36=45 34=5001 37=1 76=1 78=20240131120000"

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecutionAnswers,
    testing::Values(
        // Each names the side of the order it fills; B's comes first.
        AnswerCase{"EachTheSideItNames", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=46", "pending A; open P1 sell 69/71; confirmed 1"},
                    {"E P2 79=X2 36=45", "pending -; open P1 sell 69/71, P2 buy 91/89; confirmed 2"}}},
        // A position closed and A placed in one gap: the close's fill is not A's.
        AnswerCase{"NotTheFillOfACloseUnderTheRequest", "A buy 1, B sell 1",
                   {{"E P9 79=X9 76=0 36=45", "pending A B; closed P9 buy; confirmed 1"},
                    {"62 73=25 74=13 33=17", "pending B; closed P9 buy; confirmed 1; cancelled A; journal 1"}}},
        // Neither fill names a side or an order: both are A's, which has 2 unfilled.
        AnswerCase{"PartFillsUntilTheOrderIsFilled", "A buy 2, B sell 1",
                   {{"E P1", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P2", "pending B; open P1 buy 91/89, P2 buy 91/89; confirmed 2"}}},
        // A's position closed, then A's execution again, without and with its order's id.
        AnswerCase{"NotARepeatOfAClosedPosition", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=45", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"67 73=73 80=P1 76=0", "pending B; closed P1 buy 91/89; confirmed 1"},
                    {"E P1 36=45", "pending B; closed P1 buy 91/89; confirmed 1"},
                    {"E P1 79=X1 36=45", "pending B; closed P1 buy 91/89; confirmed 1"}}},
        // A late listing of the order an execution answered, with no request and under it.
        AnswerCase{"AnAnsweredOrderIsNotListedAgain", "A buy 1, B sell 1",
                   {{"E P1 79=5801 36=45", "pending B; open P1 buy 91/89; confirmed 1"},
                    {LISTING("5801"), "pending B; open P1 buy 91/89; confirmed 1"}}},
        AnswerCase{"ALateListingReplacesNoOtherOrderOfTheRequest", "A buy 1, B sell 1",
                   {{"E P1 79=5851 36=45", ""},
                    {LISTING("5851") " 33=17", "pending B; open P1 buy 91/89; confirmed 1"}}},
        // Kept: executions for another account or instrument answer nothing placed.
        AnswerCase{"NotForAnotherAccountOrInstrument", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=45 34=5002", "pending A B; open P1 buy; confirmed 1"},
                    {"E P2 79=X2 36=45 12=GC", "pending A B; open P1 buy, P2 buy; confirmed 2"}}},
        // Kept: A then B executed in turn.
        AnswerCase{"OneAfterTheOther", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=45", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P2 79=X2 36=46", "pending -; open P1 buy 91/89, P2 sell 69/71; confirmed 2"}}},
        // Kept: A in two parts under one server id, the second found by it.
        AnswerCase{"PartsUnderOneServerId", "A buy 2, B sell 1",
                   {{"E P1 79=X1", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P2 79=X1", "pending B; open P1 buy 91/89, P2 buy 91/89; confirmed 2"},
                    // A is filled: the next fill under the request is B's.
                    {"E P3", "pending -; open P1 buy 91/89, P2 buy 91/89, P3 sell 69/71; confirmed 3"}}},
        // Kept: a repeat while A's position is open, with and without A's server id.
        AnswerCase{"NotARepeatOfAnOpenPosition", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=45", ""},
                    {"E P1", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P1 79=X1", "pending B; open P1 buy 91/89; confirmed 1"}}},
        // Kept: a rejection under the request after an execution files the order still pending.
        AnswerCase{"ARejectionAfterAnExecution", "A buy 1, B sell 1",
                   {{"E P1 79=X1 36=45", ""},
                    {"62 73=25 74=13 33=17", "pending -; open P1 buy 91/89; confirmed 1; cancelled B; journal 1"}}},
        // More than any order has unfilled, or a side no order has: none answers.
        AnswerCase{"NoneFits", "A buy 1, B buy 3",
                   {{"E P1 79=X1 76=4 37=4 36=45", "pending A B; open P1 buy; confirmed 1"},
                    {"E P2 79=X2 36=46", "pending A B; open P1 buy, P2 sell; confirmed 2"},
                    // The oldest that fits: B, which A is too small for.
                    {"E P3 79=X3 76=2 37=2", "pending A; open P1 buy, P2 sell, P3 buy 69/71; confirmed 3"},
                    // B answered in part comes before A, though A was placed first.
                    {"E P4", "pending A; open P1 buy, P2 sell, P3 buy 69/71, P4 buy 69/71; confirmed 4"}}},
        // An order answered under one server id takes no fill naming another.
        AnswerCase{"AServerIdStaysWithItsOrder", "A buy 2, B buy 1",
                   {{"E P1 79=X1", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P2 79=Y", "pending -; open P1 buy 91/89, P2 buy 69/71; confirmed 2"},
                    {"E P3 79=Y", "pending -; open P1 buy 91/89, P2 buy 69/71, P3 buy 69/71; confirmed 3"}}},
        // The rest of an order answered in part is cancelled: no later fill is A's.
        AnswerCase{"NoFillAfterTheRestIsCancelled", "A buy 2, B sell 1",
                   {{"E P1 79=X1", ""},
                    {"62 73=24 79=X1", ""},
                    {"E P2 36=45", "pending B; open P1 buy 91/89, P2 buy; confirmed 2; cancelled X1"}}},
        // The closing side of a position the server closed itself (its stop loss, say) under the
        // request, with the id of A's part fill or with none: an order placed here only opens.
        AnswerCase{"NoClosingFillWhateverClosedThePosition", "A buy 2, B sell 1",
                   {{"E P1 79=X1 76=1 37=1", "pending B; open P1 buy 91/89; confirmed 1"},
                    {"E P9 76=0 37=1 36=46", "pending B; open P1 buy 91/89; closed P9 sell; confirmed 2"},
                    {"E P2", "pending B; open P1 buy 91/89, P2 buy 91/89; closed P9 sell; confirmed 3"}}}),
    [](const testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });
#undef LISTING

TEST_F(OrderBookTest, AServerIdAnExecutionAnsweredAnOrderUnderStaysThatOrdersAfterItsRecordIsDropped)
{
    const OrderPtr a = placedOrder(17, "5001", "CL", 0, 1, "2", "91", "89");
    const OrderPtr b = placedOrder(17, "5001", "CL", 0, 1, "1", "69", "71");
    const auto fill = [&](const QString &position) {
        book.positionReport(msg(67, {"73=74", "33=17", "34=5001", "12=CL", "80=" + position, "76=1", "37=1",
                                     "79=X1", "36=45"}));
        return open.rows().last();
    };
    // More orders leave the pending list than the removed ones kept hold: A's record goes.
    int listed = 0;
    const auto dropA = [&] {
        for (int i = 0; i < LiveOrderBook::kRemovedOrdersKept; ++i) {
            const QString id = QStringLiteral("L%1").arg(++listed);
            serverPending(id, 30);
            book.orderStatus(msg(62, {"73=23", "79=" + id}), 0);
        }
        ASSERT_LT(pendingCopy.rowOf(a), 0);
    };
    EXPECT_EQ(fill("P1")->LimitPrice, "91");
    dropA();
    // The rest of A still answers to its id, and once A is filled the id answers no other order.
    EXPECT_EQ(fill("P2")->LimitPrice, "91");
    dropA();
    EXPECT_EQ(fill("P3")->LimitPrice, "");
    EXPECT_EQ(pending.rowOf(b), 0);
}
