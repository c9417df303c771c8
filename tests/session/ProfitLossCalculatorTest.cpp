/*
 * Checks the profit and loss figures of ProfitLossCalculator: the static floating P/L,
 * commission-share and currency-conversion functions on bare values, then the session-level
 * figures through a fixture. The fixture fills maps of instruments, accounts, groups and positions
 * and hands them to an InstrumentIndex and a calculator, which see later changes to those maps, as
 * several tests rely on. Each test edits the maps or positions, calls the calculator, and compares
 * the figures written back into orders and accounts with values worked by hand from the fixture's
 * quotes.
 */
#include "model/ProfitLossCalculator.h"

#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// One floating P/L case: side 0 is a buy and 1 a sell, and want is the result expected for the
// instrument the loop below builds around the mode.
struct PLCase {
    const char *what;
    int32_t mode;
    int32_t side;
    double quantity, orderPrice, currentPrice;
    double want;
};

// Instrument: contract size 100, 2 decimals, point 10. Calculation instrument quoted 1.10 / 1.12.
const PLCase kPLCases[] = {
    {"mode 1, buy gains above the order price", 1, 0, 2, 50.00, 50.25, 50},
    {"mode 1, sell loses above the order price", 1, 1, 2, 50.00, 50.25, -50},
    {"mode 0 counts as mode 1", 0, 0, 2, 50.00, 50.25, 50},
    {"negative mode counts as mode 1", -3, 1, 2, 50.00, 50.25, -50},
    {"mode 2, buy gains below the order price", 2, 0, 1, 2.0, 4.0, -25},
    {"mode 2, sell", 2, 1, 1, 2.0, 4.0, 25},
    {"mode 2 without a current price", 2, 0, 1, 2.0, 0, 0},
    {"mode 3 rounds halves away from zero", 3, 1, 3, 1.2345, 1.2350, -2},
    {"mode 3, buy", 3, 0, 3, 1.2345, 1.2350, 2},
    {"mode 4 divides by the current price", 4, 1, 2, 51, 50, 4},
    {"mode 4 without an order price", 4, 1, 2, 0, 50, 0},
    {"mode 5 multiplies by the calculation mid", 5, 1, 1, 51, 50, 111},
    {"mode 6 divides by the calculation mid", 6, 1, 1, 51.11, 50, 100},
    {"mode 7 gives 0", 7, 1, 2, 51, 50, 0},
    {"quantity 0 gives 0", 1, 0, 0, 50, 60, 0},
    {"negative quantity gives 0", 1, 0, -1, 50, 60, 0},
};

TEST(ProfitLossCalculator, FloatingPLByMode)
{
    // One calculation instrument is shared by every case; its mid, (1.10 + 1.12) / 2 = 1.11, is
    // what modes 5 and 6 multiply or divide by.
    auto calc = std::make_shared<ItemDetails>();
    calc->Bid = 1.10;
    calc->Ask = 1.12;
    for (const PLCase &c : kPLCases) {
        ItemDetails item;
        item.PLCalcModeId = c.mode;
        item.ContractSize = 100;
        item.DecimalPlaces = 2;
        item.Point = 10;
        item.CalculationItems = calc;
        // Worked rows: mode 1 buy is (50.25 − 50.00) × 2 × 100 = 50; mode 2 buy is (1/4 − 1/2) × 1
        // × 100 = −25; mode 4 sell is (51 − 50) × 2 × 100 / 50 = 4; mode 5 sell is 1 × 1 × 100 ×
        // 1.11 = 111; mode 6 sell is (51.11 − 50) × 100 / 1.11 = 100.
        const double pl = ProfitLossCalculator::CalculateFloatingPL(&item, c.side, c.quantity, c.orderPrice,
                                                                    c.currentPrice);
        // A tolerance rather than exact equality, because the decimal prices are not exact in
        // binary.
        EXPECT_NEAR(pl, c.want, 1e-9) << c.what;
    }
    // A null instrument gives 0 instead of being dereferenced.
    EXPECT_EQ(ProfitLossCalculator::CalculateFloatingPL(nullptr, 0, 1, 1, 2), 0);
}

TEST(ProfitLossCalculator, CalculationFactorIsOneWithoutAUsableInstrument)
{
    ItemDetails item;
    item.PLCalcModeId = 5;
    item.ContractSize = 1;
    // Without CalculationItems the factor is 1, so the sell from 51 to 50 with contract size 1
    // gives 1 × 1 × 1 = 1.
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::CalculateFloatingPL(&item, 1, 1, 51, 50), 1);
    auto zeroMid = std::make_shared<ItemDetails>();
    item.CalculationItems = zeroMid;
    item.PLCalcModeId = 6;
    // A calculation record with no quotes set has a zero mid, which mode 6 must not divide by; the
    // factor falls back to 1.
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::CalculateFloatingPL(&item, 1, 1, 51, 50), 1);
}

TEST(ProfitLossCalculator, FiguresStayFinite)
{
    ItemDetails item;
    item.PLCalcModeId = 3;
    item.DecimalPlaces = 400; // 10^400 is no number
    item.Point = 1;
    // A figure that cannot be finite comes out as 0, not as infinity or NaN.
    EXPECT_EQ(ProfitLossCalculator::CalculateFloatingPL(&item, 1, 1, 2, 1), 0);
    item.PLCalcModeId = 1;
    item.ContractSize = 1e308;
    // 1e308 contract size times a 1e10 quantity and price gap overflows, so the result is 0 again.
    EXPECT_EQ(ProfitLossCalculator::CalculateFloatingPL(&item, 1, 1e10, 1e10, 1), 0);
}

TEST(ProfitLossCalculator, CommissionShareOfTheOpenQuantity)
{
    struct Case {
        const char *ordered, *remaining;
        double commission, want;
    };
    // The share is commission × remaining / ordered: 10 × 2 / 4 = 5 and 8 × 1.5 / 4 = 3. A zero,
    // absent, unreadable or overflowing division returns the commission as received.
    const Case cases[] = {
        {"4", "2", 10, 5},
        {"4", "0", 10, 0},
        {"4.0", "1.5", 8, 3},
        {"0", "2", 10, 10},   // nothing to divide by: as received
        {nullptr, "2", 10, 10}, // absent ordered quantity
        {"abc", "2", 10, 10},
        {"1e-320", "1e300", 10, 10}, // overflows: as received
    };
    for (const Case &c : cases) {
        const double share = ProfitLossCalculator::calcCommission(QString(c.ordered), QString(c.remaining),
                                                                  c.commission);
        EXPECT_DOUBLE_EQ(share, c.want) << (c.ordered ? c.ordered : "(absent)") << " " << c.remaining;
    }
}

TEST(ProfitLossCalculator, CurrencyConversionDirections)
{
    // Direction 0 multiplies (100 × 0.8 = 80) and direction 1 divides (100 / 0.8 = 125). Dividing
    // by a zero or NaN rate leaves the amount, while multiplying by zero gives 0.
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::currencyConversion(100, 0.8, 0), 80);
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::currencyConversion(100, 0.8, 1), 125);
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::currencyConversion(100, 0, 1), 100);
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::currencyConversion(100, std::nan(""), 1), 100);
    EXPECT_DOUBLE_EQ(ProfitLossCalculator::currencyConversion(100, 0, 0), 0);
}

// A small session: instruments GOLD (id 1, P/L instrument) and USDEUR (id 2, conversion
// instrument, bid 0.8 / ask 0.9); account 10 in group "G".
class Session : public testing::Test {
protected:
    // Members initialise in declaration order, so the maps must stay above index and calc, which
    // are built from them.
    ProfitLossCalculator::ItemMap items;
    ProfitLossCalculator::AccountMap accounts;
    ProfitLossCalculator::GroupMap groups;
    ProfitLossCalculator::OrderList positions;
    InstrumentIndex index{items};
    ProfitLossCalculator calc{index, accounts, groups, positions};
    AccountDetailsPtr account = std::make_shared<AccountDetails>();
    TradeCurrencyPtr currency = std::make_shared<TradeCurrency>();

    // GOLD closes buys at 50.25 and sells at 50.50; USDEUR, the currency's instrument 2, has mid
    // 0.85. The account's balance of 1000 is the base of every equity figure below.
    void SetUp() override
    {
        auto gold = std::make_shared<ItemDetails>();
        gold->Code = "GOLD";
        gold->InstrumentId = 1;
        gold->PLCalcModeId = 1;
        gold->ContractSize = 100;
        gold->Bid = 50.25;
        gold->Ask = 50.50;
        items.insert("GOLD", gold);
        auto usdeur = std::make_shared<ItemDetails>();
        usdeur->Code = "USDEUR";
        usdeur->InstrumentId = 2;
        usdeur->Bid = 0.8;
        usdeur->Ask = 0.9;
        items.insert("USDEUR", usdeur);
        currency->instrumentID = 2;
        account->AccountId = 10;
        account->GroupId = "G";
        account->tradingStatus = AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->tradeCurrency = currency;
        account->Balance = 1000;
        accounts.insert("10", account);
        auto group = std::make_shared<GroupDetails>();
        group->LeverageOnFProfit = 100;
        group->RevLeverageOnFLoss = 100;
        groups.insert("G", group);
    }

    // The returned pointer lets a test read the figures the calculator writes back into the listed
    // position.
    OrderPtr addPosition(const QString &accountNumber, int side, const QString &qty, const QString &price)
    {
        auto o = std::make_shared<Order>();
        o->ItemCode = "GOLD";
        o->AccountNumber = accountNumber;
        o->tradingMode = side;
        o->RemainingQty = qty;
        o->OrderPrice = price;
        positions.append(o);
        return o;
    }

    // A bare order with only the account number is enough for the conversion, which looks up that
    // account and its trade currency.
    Order positionOf(const QString &accountNumber) const
    {
        Order o;
        o.AccountNumber = accountNumber;
        return o;
    }
};

TEST_F(Session, ConversionByModeAndDirection)
{
    struct Case {
        const char *what;
        int64_t mode;
        bool isDirect;
        double amount, want;
    };
    // With USDEUR at 0.8 / 0.9: mode 3 converts a loss at the ask (−100 × 0.9) and a gain at the
    // bid (100 × 0.8), and direct divides (100 / 0.8 = 125). Mode 4 uses the currency's fixed
    // rates (−100 × 2, 100 × 1.5), and mode 5 uses the mid (100 × 0.85; direct 85 / 0.85).
    const Case cases[] = {
        {"mode 0 converts nothing", 0, false, 100, 100},
        {"mode 1 bid", 1, false, 100, 80},
        {"mode 2 ask", 2, false, 100, 90},
        {"mode 3 loss at the ask", 3, false, -100, -90},
        {"mode 3 gain at the bid", 3, false, 100, 80},
        {"mode 3 direct gain", 3, true, 100, 125},
        {"mode 4 fixed ask rate for a loss", 4, false, -100, -200},
        {"mode 4 fixed bid rate for a gain", 4, false, 100, 150},
        {"mode 5 mid", 5, false, 100, 85},
        {"mode 5 direct", 5, true, 85, 100},
        {"unknown mode", 9, false, 100, 100},
        {"0 is never converted", 1, true, 0, 0},
    };
    // These fixed rates matter only to mode 4; the other modes read the instrument's quotes.
    currency->bidRate = 1.5;
    currency->askRate = 2;
    for (const Case &c : cases) {
        currency->conversionMode = c.mode;
        currency->isDirect = c.isDirect;
        EXPECT_NEAR(calc.calculateCurrencyConversionForValue(c.amount, positionOf("10")), c.want, 1e-9) << c.what;
    }
}

TEST_F(Session, ConversionWithoutItsInstrument)
{
    currency->instrumentID = 99;
    currency->bidRate = 1.5;
    currency->askRate = 2;
    // Instrument 99 is not in the map, so each quote-based mode leaves the amount as it is.
    for (int64_t mode : {1, 2, 3, 5}) {
        currency->conversionMode = mode;
        EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 100) << mode;
    }
    currency->conversionMode = 4;
    // Mode 4 needs no instrument: 100 × 1.5 = 150.
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 150);
    // No account, or an account without a currency: unchanged.
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("77")), 100);
    account->tradeCurrency.reset();
    // With the currency gone, account 10 is treated like an unknown account.
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 100);
}

TEST_F(Session, ConversionInstrumentFoundAfterTheCollectionChanges)
{
    currency->conversionMode = 1;
    currency->instrumentID = 3;
    // No instrument 3 yet, so 100 is unchanged; after the insert the lookup finds it: 100 × 0.5 =
    // 50.
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 100);
    auto added = std::make_shared<ItemDetails>();
    added->Code = "CHFEUR";
    added->InstrumentId = 3;
    added->Bid = 0.5;
    items.insert("CHFEUR", added);
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 50);
    // Replaced under the same code, same size: the current record answers.
    auto replaced = std::make_shared<ItemDetails>(*added);
    replaced->Bid = 0.25;
    items.insert("CHFEUR", replaced);
    // The lookup must answer with the record now stored under the code, not the one it found
    // before: 100 × 0.25 = 25.
    EXPECT_DOUBLE_EQ(calc.calculateCurrencyConversionForValue(100, positionOf("10")), 25);
}

TEST_F(Session, CalcPLUsesTheClosingSideOfTheQuote)
{
    OrderPtr buy = addPosition("10", 0, "2", "50.00");
    OrderPtr sell = addPosition("10", 1, "2", "50.00");
    calc.CalcPL(*buy);
    calc.CalcPL(*sell);
    EXPECT_DOUBLE_EQ(buy->UnrealisedPL, 50);   // sold at the bid 50.25
    EXPECT_DOUBLE_EQ(sell->UnrealisedPL, -100); // bought back at the ask 50.50

    OrderPtr unknownInstrument = addPosition("10", 0, "2", "50");
    unknownInstrument->ItemCode = "NONE";
    unknownInstrument->UnrealisedPL = 9;
    calc.CalcPL(*unknownInstrument);
    // An unknown instrument resets the stored figure of 9 to 0 rather than keeping it.
    EXPECT_EQ(unknownInstrument->UnrealisedPL, 0);
}

TEST_F(Session, RepeatedRefreshesNeverConvertTwice)
{
    currency->conversionMode = 1; // x 0.8
    OrderPtr buy = addPosition("10", 0, "2", "50.00");
    for (int second = 0; second < 3; ++second) {
        // Each pass gives 50 × 0.8 = 40; converting the stored figure again would give 32 on the
        // second pass. Equity is 1000 + 40.
        calc.refreshAllFigures();
        EXPECT_DOUBLE_EQ(buy->UnrealisedPL, 40) << second;
        EXPECT_DOUBLE_EQ(account->UnrealisedPL, 40) << second;
        EXPECT_DOUBLE_EQ(account->Equity, 1040) << second;
    }
}

TEST_F(Session, EquityHitPositionsKeepTheirPL)
{
    currency->conversionMode = 1;
    OrderPtr buy = addPosition("10", 0, "2", "50.00");
    // The preset −321 must survive every call below while the account is in EquityHit.
    buy->UnrealisedPL = -321;
    account->tradingStatus = AccountDetails::EquityHit;
    account->Equity = 500;
    for (int second = 0; second < 3; ++second) {
        calc.CalcPL(*buy);
        calc.refreshPositionPL(*buy);
        calc.refreshAllFigures();
        account->calculateAccountDetails(calc);
        EXPECT_DOUBLE_EQ(buy->UnrealisedPL, -321) << second;
    }
    EXPECT_DOUBLE_EQ(account->UnrealisedPL, -321);
    EXPECT_DOUBLE_EQ(account->Equity, 500); // frozen by the server
    // Available margin follows the frozen equity of 500.
    EXPECT_DOUBLE_EQ(account->AvailableMargin, 500);
}

TEST_F(Session, AccountFiguresAddTheShownPositions)
{
    currency->conversionMode = 0;
    OrderPtr a = addPosition("10", 0, "2", "50.00");
    OrderPtr b = addPosition("10", 0, "1", "50.00");
    OrderPtr other = addPosition("11", 0, "1", "50.00");
    a->UnrealisedPL = 7;
    b->UnrealisedPL = 3;
    other->UnrealisedPL = 100;
    // calcAccountDetails adds the stored values without recomputing them.
    calc.calcAccountDetails(10);
    // 7 + 3 = 10 from account 10's positions; account 11's 100 is left out. Equity is 1000 + 10.
    EXPECT_DOUBLE_EQ(account->UnrealisedPL, 10);
    EXPECT_DOUBLE_EQ(account->Equity, 1010);
    // calculateAccountDetails recomputes them first.
    account->calculateAccountDetails(calc);
    // Mode 0 converts nothing: (50.25 − 50) × 2 × 100 = 50 and × 1 × 100 = 25, total 75. The
    // position of account 11 keeps its 100.
    EXPECT_DOUBLE_EQ(a->UnrealisedPL, 50);
    EXPECT_DOUBLE_EQ(b->UnrealisedPL, 25);
    EXPECT_DOUBLE_EQ(account->UnrealisedPL, 75);
    EXPECT_DOUBLE_EQ(other->UnrealisedPL, 100);
    // A suspended account shows no positions, so none count.
    account->tradingStatus = AccountDetails::Suspended;
    calc.calcAccountDetails(10);
    EXPECT_DOUBLE_EQ(account->UnrealisedPL, 0);
}

TEST_F(Session, ShownPositionsFollowTheAccountRule)
{
    // Only this position's visibility depends on the status and access set below; the one of the
    // unknown account counts in every case, so the count is 1 or 2.
    addPosition("10", 0, "1", "1");
    addPosition("404", 0, "1", "1"); // unknown account: shown
    struct Case {
        int32_t status, access;
        qsizetype shown;
    };
    // Status 3 or 6, or access 4 or 10 with status 1, hides account 10's position; the other pairs
    // show both.
    const Case cases[] = {{1, 1, 2}, {2, 1, 2}, {3, 1, 1}, {6, 1, 1}, {1, 4, 1}, {1, 10, 1}, {1, 0, 2}, {5, 3, 2}};
    for (const Case &c : cases) {
        account->tradingStatus = c.status;
        account->accountaccessType = c.access;
        EXPECT_EQ(calc.shownOpenPositions().size(), c.shown) << c.status << "/" << c.access;
    }
}

// The once-a-second passes read each account once per pass; their figures must be those of the
// one-position operations, to the last bit, whatever mix of accounts the positions name.
TEST_F(Session, PassesAgreeWithThePositionByPositionFigures)
{
    // Mode 3 chooses bid or ask by the sign, and alternating sides give both gains and losses.
    currency->conversionMode = 3; // bid or ask by the sign
    auto hidden = std::make_shared<AccountDetails>(*account);
    hidden->AccountId = 11;
    hidden->tradingStatus = AccountDetails::Suspended;
    accounts.insert("11", hidden);
    const char *numbers[] = {"10", "11", "404", "010", "10", "x"}; // "010" reads as account 10's id
    for (int k = 0; k < 30; ++k)
        addPosition(numbers[k % 6], k % 2, QString::number(0.1 * (k + 1)), QString::number(50 + 0.013 * k));

    calc.refreshAllFigures();
    const double passTotal = account->UnrealisedPL;
    std::vector<double> passPL;
    for (const OrderPtr &o : positions)
        passPL.push_back(std::exchange(o->UnrealisedPL, -1.0));

    calc.refreshShownPositionsPL();
    double byHand = 0;
    for (size_t i = 0; i < size_t(positions.size()); ++i) {
        Order &o = *positions[qsizetype(i)];
        const bool shown = ProfitLossCalculator::isOrderShown(o, accounts);
        // Exact equality: a shown position must get the same bits as in the pass, and a hidden one
        // keeps the marker.
        EXPECT_EQ(o.UnrealisedPL, shown ? passPL[i] : -1.0) << i;
        if (!shown)
            continue;
        const double before = o.UnrealisedPL;
        // Recomputing one position alone must reproduce the same value.
        calc.refreshPositionPL(o);
        EXPECT_EQ(o.UnrealisedPL, before) << i;
        if (o.AccountNumber.toInt() == 10)
            byHand += o.UnrealisedPL;
    }
    // Summing in list order must give the pass total bit for bit, and calcAccountDetails the same
    // again.
    EXPECT_EQ(passTotal, byHand);
    calc.calcAccountDetails(10);
    EXPECT_EQ(account->UnrealisedPL, byHand);
}

} // namespace
