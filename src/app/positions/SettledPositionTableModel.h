#pragma once
// The settlements of the shown accounts, and the totals of their status line.
#include "widgets/OrderTableModel.h"
#include "widgets/TableColumns.h"

class SettledPositionTableModel : public OrderTableModel, public SettledPositionColumns {
    Q_OBJECT
public:
    // The money figures one per account currency.
    struct Totals {
        double quantity = 0;
        MoneyTotal profitLoss, commission, storage, otherCharges;
    };

    explicit SettledPositionTableModel(QObject *parent = nullptr);

    Totals totals() const;
    // "Quantity : 2.5     P/L : 42.50     ..." each item followed by five spaces.
    QString totalsText() const;

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
};
