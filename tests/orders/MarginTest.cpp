// The margin of one lot, the hedged margin of a pair of totals, the margin rule and the pie
// chart's hedged-margin figure.
#include "OrdersTestSupport.h"

#include <gtest/gtest.h>

using namespace tt::test;

TEST(Margin, SingleLotByDeliveryModeAndCalculationMode)
{
    // In calculation mode 2 these three figures are per cent of price times contract size for
    // delivery modes 1, 2 and 3; in the other modes they are the per-lot margin itself.
    GroupInstruments settings;
    settings.InitialMargin = 5;
    settings.IntradayOrderMargin = 3;
    settings.BTSTOrderMargin = 4;
    ItemDetails item;
    item.ContractSize = 100;
    struct Case {
        int32_t mode, delivery;
        double expected;
    };
    // Mode 2, delivery 1: 2000 x 100 = 200000, and 5 % of that is 10000; delivery 0 falls back to
    // InitialMargin, just as it does in mode 1.
    const Case cases[] = {
        {2, 1, 10000}, {2, 2, 6000}, {2, 3, 8000}, {2, 0, 10000}, // per cent of 2000 x 100
        {1, 1, 5},     {1, 2, 3},    {0, 3, 4},
    };
    for (const Case &c : cases) {
        settings.margincalculationMode = c.mode;
        Order order;
        order.OrderPrice = QStringLiteral("2000");
        order.deliveryMode = c.delivery;
        EXPECT_EQ(OrderMananger::GetMarginForSingleLot(&settings, order, &item), c.expected)
            << "mode " << c.mode << " delivery " << c.delivery;
    }
    // Without group settings the margin is 0.
    EXPECT_EQ(OrderMananger::GetMarginForSingleLot(nullptr, Order(), &item), 0);
}

TEST(Margin, HedgedAndNetMargining)
{
    struct Case {
        double buy, sell, perLot, percent;
        bool net, forceHedged;
        double expected;
    };
    // 3 buys and 1 sell at 1000 per lot: net margining charges the 2 unhedged lots, 2000; hedged
    // charges those plus the pair at 50 %, 2000 + 500 = 2500; forceHedged overrides net.
    const Case cases[] = {
        {3, 1, 1000, 50, true, false, 2000}, {3, 1, 1000, 50, false, false, 2500},
        {1, 3, 1000, 50, false, false, 2500}, {2, 2, 1000, 0, false, false, 0},
        {2, 2, 1000, 0, true, false, 0},     {3, 1, 1000, 50, true, true, 2500},
        {0, 0, 1000, 50, false, false, 0},   {0.5, 0, 1000, 50, false, false, 500},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(OrderMananger::Hedge(nullptr, c.buy, c.sell, c.perLot, c.percent, c.net, c.forceHedged),
                         c.expected)
            << c.buy << "/" << c.sell << (c.net ? " net" : " hedged");
}

TEST(Margin, RuleLetsThroughWhatTheAccountCanCarry)
{
    // Per lot 1000 (Regular), hedged pairs at 50 %.
    struct Case {
        const char *what;
        int hedgeMode;
        double available, equity, used;
        int32_t side;
        const char *quantity;
        bool cancel;
        bool held; // two lots bought in the same item and delivery mode
        bool expected;
    };
    // Two lots at 1000 need 2000, so 2000 available passes and 1999 fails when there is no equity;
    // in the third-lot rows, 2 pairs at 50 % plus one unhedged lot come to 2000, which equity must
    // exceed.
    const Case cases[] = {
        {"exactly the available margin", 1, 2000, 0, 0, 0, "2", false, false, true},
        {"above the available margin, no equity", 1, 1999, 0, 0, 0, "2", false, false, false},
        {"a cancel with nothing available", 1, 0, 0, 0, 0, "5", true, false, true},
        {"sells offsetting held buys", 1, 0, 0, 2000, 1, "2", false, true, true},
        {"a third lot needs equity above the new used margin (hedged)", 1, 0, 2000, 2000, 1, "3", false, true,
         false},
        {"... and passes with more equity", 1, 0, 2000.01, 2000, 1, "3", false, true, true},
        {"net margining charges only the unhedged lot", 2, 0, 1001, 2000, 1, "3", false, true, true},
        {"buying more needs equity", 2, 0, 3000, 2000, 0, "1", false, true, false},
    };
    for (const Case &c : cases) {
        OrderDesk desk;
        desk.account->HedgeModeId = c.hedgeMode;
        desk.account->AvailableMargin = c.available;
        desk.account->Equity = c.equity;
        desk.account->UsedMargin = c.used;
        // Two bought lots of GOLD in delivery mode 1 on account 1001, which the order's sells can
        // offset.
        if (c.held)
            desk.addPosition("P1", 0, "2");
        Order order;
        order.AccountNumber = QStringLiteral("1001");
        order.ItemCode = QStringLiteral("GOLD");
        order.deliveryMode = 1;
        order.tradingMode = c.side;
        order.OrderQty = QString::fromLatin1(c.quantity);
        order.isCancelOrder = c.cancel;
        EXPECT_EQ(desk.manager->CheckMargin(order), c.expected) << c.what;
    }
}

TEST(Margin, HeldLotsOfAnotherDeliveryModeDoNotOffset)
{
    OrderDesk desk;
    desk.account->AvailableMargin = 0;
    desk.account->Equity = 0;
    // This held position is in delivery mode 2, so a mode 1 sell has nothing to offset and is
    // refused, since there is no margin or equity.
    desk.addPosition("P1", 0, "2", "1001", 2);
    Order order;
    order.AccountNumber = QStringLiteral("1001");
    order.ItemCode = QStringLiteral("GOLD");
    order.deliveryMode = 1;
    order.tradingMode = 1;
    order.OrderQty = QStringLiteral("1");
    EXPECT_FALSE(desk.manager->CheckMargin(order));
}

TEST(Margin, PieChartFigureOfTheCurrentAccountPerItemAndDeliveryMode)
{
    OrderDesk desk;
    desk.session->selectAccount(1001);
    const OrderPtr a = desk.addPosition("P1", 0, "3");
    desk.addPosition("P2", 1, "1");
    desk.addPosition("P3", 0, "7", "1002"); // another account's lots do not count
    // Called twice to show that the figure for an item and delivery mode is replaced, not added
    // to.
    desk.manager->CalcHedgeMargin(*a);
    desk.manager->CalcHedgeMargin(*a);
    ASSERT_EQ(desk.session->hedgeMargins().size(), 1);
    // Hedged: one pair at 50 % of 1000 plus two unhedged lots.
    EXPECT_EQ(desk.session->hedgeMargins().value("GOLD#1"), "2500.00");
}
