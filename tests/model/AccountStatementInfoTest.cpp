/*
 * Checks the account statement's summary figures, table totals, per-item pies and per-account
 * lookups. Small factories build the shared rows of each list, and handMadeStatement fills every
 * list with rows whose totals were worked out by hand. Each test reads figures through the
 * statement's getters. pie turns the title and data lists of a chart map into one map for
 * comparison.
 */
#include "model/AccountStatementInfo.h"

#include <gtest/gtest.h>

namespace {

// A transaction row with only its subtype and amounts set; the expected summary figures take
// credit minus debit, so 0 credit and 200 debit count as -200.
FinancialTransactionHistoryInfoPtr txn(int32_t subType, double cr, double dr)
{
    auto row = std::make_shared<FinancialTransactionHistoryInfo>();
    row->SubTransactionType = subType;
    row->CrAmount = cr;
    row->DrAmount = dr;
    return row;
}

// Quantity and P/L are texts, as the rows hold them; tds goes into OtherCharges, which the settled
// TDS total sums: 0.125 + 0.25 + 0 = 0.375.
SettledPositionHistoryInfoPtr settled(const char *code, const char *qty, const char *pl, double commission,
                                      double storage, double tds)
{
    auto row = std::make_shared<SettledPositionHistoryInfo>();
    row->ItemCode = code;
    row->SettledQty = qty;
    row->SettledPL = pl;
    row->Commision = commission;
    row->Storage = storage;
    row->OtherCharges = tds;
    return row;
}

OpenPositionHistoryInfoPtr open(const char *code, const char *remaining, double pl, double commission, double storage)
{
    auto row = std::make_shared<OpenPositionHistoryInfo>();
    row->ItemCode = code;
    row->RemainingQty = remaining;
    row->UnrealisedPL = pl;
    row->Commision = commission;
    row->Storage = storage;
    return row;
}

// Sets only OrderQty, which is all the pending and cancelled quantity totals read.
template <typename T> std::shared_ptr<T> withQty(const char *qty)
{
    auto row = std::make_shared<T>();
    row->OrderQty = qty;
    return row;
}

// Title -> P/L of a pie map; the titles and data lists must pair up.
QMap<QString, double> pie(const QVariantMap &map)
{
    const QStringList titles = map.value(kPieChartTitle).toStringList();
    const QVariantList data = map.value(kPieChartData).toList();
    // A size mismatch fails the test, while the loop still pairs only up to the shorter list.
    EXPECT_EQ(titles.size(), data.size());
    QMap<QString, double> out;
    for (qsizetype i = 0; i < titles.size() && i < data.size(); ++i)
        out.insert(titles[i], data[i].toDouble());
    return out;
}

// A small statement of account 5 whose figures were worked out by hand.
AccountStatementInfo handMadeStatement()
{
    AccountStatementInfo s;
    // Deposit sums subtypes 1, 14 and 11: 1000 + 50 + 25 - 5 = 1070. Subtypes 4 and 9 each appear
    // twice, and the expected figures take only the first row of each. Subtypes 3 and 42 count in
    // no figure, and the null row must be passed over.
    s.FinancialTransactionInfo = {
        txn(1, 1000, 0), txn(1, 50, 0), txn(14, 25, 0), txn(11, 0, 5), // deposit 1070
        txn(2, 0, 200), txn(12, 10, 0),                               // withdrawal -190
        txn(4, 0, 3), txn(4, 0, 2),                                   // commission -3: first row only
        txn(7, 40, 10), txn(8, 0, 12.5),                              // settled P/L 17.5
        txn(15, 7, 7), txn(16, 0, 1.25),                              // daily TDS 0, monthly -1.25
        txn(10, 2, 0), txn(19, 0, 0.5), txn(13, 0, 0),               // miscellaneous 1.5
        txn(3, 999, 0), txn(42, 999, 0),                              // in no figure
        txn(6, 0, 4), txn(9, 8, 0), txn(5, 0, 0.75), txn(9, 100, 0),  // storage -4, adjustment 8, TDS -0.75
        nullptr,
    };
    // Settled P/L totals 10 - 4 + 5 = 11, so the test expects "5abc" to read as 5 and the empty
    // quantity as 0; item A alone is 10 - 4 = 6.
    s.SettledPositionInfo = {settled("A", "1.5", "10", 1, 0.5, 0.125), settled("A", "2", "-4", 2, 0, 0.25),
                             settled("B", "", "5abc", 0.5, 1, 0)};
    // The quantity "x" reads as 0, giving an open quantity of 3; the open P/L is 12.5 - 2.5 = 10.
    s.OpenPositionInfo = {open("A", "3", 12.5, 1, 2), open("C", "x", -2.5, 0.5, 0)};
    s.PendingOrderInfo = {withQty<PendingOrderHistoryInfo>("10"), withQty<PendingOrderHistoryInfo>("0.5")};
    // The null row and the "(null)" quantity add nothing, so the cancelled total is 4.
    s.cancelledOrderInfo = {withQty<Order>("4"), nullptr, withQty<Order>("(null)")};

    auto calls = std::make_shared<MarginCallSummaryInfo>();
    calls->accountId = 5;
    calls->marginCallCount = 3;
    // The per-account maps are keyed by the account id as text, while the getters take the number.
    s.marginCallSummaryInfo.insert("5", calls);
    auto client = std::make_shared<ClientAddressInfo>();
    client->address = "1 Main St";
    s.clientAddressInfo.insert("5", client);
    auto company = std::make_shared<OrganizationInfo>();
    company->companyAddress = "Broker Ltd";
    s.organizationInfo.insert("5", company);
    return s;
}

} // namespace

// With no rows at all, each pie map still holds both of its keys with empty lists, and a lookup of
// an absent account gives 0 or a null text.
TEST(AccountStatementInfo, EmptyStatementHasZeroFigures)
{
    const AccountStatementInfo s;
    EXPECT_FALSE(s.StartInfo);
    EXPECT_FALSE(s.EndInfo);
    for (double figure : {s.getDeposit(), s.getWithDrawal(), s.getMiscellaneous(), s.getCommission(), s.getTDS(),
                          s.getRealizedStorage(), s.getSettledPL(), s.getAdjustments(), s.getSettledQuantity(),
                          s.getSettledProfitorLoss(), s.getOpenQuantity(), s.getOpenProfitorLoss(),
                          s.getPendingQuantity(), s.getCancelledQuantity(), s.getSettledPLForItem("A")})
        EXPECT_EQ(figure, 0);
    EXPECT_FALSE(s.isDailyTDSAvailable());
    for (const QVariantMap &map : {s.getSettledPLForItems(), s.getOpendPLForItems()}) {
        EXPECT_TRUE(map.value(kPieChartTitle).toStringList().isEmpty());
        EXPECT_TRUE(map.value(kPieChartData).toList().isEmpty());
        EXPECT_EQ(map.size(), 2);
    }
    EXPECT_EQ(s.getMarginCallCountForAccountId(5), 0u);
    EXPECT_TRUE(s.getClientAddressForAccountId(5).isNull());
}

TEST(AccountStatementInfo, AccountSummaryOfAHandMadeStatement)
{
    const AccountStatementInfo s = handMadeStatement();
    EXPECT_DOUBLE_EQ(s.getDeposit(), 1070);
    EXPECT_DOUBLE_EQ(s.getWithDrawal(), -190);
    EXPECT_DOUBLE_EQ(s.getMiscellaneous(), 1.5);
    EXPECT_DOUBLE_EQ(s.getCommission(), -3);
    EXPECT_DOUBLE_EQ(s.getTDS(), -0.75);
    EXPECT_DOUBLE_EQ(s.getRealizedStorage(), -4);
    EXPECT_DOUBLE_EQ(s.getSettledPL(), 17.5);
    EXPECT_DOUBLE_EQ(s.getAdjustments(), 8);
    // Subtype 15's credit and debit cancel to 0, and a figure of 0 reads as not available, while
    // the monthly -1.25 does.
    EXPECT_DOUBLE_EQ(s.getDailyTDS(), 0);
    EXPECT_FALSE(s.isDailyTDSAvailable());
    EXPECT_DOUBLE_EQ(s.getMonthlyTDS(), -1.25);
    EXPECT_TRUE(s.isMonthlyTDSAvailable());
    // The lookup returns the first row of the subtype, the same pointer as index 6; an absent
    // subtype gives null.
    EXPECT_EQ(s.getFinancialTransactionHistoryInfo(4), s.FinancialTransactionInfo[6]);
    EXPECT_FALSE(s.getFinancialTransactionHistoryInfo(20));

    // Only one half of the settled P/L present.
    AccountStatementInfo onlySeven;
    onlySeven.FinancialTransactionInfo = {txn(7, 40, 10)};
    // Without a subtype 8 row, settled P/L is just 40 - 10.
    EXPECT_DOUBLE_EQ(onlySeven.getSettledPL(), 30);
}

TEST(AccountStatementInfo, TableTotalsPiesAndLookups)
{
    AccountStatementInfo s = handMadeStatement();
    EXPECT_DOUBLE_EQ(s.getSettledQuantity(), 3.5);
    EXPECT_DOUBLE_EQ(s.getSettledProfitorLoss(), 11);
    EXPECT_DOUBLE_EQ(s.getSettledCommission(), 3.5);
    EXPECT_DOUBLE_EQ(s.getSettledStorage(), 1.5);
    EXPECT_DOUBLE_EQ(s.getSettledTDS(), 0.375);
    EXPECT_DOUBLE_EQ(s.getOpenQuantity(), 3);
    EXPECT_DOUBLE_EQ(s.getOpenProfitorLoss(), 10);
    EXPECT_DOUBLE_EQ(s.getOpenCommission(), 1.5);
    EXPECT_DOUBLE_EQ(s.getOpenStorage(), 2);
    EXPECT_DOUBLE_EQ(s.getPendingQuantity(), 10.5);
    EXPECT_DOUBLE_EQ(s.getCancelledQuantity(), 4);

    EXPECT_DOUBLE_EQ(s.getSettledPLForItem("A"), 6);
    EXPECT_DOUBLE_EQ(s.getSettledPLForItem("a"), 0); // codes match exactly
    EXPECT_EQ(pie(s.getSettledPLForItems()), (QMap<QString, double>{{"A", 6}, {"B", 5}}));
    EXPECT_EQ(pie(s.getOpendPLForItems()), (QMap<QString, double>{{"A", 12.5}, {"C", -2.5}}));

    EXPECT_EQ(s.getMarginCallCountForAccountId(5), 3u);
    EXPECT_EQ(s.getClientAddressForAccountId(5), "1 Main St");
    EXPECT_EQ(s.getCompanyAddressForAccountId(5), "Broker Ltd");
    EXPECT_EQ(s.getMarginCallCountForAccountId(6), 0u);
    EXPECT_TRUE(s.getCompanyAddressForAccountId(6).isNull());

    // The list getters hand out the lists themselves.
    s.getOpenPositionInfo().clear();
    EXPECT_TRUE(s.OpenPositionInfo.isEmpty());
}
