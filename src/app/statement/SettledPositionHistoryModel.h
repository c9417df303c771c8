/*
 * Declares the settled-positions table, with rows matched across reloads by settlement id. It
 * defines its own close-time column key, which the constructor lists and cellText matches.
 */
#pragma once
// The statement's settled positions, ascending by settlement id.
#include "statement/StatementHistoryModel.h"
#include "widgets/TableColumns.h"

class SettledPositionHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = SettledPositionColumns;
    static constexpr char CLOSETIME_SP[] = "0475";

    explicit SettledPositionHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override { return row.order->SettlementId; }
    QString cellText(const Row &row, const QString &key, int column) const override;
};
