/*
 * Declares the open-positions table. Its rows are matched across reloads by open position id, so a
 * position that stays in the next answer keeps its row.
 */
#pragma once
// The statement's open positions, ascending by position id.
#include "statement/StatementHistoryModel.h"
#include "widgets/TableColumns.h"

class OpenPositionHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = OpenPositionColumns;

    explicit OpenPositionHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override { return row.order->OpenPositionId; }
    QString cellText(const Row &row, const QString &key, int column) const override;
};
