// The statement's answers reach the session's statement store: money figures exact as the
// answer wrote them, every answer replacing the statement whole under the request it answers,
// and a failed statement never showing the last one's rows or cancelled orders.
#include "DataServerSessionFixture.h"
#include "BusinessBaseTestAccess.h"
#include "DataServerTestSupport.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/AccountStatementStore.h"
#include "model/ItemDetails.h"
#include "model/StatementFigures.h"

#include <gtest/gtest.h>

using namespace ds_test;
using Outcome = AccountStatementStore::Outcome;

namespace {

// Two Table rows give the first and last day, and two Table1 rows are open positions, the second
// with 2 of its 4 lots still open. Table3 has two settlements, and Table4 has two credits. The
// amounts are such as 0.1 and 0.2, whose sum is not exactly 0.3 in binary floating point, so equal
// results show the figures are kept as decimals.
const QString kStatement = QStringLiteral(
    "<NewDataSet>"
    "<Table><TAHDate>2025-11-01T00:00:00</TAHDate><AccountId>1002</AccountId><OpeningBalanceOfDay>0.1</OpeningBalanceOfDay></Table>"
    "<Table><TAHDate>2025-11-02T00:00:00</TAHDate><AccountId>1002</AccountId><Balance>1234567.891</Balance></Table>"
    "<Table1><PositionId>7</PositionId><PositionInitialQty>4</PositionInitialQty><PositionQty>4</PositionQty>"
    "<CommisionPaid>2.675</CommisionPaid><UnrealisedPL>-150.255</UnrealisedPL></Table1>"
    "<Table1><PositionId>8</PositionId><PositionInitialQty>4</PositionInitialQty><PositionQty>2</PositionQty>"
    "<CommisionPaid>5</CommisionPaid></Table1>"
    "<Table3><SettlementId>1</SettlementId><SettledPL>0.1</SettledPL><CommisionPaid>0.1</CommisionPaid></Table3>"
    "<Table3><SettlementId>2</SettlementId><SettledPL>0.2</SettledPL><CommisionPaid>0.2</CommisionPaid>"
    "<OtherCharges>0.125</OtherCharges></Table3>"
    "<Table4><CrAmount>0.1</CrAmount><DrAmount>0</DrAmount><SubFinancialTransactionTypeId>1</SubFinancialTransactionTypeId></Table4>"
    "<Table4><CrAmount>0.2</CrAmount><DrAmount>0</DrAmount><SubFinancialTransactionTypeId>11</SubFinancialTransactionTypeId></Table4>"
    "</NewDataSet>");

// Dereferences the parse result without checking it, so only valid decimal literals may be passed.
Decimal exact(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class StatementAnswersTest : public ::testing::Test {
protected:
    // The test relies on each call adding one waiting request, and on answers going to waiting
    // requests in the order they were asked.
    void ask(int32_t account)
    {
        s->requestAccountStatement({{"AccountId", QString::number(account)},
                                    {"FromDate", QDateTime(QDate(2025, 11, 1), QTime(0, 0))},
                                    {"ToDate", QDateTime(QDate(2025, 11, 2), QTime(12, 0))}});
    }
    // Hands the payload straight to the session's response handler as the answer to
    // getdsaccountstatement, with no network in between; cancelled() does the same for
    // getcancelledorders.
    void answer(const QString &payload) { tt::test::inside(*s).processDSResponse(payload, QString(), "getdsaccountstatement", 3); }
    void cancelled(const QString &payload) { tt::test::inside(*s).processDSResponse(payload, QString(), "getcancelledorders", 10); }
    const AccountStatementStore &store() const { return s->accountStatementStore(); }
    // Registers instrument 12 as GOLD and account 1002, the same ids cancelledOrder is built with.
    void SetUp() override
    {
        auto gold = std::make_shared<ItemDetails>();
        gold->InstrumentId = 12;
        gold->Code = "GOLD";
        tt::test::inside(*s).instrumentStore().insert(gold->Code, gold);
        tt::test::inside(*s).accountStore().insert("1002", std::make_shared<AccountDetails>());
    }
    void TearDown() override { tt::test::spinFor(30); }

    DataServerSession s;
    const QString cancelledOrder = cancelledRow("C1", "1002", 12);
};

} // namespace

TEST_F(StatementAnswersTest, MoneyFiguresAndTheirTotalsAreExact)
{
    ask(1002);
    answer(kStatement);
    const AccountStatementInfo &st = store().statement();
    const StatementFigures figures(st);
    // Settled P/L and commission each add the two Table3 rows: 0.1 + 0.2 = 0.3. TDS comes from the
    // second row's OtherCharges alone, 0.125.
    EXPECT_EQ(figures.settledProfitorLoss(), exact("0.3"));
    EXPECT_EQ(figures.settledCommission(), exact("0.3"));
    EXPECT_EQ(figures.settledTDS(), exact("0.125"));
    // Both Table4 credits count toward the deposit, whatever their sub type: 0.1 + 0.2 = 0.3.
    EXPECT_EQ(figures.deposit(), exact("0.3"));
    EXPECT_EQ(figures.openProfitorLoss(), exact("-150.255"));
    // A whole position keeps its commission; half of one its share, 2.5.
    EXPECT_EQ(figures.openCommission(), exact("5.175"));
    // StartInfo comes from the 1 November row and EndInfo from the 2 November row.
    ASSERT_TRUE(st.StartInfo && st.EndInfo);
    EXPECT_EQ(st.StartInfo->amounts.OpeningBalanceOfDay, exact("0.1"));
    EXPECT_EQ(st.EndInfo->amounts.Balance, exact("1234567.891"));
}

TEST_F(StatementAnswersTest, EachAnswerReplacesTheStatementUnderTheRequestItAnswers)
{
    ask(1002);
    // Two requests wait, so the first answer belongs to 1002, the one asked first.
    ask(1003);
    answer(kStatement);
    // After a received statement, the cancelled-order answer adds its one row to the statement.
    cancelled(cancelledOrder);
    EXPECT_EQ(store().outcome(), Outcome::Received);
    ASSERT_TRUE(store().answeredRequest());
    EXPECT_EQ(store().answeredRequest()->accountId, 1002);
    EXPECT_EQ(store().statement().SettledPositionInfo.size(), 2);
    EXPECT_EQ(store().statement().cancelledOrderInfo.size(), 1);

    // The next answer is the second request's; a failed one leaves nothing of the first.
    const struct {
        QString payload;
        Outcome outcome;
    } failures[] = {{QString(""), Outcome::Empty}, {"ERROR", Outcome::Error}, {"not a data set", Outcome::Error}};
    for (const auto &f : failures) {
        ask(1003);
        answer(f.payload);
        EXPECT_EQ(store().outcome(), f.outcome) << f.payload.toStdString();
        // The answer goes to the 1003 that has waited longest, not to the 1002 answered before.
        EXPECT_EQ(store().answeredRequest()->accountId, 1003);
        EXPECT_TRUE(store().statement().SettledPositionInfo.isEmpty());
        EXPECT_FALSE(store().statement().StartInfo);
        EXPECT_TRUE(store().statement().cancelledOrderInfo.isEmpty());
        // Nor does the period's cancelled-order answer fill a failed statement.
        cancelled(cancelledOrder);
        EXPECT_TRUE(store().statement().cancelledOrderInfo.isEmpty());
    }

    // A request the data server never answers.
    answer(kStatement);
    // A good statement is loaded first so the failure has rows to clear.
    ASSERT_FALSE(store().statement().SettledPositionInfo.isEmpty());
    ask(1002);
    // Reports the getdsaccountstatement request as failed. The statement is then marked Refused
    // and emptied, and the 1002 just asked stops waiting.
    tt::test::inside(*s).dataServerRequestFailed("40\x03" "10=1023\x03" "151=getdsaccountstatement", 3, 77);
    EXPECT_EQ(store().outcome(), Outcome::Refused);
    EXPECT_TRUE(store().statement().SettledPositionInfo.isEmpty());
    EXPECT_EQ(store().waitingRequests(), 0);
}
