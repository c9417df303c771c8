/*
 * Checks the pricing rules of an instrument record against hand-worked figures. A table of spread
 * cases feeds one parameterised test. That test sets an item's spread type, its bid and ask
 * spreads and its two tick sizes, applies the item to a price update, and reads back the update's
 * bid and ask. Further tests pin down four things: how a mid price rounds to the tick grid, how an
 * update's spread is counted in ticks, the status and unit name lookups, and that an item whose
 * calculation instrument is itself still gets freed.
 */
#include "model/ItemDetails.h"
#include "model/PriceUpdate.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// One spread rule under test: the item's settings, the code and quote of the incoming update, and
// the bid and ask the update should carry afterwards.
struct SpreadCase {
    const char *name;
    int32_t spreadType;
    int32_t bidSpread, askSpread;
    double priceTick, tickSize;
    const char *updateCode;
    double bid, ask;
    double wantBid, wantAsk;
};

// Bid 100.00 / ask 100.25 has its mid exactly half a tick (0.25) above 100.00.
const SpreadCase kSpreadCases[] = {
    {"fixed, half tick rounds down", 1, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 100.25, 99.50, 100.75},
    {"fixed, above half tick rounds up", 1, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 100.30, 99.75, 101.00},
    {"fixed, spread counted in priceTick", 1, 1, 1, 0.5, 0.25, "EURUSD", 100.00, 100.25, 99.50, 100.50},
    {"minimum, narrower market widened", 2, 1, 1, 0.25, 0.25, "EURUSD", 100.00, 100.375, 100.00, 100.50},
    {"minimum, equal market left alone", 2, 1, 1, 0.25, 0.25, "EURUSD", 100.00, 100.50, 100.00, 100.50},
    {"minimum, wider market left alone", 2, 1, 1, 0.25, 0.25, "EURUSD", 100.00, 101.00, 100.00, 101.00},
    {"top-up, no rounding", 3, 2, 3, 0.25, 0.25, "EURUSD", 100.10, 100.20, 99.60, 100.95},
    {"conflicting group settings", 4, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"no spread", 0, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"unknown spread type", 9, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"other instrument's update", 1, 2, 3, 0.25, 0.25, "GBPUSD", 100.00, 100.25, 100.00, 100.25},
    {"no bid in the tick", 3, 2, 3, 0.25, 0.25, "EURUSD", 0, 100.25, 0, 100.25},
    {"no ask in the tick", 1, 2, 3, 0.25, 0.25, "EURUSD", 100.00, 0, 100.00, 0},
    {"fixed, priceTick 0 skipped", 1, 2, 3, 0, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"minimum, priceTick 0 skipped", 2, 1, 1, 0, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"top-up, negative priceTick skipped", 3, 1, 1, -0.25, 0.25, "EURUSD", 100.00, 100.25, 100.00, 100.25},
    {"fixed, TickSize 0 keeps the mid", 1, 2, 3, 0.25, 0, "EURUSD", 100.00, 100.25, 99.625, 100.875},
};

// Lets GoogleTest print a case by its name instead of its raw bytes in failure messages.
void PrintTo(const SpreadCase &c, std::ostream *os)
{
    *os << c.name;
}

class SpreadRule : public testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadRule, AdjustsOnlyTheUpdatesQuote)
{
    const SpreadCase &c = GetParam();
    ItemDetails item;
    item.Code = "EURUSD";
    item.Spreadtype = c.spreadType;
    item.BidSpread = c.bidSpread;
    item.AskSpread = c.askSpread;
    item.priceTick = c.priceTick;
    item.TickSize = c.tickSize;
    PriceUpdate update;
    update.ItemCode = c.updateCode;
    update.Bid = c.bid;
    update.Ask = c.ask;
    // Last is given a value so the check below can show the rule leaves it alone.
    update.Last = 100.1;
    item.ApplySpread(update);
    EXPECT_DOUBLE_EQ(update.Bid, c.wantBid);
    EXPECT_DOUBLE_EQ(update.Ask, c.wantAsk);
    EXPECT_DOUBLE_EQ(update.Last, 100.1);
    // The item's own quote stays 0: the rule writes only into the update it is handed.
    EXPECT_EQ(item.Bid, 0);
    EXPECT_EQ(item.Ask, 0);
}

// Test names may hold only letters, digits and underscores, so every other character of a case's
// name becomes '_'.
INSTANTIATE_TEST_SUITE_P(ItemDetails, SpreadRule, testing::ValuesIn(kSpreadCases),
                         [](const testing::TestParamInfo<SpreadCase> &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(ItemDetails, MidPriceTickCorrection)
{
    struct Case { double tick, price, want; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Rounds to the nearest multiple of TickSize, with an exact half going toward 0 for either
    // sign. A tick of 0, a negative tick or NaN leaves the price as given.
    const Case cases[] = {
        {0.25, 100.125, 100.00},  // exactly half a tick: down
        {0.25, 100.126, 100.25},
        {0.25, 100.00, 100.00},
        {0.25, -100.125, -100.00}, // the remainder keeps the sign of the price
        {0, 100.125, 100.125},    // no grid: unchanged, never NaN
        {nan, 100.125, 100.125},
        {-0.25, 100.125, 100.125},
    };
    for (const Case &c : cases) {
        ItemDetails item;
        item.TickSize = c.tick;
        EXPECT_DOUBLE_EQ(item.DoMidPriceTickCorrection(c.price), c.want) << c.tick << " " << c.price;
    }
    ItemDetails cents;
    cents.TickSize = 0.01;
    // 0.01 has no exact binary form, so the cent cases are checked within 1e-12 rather than for
    // equality.
    EXPECT_NEAR(cents.DoMidPriceTickCorrection(1.23456), 1.23, 1e-12);
    EXPECT_NEAR(cents.DoMidPriceTickCorrection(1.23556), 1.24, 1e-12);
}

TEST(PriceUpdate, SpreadInTicksIsAlwaysFinite)
{
    PriceUpdate u;
    u.Bid = 100.5;
    u.Ask = 100.0; // crossed quote: absolute value
    // |100.0 − 100.5| / 0.25 makes 2 ticks.
    EXPECT_DOUBLE_EQ(u.GetSpread(0.25), 2.0);
    // A tick that is zero, negative, NaN or infinite gives a spread of 0 rather than an infinity
    // or NaN.
    for (double tick : {0.0, -0.25, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(u.GetSpread(tick), 0) << tick;
}

TEST(ItemDetails, NameTables)
{
    // The codes checked here name statuses from 0 to 4 and units from 1 to 22. Codes outside
    // those, down to −1 and up to UINT64_MAX, give an empty name.
    EXPECT_EQ(ItemDetails::getInstrumentTradingStatus(0), "Unknown");
    EXPECT_EQ(ItemDetails::getInstrumentTradingStatus(2), "CloseOnly");
    EXPECT_EQ(ItemDetails::getInstrumentTradingStatus(4), "Disabled");
    EXPECT_EQ(ItemDetails::getInstrumentTradingStatus(5), "");
    EXPECT_EQ(ItemDetails::getInstrumentTradingStatus(-1), "");
    EXPECT_EQ(ItemDetails::getUnits(1), "MegawattHours");
    EXPECT_EQ(ItemDetails::getUnits(8), "pounds");
    EXPECT_EQ(ItemDetails::getUnits(22), "Bale");
    EXPECT_EQ(ItemDetails::getUnits(0), "");
    EXPECT_EQ(ItemDetails::getUnits(23), "");
    EXPECT_EQ(ItemDetails::getUnits(UINT64_MAX), "");

    ItemDetails item;
    // A default item reads as inactive; status 1 reads as active.
    EXPECT_FALSE(item.isInstrumentTradingStatusActive());
    item.instrumentTradingStatus = 1;
    EXPECT_TRUE(item.isInstrumentTradingStatusActive());
}

TEST(ItemDetails, CalculationInstrumentPointingAtItselfIsFreed)
{
    std::weak_ptr<ItemDetails> watch;
    {
        auto item = std::make_shared<ItemDetails>();
        // CalculationItems is read back with lock(), so it refers to the item weakly. A strong
        // reference here would make the item own itself, and watch would never expire.
        item->CalculationItems = item;
        watch = item;
        EXPECT_EQ(item->CalculationItems.lock(), item);
    }
    EXPECT_TRUE(watch.expired());
}

} // namespace
