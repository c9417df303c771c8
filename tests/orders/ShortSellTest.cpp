// Short selling where the group forbids it: an account sells no more than it holds, its open and
// pending sells taken off, a position's take profit and stop loss counted once.
#include "OrdersTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "support/LanguageIds.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// One scenario: a label for failure messages, a setup that changes the desk or the order before
// validation, and whether validation should pass.
struct Case {
    const char *what;
    std::function<void(OrderDesk &, OrderInfo &)> setup;
    bool passes;
};

// The account holds one open buy of 10 lots (Regular) and may not sell short.
void run(const Case &c)
{
    OrderDesk desk;
    desk.settings->AllowShortSelling = false;
    desk.settings->MinOrderQty = 0.5;
    desk.addPosition("101", 0, "10");
    // The default order is a market sell of 10, exactly the lots held, so each setup pushes it
    // over or under that bound.
    OrderInfo info = OrderDesk::market(1, "10");
    c.setup(desk, info);
    // Every refusal must carry the short-selling notice, so a case refused by some other check
    // fails here.
    const bool passed = desk.manager->ValidationsBeforeOrderPlacing(info, desk.reply);
    EXPECT_EQ(passed, c.passes) << c.what << ": " << desk.lastNotice().toStdString();
    if (!c.passes) {
        EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k1196)) << c.what;
    }
}

// Builds an edit of an existing pending order with the same trading mode and the new quantity,
// using the pending id as order number. The request type is 2 for a change and 1 for a cancel, and
// a cancel also becomes type 1 with limit and stop prices of 0.
OrderInfo editOf(const Order &pending, const char *quantity, bool cancel)
{
    OrderInfo info = OrderDesk::pendingOrder(2, pending.tradingMode, quantity, "101.00");
    info.orderNo = pending.PendingOrderId;
    info.isEWO = true;
    info.editorderReqType = cancel ? 1 : 2;
    if (cancel) {
        info.orderType = 1;
        info.isCancelOrder = true;
        info.limitPrice = info.stopPrice = "0";
    }
    return info;
}

} // namespace

TEST(ShortSelling, HoldingsAgainstSells)
{
    // Worked from 10 held: a pending plain sell of 4 leaves 10 − 4 = 6, and an open sell of 3
    // leaves 7. Position 101's take profit and stop loss, each 10, take off 10 only once, which
    // leaves 0, so even a sell of 1 fails.
    const Case cases[] = {
        {"sell what is held", [](OrderDesk &, OrderInfo &) {}, true},
        {"sell more than is held", [](OrderDesk &, OrderInfo &i) { i.quantity = "10.5"; }, false},
        {"a buy of any size", [](OrderDesk &, OrderInfo &i) {
             i.tradingMode = 0;
             i.quantity = "50";
         },
         true},
        {"a pending plain sell of 4 leaves 6",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("W1", 1, "4");
             i.quantity = "6";
         },
         true},
        {"... but not 7",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("W1", 1, "4");
             i.quantity = "7";
         },
         false},
        {"a pending sell of another account does not count",
         [](OrderDesk &d, OrderInfo &) {
             d.addAccount(1002);
             // The pending sell is filed under account 1002, so the 10 lots of account 1001 stay
             // free.
             d.addPending("W1", 1, "4", "0", "1002");
         },
         true},
        {"take profit and stop loss of a position count once",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("TP", 1, "10", "101");
             d.addPending("SL", 1, "10", "101");
             i.quantity = "1";
         },
         false},
        {"... so the position's close is refused too",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("TP", 1, "10", "101");
             d.addPending("SL", 1, "10", "101");
             // Closing the held position is itself a sell of 10, and it meets the same 0 left.
             i = OrderDesk::close(*d.session->openPositionStore().rows().first(), "10");
         },
         false},
        {"holdings of another delivery mode do not count",
         [](OrderDesk &d, OrderInfo &) { d.session->openPositionStore().rows().first()->deliveryMode = 2; }, false},
        {"an open sell is taken off",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPosition("102", 1, "3");
             i.quantity = "7";
         },
         true},
        {"a sell carrying a stop loss is exempt",
         [](OrderDesk &, OrderInfo &i) {
             // With the stop loss switched on, 50 lots pass against only 10 held, so the lot count
             // does not apply to such a sell.
             i.quantity = "50";
             i.StopLossEnabled = true;
             i.stopPrice = "100.70";
         },
         true},
        {"short selling allowed",
         [](OrderDesk &d, OrderInfo &i) {
             d.settings->AllowShortSelling = true;
             i.quantity = "50";
         },
         true},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(ShortSelling, AChangedOrCancelledSellFreesItsOwnLots)
{
    // An edit frees the lots of the order it changes. With 10 held and W1's 4 pending, a change of
    // W1 may reach 10 but not 10.5. With W0's 6 also pending, 10 − 6 = 4 remain for W1, so 4
    // passes and 4.5 fails. A cancel passes even when all 10 are committed.
    const Case cases[] = {
        {"modify a pending sell of 4 to 6", [](OrderDesk &d, OrderInfo &i) { i = editOf(*d.addPending("W1", 1, "4"), "6", false); },
         true},
        {"modify it to 10", [](OrderDesk &d, OrderInfo &i) { i = editOf(*d.addPending("W1", 1, "4"), "10", false); },
         true},
        {"modify it to 10.5", [](OrderDesk &d, OrderInfo &i) { i = editOf(*d.addPending("W1", 1, "4"), "10.5", false); },
         false},
        {"fully committed: up to its own 4",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("W0", 1, "6");
             i = editOf(*d.addPending("W1", 1, "4"), "4", false);
         },
         true},
        {"fully committed: not 4.5",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("W0", 1, "6");
             i = editOf(*d.addPending("W1", 1, "4"), "4.5", false);
         },
         false},
        {"cancel of a sell of 10 when all is committed",
         [](OrderDesk &d, OrderInfo &i) { i = editOf(*d.addPending("W1", 1, "10"), "10", true); }, true},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(ShortSelling, ABracketEditIsJudgedByThePositionsBracketOrder)
{
    // Both edits ask for 10 lots, with the order number naming position 101 rather than a pending
    // id. They pass when the position's pending bracket order is also 10 and fail when it is 4.
    const Case cases[] = {
        // Prices named but not switched on: the edit is not exempt as an order with brackets.
        {"bracket order of 10 lets a bracket edit of 10 through",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("TP", 1, "10", "101");
             i.isEBO = true;
             i.orderNo = "101";
             i.limitPrice = "100.10";
         },
         true},
        {"bracket order of 4 refuses an edit of 10",
         [](OrderDesk &d, OrderInfo &i) {
             d.addPending("TP", 1, "4", "101");
             i.isEBO = true;
             i.orderNo = "101";
             i.limitPrice = "100.10";
         },
         false},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(ShortSelling, AllowedLotsAreBuysLessSellsPlainPendingAndBrackets)
{
    OrderDesk desk;
    desk.addPosition("101", 0, "10");
    desk.addPosition("102", 0, "2.5");
    desk.addPosition("103", 1, "1");
    desk.addPending("W1", 1, "0.5");
    desk.addPending("W2", 0, "7"); // a pending buy takes nothing off
    desk.addPending("TP", 1, "3", "101");
    desk.addPending("SL", 1, "2", "101"); // the last one met counts for the position
    // 12.5 bought (10 + 2.5) less the open sell of 1, the plain pending sell of 0.5 and 2 for
    // position 101's brackets, since its stop loss of 2 replaces the take profit of 3 met before
    // it: 12.5 − 3.5 = 9.
    EXPECT_DOUBLE_EQ(desk.manager->getAllowedSellLots("GOLD", "1001", 1), 12.5 - (1 + 0.5 + 2));
    double buy = 1, sell = 0;
    // getTotalLots counts open positions only. Buys start from 1 and gain 12.5, and sells start
    // from 0 and gain just the open sell of 1, none of the pending ones.
    desk.manager->getTotalLots("GOLD", "1001", 1, buy, sell);
    EXPECT_DOUBLE_EQ(buy, 13.5) << "the totals are added to, not reset";
    EXPECT_DOUBLE_EQ(sell, 1);
}

TEST(ShortSelling, HiddenAccountsDoNotCount)
{
    OrderDesk desk;
    desk.addPosition("101", 0, "10");
    desk.account->tradingStatus = 3; // suspended: its orders are not shown
    // The 10 bought lots belong to a hidden account, so nothing may be sold.
    EXPECT_DOUBLE_EQ(desk.manager->getAllowedSellLots("GOLD", "1001", 1), 0);
}

// The lots are summed once and kept until a store changes: every change made through the stores
// is seen by the next order, and an order judged twice on unchanged stores is judged alike.
TEST(ShortSelling, KeptLotsFollowEveryChangeOfTheStores)
{
    OrderDesk desk;
    desk.settings->AllowShortSelling = false;
    desk.settings->MinOrderQty = 0.5;
    const OrderPtr held = desk.addPosition("101", 0, "10");
    const auto sellPasses = [&](const char *quantity) {
        return desk.manager->ValidationsBeforeOrderPlacing(OrderDesk::market(1, quantity), desk.reply);
    };
    EXPECT_TRUE(sellPasses("10"));
    EXPECT_TRUE(sellPasses("10")) << "judged again on the same stores";

    held->RemainingQty = QStringLiteral("6"); // a partial close, filed as the session files it
    // The updated call files the changed row through the store, which is what the kept lots
    // follow. After it, 6 held leaves room for 6 but not 7.
    tt::test::inside(*desk.session).openPositionStore().updated(QStringLiteral("101"));
    EXPECT_FALSE(sellPasses("7"));
    EXPECT_TRUE(sellPasses("6"));

    // A pending sell of 4 added through the store leaves 6 − 4 = 2.
    desk.addPending("W1", 1, "4");
    EXPECT_FALSE(sellPasses("3"));
    EXPECT_TRUE(sellPasses("2"));

    // Taking W1 out and adding a buy of 4 gives 6 + 4 = 10.
    tt::test::inside(*desk.session).pendingOrderStore().take(QStringLiteral("W1"));
    desk.addPosition("102", 0, "4");
    EXPECT_TRUE(sellPasses("10"));
    EXPECT_DOUBLE_EQ(desk.manager->getAllowedSellLots("GOLD", "1001", 1), 10);

    // Clearing the store drops every held lot, so even the smallest quantity of 0.5 is refused.
    tt::test::inside(*desk.session).openPositionStore().clear();
    EXPECT_DOUBLE_EQ(desk.manager->getAllowedSellLots("GOLD", "1001", 1), 0);
    EXPECT_FALSE(sellPasses("0.5"));
}

// Two records under one id: the first belongs to a hidden account, so the rules act on the second.
TEST(ShortSelling, AHiddenFirstRecordOfAnIdGivesWayToTheNextShownOne)
{
    OrderDesk desk;
    desk.addAccount(1002)->tradingStatus = 3; // suspended: its records are not shown
    desk.addPosition("101", 0, "2", "1002");
    const OrderPtr shown = desk.addPosition("101", 0, "5");
    desk.addPending("W1", 1, "1", "0", "1002");
    const OrderPtr working = desk.addPending("W1", 1, "3");
    // The lookups skip the record of hidden account 1002 and return the one filed after it under
    // the same id. An unknown or empty id gives nullptr.
    EXPECT_EQ(desk.manager->findOpenPosition("101"), shown);
    EXPECT_EQ(desk.manager->findPendingOrder("W1"), working);
    EXPECT_EQ(desk.manager->findOpenPosition("999"), nullptr);
    EXPECT_EQ(desk.manager->findPendingOrder(""), nullptr);
}
