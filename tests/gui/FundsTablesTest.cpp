// The funds tables without a session: the accounts table's cells, colours and fonts and its
// row-by-row reload, its header menu, and the funds history's cells.
#include "funds/AccountsTableController.h"
#include "funds/AccountsTableModel.h"
#include "funds/DepositWithdrawalTableModel.h"
#include "model/ClockBeat.h"
#include "NamedChild.h"

#include <QAction>
#include <QBrush>
#include <QFont>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

AccountDetailsPtr account(int32_t id, int32_t status, double pl, double available)
{
    auto a = std::make_shared<AccountDetails>();
    a->AccountId = id;
    a->AccountName = QStringLiteral("Acc %1").arg(id);
    a->tradingStatus = status;
    a->accountaccessType = 1;
    a->tradeAccountType = 1;
    a->Balance = 1234.5;
    a->UnrealisedPL = pl;
    a->AvailableMargin = available;
    return a;
}

int column(const char *key)
{
    return int(AccountsTableModel::columnKeys().indexOf(key));
}

} // namespace

TEST(AccountsTable, CellsShowTheFiguresWithTheirColoursAndTheEquityHitInBold)
{
    // Account 5001 has status 1, P/L 0 and margin -10; account 5002 has status 5, P/L -3 and
    // margin 20. Only 5002 gets a trade currency, so the currency cell is tested both with and
    // without one.
    QList<AccountDetailsPtr> accounts{account(5001, 1, 0, -10), account(5002, 5, -3, 20)};
    accounts[1]->tradeCurrency = std::make_shared<TradeCurrency>();
    accounts[1]->tradeCurrency->currencyCode = QStringLiteral("EUR");
    AccountsTableModel model;
    // The source lambda captures the list by reference, so each reload reads the list as it stands
    // at that moment. The reload test relies on this to add, edit and remove accounts between
    // calls.
    model.setAccountSource([&] { return accounts; });
    model.reload();
    ASSERT_EQ(model.rowCount(), 2);
    const auto cell = [&](int row, const char *key, int role = Qt::DisplayRole) {
        return model.index(row, column(key)).data(role);
    };
    // The helper sets Balance to 1234.5, which shows grouped and to two decimals. Its type and
    // access codes of 1 show as "Trade Client" and "Trade".
    EXPECT_EQ(cell(0, AccountsTableModel::BALANCE_AC).toString(), QStringLiteral("1,234.50"));
    EXPECT_EQ(cell(0, AccountsTableModel::STATUS_AC).toString(), QStringLiteral("Normal"));
    EXPECT_EQ(cell(1, AccountsTableModel::STATUS_AC).toString(), QStringLiteral("Equity Hit"));
    EXPECT_EQ(cell(0, AccountsTableModel::ACCOUNTTYPE_AC).toString(), QStringLiteral("Trade Client"));
    EXPECT_EQ(cell(0, AccountsTableModel::ACCOUNTACCESS_AC).toString(), QStringLiteral("Trade"));
    EXPECT_EQ(cell(0, AccountsTableModel::ACCOUNTCURRENCY_AC).toString(), QString());
    EXPECT_EQ(cell(1, AccountsTableModel::ACCOUNTCURRENCY_AC).toString(), QStringLiteral("EUR"));

    // These are deliberately darker than Qt::red. A P/L of exactly 0 draws green, so zero counts
    // with the gains, while negative figures such as -10 and -3 draw red.
    const QColor green = QColor::fromRgbF(0, 0.6f, 0);
    const QColor red = QColor::fromRgbF(0.6f, 0, 0);
    EXPECT_EQ(cell(0, AccountsTableModel::UNREALIZEDPL_AC, Qt::ForegroundRole).value<QBrush>().color(), green);
    EXPECT_EQ(cell(0, AccountsTableModel::AVAILABLEMARGIN_AC, Qt::ForegroundRole).value<QBrush>().color(), red);
    EXPECT_EQ(cell(1, AccountsTableModel::UNREALIZEDPL_AC, Qt::ForegroundRole).value<QBrush>().color(), red);

    // Status 1 gets a 12-point regular font with no foreground colour. Status 5 gets a 13-point
    // bold font in pure Qt::red, which sets the equity hit apart from the figures.
    const QFont normal = cell(0, AccountsTableModel::STATUS_AC, Qt::FontRole).value<QFont>();
    const QFont hit = cell(1, AccountsTableModel::STATUS_AC, Qt::FontRole).value<QFont>();
    EXPECT_EQ(normal.pointSize(), 12);
    EXPECT_FALSE(normal.bold());
    EXPECT_EQ(hit.pointSize(), 13);
    EXPECT_TRUE(hit.bold());
    EXPECT_EQ(cell(1, AccountsTableModel::STATUS_AC, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(cell(0, AccountsTableModel::STATUS_AC, Qt::ForegroundRole).isValid());
}

TEST(AccountsTable, AReloadTellsTheViewRowByRow)
{
    QList<AccountDetailsPtr> accounts{account(5001, 1, 0, 0)};
    AccountsTableModel model;
    model.setAccountSource([&] { return accounts; });
    model.reload();
    // The spies attach after the first reload, so filling the empty model is not counted against
    // the expectations below.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.reload(); // nothing moved: nothing told
    EXPECT_EQ(changed.count(), 0);
    // Changing one figure in the first account should raise exactly one dataChanged signal, and it
    // should start at row 0.
    accounts[0]->UnrealisedPL = -5;
    model.reload();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    // Appending an account produces one rowsInserted signal. Removing the first account produces
    // one rowsRemoved signal, which leaves 5002 at row 0.
    accounts.append(account(5002, 1, 0, 0));
    model.reload();
    EXPECT_EQ(inserted.count(), 1);
    accounts.removeFirst();
    model.reload();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.accountAt(0)->AccountId, 5002);
    // Across every change above, the model never resets. Each change reaches the view only through
    // row-level signals.
    EXPECT_EQ(resets.count(), 0);
}

TEST(AccountsTable, ABeatRedrawsTheFiguresOfTheAccountsItNamesAlone)
{
    QList<AccountDetailsPtr> accounts{account(5001, 1, 0, 0), account(5002, 1, 0, 0)};
    AccountsTableModel model;
    model.setAccountSource([&] { return accounts; });
    model.reload();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto pl = [&](int row) { return model.index(row, column(AccountsTableModel::UNREALIZEDPL_AC)).data().toString(); };

    // Both accounts change, but the beat names only 5002. Only row 1 should be redrawn.
    accounts[0]->UnrealisedPL = -5;
    accounts[1]->UnrealisedPL = 1234.5;
    ClockBeat beat;
    beat.accounts.insert(5002);
    model.refreshFigures(beat);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(pl(1), QStringLiteral("1,234.50"));
    // The displayed figure of row 0 stays "0.00" even though the account now holds -5. The model
    // shows what it last read, not the live value.
    EXPECT_EQ(pl(0), QStringLiteral("0.00")) << "an account the beat leaves out keeps what it showed";

    model.refreshFigures(beat); // the same figures again: nothing to redraw
    EXPECT_EQ(changed.count(), 1);
}

TEST(AccountsTable, TheHeaderMenuHidesAndShowsColumnsAndLeavesOutTheCurrency)
{
    // The controller is built with no accounts at all. This is why the currency column and both
    // transaction buttons are expected to be absent.
    AccountsTableController table;
    QMenu *menu = tt::test::namedChild<QMenu>(&table, "AccountsHeaderMenu");
    QTableView *view = tt::test::namedChild<QTableView>(&table, "accountsTableView");
    ASSERT_TRUE(menu && view);
    // Without account currencies to show, the currency column is hidden and has no entry.
    EXPECT_EQ(menu->actions().size(), 12);
    EXPECT_TRUE(view->isColumnHidden(column(AccountsTableModel::ACCOUNTCURRENCY_AC)));
    // Each menu action is found by an object name equal to its column key. The equity column
    // starts shown, so its action starts checked.
    QAction *equity = menu->findChild<QAction *>(QString::fromLatin1(AccountsTableModel::EQUITY_AC));
    ASSERT_NE(equity, nullptr);
    EXPECT_TRUE(equity->isChecked());
    // Each trigger flips the column's visibility: the first hides it, the second shows it again.
    equity->trigger();
    EXPECT_TRUE(view->isColumnHidden(column(AccountsTableModel::EQUITY_AC)));
    equity->trigger();
    EXPECT_FALSE(view->isColumnHidden(column(AccountsTableModel::EQUITY_AC)));
    // No account allows a deposit or a withdrawal: neither button shows.
    EXPECT_FALSE(tt::test::namedChild<QPushButton>(&table, "newDepositButton")->isVisibleTo(&table));
    EXPECT_FALSE(tt::test::namedChild<QPushButton>(&table, "newWithdrawalButton")->isVisibleTo(&table));
}

TEST(DepositWithdrawalTable, AmountsAreGroupedAndDatesShownAsHeld)
{
    auto record = std::make_shared<FinancialTransactionDetails>();
    record->AccountId = 5001;
    record->SubTransactionId = 11;
    record->SubTransactionCode = QStringLiteral("DEP");
    // The ID column is expected to show 11, which is the SubTransactionId, and not 99.
    record->TransactionId = 99; // not shown: the sub-transaction is
    record->CrAmount = 1500;
    record->DrAmount = 12.5;
    // With three decimals, 1234567.891 keeps all of them and is grouped in thousands. The date
    // text should come back exactly as it was stored.
    record->BalAmountPostTransaction = 1234567.891;
    record->TransactionDate = QStringLiteral("11/01/2025 09:00:00");
    using M = DepositWithdrawalTableModel;
    // Each pair holds a column key and its expected text. Streaming the key into the assertion
    // names the failing column.
    for (const auto &[key, text] : {std::pair{M::ACCOUNTID_DW, "5001"}, {M::TRANSACTIONID_DW, "11"},
                                    {M::TRANSACTIONCODE_DW, "DEP"}, {M::CRAMOUNT_DW, "1,500.00"},
                                    {M::DRAMOUNT_DW, "12.50"}, {M::BALAMOUNTPOSTTRANSACTION_DW, "1,234,567.891"},
                                    {M::TRANSACTIONDATE_DW, "11/01/2025 09:00:00"}})
        EXPECT_EQ(M::text(*record, key), QString::fromLatin1(text)) << key;
}

TEST(DepositWithdrawalTable, EveryMoneyCellShowsTwoToThreeDecimalsAsTheBrokerBookedThem)
{
    // A balance booked to a tenth of a cent keeps that tenth; a fourth decimal rounds half to
    // even on the decimal digits the broker sent, not on the nearest binary double.
    using M = DepositWithdrawalTableModel;
    // Worked cases: 1234.5678 rounds to 1,234.568. Half-way cases go to even, so 2.6755 becomes
    // 2.676 and 2.6745 becomes 2.674. 999.9995 rounds up to 1,000.000 and then drops its trailing
    // zero to 1,000.00. -0.0004 rounds to 0.00 with no sign.
    for (const auto &[value, text] :
         {std::pair{25963.135, "25,963.135"}, {24963.135, "24,963.135"}, {1234.5678, "1,234.568"}, {1234.5, "1,234.50"},
          {1500.0, "1,500.00"}, {2.6755, "2.676"}, {2.6745, "2.674"}, {999.9995, "1,000.00"}, {-12.345, "-12.345"},
          {-0.10, "-0.10"}, {-0.0004, "0.00"}}) {
        // The same value goes into all three money fields, so each column is checked against the
        // same expected text.
        FinancialTransactionDetails record;
        record.CrAmount = value;
        record.DrAmount = value;
        record.BalAmountPostTransaction = value;
        for (const char *key : {M::CRAMOUNT_DW, M::DRAMOUNT_DW, M::BALAMOUNTPOSTTRANSACTION_DW})
            EXPECT_EQ(M::text(record, key), QString::fromLatin1(text)) << key << " " << value;
    }
}
