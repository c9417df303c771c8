// The offset of hedged positions (1052) and the close-all request (82).
#include "OrdersTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "NotificationRecorder.h"
#include "session/AppDelegate.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// "id 0x05 total 0x06 0x07", then "id 0x05 quantity 0x06" per row, then 0x07.
QString offsetList(const QString &head, const QString &total, const QList<std::pair<QString, QString>> &rows)
{
    // The head section is head, 0x05, total, 0x06, 0x07. Each row then adds id, 0x05, quantity,
    // 0x06. With no rows the string ends in two 0x07 in a row, which is what the "no rows" case
    // sends.
    QString list = head + u'\x05' + total + u'\x06' + u'\x07';
    for (const auto &[id, quantity] : rows)
        list += id + u'\x05' + quantity + u'\x06';
    return list + u'\x07';
}

// A bought position 5001 of 3 lots against two sold ones of 2 each.
struct Hedged : OrderDesk {
    // Store order is 5001, 5007, 5009. The cases below take row 0 (the chosen position), the last
    // row (5009) or row 1 (5007) by that order.
    Hedged()
    {
        addPosition("5001", 0, "3");
        addPosition("5007", 1, "2");
        addPosition("5009", 1, "2");
    }
};

} // namespace

// Each case changes one thing on a fresh desk. validateOffsetPosition returns true exactly when no
// refusal is expected. Because no reply is given here, a refusal goes out as the
// PlaceOrderNotification object with empty userInfo.
TEST(Offset, RulesOfAccountGroupAndSession)
{
    struct Case {
        const char *what;
        std::function<void(OrderDesk &)> setup;
        QString refusal;
    };
    // Only "session 0", "access view market" and "access none" pass. The session cases change
    // settingsID on the stored object, which stays filed under key "1", so the item still finds it
    // and only the id inside differs.
    const Case cases[] = {
        {"no session settings", [](OrderDesk &d) { d.item->CurrentTradeSessionSettingId = 9; }, text(LanguageIds::k1049)},
        {"session 2", [](OrderDesk &d) { d.trading->settingsID = 2; }, text(LanguageIds::k1071)},
        {"session 0", [](OrderDesk &d) { d.trading->settingsID = 0; }, QString()},
        {"view only", [](OrderDesk &d) { d.account->tradingStatus = 2; }, text(LanguageIds::k1072)},
        {"suspended", [](OrderDesk &d) { d.account->tradingStatus = 3; }, text(LanguageIds::k0334)},
        {"close position only", [](OrderDesk &d) { d.account->tradingStatus = 4; }, text(LanguageIds::k1072)},
        {"equity hit", [](OrderDesk &d) { d.account->tradingStatus = 5; }, text(LanguageIds::k0333)},
        {"closed", [](OrderDesk &d) { d.account->tradingStatus = 6; }, text(LanguageIds::k1072)},
        {"access close only", [](OrderDesk &d) { d.account->accountaccessType = 2; }, text(LanguageIds::k1072)},
        {"access view trade", [](OrderDesk &d) { d.account->accountaccessType = 3; }, text(LanguageIds::k1072)},
        {"access view market", [](OrderDesk &d) { d.account->accountaccessType = 4; }, QString()},
        {"access none", [](OrderDesk &d) { d.account->accountaccessType = 10; }, QString()},
        {"group trading off", [](OrderDesk &d) { d.group->TradingEnabled = false; }, text(LanguageIds::k1072)},
        {"no group settings", [](OrderDesk &d) { d.group->GroupInstrumentCollection.clear(); },
         text(LanguageIds::k1075)},
        {"unknown account", [](OrderDesk &d) { tt::test::inside(*d.session).accountStore().clear(); }, text(LanguageIds::k1072)},
    };
    // A new desk per case keeps one case's change from leaking into the next. The recorder starts
    // after setup, so it only catches what the validation posts.
    for (const Case &c : cases) {
        OrderDesk desk;
        c.setup(desk);
        NotificationRecorder recorder({QString::fromLatin1(NotificationNames::PlaceOrderNotification)});
        EXPECT_EQ(desk.manager->validateOffsetPosition("GOLD", "1001"), c.refusal.isNull()) << c.what;
        // Accepted cases skip the notification checks. Whether anything was posted for them is not
        // asserted here.
        if (c.refusal.isNull())
            continue;
        ASSERT_EQ(recorder.posted.size(), 1u) << c.what;
        EXPECT_EQ(recorder.posted[0].objectAs<QString>(), c.refusal) << c.what;
        EXPECT_TRUE(recorder.posted[0].userInfo.isEmpty()) << c.what;
    }
}

// The rows come in the order 5009, 5007 with quantities 2 + 1 = 3. That matches the total 3, and
// each row is at most 2, its remaining quantity. The whole list must come back as the value of tag
// 583, byte for byte.
TEST(Offset, FrameCarriesTheListUnchanged)
{
    Hedged desk;
    // Rows checked in the order 5009, 5007.
    const QString list = offsetList("5001", "3", {{"5009", "2"}, {"5007", "1"}});
    desk.manager->PlaceOffsetOrder(list, "GOLD", "1001", desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    // Tag 10 carries the offset request code 1052, 34 the account, and 12 the instrument. The last
    // three values are the user name, reference id and server time the desk received in its
    // constructor.
    EXPECT_EQ(r.tags, QList<int64_t>({10, 34, 12, 583, 23, 19, 21}));
    EXPECT_EQ(r.values, QStringList({"1052", "1001", "GOLD", list, "trader01", "7301", "20240305140709"}));
    EXPECT_TRUE(desk.notices.empty());
}

TEST(Offset, EveryPositionIsCheckedAgainWhenSent)
{
    struct Case {
        const char *what;
        std::function<void(Hedged &)> change;
        QString list;
        QString refusal;
    };
    // The fractional case is accepted although 0.1 + 0.2 is not exactly 0.3 as doubles, so the
    // total check copes with that. In "partly closed", row 1 is 5007, cut to 1 while the list
    // still asks for 2. That gives k20243, unlike k20242 for a total beyond the chosen position.
    const Case cases[] = {
        {"fractional quantities", [](Hedged &) {}, offsetList("5001", "0.3", {{"5007", "0.1"}, {"5009", "0.2"}}),
         QString()},
        {"chosen position closed meanwhile", [](Hedged &d) { tt::test::inside(*d.session).openPositionStore().takeAt(0); },
         offsetList("5001", "2", {{"5007", "2"}}), text(LanguageIds::k30101)},
        {"opposite position closed meanwhile", [](Hedged &d) { tt::test::inside(*d.session).openPositionStore().takeAt(d.session->openPositionStore().size() - 1); },
         offsetList("5001", "2", {{"5009", "2"}}), text(LanguageIds::k30101)},
        {"a row of the same side", [](Hedged &d) { d.addPosition("5011", 0, "1"); },
         offsetList("5001", "1", {{"5011", "1"}}), text(LanguageIds::k30101)},
        {"a row of another account",
         [](Hedged &d) {
             // The second account copies 1001, so the group and statuses match. Only the account
             // of the row differs.
             d.addAccount(1002);
             d.addPosition("5011", 1, "1", "1002");
         },
         offsetList("5001", "1", {{"5011", "1"}}), text(LanguageIds::k30101)},
        {"a row of another instrument", [](Hedged &d) { d.addPosition("5011", 1, "1", "1001", 1, "SILVER"); },
         offsetList("5001", "1", {{"5011", "1"}}), text(LanguageIds::k30101)},
        {"a row partly closed meanwhile", [](Hedged &d) { d.session->openPositionStore().rows()[1]->RemainingQty = "1"; },
         offsetList("5001", "2", {{"5007", "2"}}), text(LanguageIds::k20243)},
        {"a row of 0", [](Hedged &) {}, offsetList("5001", "1", {{"5007", "0"}, {"5009", "1"}}),
         text(LanguageIds::k20241)},
        {"more than the chosen position holds", [](Hedged &) {},
         offsetList("5001", "4", {{"5007", "2"}, {"5009", "2"}}), text(LanguageIds::k20242)},
        {"a total that is not the rows' total", [](Hedged &) {}, offsetList("5001", "3", {{"5007", "2"}}),
         text(LanguageIds::k30104)},
        {"a row named twice", [](Hedged &) {}, offsetList("5001", "2", {{"5007", "1"}, {"5007", "1"}}),
         text(LanguageIds::k30104)},
        {"a quantity that is no number", [](Hedged &) {}, offsetList("5001", "1", {{"5007", "1e0"}}),
         text(LanguageIds::k30104)},
        {"no rows", [](Hedged &) {}, offsetList("5001", "0", {}), text(LanguageIds::k30104)},
        {"not a list", [](Hedged &) {}, QStringLiteral("5001"), text(LanguageIds::k30104)},
    };
    // A fresh Hedged per case restores the positions that an earlier case removed or cut.
    for (const Case &c : cases) {
        Hedged desk;
        c.change(desk);
        desk.manager->PlaceOffsetOrder(c.list, "GOLD", "1001", desk.reply);
        // A refused case sends nothing. A duplicate row, the exponent form "1e0", an empty row
        // list and a bare id all give k30104, the same text as a total that differs from the rows'
        // sum.
        EXPECT_EQ(desk.sent.size(), c.refusal.isNull() ? 1u : 0u) << c.what;
        EXPECT_EQ(desk.lastNotice(), c.refusal) << c.what;
    }
}

// Split at 0x07, the expected payload reads: accounts "1001", close type 3, "2", instrument id 5,
// position 77 of 2 lots in 1001, and one price record. Four "0" sections and an empty one follow.
// In the price record, bid and ask are printed with six decimals, and the month/day/year time
// becomes a year-first digit run.
TEST(CloseAll, PayloadOfTheExample)
{
    OrderDesk desk;
    desk.item->InstrumentId = 5;
    desk.item->Bid = 10.5;
    desk.item->Ask = 10.75;
    desk.item->UpdateTime = "03/01/2024 10:15:00";
    const OrderPtr p = desk.addPosition("77", 0, "2");
    const QString expected = QStringLiteral("1001\x06\x07" "3\x07" "2\x07" "5\x06\x07"
                                            "77\x05\x05" "2\x05" "1001\x06\x07"
                                            "5\x05" "10.500000\x05" "10.750000\x05" "20240301101500\x06\x07"
                                            "0\x07" "0\x07" "0\x07" "0\x07" "\x07");
    // closeAllPayload builds the same string that createBulkClosePositionInfo sends under tag 583,
    // so the payload can be checked without sending.
    EXPECT_EQ(desk.manager->closeAllPayload({p}, 3), expected);

    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::BulkCloseNotification)});
    desk.manager->createBulkClosePositionInfo({p}, 3, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    // Tag 20 carries 42, one past the request id 41 the desk received.
    EXPECT_EQ(r.tags, QList<int64_t>({10, 583, 20, 23, 19, 21}));
    EXPECT_EQ(r.values, QStringList({"82", expected, "42", "trader01", "7301", "20240305140709"}));
    ASSERT_EQ(recorder.posted.size(), 1u);
    // The bulk-close notification has no object. Its userInfo maps "73" to the close-all code
    // "82".
    EXPECT_FALSE(recorder.posted[0].object.has_value());
    EXPECT_EQ(recorder.posted[0].userInfo, QVariantMap({{"73", "82"}}));
}

TEST(CloseAll, SectionsOfSeveralPositions)
{
    OrderDesk desk;
    // Silver is a copy of gold, so its Ask stays 100.5 and appears in its price record. Its
    // cleared UpdateTime leaves the time field empty.
    auto silver = std::make_shared<ItemDetails>(*desk.item);
    silver->Code = "SILVER";
    silver->InstrumentId = 8;
    silver->Bid = 1234.5;
    silver->UpdateTime.clear();
    tt::test::inside(*desk.session).instrumentStore().insert("SILVER", silver);
    desk.addAccount(1002);
    const OrderPtr a = desk.addPosition("1", 0, "2.50");
    const OrderPtr b = desk.addPosition("2", 1, "1", "1002");
    const OrderPtr c = desk.addPosition("3", 0, "1", "1001", 1, "SILVER");
    // The copy of a is renamed to a code absent from the instrument store. It is still listed,
    // with id 0 and zero prices.
    const OrderPtr unknown = std::make_shared<Order>(*a);
    unknown->ItemCode = "NOPE";

    const QStringList listed = desk.manager->closeAllPayload({a, b, c, unknown}, 3).split(u'\x07');
    // Twelve pieces: eleven sections plus the empty piece after the final 0x07.
    ASSERT_EQ(listed.size(), 12);
    // Accounts are listed once each in first-seen order: a, c and the unknown copy are all 1001,
    // and only b adds 1002.
    EXPECT_EQ(listed[0], "1001\x06" "1002\x06");
    EXPECT_EQ(listed[3], "7\x06" "7\x06" "8\x06" "0\x06") << "ids in list order, with repetitions";
    // Quantities keep their text as given ("2.50" stays "2.50"), and the unknown copy is listed
    // under a's position id 1.
    EXPECT_EQ(listed[4], "1\x05\x05" "2.50\x05" "1001\x06" "2\x05\x05" "1\x05" "1002\x06"
                         "3\x05\x05" "1\x05" "1001\x06" "1\x05\x05" "2.50\x05" "1001\x06");
    EXPECT_EQ(listed[5], "7\x05" "100.000000\x05" "100.500000\x05" "20240305140700\x06"
                         "8\x05" "1234.500000\x05" "100.500000\x05\x06"
                         "0\x05" "0.000000\x05" "0.000000\x05\x06")
        << "one price record per instrument";

    // With close type 1 the same accounts are still listed, but the position section stays empty.
    const QStringList all = desk.manager->closeAllPayload({a, b}, 1).split(u'\x07');
    EXPECT_EQ(all[0], "1001\x06" "1002\x06");
    EXPECT_EQ(all[1], "1");
    EXPECT_EQ(all[4], "") << "closing all lists no positions";
}

// An InstrumentId of -5 comes out as 2^64 - 5 = 18446744073709551611 in both the id section and
// the price record, so the two sections agree.
TEST(CloseAll, NegativeInstrumentIdIsPrintedAlikeInBothSections)
{
    OrderDesk desk;
    desk.item->InstrumentId = -5;
    const OrderPtr p = desk.addPosition("77", 0, "2");
    const QStringList sections = desk.manager->closeAllPayload({p}, 3).split(u'\x07');
    ASSERT_EQ(sections.size(), 12);
    // Widened to 64 bits as the session's instrument look-up gives it: 2^64 - 5.
    EXPECT_EQ(desk.session->getItemIdForItemCode("GOLD"), 18446744073709551611u);
    EXPECT_EQ(sections[3], "18446744073709551611\x06");
    EXPECT_EQ(sections[5].section(u'\x05', 0, 0), "18446744073709551611");
}

// Even with no positions a request goes out and the notification is posted. The payload is empty
// sections around "1", "2" and the four "0" sections.
TEST(CloseAll, EmptyListIsSentToo)
{
    OrderDesk desk;
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::BulkCloseNotification)});
    desk.manager->createBulkClosePositionInfo({}, 1, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u);
    EXPECT_EQ(desk.lastRequest().value(583), "\x07" "1\x07" "2\x07\x07\x07\x07" "0\x07" "0\x07" "0\x07" "0\x07\x07");
    ASSERT_EQ(recorder.posted.size(), 1u);
    EXPECT_EQ(recorder.posted[0].userInfo, QVariantMap({{"73", "82"}}));
}

// A default-made manager uses the application's session, which is absent here. The refusal k30102
// reaches the reply, and closeAllPayload returns a null QString.
TEST(CloseAll, WithoutASessionIsRefusedNotSent)
{
    ASSERT_FALSE(AppDelegate::shared().businessbase());
    OrderMananger manager; // on the application's session, and there is none
    std::vector<Notice> notices;
    const auto position = std::make_shared<Order>();
    position->OpenPositionId = QStringLiteral("1");
    manager.createBulkClosePositionInfo({position}, 3,
                                        [&](const QString &m, const OrderPtr &o) { notices.push_back({m, o}); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, text(LanguageIds::k30102));
    EXPECT_TRUE(manager.closeAllPayload({position}, 3).isNull());
}

TEST(CloseAll, GonePositionsAreDroppedAndReported)
{
    OrderDesk desk;
    const OrderPtr a = desk.addPosition("1", 0, "2");
    const OrderPtr b = desk.addPosition("2", 0, "3");
    // Position a is removed from the store but is still in the list handed to the manager below.
    tt::test::inside(*desk.session).openPositionStore().takeAt(0); // closed while the sheet was shown
    desk.manager->createBulkClosePositionInfo({a, b}, 3, desk.reply);
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(desk.notices[0].text, text(LanguageIds::k30101));
    // The notice for the gone position carries an order whose LiqudateOrderNumber is that
    // position's id, "1".
    EXPECT_EQ(desk.notices[0].order->LiqudateOrderNumber, "1");
    ASSERT_EQ(desk.sent.size(), 1u);
    // Only b's record remains in the position section of the request that was still sent.
    EXPECT_EQ(desk.lastRequest().value(583).split(u'\x07')[4], "2\x05\x05" "3\x05" "1001\x06");

    // With the store empty, both listed positions are gone, so no second request is sent. The
    // count stays at 1.
    tt::test::inside(*desk.session).openPositionStore().clear();
    desk.manager->createBulkClosePositionInfo({a, b}, 3, desk.reply);
    EXPECT_EQ(desk.sent.size(), 1u) << "nothing left to close: nothing sent";
}

TEST(CloseAll, DryRunReportsRefusalsAndSendsNothing)
{
    OrderDesk desk;
    const OrderPtr ok = desk.addPosition("1", 0, "2");
    const OrderPtr tooSmall = desk.addPosition("2", 0, "0.5");
    desk.settings->OrderQtyStep = 1; // 0.5 is off the step, but a whole close is exempt
    desk.item->isAvailableForTrading = false;
    // Each close is checked on its own with the instrument closed to trading. Both give a notice
    // and nothing is sent. Only the second is checked: k1069 for position 2.
    for (const OrderPtr &p : {ok, tooSmall})
        desk.manager->validateBeforeCloseAllPositions(OrderDesk::close(*p, p->RemainingQty), desk.reply);
    EXPECT_TRUE(desk.sent.empty());
    ASSERT_EQ(desk.notices.size(), 2u);
    EXPECT_EQ(desk.notices[1].text, text(LanguageIds::k1069));
    EXPECT_EQ(desk.notices[1].order->LiqudateOrderNumber, "2");

    desk.item->isAvailableForTrading = true;
    desk.notices.clear();
    // Once the instrument trades again, closing the whole 2 lots of position 1 raises nothing.
    desk.manager->validateBeforeCloseAllPositions(OrderDesk::close(*ok, "2"), desk.reply);
    EXPECT_TRUE(desk.notices.empty());
}
