// The broker's market against the session's order book, in one process: every answer of the
// market goes straight into the order book's handlers, as the dispatcher routes it.
#include "BrokerMarket.h"
#include "OrderBookAlone.h"
#include "session/LiveOrderBook.h"

#include <gtest/gtest.h>

namespace {

// Counts pending, executed and bulk-close settled notices and keeps the text of each rejection and
// settlement, so tests can check what the order book announced; bulk-close rejections are ignored.
class CountingEvents : public OrderEvents {
public:
    int pending = 0, executed = 0, settledNotices = 0;
    QStringList rejections, settlements;
    void pendingOrder(const OrderPtr &) override { ++pending; }
    void orderRejected(const QString &reason) override { rejections.append(reason); }
    void bulkCloseRejected(const QVariantMap &) override {}
    void orderExecuted(const OrderPtr &) override { ++executed; }
    void settlementAnnounced(const QString &text) override { settlements.append(text); }
    void bulkCloseSettled(const OrderPtr &) override { ++settledNotices; }
};

// book, items, events and the pending, open, settled, cancelled, pendingCopy and openCopy
// collections used below come from tt::test::OrderBookAlone.
class Lifecycle : public testing::Test, protected tt::test::OrderBookAlone<CountingEvents> {
protected:
    BrokerMarket market;
    // Set by deliver from tag 20 or 33 of each message the market sends; only orderStatus receives
    // it.
    int32_t requestId = 0; // the session's Requestid, as the dispatcher keeps it
    // Client request ids start at 101, so the market's own ids, such as 5001, are never mistaken
    // for them.
    int32_t nextRequest = 100;
    int hedgeAnswers = 0;

    void SetUp() override
    {
        auto gold = std::make_shared<ItemDetails>();
        gold->Code = "GOLD";
        gold->InstrumentId = 5;
        items.insert("GOLD", gold);
        // Id 5 matches the item's InstrumentId. The quote starts at bid 2050.0 and ask 2050.5, and
        // 100 is the multiplier the P/L figures below use.
        market.addInstrument({5, "GOLD", 2050.0, 2050.5, 100, 2});
        market.addAccount("1001");
        market.clock = [] { return QStringLiteral("20240131120000"); };
        // Delivery happens inside send, so when handle or setQuote returns, the book already shows
        // the result.
        market.send = [this](const BrokerMarket::Fields &fields) { deliver(fields); };
    }

    // Rebuilds the tag=value texts the book's handlers parse, ending with an empty entry just as
    // the messages built in place do. It then routes by the type in the first field; other types
    // are dropped.
    void deliver(const BrokerMarket::Fields &fields)
    {
        QStringList texts;
        for (const auto &[tag, value] : fields) {
            texts.append(QStringLiteral("%1=%2").arg(tag).arg(value));
            // Because this runs before routing, a 62 message carrying tag 20 or 33 is handled
            // under its own id.
            if (tag == 20 || tag == 33)
                requestId = value.toInt();
        }
        texts.append(QString());
        const int64_t type = fields.value(0).second.toLongLong();
        if (type == 62)
            book.orderStatus(texts, requestId);
        else if (type == 67)
            book.positionReport(texts);
        else if (type == 66)
            book.FillSettledOrderCollection(texts);
        else if (type == 1052)
            ++hedgeAnswers;
    }

    // What the order manager does for a new order: keep it as pending, then send message 60.
    int32_t place(int side, int type, const QString &qty, const QString &price, const QString &tp = "",
                  const QString &sl = "", const QString &account = "1001", const QString &code = "GOLD")
    {
        // The pending order is added before handle because the market answers inside that call,
        // and the book must already hold the client's record for the server's to replace it.
        auto o = std::make_shared<Order>();
        o->RequestId = ++nextRequest;
        o->ItemCode = code;
        pending.append(o);
        market.handle(60, {"10=60", "34=" + account, "33=" + QString::number(o->RequestId), "12=" + code,
                           QStringLiteral("32=%1").arg(type), "117=51", "37=" + qty, "38=" + price, "39=" + tp,
                           "40=" + sl, QStringLiteral("36=%1").arg(side), "43=47", ""});
        // Returned so callers can find this order again, e.g. the rejection test looks for it
        // among the cancelled rows.
        return o->RequestId;
    }

    void closePosition(const QString &positionId, int side, const QString &qty)
    {
        // Tag 125 names the position to close; the caller passes the side opposite to the
        // position's.
        market.handle(60, {"10=60", "34=1001", "125=" + positionId, "33=" + QString::number(++nextRequest),
                           "12=GOLD", "32=29", "117=51", "37=" + qty, "38=", QStringLiteral("36=%1").arg(side), ""});
    }

    OrderPtr openPosition(const QString &id) const
    {
        // Linear search; returns nullptr once the position is closed, which the hedge test relies
        // on.
        for (const OrderPtr &o : open.rows()) {
            if (o->OpenPositionId == id)
                return o;
        }
        return nullptr;
    }
};

TEST_F(Lifecycle, LimitOrderIsPendingThenFilledThenClosedAndSettled)
{
    // Buy limit at 2049.00, below the ask of 2050.5, so it rests as a working order.
    place(45, 30, "2", "2049.00");
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.rows()[0]->PendingOrderId, "5001"); // the server's record replaced the client's
    EXPECT_EQ(events.pending, 1);
    EXPECT_TRUE(open.isEmpty());

    // The ask falls to 2049.0, reaching the limit, so the order fills at its own price of 2049.00.
    market.setQuote("GOLD", 2048.5, 2049.0);
    EXPECT_TRUE(pending.isEmpty());
    ASSERT_EQ(open.size(), 1);
    const OrderPtr position = open.rows()[0];
    EXPECT_EQ(position->tradingMode, 0);
    EXPECT_EQ(position->orderType, 2);
    EXPECT_EQ(position->RemainingQty, "2");
    EXPECT_EQ(position->OrderPrice, "2049.00");
    EXPECT_EQ(events.executed, 1);

    market.setQuote("GOLD", 2051.0, 2051.5);
    closePosition(position->OpenPositionId, 46, "2");
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(openCopy.size(), 2); // the closed position and its closing side
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->OpenPositionId, position->OpenPositionId);
    EXPECT_EQ(settled.rows()[0]->SettledPL, "400.00"); // (2051 - 2049) x 2 x 100
    EXPECT_EQ(settled.rows()[0]->SettledPrice, "2051.00");
    EXPECT_EQ(settled.rows()[0]->OrderPrice, "2049.00");
    EXPECT_EQ(events.settlements.size(), 1);
    EXPECT_TRUE(market.positions().isEmpty());
}

TEST_F(Lifecycle, PartialCloseKeepsTheRestOpen)
{
    // A market sell of 3 fills at once at the bid. Its tradingMode is 1, where the buy above gave
    // 0.
    place(46, 29, "3", "");
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.rows()[0]->tradingMode, 1);
    // Buying back 1 of 3 settles that lot and leaves 2 open under the same position id.
    closePosition(open.rows()[0]->OpenPositionId, 45, "1");
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.rows()[0]->RemainingQty, "2");
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->SettledQty, "1");
}

TEST_F(Lifecycle, CancelledLimitOrderLeavesWhatWasOpen)
{
    place(45, 30, "5", "2000.00");
    ASSERT_EQ(pending.size(), 1);
    // The same message 72 as an edit, but with quantity 0. It cancels working order 5001, and the
    // cancelled row still shows the original quantity of 5.
    market.handle(72, {"10=72", "1035=EWO", "34=1001", "79=5001", "33=300", "12=GOLD", "32=30", "37=0",
                       "38=2000.00", ""});
    EXPECT_TRUE(pending.isEmpty());
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.rows()[0]->OrderQty, "5");
    EXPECT_TRUE(market.workingOrders().isEmpty());
}

TEST_F(Lifecycle, EditedLimitOrderKeepsItsIdentity)
{
    place(45, 30, "5", "2000.00");
    // Quantity, price and take profit change, while 40=0 leaves the order with no stop price.
    market.handle(72, {"10=72", "1035=EWO", "34=1001", "79=5001", "33=301", "12=GOLD", "32=30", "37=4",
                       "38=2001.00", "39=2100", "40=0", ""});
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.rows()[0]->OrderQty, "4");
    EXPECT_EQ(pending.rows()[0]->OrderPrice, "2001.00");
    EXPECT_EQ(pending.rows()[0]->LimitPrice, "2100");
    EXPECT_TRUE(pending.rows()[0]->StopPrice.isNull());
}

TEST_F(Lifecycle, RejectionsCarryTheirReason)
{
    struct Case {
        const char *what;
        int32_t scripted; // 0: none
        QString qty, price, account, code;
        int type;
        int32_t reason;
    };
    // Scripted cases reject a valid order with the scripted reason. The others each get the
    // market's own reason: an unknown code or account, quantity 0, a limit with no price, or type
    // 99.
    const Case cases[] = {
        {"scripted dealer rejection", 86, "1", "2049", "1001", "GOLD", 30, 86},
        {"scripted margin rejection", 50, "1", "2049", "1001", "GOLD", 30, 50},
        {"unknown instrument", 0, "1", "2049", "1001", "SILVER", 30, BrokerMarket::kReasonUnknownInstrument},
        {"unknown account", 0, "1", "2049", "999", "GOLD", 30, BrokerMarket::kReasonUnknownAccount},
        {"no quantity", 0, "0", "2049", "1001", "GOLD", 30, BrokerMarket::kReasonBadQuantity},
        {"limit without a price", 0, "1", "", "1001", "GOLD", 30, BrokerMarket::kReasonBadPrice},
        {"unsupported order type", 0, "1", "2049", "1001", "GOLD", 99, BrokerMarket::kReasonNotSupported},
    };
    for (const Case &c : cases) {
        // Cleared each round so every case's counts stand alone; pendingCopy grows by one with
        // each place.
        pending.clear();
        pendingCopy.clear();
        cancelled.clear();
        events.rejections.clear();
        if (c.scripted)
            market.rejectNext(c.scripted);
        const int32_t id = place(45, c.type, c.qty, c.price, "", "", c.account, c.code);
        EXPECT_TRUE(pending.isEmpty()) << c.what;
        // A rejected order leaves pending and ends up cancelled under the client's own RequestId,
        // while pendingCopy still holds it.
        ASSERT_EQ(cancelled.size(), 1) << c.what;
        EXPECT_EQ(cancelled.rows()[0]->RequestId, id) << c.what;
        EXPECT_EQ(pendingCopy.size(), 1) << c.what;
        EXPECT_EQ(events.rejections, QStringList{LiveOrderBook::GetOrderRejectionReason(c.reason)}) << c.what;
    }
    // Closing the market after the cases shows that a market order is refused for that reason too,
    // and that no position opens.
    market.setMarketOpen(false);
    place(45, 29, "1", "");
    EXPECT_EQ(events.rejections.last(), LiveOrderBook::GetOrderRejectionReason(BrokerMarket::kReasonMarketClosed));
    EXPECT_TRUE(market.positions().isEmpty());
}

TEST_F(Lifecycle, BracketOrdersKeepTakeProfitAndStopLoss)
{
    // The market buy fills at the ask of 2050.5, with take profit 2060.00 and stop loss 2040.00
    // sent alongside it.
    place(45, 29, "1", "", "2060.00", "2040.00");
    ASSERT_EQ(open.size(), 1);
    const OrderPtr position = open.rows()[0];
    EXPECT_EQ(position->LimitPrice, "2060.00");
    EXPECT_EQ(position->StopPrice, "2040.00");
    EXPECT_EQ(pending.size(), 2); // the take-profit and stop-loss orders

    // Moving the take-profit and removing the stop-loss.
    market.handle(72, {"10=72", "1035=EBO", "34=1001", "573=" + position->OpenPositionId, "33=400", "12=GOLD",
                       "32=29", "37=1", "38=0", "39=2065.00", "40=0", ""});
    EXPECT_EQ(position->LimitPrice, "2065.00");
    EXPECT_TRUE(position->StopPrice.isNull());
    EXPECT_EQ(pending.size(), 1);

    // The market reaches the take-profit: the position closes at it.
    market.setQuote("GOLD", 2065.0, 2065.5);
    EXPECT_TRUE(open.isEmpty());
    EXPECT_TRUE(pending.isEmpty());
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->SettledPL, "1450.00"); // (2065 - 2050.5) x 1 x 100
    EXPECT_TRUE(market.workingOrders().isEmpty());
}

TEST_F(Lifecycle, EditedTakeProfitAlreadyReachedClosesThePositionAndPlacesNoStopLoss)
{
    place(45, 29, "1", "");
    ASSERT_EQ(open.size(), 1);
    const QString positionId = open.rows()[0]->OpenPositionId;
    // The bid (2050) is already above the new take profit.
    market.handle(72, {"10=72", "1035=EBO", "34=1001", "573=" + positionId, "33=401", "12=GOLD", "32=29", "37=1",
                       "38=0", "39=2040.00", "40=2000.00", ""});
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(settled.size(), 1);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(market.positions().isEmpty());
    EXPECT_TRUE(market.workingOrders().isEmpty());
}

TEST_F(Lifecycle, StopLossClosesAndCancelsTheTakeProfit)
{
    // Sells 2 at the bid of 2050. The buy-back stop at 2100.00 is reached by the ask of 2100.5,
    // which the position closes at.
    place(46, 29, "2", "", "2000.00", "2100.00");
    ASSERT_EQ(open.size(), 1);
    market.setQuote("GOLD", 2100.0, 2100.5);
    EXPECT_TRUE(open.isEmpty());
    EXPECT_TRUE(pending.isEmpty());
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->SettledPL, "-10100.00"); // sold 2 at 2050, bought back at 2100.5
    EXPECT_EQ(cancelled.size(), 1); // the take-profit order
    EXPECT_TRUE(market.workingOrders().isEmpty());
}

TEST_F(Lifecycle, CloseOfPositionsAndOfHedgedPositions)
{
    // Three market orders open three separate positions: buy 2, sell 1 and buy 1.
    place(45, 29, "2", "");
    place(46, 29, "1", "");
    place(45, 29, "1", "");
    ASSERT_EQ(open.size(), 3);
    const QString buy = open.rows()[0]->OpenPositionId, sell = open.rows()[1]->OpenPositionId, last = open.rows()[2]->OpenPositionId;

    // Offset 1 lot of the buy against the sell.
    const QString list = buy + QChar(5) + "1" + QChar(6) + QChar(7) + sell + QChar(5) + "1" + QChar(6) + QChar(7);
    market.handle(1052, {"10=1052", "34=1001", "12=GOLD", "583=" + list, ""});
    EXPECT_EQ(hedgeAnswers, 1);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(openPosition(buy)->RemainingQty, "1");
    EXPECT_EQ(openPosition(sell), nullptr);
    EXPECT_EQ(settled.size(), 1);

    // Close one listed position, then everything of the account.
    const QString closeOne = QString("1001") + QChar(6) + QChar(7) + "3" + QChar(7) + "2" + QChar(7) + "5" + QChar(6)
        + QChar(7) + last + QChar(5) + QChar(5) + "1" + QChar(5) + "1001" + QChar(6) + QChar(7) + QChar(7) + "0"
        + QChar(7) + "0" + QChar(7) + "0" + QChar(7) + "0" + QChar(7) + QChar(7);
    market.handle(82, {"10=82", "583=" + closeOne, "20=500", ""});
    EXPECT_EQ(open.size(), 1);
    QString closeAll = closeOne;
    // Only the 3 between QChar(7) separators is changed to 1. With that change, the same message
    // closes the remaining buy too, giving three settlements in all.
    closeAll.replace(QString(QChar(7)) + "3" + QChar(7), QString(QChar(7)) + "1" + QChar(7));
    market.handle(82, {"10=82", "583=" + closeAll, "20=501", ""});
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(settled.size(), 3);
    EXPECT_TRUE(market.positions().isEmpty());
}

TEST_F(Lifecycle, MultiAccountOrderOpensOnePositionPerAccount)
{
    market.addAccount("1002");
    // Each account entry joins the account, its quantity and 600 with QChar(5) and ends with
    // QChar(6).
    const QString accounts = QString("1001") + QChar(5) + "2.000000" + QChar(5) + "600" + QChar(6) + "1002"
        + QChar(5) + "1.000000" + QChar(5) + "600" + QChar(6);
    // One market buy in message 77 opens a position in each account listed under tag 91, in list
    // order: 2 lots for 1001 and 1 for 1002.
    market.handle(77, {"10=77", "12=GOLD", "32=29", "117=51", "38=", "36=45", "91=" + accounts, ""});
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open.rows()[0]->AccountNumber, "1001");
    EXPECT_EQ(open.rows()[0]->RemainingQty, "2");
    EXPECT_EQ(open.rows()[1]->AccountNumber, "1002");
}

} // namespace
