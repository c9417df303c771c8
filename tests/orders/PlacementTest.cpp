// The order record made from a request, the new-order request and what follows it: the pending
// entry, the journal line and the confirmation of an accepted limit or stop order.
#include "OrdersTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "../support/RecordingPresenter.h"
#include "NotificationRecorder.h"
#include "TestWait.h"
#include "session/AppDelegate.h"
#include "session/SessionNotifications.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

// One market sell of 2.5 lots with previous quantity, delivery and deviation set, checked field by
// field on the record GenerateOrder returns.
TEST(Placement, RecordCarriesTheRequestAndTheMarket)
{
    OrderDesk desk;
    OrderInfo info = OrderDesk::market(1, "2.5");
    info.previousQuantity = "7";
    info.deliveryMode = 2;
    info.deviation = 3;
    const OrderPtr order = desk.manager->GenerateOrder(info);
    ASSERT_TRUE(order) << desk.lastNotice().toStdString();
    EXPECT_EQ(order->AccountNumber, "1001");
    // The record takes 41 + 1 = 42 while the session's own counter stays at 41.
    EXPECT_EQ(order->RequestId, 42);
    EXPECT_EQ(tt::test::inside(*desk.session).lastRequestId(), 41) << "the session's id follows the server only";
    EXPECT_EQ(order->ItemCode, "GOLD");
    EXPECT_EQ(order->orderTypeTag, 29);
    EXPECT_EQ(order->deliveryModeTag, 52);
    EXPECT_EQ(order->tradingModeTag, 46);
    EXPECT_EQ(order->timeinForceTag, 54);
    EXPECT_EQ(order->OrderQty, "2.5");
    // Side 1 takes the bid, 100.0, printed with the instrument's 2 decimals.
    EXPECT_EQ(order->OrderPrice, "100.00") << "a sell goes at the bid";
    EXPECT_EQ(order->Spread, "0");
    EXPECT_EQ(order->CurrentStatus, "0");
    EXPECT_EQ(QStringList({order->Bid, order->Ask, order->Last, order->High, order->Low}),
              QStringList({"100.00", "100.50", "100.25", "101.00", "99.00"}));
    // ItemTime is the item's month/day/year time as a year-first digit run. TransactionDateTime is
    // the server time the desk received.
    EXPECT_EQ(order->ItemTime, "20240305140700");
    EXPECT_EQ(order->TransactionDateTime, "20240305140709");
    EXPECT_EQ(order->PreviousOrderQty, "7");
    EXPECT_EQ(order->deviation, 3);
    EXPECT_TRUE(order->validationResult);
}

TEST(Placement, RecordFollowsTheInstrumentAsItsFiguresMove)
{
    // One manager makes record after record of one instrument whose figures change in place
    // between them, as ticks change them; each record carries the figures of its moment.
    struct Step {
        const char *what;
        std::function<void(ItemDetails &)> change;
        QStringList prices; // Bid, Ask, Last, High, Low
        const char *time;
    };
    const Step steps[] = {
        {"as built", [](ItemDetails &) {}, {"100.00", "100.50", "100.25", "101.00", "99.00"}, "20240305140700"},
        {"bid", [](ItemDetails &i) { i.Bid = 100.05; }, {"100.05", "100.50", "100.25", "101.00", "99.00"}, "20240305140700"},
        {"ask", [](ItemDetails &i) { i.Ask = 100.55; }, {"100.05", "100.55", "100.25", "101.00", "99.00"}, "20240305140700"},
        {"last, high, low", [](ItemDetails &i) { i.Last = 100.3; i.High = 101.5; i.Low = 98.5; },
         {"100.05", "100.55", "100.30", "101.50", "98.50"}, "20240305140700"},
        {"time", [](ItemDetails &i) { i.UpdateTime = QStringLiteral("03/05/2024 14:08:01"); },
         {"100.05", "100.55", "100.30", "101.50", "98.50"}, "20240305140801"},
        {"decimals", [](ItemDetails &i) { i.DecimalPlaces = 3; i.TickSize = 0.005; },
         {"100.050", "100.550", "100.300", "101.500", "98.500"}, "20240305140801"},
        {"a zero of the other sign", [](ItemDetails &i) { i.Low = 0.0; }, {"100.050", "100.550", "100.300", "101.500", "0.000"}, "20240305140801"},
        {"negative zero", [](ItemDetails &i) { i.Low = -0.0; }, {"100.050", "100.550", "100.300", "101.500", "-0.000"}, "20240305140801"},
    };
    // One desk serves every step, so each record must read the item as it is at that moment, not
    // as it was first seen.
    OrderDesk desk;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The change goes through desk.item, the same object the instrument store holds.
        step.change(*desk.item);
        for (const int32_t side : {0, 1}) {
            const OrderPtr order = desk.manager->GenerateOrder(OrderDesk::market(side, "1"));
            ASSERT_TRUE(order) << desk.lastNotice().toStdString();
            EXPECT_EQ(QStringList({order->Bid, order->Ask, order->Last, order->High, order->Low}), step.prices);
            EXPECT_EQ(order->ItemTime, step.time);
            // Side 0 records at the ask and side 1 at the bid, both at the current decimals. At
            // three decimals a negative zero low prints as "-0.000".
            EXPECT_EQ(order->OrderPrice, side == 0 ? order->Ask : order->Bid) << "a market order goes at the market";
        }
    }
    // The same figures on a record filed in place of the first one.
    auto replacement = std::make_shared<ItemDetails>(*desk.item);
    replacement->Bid = 90;
    tt::test::inside(*desk.session).instrumentStore().insert(replacement->Code, replacement);
    const OrderPtr order = desk.manager->GenerateOrder(OrderDesk::market(1, "1"));
    ASSERT_TRUE(order) << desk.lastNotice().toStdString();
    EXPECT_EQ(order->Bid, "90.000");
}

TEST(Placement, PricesAndTypeInfoByOrderType)
{
    struct Case {
        int32_t type, side, decimals;
        double ask;
        const char *price, *tp, *sl;
        int32_t typeInfo;
        const char *orderPrice;
    };
    // Columns are type, side, decimals, ask, price, take-profit, stop-loss, expected ordertypeInfo
    // and expected OrderPrice. With 0 decimals the market price still comes out as "75.00".
    const Case cases[] = {
        {1, 0, 3, 1.5, "", "", "", 0, "1.500"},
        {1, 0, 0, 75, "", "", "", 0, "75.00"},
        {1, 0, 2, 100.5, "", "0", "", 1, "100.50"},
        {2, 0, 2, 100.5, "", "", "", 2, "100.50"}, // an empty price takes the market's
        {2, 1, 2, 100.5, "101.00", "", "", 2, "101.00"},
        {3, 0, 2, 100.5, "101.00", "", "99.00", 3, "101.00"},
    };
    for (const Case &c : cases) {
        OrderDesk desk;
        desk.item->DecimalPlaces = c.decimals;
        desk.item->Ask = c.ask;
        desk.item->TickSize = 0.001;
        desk.item->orderSettings2 = 1; // no distances: prices at the market pass
        OrderInfo info = OrderDesk::pendingOrder(c.type, c.side, "1", c.price);
        info.limitPrice = c.tp;
        info.stopPrice = c.sl;
        desk.manager->PlaceOrder(info, desk.reply);
        ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
        // The record is read back from the last row the send appended to the pending store.
        const OrderPtr order = desk.session->pendingOrderStore().rows().last();
        EXPECT_EQ(order->ordertypeInfo, c.typeInfo);
        EXPECT_EQ(order->OrderPrice, c.orderPrice);
    }
}

TEST(Placement, NewOrderRequestAndItsAftermath)
{
    OrderDesk desk;
    OrderInfo info = OrderDesk::pendingOrder(2, 0, "1.5", "99.00");
    info.limitPrice = "0";
    info.stopPrice = "98.00";
    info.timeinForce = 0;
    desk.manager->PlaceOrder(info, desk.reply);

    ASSERT_EQ(desk.sent.size(), 1u);
    const SentRequest r = desk.lastRequest();
    // Tag 33 carries request id 42. The limit price "0" goes out as an empty value, while the stop
    // 98.00 is sent as given. The market figures, item time and server time close the request.
    EXPECT_EQ(r.tags, QList<int64_t>({10, 34, 23, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54, 61,
                                      60, 62, 67, 78}));
    EXPECT_EQ(r.values, QStringList({"60", "1001", "trader01", "42", "7301", "GOLD", "30", "51", "1.5", "99.00", "",
                                     "98.00", "0", "45", "-1", "0", "", "100.00", "100.50", "100.25", "101.00",
                                     "99.00", "20240305140700", "20240305140709"}));
    EXPECT_TRUE(desk.notices.empty()) << "a new order asks no window to close";
    ASSERT_EQ(desk.session->pendingOrderStore().size(), 1);
    EXPECT_EQ(desk.session->pendingOrderStore().rows()[0]->RequestId, 42);
    // The pending entry has the request id but no PendingOrderId yet.
    EXPECT_TRUE(desk.session->pendingOrderStore().rows()[0]->PendingOrderId.isNull());
    ASSERT_EQ(desk.session->journalStore().rows().size(), 1);
    // The journal line is the server time formatted for display, the "#$#" separator, then the
    // localized text, the instrument and the request id.
    EXPECT_EQ(desk.session->journalStore().rows()[0],
              "Mar 05, 2024 14:07:09#$#" + text(LanguageIds::k0073) + " GOLD " + text(LanguageIds::k0074) + " : 42");
    // A limit order waits for its confirmation.
    EXPECT_TRUE(desk.manager->isAwaitingConfirmation());
}

TEST(Placement, RequestIdPastTheSigned32BitRangeGoesOutWhole)
{
    OrderDesk desk;
    desk.receiveRequestId(2147483647);
    OrderInfo info = OrderDesk::pendingOrder(2, 0, "1.5", "99.00");
    info.limitPrice = "0";
    info.stopPrice = "98.00";
    desk.manager->PlaceOrder(info, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    // 2147483647 + 1 = 2147483648 does not fit a signed 32-bit int. It appears whole in tag 33,
    // the stored RequestId and the journal line.
    EXPECT_EQ(desk.lastRequest().value(33), "2147483648");
    ASSERT_EQ(desk.session->pendingOrderStore().size(), 1);
    EXPECT_EQ(desk.session->pendingOrderStore().rows()[0]->RequestId, int64_t(2147483648));
    ASSERT_EQ(desk.session->journalStore().rows().size(), 1);
    EXPECT_TRUE(desk.session->journalStore().rows()[0].endsWith(" : 2147483648"))
        << desk.session->journalStore().rows()[0].toStdString();
}

// A market order still leaves a pending entry and a journal line, but sets no wait for a
// confirmation.
TEST(Placement, AMarketOrderAwaitsNoConfirmation)
{
    OrderDesk desk;
    desk.manager->PlaceOrder(OrderDesk::market(0, "1"), desk.reply);
    EXPECT_EQ(desk.sent.size(), 1u);
    EXPECT_EQ(desk.session->pendingOrderStore().size(), 1);
    EXPECT_EQ(desk.session->journalStore().rows().size(), 1);
    EXPECT_FALSE(desk.manager->isAwaitingConfirmation());
}

TEST(Placement, WhatCannotBeSentIsRefusedAndLeavesNoTrace)
{
    struct Case {
        const char *what;
        std::function<void(OrderDesk &, OrderInfo &)> setup;
        QString refusal;
        bool serverTime = true;
    };
    // A 0x05 byte inside the typed quantity is refused with k30104, the same text as a malformed
    // offset list.
    const Case cases[] = {
        {"refused by a rule", [](OrderDesk &, OrderInfo &i) { i.quantity = "0"; }, text(LanguageIds::k1003)},
        {"no server time yet", [](OrderDesk &, OrderInfo &) {}, text(LanguageIds::k30102), false},
        {"a separator in a typed text", [](OrderDesk &, OrderInfo &i) { i.quantity = QStringLiteral("1\x05" "3"); },
         text(LanguageIds::k30104)},
    };
    for (const Case &c : cases) {
        // Passing serverTime false builds the desk without a server time.
        OrderDesk desk{c.serverTime};
        OrderInfo info = OrderDesk::pendingOrder(2, 0, "1", "99.00");
        c.setup(desk, info);
        desk.manager->PlaceOrder(info, desk.reply);
        EXPECT_TRUE(desk.sent.empty()) << c.what;
        EXPECT_TRUE(desk.session->pendingOrderStore().isEmpty()) << c.what;
        EXPECT_TRUE(desk.session->journalStore().rows().isEmpty()) << c.what;
        EXPECT_FALSE(desk.manager->isAwaitingConfirmation()) << c.what;
        EXPECT_EQ(desk.lastNotice(), c.refusal) << c.what;
        // Each refusal yields exactly one notice and no pending entry, journal line or wait.
        EXPECT_EQ(desk.notices.size(), 1u) << c.what;
    }
}

namespace {

// A pending order numbered 9001 of 2 GOLD lots at 99.50 in account 1001. Type, side, take-profit
// and stop-loss are given by the caller.
OrderPtr accepted(int32_t type, int32_t side, const char *tp, const char *sl)
{
    auto o = std::make_shared<Order>();
    o->orderType = type;
    o->tradingMode = side;
    o->AccountNumber = "1001";
    o->PendingOrderId = "9001";
    o->OrderQty = "2";
    o->ItemCode = "GOLD";
    o->OrderPrice = "99.50";
    o->LimitPrice = tp;
    o->StopPrice = sl;
    return o;
}

// The account line, the order-number line and the chosen template filled with quantity, code and
// price are followed by the tail.
QString expectedMessage(const char *textId, const QString &tail)
{
    return text(LanguageIds::k0012) + " : 1001\n" + text(LanguageIds::k0070) + " : 9001\n"
        + Formatter::fillPlaceholders(text(textId), {"2", "GOLD", "99.50"}) + "\n" + tail;
}

} // namespace

TEST(Placement, FirstAcceptedLimitOrStopOrderIsConfirmedOnce)
{
    RecordingPresenter presenter;
    OrderDesk desk;
    desk.manager->PlaceOrder(OrderDesk::pendingOrder(2, 0, "1", "99.00"), desk.reply);
    desk.manager->PlaceOrder(OrderDesk::pendingOrder(2, 0, "1", "98.00"), desk.reply);

    // The market-order case shows no alert.
    SessionNotifications::PendingOrderNotification(accepted(1, 0, "", "")); // a market order shows nothing
    EXPECT_TRUE(presenter.alerts.empty());
    SessionNotifications::PendingOrderNotification(accepted(3, 1, "1.2", "1.5"));
    // The type-3 order is confirmed with its take-profit and stop-loss lines. The later type-2
    // order adds no second alert, although two limit orders were placed.
    SessionNotifications::PendingOrderNotification(accepted(2, 0, "", ""));
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, text(LanguageIds::k2139));
    EXPECT_EQ(presenter.alerts[0].message,
              expectedMessage(LanguageIds::k20223, text(LanguageIds::k0233) + " @ 1.2\n" + text(LanguageIds::k0234)
                                                       + " @ 1.5"));
    // After the first confirmation the manager no longer waits, even with a second order
    // outstanding.
    EXPECT_FALSE(desk.manager->isAwaitingConfirmation());
}

TEST(Placement, ConfirmationAsBannerWhenTheAlertSwitchIsOff)
{
    RecordingPresenter presenter;
    const auto gui = AppDelegate::shared().guiObjects();
    // Turned off only for this test and restored right after the notification, so later tests see
    // the alert default.
    gui->showConfirmationAlert = false;
    OrderDesk desk;
    desk.manager->PlaceOrder(OrderDesk::pendingOrder(3, 0, "1", "101.00"), desk.reply);
    // A take-profit and stop-loss of "0" add no lines, leaving the tail empty.
    SessionNotifications::PendingOrderNotification(accepted(3, 0, "0", "0"));
    gui->showConfirmationAlert = true;
    EXPECT_TRUE(presenter.alerts.empty());
    ASSERT_EQ(presenter.banners.size(), 1u);
    EXPECT_EQ(presenter.banners[0].subtitle, text(LanguageIds::k2139));
    EXPECT_EQ(presenter.banners[0].text, expectedMessage(LanguageIds::k20222, ""));
    // The local notification arrives later than the banner, so the test waits up to 3000 ms for
    // it.
    waitUntil([&] { return !presenter.locals.empty(); }, 3000);
    ASSERT_EQ(presenter.locals.size(), 1u);
    EXPECT_EQ(presenter.locals[0].subtitle, expectedMessage(LanguageIds::k20222, ""));
}

TEST(Placement, EditMessagesByKind)
{
    RecordingPresenter presenter;
    OrderDesk desk;
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::PlaceOrderNotification)});
    desk.manager->ShowEditOrderMessages(nullptr, OrderMananger::kBracketEditSent);
    desk.manager->ShowEditOrderMessages(nullptr, OrderMananger::kModifySent);
    desk.manager->ShowEditOrderMessages(nullptr, OrderMananger::kCancelSent);
    // An unrecognised kind, 7, is passed as well.
    desk.manager->ShowEditOrderMessages(nullptr, 7);
    desk.manager->ShowNewOrderMessages(nullptr, OrderMananger::kCloseSent);
    // Four posts come from the five calls.
    EXPECT_EQ(recorder.posted.size(), 4u);
    EXPECT_TRUE(presenter.sounds.isEmpty()) << "the cancel sound is queued, not played at once";
    // Waits up to 2000 ms; only one sound, "cancelOrder", is played in the end.
    waitUntil([&] { return !presenter.sounds.isEmpty(); }, 2000);
    EXPECT_EQ(presenter.sounds, QStringList({"cancelOrder"}));
}
