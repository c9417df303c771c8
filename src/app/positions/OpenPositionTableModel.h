#pragma once
// The open positions of the shown accounts: identity, size, side, prices, a live closing price
// coloured by the last tick, the floating P/L in the account's currency (stored in each position
// by the main window's one-second refresh), take profit and stop loss, dates, charges and the
// margin of the remaining quantity; and the totals line under the table.
#include "widgets/OrderTableModel.h"
#include "widgets/TableColumns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OpenPositionTableModel : public OrderTableModel, public OpenPositionColumns {
    Q_OBJECT
public:
    // Sums over every row (hidden columns included), in double precision; the money figures
    // one per account currency.
    struct Totals {
        double quantity = 0;
        MoneyTotal profitLoss, commission, margin, storage;
    };

    explicit OpenPositionTableModel(QObject *parent = nullptr);

    Totals totals() const;
    // A shown record changed inside (its commission, storage or remaining quantity, which the
    // margin is of) without a reload: the totals are summed again from the records at the next
    // beat.
    void markFiguresChanged() { kept_.valid = false; }
    // "Quantity : 3.5     P/L : 1,234.50     ..." each item followed by five spaces.
    QString totalsText() const;

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
    bool refreshRow(Row &row, bool tick) override;
    QVariant cellRole(const Row &row, int column, int role) const override;
    bool totalsDue() const override { return !kept_.valid; }

private:
    // What the totals keep between beats of the clock, for one set of rows: the sums that change
    // only with a reload or a record marked as changed (quantity, commission, margin, storage,
    // the accounts' currencies), each currency's in a slot, and the slot of every row. A beat then
    // reads the P/L alone, still row by row in row order, instead of four figures and a hash per
    // row; a mark sums them again once, at the next beat.
    struct CurrencySums {
        QString currency;
        double commission = 0, margin = 0, storage = 0;
    };
    struct KeptSums {
        uint64_t rowsVersion = 0;
        bool valid = false;
        double quantity = 0;
        std::vector<CurrencySums> byCurrency;
        std::vector<size_t> slotOfRow;
    };
    const KeptSums &keptSums() const;
    // The P/L of each slot of the kept sums.
    std::vector<double> profitLossBySlot(const KeptSums &kept) const;

    int closingColumn_, plColumn_, marginColumn_;
    mutable KeptSums kept_;
};
