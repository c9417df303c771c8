#pragma once
// The statement's pending orders, ascending by order id.
#include "positions/PendingOrderTableModel.h"
#include "statement/StatementHistoryModel.h"

class PendingOrderHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = PendingOrderTableModel;

    explicit PendingOrderHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override { return row.order->PendingOrderId; }
    QString cellText(const Row &row, const QString &key, int column) const override;
};
