#pragma once
// The money totals of an account statement, added up exactly from the amounts the answer wrote
// (the records' `amounts`), for the summary tables, the status lines and the print. They follow
// the same rules as the statement's double totals (AccountStatementInfo): sums over every
// matching row, or the net amount of the first row of a sub-transaction type.
#include "model/AccountStatementInfo.h"
#include "support/Decimal.h"

class StatementFigures {
public:
    explicit StatementFigures(const AccountStatementInfo &statement) : s_(statement) {}

    // Account summary, by sub-transaction type (credit minus debit).
    Decimal deposit() const;         // every row of types 1, 11, 14
    Decimal withdrawal() const;      // every row of types 2, 12
    Decimal miscellaneous() const;   // every row of types 10, 13, 17, 18, 19
    Decimal commission() const;      // first of type 4
    Decimal tds() const;             // first of type 5
    Decimal realizedStorage() const; // first of type 6
    Decimal settledPL() const;       // first of type 8 plus first of type 7
    Decimal adjustments() const;     // first of type 9
    Decimal dailyTDS() const;        // first of type 15
    Decimal monthlyTDS() const;      // first of type 16

    // Totals under the settled and open position tables.
    Decimal settledProfitorLoss() const;
    Decimal settledCommission() const;
    Decimal settledStorage() const;
    Decimal settledTDS() const; // the settled positions' other charges
    Decimal openProfitorLoss() const;
    Decimal openCommission() const;
    Decimal openStorage() const;
    // The P/L of one instrument's settled, and open, positions.
    Decimal settledPLFor(const QString &itemCode) const;
    Decimal openPLFor(const QString &itemCode) const;

private:
    Decimal sumOfNet(std::initializer_list<int32_t> types) const;
    Decimal firstNet(int32_t type) const;

    const AccountStatementInfo &s_;
};
