// The close of a position (60/1), the bracket edit (72/0) and the modification and cancel of a
// pending order (72/2, 72/1): their frames, their checks, and their binding to the record's id.
#include "OrdersTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "../support/RecordingPresenter.h"
#include "TestWait.h"
#include "support/LanguageIds.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// The tag order of a close frame; the whole list is compared, so adding, dropping or reordering a
// tag in the frame breaks this.
const QList<int64_t> kCloseTags{10, 34, 125, 23, 33, 19, 12, 32, 117, 37, 38, 90, 36, 77, 24, 43, 56, 54, 61, 60,
                                62, 67, 78};
// The tag order shared by the bracket-edit and working-edit frames; the cancel test swaps the
// fifth tag for 79, under which a pending order's id travels.
const QList<int64_t> kEditTags{10, 1035, 34, 23, 573, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 24, 43, 56, 54,
                               61, 60, 62, 67, 78};

// Turns a close request into a bracket edit: it is not a new close, it is flagged EBO and priced
// at the position's open price, and the take-profit and stop-loss switches carry their prices in
// limitPrice and stopPrice.
OrderInfo bracketEdit(const Order &position, bool tp, const char *tpPrice, bool sl, const char *slPrice)
{
    OrderInfo info = OrderDesk::close(position, position.RemainingQty);
    info.isCloseNew = false;
    info.isEBO = true;
    info.price = position.OrderPrice;
    info.TakeProfitEnabled = tp;
    info.limitPrice = tpPrice;
    info.StopLossEnabled = sl;
    info.stopPrice = slPrice;
    return info;
}

// A cancel is built as a market request for the remaining quantity, with zeroed limit and stop
// prices, edit request type 1, and both the working-edit and cancel flags set.
OrderInfo cancelOf(const Order &pending)
{
    OrderInfo info = OrderDesk::market(pending.tradingMode, pending.RemainingQty);
    info.price = pending.OrderPrice;
    info.limitPrice = info.stopPrice = "0";
    info.orderNo = pending.PendingOrderId;
    info.editorderReqType = 1;
    info.isEWO = info.isCancelOrder = true;
    return info;
}

// A modify is built as a pending order of the same type and side, with the typed quantity and
// price and edit request type 2.
OrderInfo modifyOf(const Order &pending, const char *quantity, const char *price)
{
    OrderInfo info = OrderDesk::pendingOrder(pending.orderType, pending.tradingMode, quantity, price);
    info.orderNo = pending.PendingOrderId;
    info.editorderReqType = 2;
    info.isEWO = true;
    return info;
}

} // namespace

TEST(Close, FrameOfTheCloseOfABoughtPosition)
{
    OrderDesk desk;
    const OrderPtr position = desk.addPosition("P1", 0, "2");
    OrderInfo info = OrderDesk::close(*position, "2");
    // Deviation 4 is expected in the frame under tag 77.
    info.deviation = 4;
    desk.manager->PlacePartialOrder(info, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    EXPECT_EQ(r.tags, kCloseTags);
    // A bought position is closed with wire side 46, which is the encoding of side 1, and the
    // position id P1 is taken from the record.
    EXPECT_EQ(r.values, QStringList({"60", "1001", "P1", "trader01", "42", "7301", "GOLD", "29", "51", "2", "100.00",
                                     "0", "46", "4", "0", "", "100.00", "100.50", "100.25", "101.00", "99.00",
                                     "20240305140700", "20240305140709"}));
    // A successful close leaves exactly one AbortModal notice and adds nothing to the journal or
    // to the pending-order store.
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(desk.notices[0].text, "AbortModal");
    EXPECT_TRUE(desk.session->journalStore().rows().isEmpty());
    EXPECT_TRUE(desk.session->pendingOrderStore().isEmpty());
}

TEST(Close, ASoldPositionIsBoughtBackAtTheAsk)
{
    OrderDesk desk;
    desk.manager->PlacePartialOrder(OrderDesk::close(*desk.addPosition("P1", 1, "2"), "1"), desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u);
    // Side 1 closes with wire 45, the encoding of side 0, and is priced at 100.50, where the
    // bought close above went at 100.00.
    EXPECT_EQ(desk.lastRequest().value(36), "45");
    EXPECT_EQ(desk.lastRequest().value(38), "100.50");
}

TEST(Close, QuantityChecksComeBeforeTheRecord)
{
    struct Case {
        const char *quantity;
        QString refusal;
    };
    // Too large a quantity gives k1030 followed by the open quantity as a number, so "2.50" shows
    // as 2.5; zero, negative and non-numeric quantities give k1003.
    const Case cases[] = {
        {"3", text(LanguageIds::k1030) + " 2.5"},
        {"0", text(LanguageIds::k1003)},
        {"-1", text(LanguageIds::k1003)},
        {"abc", text(LanguageIds::k1003)},
    };
    for (const Case &c : cases) {
        OrderDesk desk;
        desk.manager->PlacePartialOrder(OrderDesk::close(*desk.addPosition("P1", 0, "2.50"), c.quantity), desk.reply);
        EXPECT_TRUE(desk.sent.empty()) << c.quantity;
        ASSERT_EQ(desk.notices.size(), 1u);
        EXPECT_EQ(desk.notices[0].text, c.refusal) << c.quantity;
        EXPECT_FALSE(desk.notices[0].order) << "quantity refusals carry no order";
    }
}

TEST(Close, BoundToThePositionIdNotItsRow)
{
    OrderDesk desk;
    desk.addPosition("P0", 0, "5");
    const OrderPtr chosen = desk.addPosition("P1", 0, "10");
    const OrderInfo info = OrderDesk::close(*chosen, "6");
    // The table re-sorts and the position is partly closed elsewhere before the user confirms.
    QList<OrderPtr> rows = desk.session->openPositionStore().rows();
    std::reverse(rows.begin(), rows.end());
    // The store is reset in reverse order through the test accessor, so a lookup by row would now
    // land on P0.
    tt::test::inside(*desk.session).openPositionStore().reset(rows);
    // The open quantity is shrunk after the request was built, which shows that the check reads
    // the live record found by its id.
    chosen->RemainingQty = "4";
    desk.manager->PlacePartialOrder(info, desk.reply);
    EXPECT_TRUE(desk.sent.empty());
    EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k1030) + " 4") << "the quantity open now counts";

    // A fresh request within the new quantity is sent and still carries P1 under tag 125.
    desk.manager->PlacePartialOrder(OrderDesk::close(*chosen, "4"), desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u);
    EXPECT_EQ(desk.lastRequest().value(125), "P1");
}

TEST(Close, AGoneOrForeignRecordRefusesTheRequest)
{
    OrderDesk desk;
    const OrderPtr position = desk.addPosition("P1", 0, "2");
    OrderInfo gone = OrderDesk::close(*position, "1");
    // Three ways a request can fail to match a record: an id not in the store, a different item
    // code, and an empty id.
    gone.orderNo = "P9";
    OrderInfo foreign = OrderDesk::close(*position, "1");
    foreign.itemCode = "SILVER";
    OrderInfo noId = OrderDesk::close(*position, "1");
    noId.orderNo = "";
    for (const OrderInfo &info : {gone, foreign, noId}) {
        desk.notices.clear();
        desk.manager->PlacePartialOrder(info, desk.reply);
        ASSERT_EQ(desk.notices.size(), 1u);
        EXPECT_EQ(desk.notices[0].text, text(LanguageIds::k30101));
        ASSERT_TRUE(desk.notices[0].order);
        // Each refusal carries an order whose liquidation number echoes the request's id, even
        // when that id is empty.
        EXPECT_EQ(desk.notices[0].order->LiqudateOrderNumber, info.orderNo);
    }
    EXPECT_TRUE(desk.sent.empty());
}

TEST(Close, NoServerTimeYetIsRefused)
{
    // Passing false builds the desk without server time.
    OrderDesk desk{false};
    desk.manager->PlacePartialOrder(OrderDesk::close(*desk.addPosition("P1", 0, "2"), "1"), desk.reply);
    EXPECT_TRUE(desk.sent.empty());
    EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k30102));
}

TEST(BracketEdit, FrameOfABoughtPosition)
{
    RecordingPresenter presenter;
    OrderDesk desk;
    const OrderPtr position = desk.addPosition("P1", 0, "2");
    position->OrderPrice = "99.00";
    desk.manager->PlaceEditBracketOrder(bracketEdit(*position, false, "", true, "99.50"), desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    EXPECT_EQ(r.tags, kEditTags);
    // With take-profit off its price goes as 0, while the enabled stop-loss sends 99.50.
    EXPECT_EQ(r.values, QStringList({"72", "EBO", "1001", "trader01", "P1", "42", "7301", "GOLD", "29", "51", "2",
                                     "99.00", "0", "99.50", "0", "46", "0", "", "100.00", "100.50", "100.25",
                                     "101.00", "99.00", "20240305140700", "20240305140709"}));
    EXPECT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(desk.lastNotice(), "AbortModal");
    // The event loop runs briefly so the test can show that a bracket edit plays no sound, unlike
    // the cancel below.
    spinFor(20);
    EXPECT_TRUE(presenter.sounds.isEmpty());
}

TEST(BracketEdit, SwitchedOnWithoutAPriceIsRefused)
{
    OrderDesk desk;
    const OrderPtr position = desk.addPosition("P1", 0, "2");
    // Take-profit switched on with an empty price is refused with k30103, and nothing is sent.
    desk.manager->PlaceEditBracketOrder(bracketEdit(*position, true, "", false, ""), desk.reply);
    EXPECT_TRUE(desk.sent.empty());
    EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k30103));
}

TEST(WorkingEdit, CancelOfAPendingLimitOrder)
{
    RecordingPresenter presenter;
    OrderDesk desk;
    const OrderPtr pending = desk.addPending("W1", 0, "3");
    pending->timeinForce = 5;
    const OrderInfo request = cancelOf(*pending);
    pending->OrderPrice = "98.50"; // modified after the sheet opened
    desk.manager->PlaceEditWorkingOrder(request, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    QList<int64_t> tags = kEditTags;
    // The cancel frame swaps the fifth tag for 79, which carries the pending order id W1.
    tags[4] = 79;
    EXPECT_EQ(r.tags, tags);
    EXPECT_EQ(r.value(1035), "EWO");
    EXPECT_EQ(r.value(79), "W1");
    EXPECT_EQ(r.value(32), "29");
    EXPECT_EQ(r.value(37), "0");
    EXPECT_EQ(r.value(38), "98.50") << "the order as it stands when the cancel is sent";
    EXPECT_EQ(r.value(39), "0");
    EXPECT_EQ(r.value(40), "0");
    // Time in force 5 encodes as 54.
    EXPECT_EQ(r.value(43), "54");
    // Unlike the close frame, the cancel frame carries no tag 77.
    EXPECT_FALSE(r.has(77));
    EXPECT_EQ(desk.lastNotice(), "AbortModal");
    // The sound comes after PlaceEditWorkingOrder returns, so the test waits for it instead of
    // checking at once.
    waitUntil([&] { return !presenter.sounds.isEmpty(); }, 2000);
    EXPECT_EQ(presenter.sounds, QStringList({"cancelOrder"}));
}

TEST(WorkingEdit, ModifySendsTheTypedQuantityAndPrice)
{
    OrderDesk desk;
    const OrderPtr pending = desk.addPending("W1", 0, "3");
    OrderInfo info = modifyOf(*pending, "4.5", "98.50");
    info.TakeProfitEnabled = true;
    info.limitPrice = "99.50";
    desk.manager->PlaceEditWorkingOrder(info, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    EXPECT_EQ(r.value(37), "4.5");
    EXPECT_EQ(r.value(38), "98.50");
    // Tag 32 carries 30, the encoding of order type 2, taken from the pending record rather than
    // from the typed fields.
    EXPECT_EQ(r.value(32), "30");
    EXPECT_EQ(r.value(39), "99.50");
    // Stop-loss was left off, so its price goes as 0 beside the take-profit's 99.50.
    EXPECT_EQ(r.value(40), "0");
    EXPECT_EQ(desk.lastNotice(), "AbortModal");
}

TEST(WorkingEdit, RefusalsBeforeTheRecord)
{
    struct Case {
        const char *what;
        std::function<OrderInfo(OrderDesk &)> request;
        QString refusal;
    };
    const Case cases[] = {
        {"cancel of an order with nothing remaining", [](OrderDesk &d) { return cancelOf(*d.addPending("W1", 0, "0")); },
         text(LanguageIds::k1003)},
        {"modify to 0", [](OrderDesk &d) { return modifyOf(*d.addPending("W1", 0, "3"), "0", "99.00"); },
         text(LanguageIds::k1003)},
        {"pending order gone",
         [](OrderDesk &d) {
             const OrderInfo info = cancelOf(*d.addPending("W1", 0, "3"));
             // Clearing the store after the request is built means the record is gone by the time
             // the request is sent.
             tt::test::inside(*d.session).pendingOrderStore().clear();
             return info;
         },
         text(LanguageIds::k30101)},
        {"stop loss on without a price",
         [](OrderDesk &d) {
             OrderInfo info = modifyOf(*d.addPending("W1", 0, "3"), "3", "99.00");
             info.StopLossEnabled = true;
             return info;
         },
         text(LanguageIds::k30103)},
        {"an unknown kind of edit sends nothing and says nothing",
         [](OrderDesk &d) {
             OrderInfo info = modifyOf(*d.addPending("W1", 0, "3"), "3", "99.00");
             // Request type 0 is neither cancel (1) nor modify (2); the notice expected for it is
             // empty.
             info.editorderReqType = 0;
             return info;
         },
         QString()},
    };
    // Each case gets a fresh desk so that no notice or sent frame carries over from the one
    // before.
    for (const Case &c : cases) {
        OrderDesk desk;
        desk.manager->PlaceEditWorkingOrder(c.request(desk), desk.reply);
        EXPECT_TRUE(desk.sent.empty()) << c.what;
        EXPECT_EQ(desk.lastNotice(), c.refusal) << c.what;
    }
}
