/*
 * Checks Order's mapping between record enumerations and wire values in both directions, a new
 * record's defaults, its status labels and its side labels under language 0. Every encoder maps a
 * value it does not know to 926. The side decoder keeps the value passed in when the wire value is
 * unknown, while the other three decoders reset to 0.
 */
#include "model/Order.h"
#include "session/AppDelegate.h"

#include <gtest/gtest.h>

namespace {

struct EnumCase {
    int record;
    int wire;
};

} // namespace

TEST(Order, EncodesEnumerationsWithFallback)
{
    Order o;
    // Each pair is {record value, expected wire value}; the zero, negative and out-of-range rows
    // must all encode to 926.
    const EnumCase sides[] = {{0, 45}, {1, 46}, {2, 926}, {-1, 926}};
    const EnumCase types[] = {{1, 29}, {2, 30}, {3, 31}, {0, 926}, {4, 926}, {-1, 926}};
    const EnumCase modes[] = {{1, 51}, {2, 52}, {3, 53}, {0, 926}, {-3, 926}};
    const EnumCase tifs[] = {{1, 47}, {2, 48}, {5, 54}, {0, 926}, {3, 926}, {4, 926}, {-1, 926}};
    for (auto c : sides)
        EXPECT_EQ(o.GetTradingModeTagValue(c.record), c.wire) << c.record;
    for (auto c : types)
        EXPECT_EQ(o.GetOrderTypeTagValue(c.record), c.wire) << c.record;
    for (auto c : modes)
        EXPECT_EQ(o.GetDeliveryModeTagValue(c.record), c.wire) << c.record;
    for (auto c : tifs)
        EXPECT_EQ(o.GetTimeInForceTagValue(c.record), c.wire) << c.record;
}

TEST(Order, DecodesWireValuesAndFallsBack)
{
    // Every known wire value round-trips.
    Order o;
    // Encoding and then decoding must give back the original value; the 7 is the side the record
    // had, and it is ignored whenever the wire value is known.
    for (int side : {0, 1})
        EXPECT_EQ(Order::tradingModeFromTagValue(o.GetTradingModeTagValue(side), 7), side);
    for (int t : {1, 2, 3})
        EXPECT_EQ(Order::orderTypeFromTagValue(o.GetOrderTypeTagValue(t)), t);
    for (int m : {1, 2, 3})
        EXPECT_EQ(Order::deliveryModeFromTagValue(o.GetDeliveryModeTagValue(m)), m);
    for (int f : {1, 2, 5})
        EXPECT_EQ(Order::timeinForceFromTagValue(o.GetTimeInForceTagValue(f)), f);

    // An unknown side keeps what the record had; the other three reset to 0.
    EXPECT_EQ(Order::tradingModeFromTagValue(926, 1), 1);
    // Wire 0 is neither 45 nor 46, so the record's own 0 is kept.
    EXPECT_EQ(Order::tradingModeFromTagValue(0, 0), 0);
    EXPECT_EQ(Order::orderTypeFromTagValue(926), 0);
    EXPECT_EQ(Order::deliveryModeFromTagValue(45), 0);
    EXPECT_EQ(Order::timeinForceFromTagValue(-1), 0);
}

TEST(Order, NewRecordIsEmptyAndStatusLabels)
{
    Order o;
    EXPECT_EQ(o.Commision, 0);
    EXPECT_EQ(o.UnrealisedPL, 0);
    EXPECT_EQ(o.Storage, 0);
    EXPECT_EQ(o.tradingMode, 0);
    EXPECT_FALSE(o.isCloseNew);
    EXPECT_TRUE(o.ItemCode.isNull());
    EXPECT_TRUE(o.OrderQty.isNull());
    EXPECT_TRUE(o.ValueDate.isNull());
    EXPECT_FALSE(o.isQuoteOrder());

    EXPECT_EQ(o.GetOrderStatus(21), "New");
    EXPECT_EQ(o.GetOrderStatus(22), "Partly Filled");
    EXPECT_EQ(o.GetOrderStatus(28), "Pending");
    // Status codes without a label, here 25 and 0, give a null string, not merely an empty one.
    EXPECT_TRUE(o.GetOrderStatus(25).isNull());
    EXPECT_TRUE(o.GetOrderStatus(0).isNull());
}

TEST(Order, SideLabels)
{
    Order o;
    // The side labels depend on the selected language, so it is fixed at 0 before comparing
    // against the English text.
    AppDelegate::shared().setSelectedLanguage(0);
    EXPECT_EQ(o.GetTradingModeString(0, false), "B");
    EXPECT_EQ(o.GetTradingModeString(1, false), "S");
    EXPECT_EQ(o.GetTradingModeString(0, true), "Buy");
    EXPECT_EQ(o.GetTradingModeString(1, true), "Sell");
    for (bool expanded : {false, true}) {
        EXPECT_EQ(o.GetTradingModeString(5, expanded), "");
        // Side 5 gives an empty string; side -1 is only required to be non-null.
        EXPECT_FALSE(o.GetTradingModeString(-1, expanded).isNull());
    }
}
