#include "printing/ConsolidatedTableData.h"

#include <QHeaderView>
#include <QTableView>

QList<QStringList> ConsolidatedTableData::getConsolidatedDataFromTableView(const QTableView *table,
                                                                          uint64_t rowCount)
{
    QList<QStringList> rows;
    if (!table || !table->model())
        return rows;
    const QAbstractItemModel *model = table->model();
    const QHeaderView *header = table->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !table->isColumnHidden(logical))
            columns.append(logical);
    }
    QStringList titles;
    for (int column : columns)
        titles.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    rows.append(titles);
    for (uint64_t r = 0; r < rowCount; ++r) {
        QStringList values;
        for (int column : columns) {
            const QModelIndex index = model->index(int(r), column);
            values.append(index.isValid() ? model->data(index, Qt::DisplayRole).toString() : QString(""));
        }
        rows.append(values);
    }
    return rows;
}
