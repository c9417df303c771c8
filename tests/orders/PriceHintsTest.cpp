// The nearest accepted prices the order windows show.
#include "OrdersTestSupport.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Bid 1.2040, ask 1.2050, tick 0.0001, four decimals.
void fourDecimals(OrderDesk &desk)
{
    // With four decimals and a 0.0001 tick, each pip of LimitMinPips and StopMinPips is worth
    // 0.0001 in the expected prices below. OrderPriceBound replaces both distances per case, while
    // the take profit and stop loss cases keep 10 and 20.
    desk.item->DecimalPlaces = 4;
    desk.item->TickSize = 0.0001;
    desk.item->Bid = 1.2040;
    desk.item->Ask = 1.2050;
    desk.item->Last = 1.2000;
    desk.settings->LimitMinPips = 10;
    desk.settings->StopMinPips = 20;
}

} // namespace

TEST(PriceHints, OrderPriceBound)
{
    struct Case {
        int32_t type, side;
        bool noBid;
        int32_t stopPips, limitPips;
        bool hint;
        const char *expected;
    };
    // Type 3 buy is the ask plus the stop distance, 1.2050 + 10 × 0.0001 = 1.2060, and its sell is
    // the bid less it, 1.2030. Type 2 buy is the ask less the limit distance, 1.2040. With no bid,
    // the type 2 sell starts from the last price, 1.2000 + 5 × 0.0001 = 1.2005. The hint flag only
    // adds the >= or <= sign, and types 1 and 0 get an empty string.
    const Case cases[] = {
        {3, 0, false, 10, 10, false, "1.2060"}, {3, 0, false, 10, 10, true, ">= 1.2060"},
        {3, 1, false, 10, 10, true, "<= 1.2030"}, {2, 0, false, 10, 10, true, "<= 1.2040"},
        {2, 1, true, 10, 5, true, ">= 1.2005"},   {1, 0, false, 10, 10, true, ""},
        {0, 1, false, 10, 10, false, ""},
    };
    for (const Case &c : cases) {
        OrderDesk desk;
        fourDecimals(desk);
        desk.settings->StopMinPips = c.stopPips;
        desk.settings->LimitMinPips = c.limitPips;
        if (c.noBid)
            desk.item->Bid = 0;
        EXPECT_EQ(desk.manager->OrderTypeChange(c.type, c.side, "GOLD", 1001, c.hint), c.expected)
            << "type " << c.type << " side " << c.side;
    }
}

TEST(PriceHints, TakeProfitAndStopLossBound)
{
    struct Case {
        int32_t closingSide;
        bool takeProfit;
        int32_t mainType;
        const char *typed;
        const char *expected;
    };
    // The market buy's take profit is 1.2040 + 10 × 0.0001 = 1.2050 and its stop loss is 1.2040 −
    // 20 × 0.0001 = 1.2020. For the limit sell the typed 1.3000 is the base, giving 1.2990 and
    // 1.3020. An unreadable price gives 0 − 0.0010.
    const Case cases[] = {
        {1, true, 1, "", ">= 1.2050"},      // take profit of a market buy: from the bid
        {1, false, 1, "", "<= 1.2020"},     // its stop loss
        {0, true, 2, "1.3000", "<= 1.2990"}, // take profit of a limit sell at a typed price
        {0, false, 2, "1.3000", ">= 1.3020"},
        {0, true, 2, "abc", "<= -0.0010"},   // no typed price reads 0
    };
    for (const Case &c : cases) {
        OrderDesk desk;
        fourDecimals(desk);
        EXPECT_EQ(desk.manager->UpdateTakeProfitandStopLoss(c.closingSide, "GOLD", c.takeProfit, 1001, c.mainType,
                                                            c.typed, true),
                  c.expected);
    }
}

TEST(PriceHints, MissingSettingsGiveNoDistanceAndMissingDecimalsTwo)
{
    OrderDesk desk;
    desk.item->DecimalPlaces = 0;
    desk.item->Ask = 75;
    // A DecimalPlaces of 0 still prints two decimals, so the ask of 75 comes back as 75.00 with
    // nothing added to it.
    EXPECT_EQ(desk.manager->OrderTypeChange(3, 0, "GOLD", 4242, false), "75.00") << "unknown account: no distance";
    // An unknown item yields a zero bound, still printed with two decimals and the sign.
    EXPECT_EQ(desk.manager->OrderTypeChange(3, 0, "NOPE", 1001, true), ">= 0.00");
}
