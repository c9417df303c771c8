/*
 * Adds up statement amounts as exact decimals. Transaction rows count as credit minus debit and
 * are picked by sub-transaction type. Position figures come from the settled and open tables. One
 * generic total walks a row list, skips null rows and adds whatever figure the given callable
 * picks from each row. The summary figures either sum every matching row, or take only the row
 * that the statement's own look-up returns for one type.
 */
#include "model/StatementFigures.h"

#include <algorithm>

namespace {

// The net amount of a transaction row: a credit of 100 and a debit of 30 give 70.
Decimal net(const FinancialTransactionHistoryInfo &row) { return row.amounts.CrAmount - row.amounts.DrAmount; }

template <typename Row, typename Figure>
Decimal total(const QList<std::shared_ptr<Row>> &rows, Figure figure)
{
    // The sum starts from a default Decimal, the same value read() returns for an empty text, so
    // an empty or all-null list totals 0.
    Decimal sum;
    for (const auto &row : rows)
        if (row)
            sum = sum + figure(*row);
    return sum;
}

} // namespace

Decimal StatementFigures::sumOfNet(std::initializer_list<int32_t> types) const
{
    return total(s_.FinancialTransactionInfo, [&](const FinancialTransactionHistoryInfo &row) {
        // A row whose type is not listed adds zero. A type listed twice still counts each row
        // once, because find only asks whether the type is present.
        return std::find(types.begin(), types.end(), row.SubTransactionType) != types.end() ? net(row) : Decimal();
    });
}

Decimal StatementFigures::firstNet(int32_t type) const
{
    // Only the row that the statement's look-up returns counts, and other rows of the same type
    // are ignored. When there is no row, the result is 0.
    const FinancialTransactionHistoryInfoPtr row = s_.getFinancialTransactionHistoryInfo(type);
    return row ? net(*row) : Decimal();
}

Decimal StatementFigures::deposit() const { return sumOfNet({1, 11, 14}); }
Decimal StatementFigures::withdrawal() const { return sumOfNet({2, 12}); }
Decimal StatementFigures::miscellaneous() const { return sumOfNet({10, 13, 17, 18, 19}); }
Decimal StatementFigures::commission() const { return firstNet(4); }
Decimal StatementFigures::tds() const { return firstNet(5); }
Decimal StatementFigures::realizedStorage() const { return firstNet(6); }
// Types 8 and 7 each add only their first row; nets of 50 and -20 give 30.
Decimal StatementFigures::settledPL() const { return firstNet(8) + firstNet(7); }
Decimal StatementFigures::adjustments() const { return firstNet(9); }
Decimal StatementFigures::dailyTDS() const { return firstNet(15); }
Decimal StatementFigures::monthlyTDS() const { return firstNet(16); }

Decimal StatementFigures::settledProfitorLoss() const
{
    return total(s_.SettledPositionInfo, [](const SettledPositionHistoryInfo &p) { return p.amounts.SettledPL; });
}

Decimal StatementFigures::settledCommission() const
{
    return total(s_.SettledPositionInfo, [](const SettledPositionHistoryInfo &p) { return p.amounts.Commision; });
}

Decimal StatementFigures::settledStorage() const
{
    return total(s_.SettledPositionInfo, [](const SettledPositionHistoryInfo &p) { return p.amounts.Storage; });
}

Decimal StatementFigures::settledTDS() const
{
    return total(s_.SettledPositionInfo, [](const SettledPositionHistoryInfo &p) { return p.amounts.OtherCharges; });
}

Decimal StatementFigures::openProfitorLoss() const
{
    return total(s_.OpenPositionInfo, [](const OpenPositionHistoryInfo &p) { return p.amounts.UnrealisedPL; });
}

Decimal StatementFigures::openCommission() const
{
    return total(s_.OpenPositionInfo, [](const OpenPositionHistoryInfo &p) { return p.amounts.Commision; });
}

Decimal StatementFigures::openStorage() const
{
    return total(s_.OpenPositionInfo, [](const OpenPositionHistoryInfo &p) { return p.amounts.Storage; });
}

Decimal StatementFigures::settledPLFor(const QString &itemCode) const
{
    return total(s_.SettledPositionInfo, [&](const SettledPositionHistoryInfo &p) {
        // Item codes are compared with exact QString equality, so rows of other instruments, or
        // codes differing only in case, add zero.
        return p.ItemCode == itemCode ? p.amounts.SettledPL : Decimal();
    });
}

Decimal StatementFigures::openPLFor(const QString &itemCode) const
{
    return total(s_.OpenPositionInfo, [&](const OpenPositionHistoryInfo &p) {
        return p.ItemCode == itemCode ? p.amounts.UnrealisedPL : Decimal();
    });
}
