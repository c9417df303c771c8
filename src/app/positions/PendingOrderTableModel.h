#pragma once
// The working (pending) orders of the shown accounts, with a live current price: the ask for a
// buy order, the bid for a sell order, zero for an account in the equity-hit state.
#include "widgets/OrderTableModel.h"
#include "widgets/TableColumns.h"

class PendingOrderTableModel : public OrderTableModel, public PendingOrderColumns {
    Q_OBJECT
public:
    explicit PendingOrderTableModel(QObject *parent = nullptr);

    // 0 "Unknown", 1 "GTC", 2 "GTF", 5 "Day"; anything else "".
    static QString timeInForceText(int32_t timeinForce);

protected:
    QString recordId(const Order &order) const override;
    void fillRow(Row &row) const override;
    bool refreshRow(Row &row, bool tick) override;

private:
    int currentColumn_;
};
