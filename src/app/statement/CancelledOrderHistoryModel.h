#pragma once
// The cancelled orders of the statement's period, in the order of their answer; prices take
// the decimals of the live instrument of their item code.
#include "statement/StatementHistoryModel.h"
#include "widgets/TableColumns.h"

class CancelledOrderHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = CancelledOrderColumns;

    explicit CancelledOrderHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override;
    QString cellText(const Row &row, const QString &key, int column) const override;
};
