#pragma once
// The instruments of the statement with their closing bid and ask, in the statement's key order.
#include "statement/StatementHistoryModel.h"
#include "widgets/TableColumns.h"

class InstrumentHistoryModel : public StatementHistoryModel {
    Q_OBJECT
public:
    using Live = WatchlistColumns;

    explicit InstrumentHistoryModel(QObject *parent = nullptr);

protected:
    std::vector<Row> rowsOf(const AccountStatementInfo &statement) const override;
    QString recordId(const Row &row) const override { return QString::number(row.item->InstrumentId); }
    QString cellText(const Row &row, const QString &key, int column) const override;
};
