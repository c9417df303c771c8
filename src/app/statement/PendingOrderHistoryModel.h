/*
 * Declares the pending-orders table. Rows are matched across reloads by pending order id, and a
 * repeated id is told apart by the base.
 */
#pragma once
// The statement's pending orders, ascending by order id.
#include "statement/StatementHistoryModel.h"
#include "widgets/TableColumns.h"

class PendingOrderHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = PendingOrderColumns;

    explicit PendingOrderHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override { return row.order->PendingOrderId; }
    QString cellText(const Row &row, const QString &key, int column) const override;
};
