// How the statement's tables write their values, and the summary rows and status lines they
// make from a statement: the cases a trader reads figures from.
#include "model/AccountStatementInfo.h"
#include "model/StatementAmount.h"
#include "statement/StatementFormat.h"
#include "statement/StatementSummaries.h"

#include <gtest/gtest.h>

namespace F = StatementFormat;

namespace {

// Reads the amount through StatementAmount::read rather than a double, so each case starts from
// the exact decimal the text names: "2.675" stays 2.675, and the money case can round it up to
// 2.68.
Decimal d(const char *text)
{
    return StatementAmount::read(QString::fromLatin1(text));
}

} // namespace

// Each pair puts a formatter's output next to the text a trader should see. quantity drops
// trailing zeros and turns empty or unreadable text into "0". summaryQuantity keeps six decimals
// (0.1234567 gives 0.123457). statusQuantity switches to exponent form for 12345678. price with no
// digits falls back to two decimals. money rounds half away from zero and prints -0.001 as an
// unsigned "0.00". side gives "B" for 0 and "S" for any other value.
TEST(StatementFormat, CellForms)
{
    // got is worked out when the array is built, so every formatter call runs before the first
    // comparison, and a failure prints both strings but not which case it was.
    const struct {
        QString got;
        const char *expected;
    } cases[] = {
        {F::quantity("2.50"), "2.5"},
        {F::quantity("5"), "5"},
        {F::quantity(QString()), "0"},
        {F::quantity("abc"), "0"},
        {F::exactQuantity("5.000000"), "5"},
        {F::exactQuantity("2.500000"), "2.5"},
        {F::summaryQuantity(12), "12"},
        {F::summaryQuantity(0.1234567), "0.123457"},
        {F::summaryQuantity(0), "0"},
        {F::statusQuantity(3), "3"},
        {F::statusQuantity(1.0 / 3), "0.3333333"},
        {F::statusQuantity(12345678), "1.234568e+07"},
        {F::price("1.2345", 4), "1.2345"},
        {F::price("1.2345", 0), "1.23"},
        {F::money(d("-1234.5")), "-1234.50"},
        {F::money(d("2.675")), "2.68"},   // exact: a double holds 2.67499...
        {F::money(d("0.125")), "0.13"},   // half away from zero, not to even
        {F::money(d("-150.255")), "-150.26"},
        {F::money(d("-0.001")), "0.00"},
        {F::money(d("9.995")), "10.00"},
        {F::groupedMoney(d("-1234.5")), "-1,234.50"},
        {F::groupedMoney(d("1234567.891")), "1,234,567.89"},
        {F::groupedMoney(d("0")), "0.00"},
        {F::groupedMoney(-2500.0), "-2,500.00"},
        {F::side(0), "B"},
        {F::side(1), "S"},
        {F::side(7), "S"},
        {F::delivery(3), "BTST"},
        {F::delivery(9), "Unknown"},
        {F::orderType(0), "None"},
        {F::orderType(4), ""},
        {F::timeInForce(0), "Unknown"},
        {F::timeInForce(3), ""},
        {F::timeInForce(5), "Day"},
        {F::timeColumn(135, "03/15/2024 14:05:09"), "14:05:09"},
        {F::timeColumn(136, "03/15/2024 14:05:09"), "03/15/2024 14:05:09"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

// A default statement still gives full status lines, each field followed by five spaces, the last
// one included. Only the settled line has TDS. The order summary always has four rows, all "0".
// The margin summary for account 5001 is the single "Margin Calls" row.
TEST(StatementFormat, StatusLinesAndOrderSummaryOfAnEmptyStatement)
{
    const AccountStatementInfo empty;
    EXPECT_EQ(StatementSummaries::settledStatusLine(empty),
              "Quantity : 0     P/L : 0.00     Commission : 0.00     Storage : 0.00     TDS : 0.00     ");
    EXPECT_EQ(StatementSummaries::openStatusLine(empty),
              "Quantity : 0     P/L : 0.00     Commission : 0.00     Storage : 0.00     ");
    EXPECT_TRUE(StatementSummaries::accountSummary(empty).isEmpty());
    const StatementSummaries::Rows orders = StatementSummaries::orderSummary(empty);
    ASSERT_EQ(orders.size(), 4);
    for (const auto &row : orders)
        EXPECT_EQ(row.second, "0");
    EXPECT_EQ(StatementSummaries::marginSummary(empty, 5001), (StatementSummaries::Rows{{"Margin Calls", "0"}}));
}

// Totals add the amounts as the answer wrote them: 0.1 + 0.2 + 2.675 is 2.975 exactly, which
// rounds to 2.98.
TEST(StatementFormat, SettledStatusLineAddsTheExactAmounts)
{
    // Three positions: quantity 3 × 1.5 = 4.5; P/L 3 × -1234.5 = -3,703.50 with grouping;
    // OtherCharges 3 × 0.125 = 0.375 appears as TDS 0.38; Storage is never set and stays 0.00.
    AccountStatementInfo s;
    for (const char *commission : {"0.1", "0.2", "2.675"}) {
        auto p = std::make_shared<SettledPositionHistoryInfo>();
        p->SettledQty = "1.5";
        p->amounts.SettledPL = d("-1234.5");
        p->amounts.Commision = d(commission);
        p->amounts.OtherCharges = d("0.125");
        s.SettledPositionInfo.append(p);
    }
    EXPECT_EQ(StatementSummaries::settledStatusLine(s),
              "Quantity : 4.5     P/L : -3,703.50     Commission : 2.98     Storage : 0.00     TDS : 0.38     ");
}

TEST(StatementFormat, AccountSummaryShowsTheTdsRowsThatAreNotZero)
{
    // Builds a statement with start and end info and an equity of 1234567.891. It adds
    // transactions of sub types 15 and 16, carrying the given debit amounts, and one of sub type
    // 2.
    const auto withTds = [](const char *daily, const char *monthly) {
        AccountStatementInfo s;
        s.StartInfo = std::make_shared<AccountHistoryInfo>();
        s.EndInfo = std::make_shared<AccountHistoryInfo>();
        s.EndInfo->amounts.Equity = d("1234567.891");
        for (const auto &[type, amount] : {std::pair{15, daily}, std::pair{16, monthly}, std::pair{2, "0"}}) {
            auto t = std::make_shared<FinancialTransactionHistoryInfo>();
            t->SubTransactionType = type;
            t->amounts.DrAmount = d(amount);
            s.FinancialTransactionInfo.append(t);
        }
        // last() is the sub type 2 transaction, so its "0" becomes 2500, which the Withdrawals row
        // shows as -2,500.00.
        s.FinancialTransactionInfo.last()->amounts.DrAmount = d("2500");
        return StatementSummaries::accountSummary(s);
    };
    // With both TDS amounts zero, the summary has 16 rows and Closing Balance at index 8.
    const StatementSummaries::Rows none = withTds("0", "0");
    ASSERT_EQ(none.size(), 16);
    EXPECT_EQ(none.at(2), (QPair<QString, QString>{"Withdrawals", "-2,500.00"}));
    EXPECT_EQ(none.at(8).first, "Closing Balance");
    EXPECT_EQ(none.at(11), (QPair<QString, QString>{"Equity", "1,234,567.89"}));

    // The "TDS" row at index 7 is there in both cases. Each nonzero daily or monthly amount adds
    // its own row before Closing Balance, with its sign flipped (-3 shows as 3.00). 16 rows grow
    // to 18, and Closing Balance moves to index 10.
    const StatementSummaries::Rows both = withTds("-3", "4");
    ASSERT_EQ(both.size(), 18);
    EXPECT_EQ(both.at(7).first, "TDS");
    EXPECT_EQ(both.at(8), (QPair<QString, QString>{"Daily TDS", "3.00"}));
    EXPECT_EQ(both.at(9), (QPair<QString, QString>{"Monthly TDS", "-4.00"}));
    EXPECT_EQ(both.at(10).first, "Closing Balance");
    // Even 0.01 counts as nonzero and adds one row.
    EXPECT_EQ(withTds("0", "0.01").size(), 17);
}
