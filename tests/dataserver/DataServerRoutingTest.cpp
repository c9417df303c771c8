/*
 * Drives the data-server answer router of a test session directly: each test hands a payload to
 * processDSResponse under a request context through answerTo, then checks which session stores
 * were filled, replaced or cleared and how many watched notifications were posted. The fixture
 * seeds instrument 12 with code GOLD and account 1002, the ones the row builders below name.
 * Notifications arrive queued, so counts are read only after settle, and TearDown settles too so
 * that no test's posts spill into the next. Payloads come from row and answer, which join fields
 * with 0x05 and rows with 0x06.
 */
#include "DataServerSessionFixture.h"
#include "BusinessBaseTestAccess.h"
#include "DataServerTestSupport.h"
#include "NotificationRecorder.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/AccountStatementInfo.h"
#include "model/ApprovalReq.h"
#include "model/BankDetails.h"
#include "model/FinancialApproval.h"
#include "model/ItemDetails.h"
#include "model/SessionScheduleInfo.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace ds_test;
namespace N = NotificationNames;

namespace {

// Only these names are handed to the recorder, so posted.count and posted.names see these
// notifications and no others.
const QStringList kWatched = {N::BankDetailsNotification,
                              N::MarketSessionScheduleNotification,
                              N::UserAccountMapNotification,
                              N::EditUserAccountAccessSucessNotification,
                              N::EditUserAccountAccessFailureNotification,
                              N::AccountStatementNotification,
                              N::DepositWithdrawalTableNotification,
                              N::ExecutedPositionTableNotification,
                              QStringLiteral("ChartDataReceivedNotification42"),
                              QStringLiteral("ChartDataReceivedNotification43")};

class DataServerRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Instrument 12 and account 1002 match every openRow, pendingRow and cancelledRow call in
        // these tests.
        auto gold = std::make_shared<ItemDetails>();
        gold->InstrumentId = 12;
        gold->Code = "GOLD";
        tt::test::inside(*s).instrumentStore().insert(gold->Code, gold);
        tt::test::inside(*s).accountStore().insert("1002", std::make_shared<AccountDetails>());
    }

    void answerTo(const char *context, const QString &payload, int kind = 0)
    {
        // The second argument is always empty here; kind defaults to 0, and
        // CancelledOrdersByTheKindOfTheirRequest shows kind 10 routing the same rows elsewhere.
        tt::test::inside(*s).processDSResponse(payload, QString(), QString::fromLatin1(context), kind);
    }

    // Lets the queued notifications arrive, also those of a test that does not look at them.
    void settle() { tt::test::spinFor(30); }
    void TearDown() override { settle(); }

    DataServerSession s;
    NotificationRecorder posted{kWatched};
};

} // namespace

TEST_F(DataServerRoutingTest, AnEmptyOrErrorAnswerFillsNothingAndKeepsTheBankDetails)
{
    tt::test::inside(*s).dataServerResults().setBankDetails(std::make_shared<BankDetails>());
    // The three spellings behave like the empty string, so the error word is matched without
    // regard to case.
    for (const char *payload : {"ERROR", "error", "Error", ""}) {
        answerTo("getopenpositions", payload);
        answerTo("getexecutedpositions", payload);
    }
    settle();
    EXPECT_TRUE(s->openPositionStore().isEmpty());
    EXPECT_TRUE(s->dataServerResults().bankDetails());
    EXPECT_EQ(posted.count(N::BankDetailsNotification), 0);
    // The executed-positions context posts its table notification even for an error or empty
    // answer, once per payload: 4 in total, while bank details post nothing.
    EXPECT_EQ(posted.count(N::ExecutedPositionTableNotification), 4);
}

TEST_F(DataServerRoutingTest, AnEmptyBankDetailsAnswerClearsThem)
{
    // Three rows arrive but one record is held, taken from the first row: BankAccountId 1.
    answerTo("getbankaccounts", answer({row({"1", "11"}), row({"2", "22"}), row({"3", "33"})}));
    ASSERT_TRUE(s->dataServerResults().bankDetails());
    EXPECT_EQ(s->dataServerResults().bankDetails()->BankAccountId, 1u);
    // ERROR clears the held details and posts, the second of the 2 posts counted below; the first
    // came from the fill above.
    answerTo("getbankaccounts", "ERROR");
    EXPECT_FALSE(s->dataServerResults().bankDetails());
    answerTo("getbankaccounts", ""); // nothing held: nothing to tell
    answerTo("getbankaccounts", QString()); // an absent payload is no answer at all
    settle();
    EXPECT_EQ(posted.count(N::BankDetailsNotification), 2);
}

TEST_F(DataServerRoutingTest, RecordsAreTheNonEmptyPiecesBetweenSeparators)
{
    // Split on 0x06 this gives the pieces "1 4", an empty piece, "2 4" and a trailing empty piece;
    // only the two non-empty pieces become schedules.
    answerTo("getsessionschedule", "1\x05" "4\x06\x06" "2\x05" "4\x06");
    EXPECT_EQ(s->dataServerResults().sessionSchedules().size(), 2);
    // A blank before the word makes it a record, which is then too short to be a position.
    answerTo("getopenpositions", " ERROR");
    EXPECT_TRUE(s->openPositionStore().isEmpty());
}

TEST_F(DataServerRoutingTest, ASessionScheduleAnswerIsFiledUnderItsMarket)
{
    // Both rows name market 4 in their second field, so both are filed under the key "4"; the
    // second row has only four fields and is still kept.
    answerTo("getsessionschedule", answer({row({"1", "4", "1", "1", "09:00", "17:00"}), row({"2", "4", "1", "2"})}));
    ASSERT_TRUE(s->checkMarketSessionSchedulesIsAvailable(4));
    EXPECT_EQ(s->dataServerResults().marketSessionSchedules().value("4").size(), 2);
    // An empty answer empties the flat schedule list but leaves the per-market map as it was, and
    // it still posts: the second of the 2 notifications.
    answerTo("getsessionschedule", "");
    EXPECT_TRUE(s->dataServerResults().sessionSchedules().isEmpty());
    EXPECT_EQ(s->dataServerResults().marketSessionSchedules().value("4").size(), 2);
    settle();
    EXPECT_EQ(posted.count(N::MarketSessionScheduleNotification), 2);
}

TEST_F(DataServerRoutingTest, AccessEditAnswers)
{
    // Only the word success matches, in any case; a trailing blank, another word or a null payload
    // counts as failure.
    const std::pair<QString, bool> cases[] = {{"success", true}, {"SUCCESS", true}, {"Success", true},
                                              {"success ", false}, {"failed", false}, {QString(), false}};
    for (const auto &[payload, success] : cases) {
        answerTo("addedituac", payload);
        // Settling after each answer makes posted.names.last() the post of this payload rather
        // than an earlier one.
        settle();
        EXPECT_EQ(posted.names.last(), success ? N::EditUserAccountAccessSucessNotification
                                               : N::EditUserAccountAccessFailureNotification)
            << payload.toStdString();
    }
}

TEST_F(DataServerRoutingTest, CancelledOrdersByTheKindOfTheirRequest)
{
    const QString rows = answer({cancelledRow("C1", "1002", 12), cancelledRow("C2", "1002", 12)});
    tt::test::inside(*s).accountStatementStore().replaceCancelledOrders({std::make_shared<Order>()});
    // Kind 10 puts the two rows into the account statement, replacing the one placeholder order,
    // and leaves the cancelled-order store empty; it is also the only answer here that posts the
    // statement notification.
    answerTo("getcancelledorders", rows, 10);
    EXPECT_EQ(s->accountStatementStore().statement().cancelledOrderInfo.size(), 2);
    EXPECT_TRUE(s->cancelledOrderStore().isEmpty());
    // Kind 0 fills the cancelled-order store and leaves the statement's two rows as they were.
    answerTo("getcancelledorders", rows, 0);
    EXPECT_EQ(s->cancelledOrderStore().size(), 2);
    EXPECT_EQ(s->accountStatementStore().statement().cancelledOrderInfo.size(), 2);
    settle();
    EXPECT_EQ(posted.count(N::AccountStatementNotification), 1);
}

// A short or malformed row is skipped alone: the rows after it are filled and the prices of the
// list are still asked for.
TEST_F(DataServerRoutingTest, AShortRowSkipsThatRowOnly)
{
    // Of five rows, P1 fills, P2 has three fields and is skipped, P3 fills, the second P1 has a
    // duplicate id and is dropped, and P4 with open quantity 0 is counted in the closed-position
    // store: 2 open, 1 closed.
    answerTo("getopenpositions", answer({openRow("P1", "1002", 12), row({"P2", "1002", "12"}), openRow("P3", "1002", 12),
                                        openRow("P1", "1002", 12), openRow("P4", "1002", 12, true, 1, 0)}));
    ASSERT_EQ(s->openPositionStore().size(), 2);
    EXPECT_EQ(s->openPositionStore().rows()[0]->OpenPositionId, "P1");
    EXPECT_EQ(s->openPositionStore().rows()[1]->OpenPositionId, "P3");
    EXPECT_EQ(s->closedPositionStore().size(), 1);
    // W2 is a one-field row and is skipped; W1 (order type 2, price 1.25) and W3 (type 3, price
    // 1.5) both name P1, which takes 1.250000 as its limit and 1.500000 as its stop.
    answerTo("getpendingorders", answer({pendingRow("W1", "1002", 12, 2, 1, 1.25, 0, 0, "P1"), "W2",
                                        pendingRow("W3", "1002", 12, 3, 1, 1.5, 0, 0, "P1")}));
    EXPECT_EQ(s->pendingOrderStore().size(), 2);
    EXPECT_EQ(s->openPositionStore().rows()[0]->LimitPrice, "1.250000");
    EXPECT_EQ(s->openPositionStore().rows()[0]->StopPrice, "1.500000");
}

TEST_F(DataServerRoutingTest, FinancialApprovalsJoinTheirRequests)
{
    // Request 31 arrives first, so approval 31 can be attached to it; approval 77 has only two
    // fields yet is kept, with no request 77 to join.
    answerTo("getapprovalrequest", row({"31", "1", "1"}));
    answerTo("getfinancialapprovals", answer({row({"31", "41", "0", "1002", "1000", "0", "2"}), row({"77", "42"})}));
    ASSERT_TRUE(s->dataServerResults().financialApprovals().contains(31));
    ASSERT_TRUE(s->dataServerResults().financialApprovals().contains(77));
    // Shared pointers are compared, so the request holds the same approval object the map holds.
    EXPECT_EQ(s->dataServerResults().approvalRequests().value(31)->information, s->dataServerResults().financialApprovals().value(31));
    EXPECT_EQ(s->dataServerResults().financialApprovals().value(31)->requestedAmount, 1000);
    EXPECT_FALSE(s->dataServerResults().approvalRequests().contains(77));
}

TEST_F(DataServerRoutingTest, FundsAndExecutedAnswersReplaceTheirLists)
{
    const QString funds = row({"1", "DEP", "1002", "5", "100", "0", "100", "SUB", "x", "20240131235959"});
    // Each answer replaces the whole list, so the later one-row answer leaves 1 transaction, not
    // 3; both answers post, giving 2 notifications.
    answerTo("getfinancialtransactions", answer({funds, funds}));
    answerTo("getfinancialtransactions", funds);
    EXPECT_EQ(s->dataServerResults().financialTransactions().size(), 1);
    // Rows of a single field are accepted as executed orders, and the later answer replaces both
    // earlier rows, leaving E3 alone.
    answerTo("getexecutedpositions", answer({row({"E1"}), row({"E2"})}));
    answerTo("getexecutedpositions", row({"E3"}));
    ASSERT_EQ(s->executedOrderStore().size(), 1);
    EXPECT_EQ(s->executedOrderStore().rows()[0]->OpenPositionId, "E3");
    settle();
    EXPECT_EQ(posted.count(N::DepositWithdrawalTableNotification), 2);
}

TEST_F(DataServerRoutingTest, UnknownContextsAreIgnored)
{
    // Contexts match exactly, case included: an unknown name and the upper-case spelling of a
    // known one both leave the store empty.
    answerTo("getsomethingelse", openRow("P1", "1002", 12));
    answerTo("GETOPENPOSITIONS", openRow("P1", "1002", 12));
    EXPECT_TRUE(s->openPositionStore().isEmpty());
}

TEST_F(DataServerRoutingTest, AStatementAnswerReplacesTheStatementTables)
{
    // Table1 holds one position and Table holds the account, giving one open-position row and a
    // start record.
    answerTo("getdsaccountstatement",
             "<NewDataSet><Table1><PositionId>7</PositionId></Table1><Table><AccountId>1002</AccountId></Table>"
             "</NewDataSet>");
    EXPECT_EQ(s->accountStatementStore().statement().OpenPositionInfo.size(), 1);
    ASSERT_TRUE(s->accountStatementStore().statement().StartInfo);
    // Not a data set: a new, empty statement replaces the last one whole, and the window is told.
    answerTo("getdsaccountstatement", "ERROR");
    EXPECT_TRUE(s->accountStatementStore().statement().OpenPositionInfo.isEmpty());
    EXPECT_FALSE(s->accountStatementStore().statement().StartInfo);
    EXPECT_EQ(s->accountStatementStore().outcome(), AccountStatementStore::Outcome::Error);
    settle();
    // The filled statement and the error statement each post once, so 2.
    EXPECT_EQ(posted.count(N::AccountStatementNotification), 2);
}
