// The broker's market keeping the sample accounts' money, as a trading server does: the margin
// its open positions hold, the balance each settlement moves, equity from the quotes, all in the
// account's currency and told in account summaries (1045); the ids it gives out, which share no
// number with an account or a record of the sample; and the random walk of its prices, which
// keeps each price on its tick.
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "BrokerRandomWalk.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"

#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Tags = QMap<int64_t, QString>;

class MarketAccounts : public testing::Test {
protected:
    void SetUp() override
    {
        market.addInstruments(sample.instruments);
        market.keepSample(sample);
        market.clock = [] { return QStringLiteral("20251103120000"); };
        market.send = [this](const BrokerMarket::Fields &fields) { sent.append(fields); };
    }

    static Tags tags(const BrokerMarket::Fields &fields)
    {
        Tags t;
        for (const auto &[tag, value] : fields)
            t.insert(tag, value);
        return t;
    }
    // The last message of the type (for the account, when given).
    Tags last(int type, const QString &account = QString()) const
    {
        for (qsizetype i = sent.size() - 1; i >= 0; --i) {
            const Tags t = tags(sent[i]);
            if (t.value(10) == QString::number(type) && (account.isNull() || t.value(34) == account))
                return t;
        }
        return {};
    }
    int count(int type) const
    {
        int n = 0;
        for (const BrokerMarket::Fields &f : sent)
            n += tags(f).value(10) == QString::number(type);
        return n;
    }

    // A market order; side 45 buys, 46 sells.
    void order(const QString &account, const QString &code, int side, const QString &qty)
    {
        market.handle(60, {"10=60", "34=" + account, "33=" + QString::number(++requestId), "12=" + code, "32=29",
                           "117=51", "37=" + qty, "38=", QStringLiteral("36=%1").arg(side), "43=47", ""});
    }
    // A limit order far from the market, which stays working.
    void restingOrder(const QString &account, const QString &code, const QString &price)
    {
        market.handle(60, {"10=60", "34=" + account, "33=" + QString::number(++requestId), "12=" + code, "32=30",
                           "117=51", "37=1", "38=" + price, "36=45", "43=47", ""});
    }
    // Closes the whole position at the market.
    void close(const QString &positionId)
    {
        const BrokerMarket::Position p = market.positions().value(positionId);
        market.handle(60, {"10=60", "34=" + p.account, "125=" + positionId, "33=" + QString::number(++requestId),
                           "12=" + p.code, "32=29", "117=51", "37=" + QString::number(p.quantity), "38=",
                           QStringLiteral("36=%1").arg(p.side == BrokerMarket::kBuy ? 46 : 45), ""});
    }

    SampleLoginData sample = SampleLoginData::standard();
    BrokerMarket market;
    QList<BrokerMarket::Fields> sent;
    int requestId = 0;
};

} // namespace

TEST_F(MarketAccounts, OpeningHoldsThePositionsMarginAndClosingMovesTheBalanceByItsPL)
{
    // The sample's positions of 5001 hold 1,000 a lot in its group: 2 lots of CL and 1 of gold.
    EXPECT_DOUBLE_EQ(market.usedMargin("5001"), 3000);

    market.setQuote("XAUUSD", 2385.40, 2385.70);
    order("5001", "XAUUSD", 45, "1.5");
    ASSERT_EQ(count(1045), 1);
    Tags summary = last(1045, "5001");
    EXPECT_EQ(summary.value(84), "4500.00"); // 3,000 + 1.5 lots x 1,000
    EXPECT_EQ(summary.value(560), "25000.00");
    const QString opened = last(67).value(80);
    ASSERT_TRUE(market.positions().contains(opened));

    // Sold at the bid: (2,390.20 - 2,385.70) x 1.5 lots x 100 ounces = 675.00 dollars.
    market.setQuote("XAUUSD", 2390.20, 2390.50);
    close(opened);
    EXPECT_EQ(last(66).value(88), "675.00");
    summary = last(1045, "5001");
    EXPECT_EQ(summary.value(560), "25675.00");
    EXPECT_EQ(summary.value(84), "3000.00");
    // Equity counts the open positions at the quotes (CL bought 2 at 71.10, bid 71.25: +300.00;
    // gold sold 1 at 2,390.10, ask 2,390.50: -40.00) and the storage of -12.50:
    // 25,675.00 + 260.00 - 12.50 = 25,922.50, of which 3,000.00 is held.
    EXPECT_EQ(summary.value(130), "25922.50");
    EXPECT_EQ(summary.value(85), "22922.50");
    EXPECT_EQ(summary.value(141), "-12.50");
    EXPECT_FALSE(summary.contains(24)) << "the figures only: no status that would set off an action";
}

// The euro account's position of 1 lot of EURUSD bought at 1.08350, closed at the bid of 1.08600:
// 0.00250 x 100,000 = 250.00 dollars, which the account's currency converts at the EURUSD bid,
// dividing: 250.00 / 1.08600 = 230.20 euros. The settlement says so, and moves the balance by it.
TEST_F(MarketAccounts, ASettlementOfTheEuroAccountIsInEuros)
{
    EXPECT_DOUBLE_EQ(market.usedMargin("5002"), 1000);
    market.setQuote("EURUSD", 1.08600, 1.08604);
    close("9003");
    const Tags settlement = last(66);
    EXPECT_EQ(settlement.value(34), "5002");
    EXPECT_EQ(settlement.value(88), "230.20");
    EXPECT_EQ(settlement.value(142), "1.086");
    const Tags summary = last(1045, "5002");
    EXPECT_EQ(summary.value(560), "100230.20");
    EXPECT_EQ(summary.value(84), "0.00");
    EXPECT_EQ(summary.value(130), "100217.70"); // no position left: the balance and the storage of -12.50
    EXPECT_TRUE(last(1045, "5001").isEmpty()) << "only the account that moved";

    // A dollar account is not converted.
    market.setQuote("CL", 71.60, 71.65);
    close("9001");
    EXPECT_EQ(last(66).value(88), "1000.00"); // (71.60 - 71.10) x 2 x 1,000
    EXPECT_EQ(last(66).value(142), "1");
    EXPECT_EQ(last(1045, "5001").value(560), "26000.00");
}

TEST_F(MarketAccounts, IdsShareNoNumberWithAnAccountOrARecordOfTheSample)
{
    QSet<QString> inUse{"5001", "5002"};
    for (const QString &id : SampleDataServerAnswers(sample).recordIds())
        inUse.insert(id);
    ASSERT_TRUE(inUse.contains("7001") && inUse.contains("8001") && inUse.contains("9001"));

    restingOrder("5002", "EURUSD", "1.00000");
    restingOrder("5001", "CL", "60.00");
    market.setQuote("XAUUSD", 2385.40, 2385.70);
    order("5001", "XAUUSD", 45, "1");
    order("5002", "EURUSD", 46, "1");
    const QStringList positions = market.positions().keys();
    for (const QString &id : positions)
        if (!inUse.contains(id))
            close(id);

    // The number each new record was given, by kind: a working order when accepted (62 with
    // status 28), a position and an execution when filled (67 with status 74), a settlement (66).
    QMap<QString, QString> kindOf;
    const auto given = [&](const QString &id, const char *kind) {
        EXPECT_FALSE(inUse.contains(id)) << kind << " " << id.toStdString();
        EXPECT_EQ(kindOf.value(id, QString::fromLatin1(kind)), QString::fromLatin1(kind)) << id.toStdString();
        kindOf.insert(id, QString::fromLatin1(kind));
    };
    for (const BrokerMarket::Fields &fields : sent) {
        const Tags t = tags(fields);
        if (t.value(10) == u"62" && t.value(73) == u"28")
            given(t.value(79), "order");
        if (t.value(10) == u"67" && t.value(73) == u"74") {
            given(t.value(80), "position");
            given(t.value(72), "execution");
        }
        if (t.value(10) == u"66")
            given(t.value(86), "settlement");
    }
    EXPECT_EQ(count(66), 2);
    // Two resting, two filled and two closing orders; two opened and two closing positions with
    // an execution each; two settlements.
    EXPECT_EQ(kindOf.size(), 16);
}

// Every price of the walk stays on its instrument's tick: US500 moves by 0.25, DE40 by 0.5, and
// the market fills at the quote the walk published.
TEST(BrokerRandomWalk, PricesStayOnTheirTick)
{
    BrokerPriceStream stream;
    BrokerMarket market;
    QList<ItemDetails> instruments = SampleLoginData::standard().instruments;
    market.addInstruments(instruments);
    QHash<QString, double> ticks;
    for (const ItemDetails &i : instruments)
        ticks.insert(i.Code, BrokerRandomWalk::step(i));
    EXPECT_DOUBLE_EQ(ticks.value("US500"), 0.25);
    EXPECT_DOUBLE_EQ(ticks.value("DE40"), 0.5);
    EXPECT_DOUBLE_EQ(ticks.value("NG"), 0.001);
    QSet<double> us500;
    for (int turn = 1; turn <= 200; ++turn) {
        BrokerRandomWalk::turn(stream, market, instruments, turn);
        for (const ItemDetails &i : instruments) {
            SCOPED_TRACE(i.Code.toStdString());
            const double tick = ticks.value(i.Code);
            ASSERT_NEAR(i.Bid / tick, std::round(i.Bid / tick), 1e-6) << i.Bid << " at turn " << turn;
            ASSERT_NEAR(i.Ask - i.Bid, 2 * tick, 1e-9);
            ASSERT_EQ(market.instrument(i.Code)->bid, i.Bid);
            ASSERT_EQ(market.instrument(i.Code)->ask, i.Ask);
        }
        for (const ItemDetails &i : instruments)
            if (i.Code == u"US500")
                us500.insert(i.Bid);
    }
    EXPECT_GT(us500.size(), 3) << "the walk moves";
}
