// First-level validation, check by check in its order, and what a close lifts.
#include "OrdersTestSupport.h"

#include "support/LanguageIds.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// One check: a label, a setup applied to a market buy of 1, and the single notice the validation
// must post.
struct Case {
    const char *what;
    std::function<void(OrderDesk &, OrderInfo &)> setup;
    QString refusal; // null: passes
};

void run(const Case &c)
{
    OrderDesk desk;
    OrderInfo info = OrderDesk::market(0, "1");
    c.setup(desk, info);
    const bool passed = desk.manager->ValidationsBeforeOrderPlacing(info, desk.reply);
    if (c.refusal.isNull()) {
        EXPECT_TRUE(passed) << c.what << ": " << desk.lastNotice().toStdString();
        return;
    }
    EXPECT_FALSE(passed) << c.what;
    // A refusal must post exactly one notice, so a case that trips two checks fails here.
    ASSERT_EQ(desk.notices.size(), 1u) << c.what;
    EXPECT_EQ(desk.notices[0].text, c.refusal) << c.what;
}

// Files an open buy P1 with the given remaining quantity and turns the order into a close of it,
// by default 1 of 10.
void closeOf(OrderDesk &d, OrderInfo &i, const char *remaining = "10", const char *quantity = "1")
{
    i = OrderDesk::close(*d.addPosition("P1", 0, remaining), quantity);
}

} // namespace

TEST(Validation, ChecksInTheirOrder)
{
    // The cases follow the order of the checks: each sets just enough to trip one. Where several
    // could apply, the earlier check's notice is expected; for example, with no network, an
    // unknown item and no order type, only the network notice is posted.
    const Case cases[] = {
        {"no network beats everything else",
         [](OrderDesk &d, OrderInfo &i) {
             // Network availability is read from the session's connection before anything about
             // the order.
             d.session->connection()->isNetworkAvailable = false;
             i.itemCode = "NOPE";
             i.orderType = 0;
         },
         text(LanguageIds::k1007)},
        {"unknown item", [](OrderDesk &, OrderInfo &i) { i.itemCode = "NOPE"; }, text(LanguageIds::k20227)},
        {"no order type", [](OrderDesk &, OrderInfo &i) { i.orderType = 0; }, text(LanguageIds::k1080)},
        {"unknown account", [](OrderDesk &, OrderInfo &i) { i.accountNo = 4242; }, text(LanguageIds::k1081)},
        {"account without the order type's right",
         [](OrderDesk &d, OrderInfo &i) {
             // With account rights 0x01, a type 3 order is refused with the same notice as an
             // unknown account.
             d.account->availableOrderTypes = 0x01;
             i = OrderDesk::pendingOrder(3, 0, "1", "101.00");
         },
         text(LanguageIds::k1081)},
        {"account without the market right may place a limit order",
         [](OrderDesk &d, OrderInfo &i) {
             // 0x40 lacks the right a market order needs, yet a type 2 order at 99.00 passes.
             d.account->availableOrderTypes = 0x40;
             i = OrderDesk::pendingOrder(2, 0, "1", "99.00");
         },
         QString()},
        {"item without the order type's right", [](OrderDesk &d, OrderInfo &) { d.item->availableOrderTypes = 0x40; },
         text(LanguageIds::k1082)},
        {"view only", [](OrderDesk &d, OrderInfo &) { d.account->tradingStatus = 2; }, text(LanguageIds::k1068)},
        {"suspended", [](OrderDesk &d, OrderInfo &) { d.account->tradingStatus = 3; }, text(LanguageIds::k0334)},
        {"close only: new order", [](OrderDesk &d, OrderInfo &) { d.account->tradingStatus = 4; }, text(LanguageIds::k1068)},
        {"close only: close",
         [](OrderDesk &d, OrderInfo &i) {
             // Status 4 and access type 2 refuse new orders but let a close through. Status 6 and
             // access type 3 refuse the close as well, all with the same notice, and status 9 is
             // not recognised and passes.
             d.account->tradingStatus = 4;
             closeOf(d, i);
         },
         QString()},
        {"equity hit", [](OrderDesk &d, OrderInfo &) { d.account->tradingStatus = 5; }, text(LanguageIds::k0333)},
        {"closed, also for a close",
         [](OrderDesk &d, OrderInfo &i) {
             d.account->tradingStatus = 6;
             closeOf(d, i);
         },
         text(LanguageIds::k1068)},
        {"unknown status passes", [](OrderDesk &d, OrderInfo &) { d.account->tradingStatus = 9; }, QString()},
        {"access close-only: new order", [](OrderDesk &d, OrderInfo &) { d.account->accountaccessType = 2; },
         text(LanguageIds::k1068)},
        {"access close-only: close",
         [](OrderDesk &d, OrderInfo &i) {
             d.account->accountaccessType = 2;
             closeOf(d, i);
         },
         QString()},
        {"access view-trade: close",
         [](OrderDesk &d, OrderInfo &i) {
             d.account->accountaccessType = 3;
             closeOf(d, i);
         },
         text(LanguageIds::k1068)},
        {"instrument close-only: new order", [](OrderDesk &d, OrderInfo &) { d.item->instrumentTradingStatus = 2; },
         text(LanguageIds::k1068)},
        {"instrument close-only: close",
         [](OrderDesk &d, OrderInfo &i) {
             // The instrument's own close-only status 2 likewise lets a close pass. In the
             // quantity cases below, a close of 12 against 10.00 remaining prints the remaining as
             // 10, while exactly 10 passes.
             d.item->instrumentTradingStatus = 2;
             closeOf(d, i);
         },
         QString()},
        {"market order without a price yet",
         [](OrderDesk &d, OrderInfo &) { d.item->Ask = 0; }, text(LanguageIds::k1035) + " 0"},
        {"limit price 0", [](OrderDesk &, OrderInfo &i) { i = OrderDesk::pendingOrder(2, 0, "1", "0"); },
         text(LanguageIds::k1035) + " 0"},
        {"quantity 0", [](OrderDesk &, OrderInfo &i) { i.quantity = "0"; }, text(LanguageIds::k1003)},
        {"quantity -1", [](OrderDesk &, OrderInfo &i) { i.quantity = "-1"; }, text(LanguageIds::k1003)},
        {"quantity abc", [](OrderDesk &, OrderInfo &i) { i.quantity = "abc"; }, text(LanguageIds::k1003)},
        {"close above the remaining quantity",
         [](OrderDesk &d, OrderInfo &i) { closeOf(d, i, "10.00", "12"); }, text(LanguageIds::k1030) + " 10"},
        {"close of exactly the remaining quantity",
         [](OrderDesk &d, OrderInfo &i) { closeOf(d, i, "10.00", "10"); }, QString()},
        {"instrument not tradable", [](OrderDesk &d, OrderInfo &) { d.item->isAvailableForTrading = false; },
         text(LanguageIds::k1069)},
        {"short selling refused before the side right",
         [](OrderDesk &d, OrderInfo &i) {
             // The account holds nothing, so this sell is refused as short selling before the
             // group's buy-only rights can refuse it as a sell.
             d.settings->AllowShortSelling = false;
             d.settings->availableOrderSettings = 0x01;
             i.tradingMode = 1;
         },
         text(LanguageIds::k1196)},
        {"buy where the group may only sell",
         [](OrderDesk &d, OrderInfo &) { d.settings->availableOrderSettings = 0x02; }, text(LanguageIds::k1106)},
        {"sell where the group may only buy",
         [](OrderDesk &d, OrderInfo &i) {
             // With no group settings for the instrument, a buy gets the same notice as under a
             // group that may only sell.
             d.settings->availableOrderSettings = 0x01;
             i.tradingMode = 1;
         },
         text(LanguageIds::k1107)},
        {"no group settings for the instrument: buy",
         [](OrderDesk &d, OrderInfo &) { d.group->GroupInstrumentCollection.clear(); }, text(LanguageIds::k1106)},
    };
    for (const Case &c : cases)
        run(c);
}

TEST(Validation, AnOrderOfAnotherTypeIsNotVerified)
{
    // A type outside market, limit and stop has no right bit, so the rights refuse it first.
    OrderDesk desk;
    OrderInfo info = OrderDesk::market(0, "1");
    info.orderType = 4;
    EXPECT_FALSE(desk.manager->ValidationsBeforeOrderPlacing(info, desk.reply));
    // The notice is k1081, the same one an unknown account or a missing account right posts.
    EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k1081));
}
