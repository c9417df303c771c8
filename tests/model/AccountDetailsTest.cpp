/*
 * Checks the account's equity rule and its name tables. EquityRule runs applyEquityRule over fixed
 * figures with one group or none. The second test drives calculateAccountDetails through a fake
 * source that supplies the floating P/L and the group. NameTables maps status, access and type
 * codes to their texts.
 */
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"

#include <gtest/gtest.h>

namespace {

// One row of the rule's table: whether a group is given, the floating P/L, the trading status, and
// the leverage, equity and available margin expected after the rule.
struct EquityCase {
    const char *what;
    bool hasGroup;
    double floatingPL;
    int32_t status;
    double wantLeverage, wantEquity, wantAvailable;
};

// Group: 100 % of a profit, 50 % of a loss. Account: balance 1000, storage -5, collateral 50,
// used margin 300, last equity 777.
const EquityCase kEquityCases[] = {
    {"loss rate on a loss", true, -200, 1, -100, 945, 645},
    {"profit rate on a profit", true, 200, 1, 200, 1245, 945},
    {"zero takes the profit rate", true, 0, 1, 0, 1045, 745},
    {"equity hit keeps the equity", true, -200, 5, -100, 777, 477},
    {"missing group counts no P/L", false, -200, 1, 0, 1045, 745},
    {"missing group, profit", false, 200, 2, 0, 1045, 745},
};

// Worked from the fixed figures: a loss of 200 at the 50 % loss rate gives leverage -100, equity
// 1000 - 5 + 50 - 100 = 945, and available margin 945 - 300 = 645. Status 5 keeps equity at 777,
// so available is 777 - 300 = 477.
TEST(AccountDetails, EquityRule)
{
    GroupDetails group;
    group.LeverageOnFProfit = 100;
    group.RevLeverageOnFLoss = 50;
    for (const EquityCase &c : kEquityCases) {
        AccountDetails a;
        a.Balance = 1000;
        a.AccumulatingStorage = -5;
        a.CollateralSecurity = 50;
        a.UsedMargin = 300;
        a.Equity = 777;
        a.tradingStatus = c.status;
        a.UnrealisedPL = c.floatingPL;
        a.applyEquityRule(c.hasGroup ? &group : nullptr);
        EXPECT_DOUBLE_EQ(a.Leverage, c.wantLeverage) << c.what;
        EXPECT_DOUBLE_EQ(a.Equity, c.wantEquity) << c.what;
        EXPECT_DOUBLE_EQ(a.AvailableMargin, c.wantAvailable) << c.what;
        EXPECT_DOUBLE_EQ(a.UnrealisedPL, c.floatingPL) << c.what;
    }
}

// Stands in for the session: it returns total as the floating P/L, counts each refresh, and hands
// back group, which may stay null.
class FakeSession : public AccountFiguresSource {
public:
    double total = 0;
    const GroupDetails *group = nullptr;
    int refreshed = 0;
    double refreshFloatingPL(const AccountDetails &) override { ++refreshed; return total; }
    const GroupDetails *groupOf(const AccountDetails &) const override { return group; }
};

TEST(AccountDetails, CalculateTotalsThePositionsThenAppliesTheRule)
{
    GroupDetails group;
    group.LeverageOnFProfit = 80;
    FakeSession session;
    session.total = 250;
    session.group = &group;
    AccountDetails a;
    a.Balance = 500;
    a.UsedMargin = 100;
    a.calculateAccountDetails(session);
    EXPECT_EQ(session.refreshed, 1);
    EXPECT_DOUBLE_EQ(a.UnrealisedPL, 250);
    // 250 at the 80 % profit rate is 200; with storage and collateral unset, equity is 500 + 200 =
    // 700 and available is 700 - 100 = 600.
    EXPECT_DOUBLE_EQ(a.Leverage, 200);
    EXPECT_DOUBLE_EQ(a.Equity, 700);
    EXPECT_DOUBLE_EQ(a.AvailableMargin, 600);
}

TEST(AccountDetails, NameTables)
{
    struct Case { int64_t value; const char *status, *access, *type; };
    const Case cases[] = {
        {-1, "", "", ""},
        {0, "", "Unknown", "Unknown"},
        {1, "Normal", "Trade", "Trade Client"},
        {2, "View Only", "Close Only", "Clearing Member"},
        {3, "Suspended", "View Trade", "Market Maker"},
        {4, "Close Position Only", "View Market", "Introducing Broker"},
        {5, "Equity Hit", "", "Dealer"},
        {6, "Closed", "", "Chief Dealer"},
        {7, "", "", "Super Dealer"},
        {9, "", "", "Clearing House"},
        {10, "", "None", "Admin"},
        {13, "", "", "Error Account"},
        {14, "", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AccountDetails::getAccountStatus(int32_t(c.value)), c.status) << c.value;
        EXPECT_EQ(AccountDetails::getAccountAccessType(int32_t(c.value)), c.access) << c.value;
        EXPECT_EQ(AccountDetails::getAccountType(c.value), c.type) << c.value;
    }
    // getAccountType takes a 64-bit code; the extremes, like -1 and 14 above, read as an empty
    // text.
    EXPECT_EQ(AccountDetails::getAccountType(INT64_MIN), "");
    EXPECT_EQ(AccountDetails::getAccountType(INT64_MAX), "");
}

} // namespace
