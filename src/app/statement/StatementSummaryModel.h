#pragma once
// One of the statement's summary tables: a label and a value per row, in the columns "Entity"
// and "Details". A load applies its rows row by row against those shown. Rows never select.
#include "widgets/RowTableModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class StatementSummaryModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char kEntityColumn[] = "Entity";
    static constexpr char kDetailsColumn[] = "Details";

    explicit StatementSummaryModel(QObject *parent = nullptr);

    void setRows(const QList<QPair<QString, QString>> &rows);
    int getSummaryCount() const { return int(rows_.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QString id;
        QString entity;
        QString details;
    };
    std::vector<Row> rows_;
};
