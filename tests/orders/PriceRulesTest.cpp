// The tick grid, the grid correction and the daily price limits.
#include "OrdersTestSupport.h"

#include "NotificationRecorder.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace tt::test;

TEST(TickGrid, RemainderInUnitsOfTheLastDecimal)
{
    struct Case {
        double price;
        int decimals;
        double tick;
        const char *remainder;
    };
    const Case cases[] = {
        {1.25, 2, 0.05, "0"},
        {1.23, 2, 0.05, "3"},
        {1.15, 2, 0.05, "0"},        // 1.15 * 100 is a hair below 115 as a double
        {0.1 + 0.2, 2, 0.1, "0"},    // a hair above 0.3
        {101.00, 2, 0.25, "0"},
        {100.75, 2, 0.25, "0"},
        {100.80, 2, 0.25, "5"},
        {1.2055, 4, 0.0001, "0"},
        {75, 0, 5, "0"},
        {77, 0, 5, "2"},
    };
    // The remainder is price mod tick, both scaled by ten to the power of the decimals. At two
    // decimals, 1.23 on 0.05 is 123 mod 5 = 3 and 100.80 on 0.25 is 10080 mod 25 = 5; 77 on 5 with
    // no decimals is 2. The 1.15 and 0.1 + 0.2 rows expect 0 although their doubles sit a hair off
    // the grid.
    for (const Case &c : cases)
        EXPECT_EQ(OrderMananger::CheckTickPrice(c.price, c.decimals, c.tick).toString(), c.remainder)
            << c.price << " on " << c.tick;
    // A zero tick gives NaN rather than a remainder.
    EXPECT_TRUE(OrderMananger::CheckTickPrice(1.23, 2, 0).isNaN());
}

TEST(TickGrid, AnInstrumentWithoutATickHasNoGrid)
{
    ItemDetails item;
    item.DecimalPlaces = 2;
    item.TickSize = 0;
    // With no tick every price counts as on the grid, even one with more decimals than the
    // instrument shows.
    EXPECT_FALSE(OrderMananger::isOffTickGrid(1.234, item));
    item.TickSize = 0.05;
    EXPECT_TRUE(OrderMananger::isOffTickGrid(1.23, item));
    EXPECT_FALSE(OrderMananger::isOffTickGrid(1.25, item));
}

TEST(TickGrid, CorrectionMovesDownOrUpOntoTheGrid)
{
    struct Case {
        double tick, price;
        bool add;
        double expected;
    };
    const Case cases[] = {
        {0.3, 107.0, false, 106.8}, {0.3, 93.0, true, 93.0},   {0.05, 55.033, false, 55.0},
        {0.05, 45.027, true, 45.05}, {0.05, 55.0, true, 55.0}, {0, 12.34, true, 12.34},
        {-1, 12.34, false, 12.34},
    };
    // Down takes the grid step below and up the one above. For example, 107.0 / 0.3 is about
    // 356.7, so down gives 356 × 0.3 = 106.8, while 93.0 is exactly 310 steps and stays. A price
    // already on the grid, or a tick of 0 or less, comes back unchanged.
    for (const Case &c : cases)
        EXPECT_NEAR(OrderMananger::doPriceTickCorrection(c.tick, c.price, 2, c.add), c.expected, 1e-9)
            << c.price << " on " << c.tick << (c.add ? " up" : " down");
}

TEST(DailyLimits, ExplicitLimitsWinOverThePercentage)
{
    struct Case {
        double up, down, percent, prevClose, tick;
        double expectedUp, expectedDown;
    };
    // Without explicit limits the bounds are PrevClose plus or minus CircuitLimit percent, pulled
    // inward onto the tick grid. For example, 50.03 × 1.10 = 55.033 moves down to 55.00 and 50.03
    // × 0.90 = 45.027 moves up to 45.05. An explicit limit is used as it stands, and a zero
    // percent with no explicit limit gives 0.
    const Case cases[] = {
        {0, 0, 10, 50.03, 0.05, 55.00, 45.05},
        {0, 0, 10, 50.00, 0.05, 55.00, 45.00},
        {0, 0, 7, 100.00, 0.3, 106.8, 93.0},
        {55.033, 0, 10, 50.00, 0.05, 55.033, 45.00}, // explicit: not moved onto the grid
        {0, 44.0, 0, 50.00, 0.05, 0, 44.0},
        {0, 0, 0, 50.00, 0.05, 0, 0},
    };
    for (const Case &c : cases) {
        ItemDetails item;
        item.circuitLimitUp = c.up;
        item.circuitLimitDown = c.down;
        item.CircuitLimit = c.percent;
        item.PrevClose = c.prevClose;
        item.TickSize = c.tick;
        item.DecimalPlaces = 2;
        EXPECT_NEAR(OrderMananger::getFluctuationLimitUpPrice(&item), c.expectedUp, 1e-9);
        EXPECT_NEAR(OrderMananger::getFluctuationLimitDownPrice(&item), c.expectedDown, 1e-9);
    }
    // A null item yields 0.
    EXPECT_EQ(OrderMananger::getFluctuationLimitUpPrice(nullptr), 0);
}

TEST(DailyLimits, BothBoundsAreInclusive)
{
    ItemDetails item;
    item.circuitLimitUp = 110;
    item.circuitLimitDown = 90;
    struct Case {
        double up, down, price;
        bool within;
    };
    // A bound of 0 leaves that side unchecked. With both bounds set, a price equal to either
    // passes and one 0.01 beyond fails. The up and down out parameters are overwritten with the
    // item's limits whatever the verdict.
    const Case cases[] = {
        {110, 90, 110, true}, {110, 90, 90, true},    {110, 90, 110.01, false}, {110, 90, 89.99, false},
        {0, 90, 1e9, true},   {0, 90, 89, false},     {110, 0, 0.01, true},     {110, 0, 111, false},
        {0, 0, 12345, true},
    };
    for (const Case &c : cases) {
        item.circuitLimitUp = c.up;
        item.circuitLimitDown = c.down;
        double up = -1, down = -1;
        EXPECT_EQ(OrderMananger::verifyFluctuationLimit(&item, c.price, up, down), c.within) << c.price;
        EXPECT_EQ(up, c.up);
        EXPECT_EQ(down, c.down);
    }
}

TEST(DailyLimits, RuleNamesBothLimitsWhenItRefuses)
{
    OrderDesk desk;
    desk.item->circuitLimitUp = 110;
    desk.item->circuitLimitDown = 0;
    const auto order = std::make_shared<Order>();
    // 110 equals the upper limit and passes. The recorder starts only after this call, so it sees
    // just the refusal of 110.05.
    ASSERT_TRUE(desk.manager->verifyCircuitLimit(desk.item.get(), order, 110));
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::PlaceOrderNotification)});
    EXPECT_FALSE(desk.manager->verifyCircuitLimit(desk.item.get(), order, 110.05));
    ASSERT_EQ(recorder.posted.size(), 1u);
    // The refusal text shows both limits with two decimals, the unset lower one as 0.00. The
    // notification carries the refused order under ValidationKey.
    EXPECT_EQ(recorder.posted[0].objectAs<QString>(), text(LanguageIds::k1202) + "\n" + text(LanguageIds::k0760)
                                                           + " : 110.00\t" + text(LanguageIds::k0761) + " : 0.00");
    EXPECT_EQ(recorder.posted[0].userInfo.value("ValidationKey").value<OrderPtr>(), order);
}
