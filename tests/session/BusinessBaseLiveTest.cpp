// The session's live state through its own entry points: order messages through the dispatch,
// price-stream texts through the price router, spreads after the login data, and the P/L refresh.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "NotificationRecorder.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/ProfitLossCalculator.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Price-stream texts are plain fields joined by the 0x04 character, with the instrument code
// first.
QString priceText(const QStringList &fields)
{
    return fields.join(QChar(0x04));
}

// Registers an instrument under its code. The contract size of 100 feeds the profit and loss
// figures in the one-second refresh test.
ItemDetailsPtr addInstrument(BusinessBase &b, const QString &code, int32_t id)
{
    auto item = std::make_shared<ItemDetails>();
    item->Code = code;
    item->InstrumentId = id;
    item->ContractSize = 100;
    item->PLCalcModeId = 1;
    tt::test::inside(b).instrumentStore().insert(code, item);
    return item;
}

TEST(SessionLive, OrderMessagesGoThroughTheDispatch)
{
    TestSession s;
    addInstrument(*s, "GOLD", 5);
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::PendingOrderNotification)});
    // The incoming report names request id 17 in field 33 and is matched to this entry, so the
    // store still holds one row, which now carries the server's order id.
    auto mine = std::make_shared<Order>();
    mine->RequestId = 17;
    tt::test::inside(*s).pendingOrderStore().append(mine);

    s.feed({{10, "62"}, {73, "28"}, {33, "17"}, {79, "5001"}, {12, "GOLD"}, {32, "30"}, {36, "45"}, {37, "2"},
            {38, "2049.00"}, {76, "2"}, {78, "20240131120000"}});
    ASSERT_EQ(s->pendingOrderStore().size(), 1);
    EXPECT_EQ(s->pendingOrderStore().rows()[0]->PendingOrderId, "5001");
    s.feed({{10, "62"}, {73, "23"}, {79, "5001"}});
    s.feed({{10, "67"}, {73, "74"}, {79, "5001"}, {80, "7001"}, {34, "1001"}, {12, "GOLD"}, {38, "2049.00"},
            {76, "2"}, {37, "2"}});
    ASSERT_EQ(s->openPositionStore().size(), 1);
    EXPECT_EQ(s->openPositionStore().rows()[0]->orderType, 2);
    // A second position, 7002, is opened at 2051.00.
    s.feed({{10, "67"}, {73, "74"}, {80, "7002"}, {34, "1001"}, {12, "GOLD"}, {38, "2051.00"}, {76, "0"},
            {36, "46"}});
    s.feed({{10, "67"}, {73, "73"}, {80, "7001"}, {76, "0"}});
    // The settlement names both positions. Both leave the open store, and the settled row takes
    // 7002's price of 2051.00.
    s.feed({{10, "66"}, {12, "5"}, {34, "1001"}, {80, "7001"}, {86, "9001"}, {87, "7002"}, {88, "400.00"},
            {89, "2"}});
    EXPECT_TRUE(s->openPositionStore().isEmpty());
    ASSERT_EQ(s->settledOrderStore().size(), 1);
    EXPECT_EQ(s->settledOrderStore().rows()[0]->ItemCode, "GOLD");
    EXPECT_EQ(s->settledOrderStore().rows()[0]->SettledPrice, "2051.00");
    // Pending, executed and settled lines.
    EXPECT_EQ(s->journalStore().rows().size(), 3);
    spinFor(20);
    // The recorder listens only for pending-order notices, and exactly one is expected.
    EXPECT_EQ(recorder.names.size(), 1);
}

TEST(SessionLive, ARepeatedCancellationIsFiledOnce)
{
    TestSession s;
    // Three identical cancellations of 5002 and one of 5003 give two rows, in the order they
    // arrived.
    for (int i = 0; i < 3; ++i)
        s.feed({{10, "62"}, {73, "24"}, {79, "5002"}, {12, "GOLD"}, {78, "20240131120000"}});
    s.feed({{10, "62"}, {73, "24"}, {79, "5003"}, {12, "GOLD"}});
    ASSERT_EQ(s->cancelledOrderStore().size(), 2);
    EXPECT_EQ(s->cancelledOrderStore().rows()[0]->PendingOrderId, "5002");
    EXPECT_EQ(s->cancelledOrderStore().rows()[1]->PendingOrderId, "5003");
}

TEST(SessionLive, HistoriesKeepTheirNewestEntries)
{
    TestSession s;
    // 20000 journal lines and finished orders are far more than the cap. The limits are checked
    // after the session handles the message fed below.
    for (int i = 0; i < 20000; ++i) {
        tt::test::inside(*s).journalStore().append(QString::number(i));
        auto finished = std::make_shared<Order>();
        finished->PendingOrderId = QString::number(i);
        tt::test::inside(*s).finishedOrderStore().append(finished);
    }
    s.feed({{10, "62"}, {73, "21"}});
    // The exact size after trimming is left open; only the bounds are checked, and the newest line
    // must remain.
    EXPECT_LE(s->journalStore().rows().size(), 10000);
    EXPECT_GE(s->journalStore().rows().size(), 1000);
    EXPECT_EQ(s->journalStore().rows().constLast(), "19999");
    EXPECT_LE(tt::test::inside(*s).finishedOrderStore().size(), 10000);
    EXPECT_TRUE(tt::test::inside(*s).finishedOrderStore().contains("19999"));
    EXPECT_FALSE(tt::test::inside(*s).finishedOrderStore().contains("0"));

    // Each chart request is answered by a 1041 message carrying its request id. The store keeps at
    // most 64 answers, and the newest ones stay.
    for (int i = 0; i < 100; ++i) {
        const uint64_t id = s->requestChartBars(QStringLiteral("K%1").arg(i), "60", 10);
        s.feed({{10, "1041"}, {20, QString::number(id)}, {17, QStringLiteral("XA~K%1^60~60>bars").arg(i)}});
    }
    EXPECT_LE(s->chartDataStore().size(), 64);
    EXPECT_TRUE(s->chartDataStore().contains("K99^60")) << "the newest chart answer is kept";
    EXPECT_FALSE(s->chartDataStore().contains("K0^60"));
}

TEST(SessionLive, OrderJournalLinesTakeTheServerTimeOfThePing)
{
    TestSession s;
    addInstrument(*s, "GOLD", 5);
    s.receiveServerTime("20240131120000"); // the last ping answer's
    // Every message carries a header time of its own, which is not the server's clock.
    const QString header = "20991231235959";
    s.feed({{10, "62"}, {21, header}, {73, "28"}, {79, "5001"}, {12, "GOLD"}, {32, "30"}, {36, "45"}, {37, "2"},
            {38, "2049.00"}, {76, "2"}});
    s.feed({{10, "62"}, {21, header}, {73, "28"}, {79, "5002"}, {12, "GOLD"}, {32, "30"}, {36, "45"}, {37, "1"},
            {38, "2040.00"}, {76, "1"}});
    s.feed({{10, "62"}, {21, header}, {73, "25"}, {79, "5002"}});
    s.feed({{10, "67"}, {21, header}, {73, "74"}, {79, "5001"}, {80, "7001"}, {34, "1001"}, {12, "GOLD"},
            {38, "2049.00"}, {76, "2"}});
    s.feed({{10, "66"}, {21, header}, {12, "5"}, {34, "1001"}, {80, "7001"}, {86, "9001"}, {87, "7001"},
            {88, "400.00"}, {89, "2"}});
    ASSERT_EQ(tt::test::inside(*s).lastMessageTime(), header);
    // Pending twice, cancelled, executed, settled.
    ASSERT_EQ(s->journalStore().rows().size(), 5);
    for (const QString &line : std::as_const(s->journalStore().rows()))
        EXPECT_TRUE(line.startsWith("Jan 31, 2024 12:00:00#$#")) << line.toStdString();
}

TEST(SessionLive, PriceStreamTextsAreRoutedByPrefix)
{
    TestSession s;
    ItemDetailsPtr gold = addInstrument(*s, "GOLD", 5);
    gold->CurrentTradeSessionSettingId = 1;
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::WatchlistTableNotification)});

    // The expectations show the base 2050 combined with 25 giving a bid of 2050.25 and with 75
    // giving an ask of 2050.75. The compact time text comes back as month/day/year.
    tt::test::inside(*s).ZMQNewMessage(priceText({"GOLD", "20240131120000", "2050", "", "25", "75", "", "", "", "", "2"}));
    EXPECT_DOUBLE_EQ(gold->Bid, 2050.25);
    EXPECT_DOUBLE_EQ(gold->Ask, 2050.75);
    EXPECT_EQ(gold->UpdateTime, "01/31/2024 12:00:00");

    // After the "MD_" prefix and the code, bid levels are separated by '|' and the asks follow the
    // second ';'. This gives two bid levels and one ask level.
    tt::test::inside(*s).ZMQNewMessage(QStringLiteral("MD_GOLD;2050.1,5|2050.0,12;2050.3,7"));
    EXPECT_EQ(s->marketDepth("GOLD", true).size(), 2);
    EXPECT_EQ(s->marketDepth("GOLD", false).size(), 1);
    EXPECT_DOUBLE_EQ(gold->Bid, 2050.25); // depth is no price

    // The "IS;" prefix carries a framed message that changes the trade session setting, and it
    // posts one watchlist notice.
    tt::test::inside(*s).ZMQNewMessage(QStringLiteral("IS;") + frameOf({{10, "1049"}, {12, "GOLD"}, {574, "4"}}));
    EXPECT_EQ(gold->CurrentTradeSessionSettingId, 4);
    EXPECT_EQ(recorder.names.size(), 1);

    // An unknown prefix and a tick with too few fields are both ignored, and the bid is unchanged.
    tt::test::inside(*s).ZMQNewMessage(QStringLiteral("*#bm#*:GOLD") + QChar(0x04) + "x");
    tt::test::inside(*s).ZMQNewMessage(QStringLiteral("GOLD") + QChar(0x04) + "short");
    EXPECT_DOUBLE_EQ(gold->Bid, 2050.25);
}

TEST(SessionLive, SpreadsApplyOnceTheLoginDataIsIn)
{
    TestSession s;
    // A tick before any instrument is known builds the look-ups over an empty collection.
    tt::test::inside(*s).ZMQNewMessage(priceText({"GOLD", "20240131120000", "100", "", "0", "100", "", "", "", "", "2"}));
    ItemDetailsPtr gold = addInstrument(*s, "GOLD", 5);
    gold->priceTick = 0.25;
    gold->Bid = 100;
    gold->Ask = 100.5;
    auto settings = std::make_shared<GroupInstruments>();
    // With a price tick of 0.25, the top-up spread lowers the bid by 1 × 0.25 to 99.75 and raises
    // the ask by 2 × 0.25, from 100.5 to 101.
    settings->SpreadTypeId = ItemDetails::TopupSpread;
    settings->SpreadBid = 1;
    settings->SpreadAsk = 2;
    auto group = std::make_shared<GroupDetails>();
    group->GroupInstrumentCollection.insert("5", settings);
    // The account's GroupId "3" leads to this group, whose settings are keyed by the instrument id
    // "5".
    s.editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert("3", group); });
    auto account = std::make_shared<AccountDetails>();
    account->GroupId = "3";
    tt::test::inside(*s).accountStore().insert("1001", account);

    tt::test::inside(*s).SetAllSymbolsSpread();
    EXPECT_EQ(gold->Spreadtype, ItemDetails::TopupSpread);
    EXPECT_DOUBLE_EQ(gold->Bid, 99.75);
    EXPECT_DOUBLE_EQ(gold->Ask, 101);
    // The spread is applied to each new tick as well, not only once when SetAllSymbolsSpread runs.
    tt::test::inside(*s).ZMQNewMessage(priceText({"GOLD", "20240131120000", "100", "", "0", "100", "", "", "", "", "2"}));
    EXPECT_DOUBLE_EQ(gold->Bid, 99.75);
    EXPECT_DOUBLE_EQ(gold->Ask, 101.5);
}

TEST(SessionLive, OneSecondRefreshConvertsEachTimeFromThePrices)
{
    TestSession s;
    ItemDetailsPtr gold = addInstrument(*s, "GOLD", 5);
    gold->Bid = 51;
    gold->Ask = 51.5;
    ItemDetailsPtr rate = addInstrument(*s, "USDEUR", 6);
    rate->Bid = 0.5;
    // The account currency converts through instrument 6, whose bid of 0.5 serves as the rate.
    auto currency = std::make_shared<TradeCurrency>();
    currency->conversionMode = 1;
    currency->instrumentID = 6;
    auto account = std::make_shared<AccountDetails>();
    account->AccountId = 1001;
    account->Balance = 1000;
    account->tradingStatus = AccountDetails::Normal;
    account->tradeCurrency = currency;
    tt::test::inside(*s).accountStore().insert("1001", account);
    auto position = std::make_shared<Order>();
    position->AccountNumber = "1001";
    position->ItemCode = "GOLD";
    position->tradingMode = 0;
    position->RemainingQty = "1";
    position->OrderPrice = "50";
    tt::test::inside(*s).openPositionStore().append(position);

    for (int second = 0; second < 2; ++second) {
        // The refresh runs twice to show that a second pass does not convert again. (51 − 50) × 1
        // × 100 = 100, and 100 × 0.5 gives 50, never 25.
        tt::test::inside(*s).refreshOpenPositionsAndAccounts();
        EXPECT_DOUBLE_EQ(position->UnrealisedPL, 50); // 100 x 0.5, never 25
        EXPECT_DOUBLE_EQ(account->UnrealisedPL, 50);
    }
    // CalcPL alone gives the unconverted 100. The account calculation then brings the position
    // back to the converted 50.
    tt::test::inside(*s).CalcPL(*position);
    EXPECT_DOUBLE_EQ(position->UnrealisedPL, 100);
    account->calculateAccountDetails(s->profitLoss());
    EXPECT_DOUBLE_EQ(position->UnrealisedPL, 50);
    // 10 converted at the rate of 0.5 gives 5.
    EXPECT_DOUBLE_EQ(s->profitLoss().calculateCurrencyConversionForValue(10, *position), 5);
    s->profitLoss().calcAccountDetails(1001);
    EXPECT_DOUBLE_EQ(account->UnrealisedPL, 50);
}

} // namespace
