#pragma once
// The open positions of the shown accounts: identity, size, side, prices, a live closing price
// coloured by the last tick, the floating P/L in the account's currency (stored in each position
// by the main window's one-second refresh), take profit and stop loss, dates, charges and the
// margin of the remaining quantity; and the totals line under the table.
#include "widgets/OrderTableModel.h"
#include "widgets/TableColumns.h"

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
    // "Quantity : 3.5     P/L : 1,234.50     ..." each item followed by five spaces.
    QString totalsText() const;

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
    bool refreshRow(Row &row, bool tick) override;
    QVariant cellRole(const Row &row, int column, int role) const override;

private:
    int quantityColumn_, closingColumn_, plColumn_, marginColumn_;
};
