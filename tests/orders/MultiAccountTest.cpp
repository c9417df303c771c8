// The multi-account order (77): its frame and per-account list, and the validation of every
// account's order again when it is sent.
#include "OrdersTestSupport.h"

#include "NotificationRecorder.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Formats one account's entry as account, quantity with six decimals and request id, separated by
// 0x05 and ended by 0x06.
QString record(int account, double quantity, int requestId)
{
    return QString::asprintf("%d%c%f%c%d%c", account, 0x05, quantity, 0x05, requestId, 0x06);
}

OrderInfo bulk(int32_t type, int32_t side, const QString &details)
{
    // The ticket's own account is 0; the accounts and quantities come only in orderDetails.
    OrderInfo info = OrderDesk::pendingOrder(type, side, "", "");
    info.accountNo = 0;
    info.orderDetails = details;
    return info;
}

struct TwoAccounts : OrderDesk {
    explicit TwoAccounts(bool serverTime = true) : OrderDesk(serverTime)
    {
        // A minimum of 0.5 keeps the second account's 0.5-lot entry from falling below it.
        settings->MinOrderQty = 0.5;
        second = addAccount(1002);
    }
    std::shared_ptr<AccountDetails> second;
};

} // namespace

TEST(MultiAccount, FrameCarriesEveryAccountInTag91)
{
    TwoAccounts desk;
    // Quantities 2 and 0.5 format as 2.000000 and 0.500000.
    const QString details = record(1001, 2, 42) + record(1002, 0.5, 42);
    ASSERT_EQ(details, QString("1001\x05" "2.000000\x05" "42\x06" "1002\x05" "0.500000\x05" "42\x06"));
    OrderInfo info = bulk(1, 1, details);
    info.limitPrice = "0";
    desk.manager->CreateNewBulkOrderMessage(info, desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    const SentRequest r = desk.lastRequest();
    // The list travels whole and last, under tag 91, and tags 34, 125 and 37 of the single-order
    // frames are absent.
    EXPECT_EQ(r.tags, QList<int64_t>({10, 23, 19, 12, 32, 117, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54, 61, 60, 62, 67,
                                      78, 91}));
    EXPECT_EQ(r.values, QStringList({"77", "trader01", "7301", "GOLD", "29", "51", "100.00", "", "", "0", "46", "-1",
                                     "0", "54", "100.00", "100.50", "100.25", "101.00", "99.00", "20240305140700",
                                     "20240305140709", details}));
    EXPECT_TRUE(desk.notices.empty()) << "no AbortModal after a multi-account order";
    EXPECT_TRUE(desk.session->pendingOrderStore().isEmpty());
    ASSERT_EQ(desk.session->journalStore().rows().size(), 1);
    // The journal line ends with the request id 42 taken from the list.
    EXPECT_TRUE(desk.session->journalStore().rows()[0].endsWith(" : 42"));
}

TEST(MultiAccount, LimitOrderWithoutPriceGoesAtTheMarketAndAwaitsItsAcceptance)
{
    TwoAccounts desk;
    // With orderSettings2 at 1, a limit order without a price is sent at 100.50 as type 30, and
    // the manager then waits for its acceptance.
    desk.item->orderSettings2 = 1;
    desk.manager->CreateNewBulkOrderMessage(bulk(2, 0, record(1001, 1, 42)), desk.reply);
    ASSERT_EQ(desk.sent.size(), 1u) << desk.lastNotice().toStdString();
    EXPECT_EQ(desk.lastRequest().value(38), "100.50");
    EXPECT_EQ(desk.lastRequest().value(32), "30");
    EXPECT_TRUE(desk.manager->isAwaitingConfirmation());
}

TEST(MultiAccount, EveryAccountIsValidatedAgainWhenSent)
{
    struct Case {
        const char *what;
        std::function<void(TwoAccounts &)> change;
        QString refusal;
        bool serverTime = true;
    };
    const Case cases[] = {
        {"second account suspended since the ticket checked it",
         [](TwoAccounts &d) { d.second->tradingStatus = 3; }, text(LanguageIds::k0334)},
        {"connection dropped", [](TwoAccounts &d) { d.session->connection()->isNetworkAvailable = false; },
         text(LanguageIds::k1007)},
        {"no server time yet", [](TwoAccounts &) {}, text(LanguageIds::k30102), false},
    };
    for (const Case &c : cases) {
        TwoAccounts desk{c.serverTime};
        // Each change is applied after the desk is built, standing for a state that moved between
        // the ticket's check and the send.
        c.change(desk);
        desk.manager->CreateNewBulkOrderMessage(bulk(1, 0, record(1001, 1, 42) + record(1002, 1, 42)), desk.reply);
        EXPECT_TRUE(desk.sent.empty()) << c.what;
        ASSERT_EQ(desk.notices.size(), 1u) << c.what;
        EXPECT_EQ(desk.notices[0].text, c.refusal) << c.what;
        // A refused multi-account order writes nothing to the journal.
        EXPECT_TRUE(desk.session->journalStore().rows().isEmpty()) << c.what;
    }
}

TEST(MultiAccount, AMalformedListIsRefused)
{
    // An empty list, a missing 0x06 terminator, a short record, and a non-numeric account or
    // quantity must each give k30104 and send nothing.
    const QString lists[] = {
        "",
        "1001\x05" "2.000000\x05" "42",          // no record end
        "1001\x05" "2.000000\x06",               // a field missing
        "abc\x05" "2.000000\x05" "42\x06",       // no account
        "1001\x05" "two\x05" "42\x06",           // no quantity
    };
    for (const QString &list : lists) {
        TwoAccounts desk;
        desk.manager->CreateNewBulkOrderMessage(bulk(1, 0, list), desk.reply);
        EXPECT_TRUE(desk.sent.empty());
        EXPECT_EQ(desk.lastNotice(), text(LanguageIds::k30104));
    }
}
