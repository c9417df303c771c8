// Order verification, rule by rule in its order: trading session, group, quantity, entry price,
// daily limits, take profit and stop loss, margin. The market: bid 100.00, ask 100.50, last
// 100.25, tick 0.05, two decimals; limit distance 2 ticks, stop distance 4; quantity 1 to 100 in
// steps of 0.5.
#include "OrdersTestSupport.h"

#include "NotificationRecorder.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// One scenario of the table: a label for failure messages, a setup that changes the desk or the
// default order, and the expected refusal text. A null refusal means the order must pass with no
// notice at all. An empty but non-null text would still be treated as an expected refusal.
struct Case {
    const char *what;
    std::function<void(OrderDesk &, OrderInfo &)> setup;
    QString refusal; // null: the order passes
};

// Refusal text followed by a space and the bound price, exactly as given: withBound(k1042,
// "100.70") gives the k1042 text then " 100.70". The bound strings in the cases carry two
// decimals, so the notice must print them that way.
QString withBound(const char *id, const char *bound)
{
    return text(id) + " " + bound;
}

// Refusal text followed by the limit in parentheses: withLimit(k1023, "100") gives the k1023 text
// then " (100)". Quantities are written without trailing zeros.
QString withLimit(const char *id, const char *limit)
{
    return text(id) + " (" + limit + ")";
}

// Each case gets a fresh OrderDesk, so changes made by one setup never leak into the next. The
// default order is the market order that the bracket cases treat as a buy of quantity 1. The setup
// may change it or replace it entirely.
void run(const Case &c)
{
    OrderDesk desk;
    OrderInfo info = OrderDesk::market(0, "1");
    c.setup(desk, info);
    // Every refusal lands in desk.notices, and run judges the case by the return value and by
    // those notices together.
    const bool passed = desk.manager->ValidationsBeforeOrderPlacing(info, desk.reply);
    if (c.refusal.isNull()) {
        // On an unexpected refusal, the last notice is printed next to the label to show which
        // rule fired.
        EXPECT_TRUE(passed) << c.what << ": " << desk.lastNotice().toStdString();
        EXPECT_TRUE(desk.notices.empty()) << c.what;
        return;
    }
    EXPECT_FALSE(passed) << c.what;
    // ASSERT rather than EXPECT, so notices[0] is never read from an empty list. Exactly one
    // notice also shows that verification stops at the first rule that fails.
    ASSERT_EQ(desk.notices.size(), 1u) << c.what << ": one refusal only";
    EXPECT_EQ(desk.notices[0].text, c.refusal) << c.what;
    EXPECT_TRUE(desk.notices[0].order) << c.what << ": the refused order travels with the text";
}

// Replaces the whole order with a pending order of type 2, quantity 1, at the price text. Side 0
// is the buy and side 1 the sell, as the case labels use them.
void limit(OrderInfo &i, int32_t side, const char *price)
{
    i = OrderDesk::pendingOrder(2, side, "1", price);
}

// Same as limit, but with order type 2 replaced by type 3.
void stop(OrderInfo &i, int32_t side, const char *price)
{
    i = OrderDesk::pendingOrder(3, side, "1", price);
}

} // namespace

// Rules of the current trading session. A setting id of 9 has no session settings and is refused
// with k1049. The flags allowNewMarket, allowNewTpSl and allowNewContigent each turn one kind of
// order off.
TEST(Verification, TradingSessionPermissions)
{
    const Case cases[] = {
        {"no settings for the current session", [](OrderDesk &d, OrderInfo &) { d.item->CurrentTradeSessionSettingId = 9; },
         text(LanguageIds::k1049)},
        {"market closed", [](OrderDesk &d, OrderInfo &) { d.trading->allowNewMarket = false; }, text(LanguageIds::k1050)},
        {"bracket edit with market closed",
         [](OrderDesk &d, OrderInfo &i) {
             d.trading->allowNewMarket = false;
             // A bracket edit in a closed market gets the bracket text k1051, not the plain
             // closed-market text k1050.
             i.isEBO = true;
         },
         text(LanguageIds::k1051)},
        {"working-order edit with market closed (type info 1)",
         [](OrderDesk &d, OrderInfo &i) {
             d.trading->allowNewMarket = false;
             i.isEWO = true;
             // Both prices are "0", so the working-order edit carries no price of its own.
             i.limitPrice = i.stopPrice = "0";
         },
         text(LanguageIds::k1053)},
        {"market order with take profit, no brackets allowed",
         [](OrderDesk &d, OrderInfo &i) {
             d.trading->allowNewTpSl = false;
             // This case expects a limit price of "0" on the market order to count as a take
             // profit. It is refused with the same k1051 text as a bracket edit.
             i.limitPrice = "0";
         },
         text(LanguageIds::k1051)},
        {"limit order, no contingent orders",
         [](OrderDesk &d, OrderInfo &i) {
             d.trading->allowNewContigent = false;
             limit(i, 0, "99.00");
         },
         text(LanguageIds::k1052)},
        {"limit order with stop loss, no brackets allowed",
         [](OrderDesk &d, OrderInfo &i) {
             d.trading->allowNewTpSl = false;
             limit(i, 0, "99.00");
             // Both k1052 and k1051 concern this limit order. Because the stop loss is added while
             // only brackets are off, the refusal is k1051, not the contingent text.
             i.stopPrice = "98.00";
         },
         text(LanguageIds::k1051)},
        {"market order without brackets when brackets are not allowed",
         [](OrderDesk &d, OrderInfo &) { d.trading->allowNewTpSl = false; }, QString()},
    };
    for (const Case &c : cases)
        run(c);
}

// Group switch, then quantity against maximum 100, minimum 1 and step 0.5. Closing a whole
// position is exempt from the minimum and the step; closing part of one is not.
TEST(Verification, GroupAndQuantity)
{
    const Case cases[] = {
        {"group trading off", [](OrderDesk &d, OrderInfo &) { d.group->TradingEnabled = false; }, text(LanguageIds::k1068)},
        {"above the maximum", [](OrderDesk &, OrderInfo &i) { i.quantity = "100.5"; }, withLimit(LanguageIds::k1023, "100")},
        {"at the maximum", [](OrderDesk &, OrderInfo &i) { i.quantity = "100"; }, QString()},
        {"maximum of 0", [](OrderDesk &d, OrderInfo &) { d.settings->MaxOrderQty = 0; }, withLimit(LanguageIds::k1023, "0")},
        {"below the minimum", [](OrderDesk &, OrderInfo &i) { i.quantity = "0.5"; }, withLimit(LanguageIds::k1024, "1")},
        {"closing a whole position below the minimum",
         [](OrderDesk &d, OrderInfo &i) { i = OrderDesk::close(*d.addPosition("P1", 0, "0.5"), "0.5"); }, QString()},
        {"closing part of a position below the minimum",
         [](OrderDesk &d, OrderInfo &i) { i = OrderDesk::close(*d.addPosition("P1", 0, "2"), "0.5"); },
         withLimit(LanguageIds::k1024, "1")},
        {"on the step", [](OrderDesk &, OrderInfo &i) { i.quantity = "1.5"; }, QString()},
        {"off the step", [](OrderDesk &, OrderInfo &i) { i.quantity = "1.25"; }, withLimit(LanguageIds::k1034, "0.5")},
        {"no step", [](OrderDesk &d, OrderInfo &i) { d.settings->OrderQtyStep = 0; i.quantity = "1.2345"; }, QString()},
        {"a step of 0.1 takes 0.3",
         [](OrderDesk &d, OrderInfo &i) {
             // 0.3 is no exact multiple of 0.1 in binary floating point, so this passes only if
             // the step check tolerates rounding. The minimum is lowered too, or 0.3 would first
             // fail the minimum of 1.
             d.settings->OrderQtyStep = 0.1;
             d.settings->MinOrderQty = 0.1;
             i.quantity = "0.3";
         },
         QString()},
        {"closing the whole position off the step",
         [](OrderDesk &d, OrderInfo &i) { i = OrderDesk::close(*d.addPosition("P1", 0, "1.3"), "1.3"); }, QString()},
    };
    for (const Case &c : cases)
        run(c);
}

// Called directly, VerifyOrder posts its refusal as a PlaceOrderNotification whose object is the
// text. The order is built by hand because the desk's market helper goes through the side-right
// check.
TEST(Verification, MissingGroupSettingsAreRefusedByTheVerificationItself)
{
    // The side-right check refuses such an order before the verification; called directly the
    // verification names the missing settings.
    OrderDesk desk;
    // Removes the group's per-instrument settings, the state this refusal is about.
    desk.group->GroupInstrumentCollection.clear();
    auto order = std::make_shared<Order>();
    order->AccountNumber = "1001";
    order->ItemCode = "GOLD";
    order->orderType = 1;
    order->OrderQty = "1";
    // The recorder must exist before the call, or the posting would go unseen.
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::PlaceOrderNotification)});
    EXPECT_FALSE(desk.manager->VerifyOrder(order));
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].objectAs<QString>(), text(LanguageIds::k1075));
}

TEST(Verification, EntryPriceGridAndDistance)
{
    const Case cases[] = {
        {"buy stop on the bound", [](OrderDesk &, OrderInfo &i) { stop(i, 0, "100.70"); }, QString()},
        {"buy stop inside the bound", [](OrderDesk &, OrderInfo &i) { stop(i, 0, "100.65"); },
         withBound(LanguageIds::k1042, "100.70")},
        {"sell stop inside the bound", [](OrderDesk &, OrderInfo &i) { stop(i, 1, "99.85"); },
         withBound(LanguageIds::k1043, "99.80")},
        {"sell stop on the bound", [](OrderDesk &, OrderInfo &i) { stop(i, 1, "99.80"); }, QString()},
        {"buy limit above the bound", [](OrderDesk &, OrderInfo &i) { limit(i, 0, "100.45"); },
         withBound(LanguageIds::k1039, "100.40")},
        {"buy limit on the bound", [](OrderDesk &, OrderInfo &i) { limit(i, 0, "100.40"); }, QString()},
        {"sell limit below the bound", [](OrderDesk &, OrderInfo &i) { limit(i, 1, "100.05"); },
         withBound(LanguageIds::k1038, "100.10")},
        {"quarter ticks: buy stop at 101.00",
         [](OrderDesk &d, OrderInfo &i) {
             // Tick 0.25 and 2 stop ticks make the distance 0.50, so the buy stop bound is 100.50
             // + 0.50 = 101.00. 100.75 is on the grid but one tick inside that bound.
             d.item->TickSize = 0.25;
             d.settings->StopMinPips = 2;
             stop(i, 0, "101.00");
         },
         QString()},
        {"quarter ticks: buy stop at 100.75",
         [](OrderDesk &d, OrderInfo &i) {
             d.item->TickSize = 0.25;
             d.settings->StopMinPips = 2;
             stop(i, 0, "100.75");
         },
         withBound(LanguageIds::k1042, "101.00")},
        {"off the grid", [](OrderDesk &, OrderInfo &i) { limit(i, 0, "99.03"); }, text(LanguageIds::k0423)},
        {"no distances: at the market",
         [](OrderDesk &d, OrderInfo &i) {
             // With orderSettings2 at 1 the distance rule no longer applies, so a sell limit
             // exactly at the bid passes. The grid rule still holds, as the next case shows.
             d.item->orderSettings2 = 1;
             limit(i, 1, "100.00");
         },
         QString()},
        {"no distances: still off the grid",
         [](OrderDesk &d, OrderInfo &i) {
             d.item->orderSettings2 = 1;
             limit(i, 1, "100.02");
         },
         text(LanguageIds::k0423)},
        {"no bid: a sell limit is measured from the last price",
         [](OrderDesk &d, OrderInfo &i) {
             // With no bid the sell limit is measured from the last price: 100.25 + 0.10 = 100.35,
             // so 100.30 is refused.
             d.item->Bid = 0;
             limit(i, 1, "100.30");
         },
         withBound(LanguageIds::k1038, "100.35")},
        {"empty price text: the order takes the market price",
         [](OrderDesk &, OrderInfo &i) { stop(i, 0, ""); }, withBound(LanguageIds::k1042, "100.70")},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(Verification, DailyLimits)
{
    // orderSettings2 at 2 switches the daily limits on; the case that sets it to 0 shows they then
    // do not count. The band is 99 to 101.
    const auto limits = [](OrderDesk &d) {
        d.item->orderSettings2 = 2;
        d.item->circuitLimitUp = 101;
        d.item->circuitLimitDown = 99;
    };
    // The refusal text is the k1202 line, a newline, then the upper and lower limits with two
    // decimals, separated by a tab.
    const QString refusal = text(LanguageIds::k1202) + "\n" + text(LanguageIds::k0760) + " : 101.00\t"
        + text(LanguageIds::k0761) + " : 99.00";
    const Case cases[] = {
        {"sell limit above the upper limit",
         [&](OrderDesk &d, OrderInfo &i) {
             limits(d);
             limit(i, 1, "101.05");
         },
         refusal},
        {"sell limit on the upper limit",
         [&](OrderDesk &d, OrderInfo &i) {
             limits(d);
             // The upper limit itself is allowed; only prices beyond it are refused.
             limit(i, 1, "101.00");
         },
         QString()},
        {"switched off: the limits do not count",
         [&](OrderDesk &d, OrderInfo &i) {
             limits(d);
             d.item->orderSettings2 = 0;
             limit(i, 1, "150.00");
         },
         QString()},
        {"a market order without brackets meets no limit",
         [&](OrderDesk &d, OrderInfo &) {
             limits(d);
             // An upper limit of 50 lies below the whole market. It still passes, because a market
             // order without brackets has no price to measure.
             d.item->circuitLimitUp = 50;
         },
         QString()},
        {"a market order with a take profit is measured from its reference",
         [&](OrderDesk &d, OrderInfo &i) {
             limits(d);
             d.item->circuitLimitDown = 100.05; // the reference of a buy's take profit is the bid 100.00
             i.TakeProfitEnabled = true;
             // The take profit 100.20 lies inside 100.05 to 101.00. The refusal therefore comes
             // from the reference, the bid 100.00, which is below the lower limit of 100.05.
             i.limitPrice = "100.20";
         },
         text(LanguageIds::k1202) + "\n" + text(LanguageIds::k0760) + " : 101.00\t" + text(LanguageIds::k0761)
             + " : 100.05"},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(Verification, TakeProfitAndStopLoss)
{
    // A bracket price is checked only when its enable flag is set; setting limitPrice alone leaves
    // it unchecked.
    const auto tp = [](OrderInfo &i, const char *price) {
        i.TakeProfitEnabled = true;
        i.limitPrice = price;
    };
    const auto sl = [](OrderInfo &i, const char *price) {
        i.StopLossEnabled = true;
        i.stopPrice = price;
    };
    // The buy's brackets sell from the bid 100.00. The take profit needs at least 100.00 + 0.10 =
    // 100.10, and the stop loss at most 100.00 − 0.20 = 99.80. Off-grid prices get their own
    // texts, k20232 and k20229.
    const Case cases[] = {
        // A market buy's brackets sell: measured from the bid.
        {"buy: take profit on the bound", [&](OrderDesk &, OrderInfo &i) { tp(i, "100.10"); }, QString()},
        {"buy: take profit a tick lower", [&](OrderDesk &, OrderInfo &i) { tp(i, "100.05"); },
         withBound(LanguageIds::k20231, "100.10")},
        {"buy: take profit off the grid", [&](OrderDesk &, OrderInfo &i) { tp(i, "100.12"); }, text(LanguageIds::k20232)},
        {"buy: stop loss too close", [&](OrderDesk &, OrderInfo &i) { sl(i, "99.85"); },
         withBound(LanguageIds::k20230, "99.80")},
        {"buy: stop loss on the bound", [&](OrderDesk &, OrderInfo &i) { sl(i, "99.80"); }, QString()},
        {"buy: stop loss off the grid", [&](OrderDesk &, OrderInfo &i) { sl(i, "99.81"); }, text(LanguageIds::k20229)},
        // A market sell's brackets buy: measured from the ask.
        {"sell: take profit too close",
         [&](OrderDesk &, OrderInfo &i) {
             // tradingMode 1 makes the market order a sell. Its take profit then needs at most ask
             // 100.50 − 0.10 = 100.40, and its stop loss at least 100.50 + 0.20 = 100.70.
             i.tradingMode = 1;
             tp(i, "100.45");
         },
         withBound(LanguageIds::k20233, "100.40")},
        {"sell: stop loss too close",
         [&](OrderDesk &, OrderInfo &i) {
             i.tradingMode = 1;
             sl(i, "100.65");
         },
         withBound(LanguageIds::k20228, "100.70")},
        {"limit buy: measured from its own price",
         [&](OrderDesk &, OrderInfo &i) {
             // A limit buy's take profit is measured from the entry price: 99.00 + 0.10 = 99.10.
             limit(i, 0, "99.00");
             tp(i, "99.05");
         },
         withBound(LanguageIds::k20231, "99.10")},
        {"a take profit that is no number",
         [&](OrderDesk &, OrderInfo &i) { tp(i, "1.2.3"); }, withBound(LanguageIds::k20231, "100.10")},
        {"a price switched off is not checked", [&](OrderDesk &, OrderInfo &i) { i.limitPrice = "1.03"; }, QString()},
        {"no distances", [&](OrderDesk &d, OrderInfo &i) {
             d.item->orderSettings2 = 1;
             tp(i, "100.00");
         },
         QString()},
        // A bracket edit keeps its closing side and the price the record carries.
        {"bracket edit of a bought position",
         [&](OrderDesk &, OrderInfo &i) {
             // Even with tradingMode 1, the bracket edit is refused with the buy's bound of
             // 100.10, not the sell's 100.40.
             i.tradingMode = 1;
             i.isEBO = true;
             tp(i, "100.05");
         },
         withBound(LanguageIds::k20231, "100.10")},
    };
    for (const Case &c : cases)
        run(c);
}

// Every other rule passes on the default desk, so zero margin and equity surface as the k1067
// refusal alone.
TEST(Verification, MarginIsTheLastRule)
{
    const Case cases[] = {
        {"no margin left",
         [](OrderDesk &d, OrderInfo &) {
             d.account->AvailableMargin = 0;
             d.account->Equity = 0;
         },
         text(LanguageIds::k1067)},
        {"a cancel needs no margin",
         [](OrderDesk &d, OrderInfo &i) {
             d.account->AvailableMargin = 0;
             d.account->Equity = 0;
             // A cancel of a working order, with both prices "0", passes even with no margin left.
             i.isEWO = i.isCancelOrder = true;
             i.limitPrice = i.stopPrice = "0";
         },
         QString()},
    };
    for (const Case &c : cases)
        run(c);
}
