/*
 * Turns a QTableView into plain data for printing. It produces a title row followed by rows of
 * display texts, and one horizontal alignment per column. Both cover only the visible columns, in
 * the order the user arranged them on screen.
 */
#include "printing/ConsolidatedTableData.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// The logical columns the table shows, in their visual order.
QList<int> visibleColumns(const QTableView *table)
{
    const QHeaderView *header = table->horizontalHeader();
    QList<int> columns;
    // Walking visual positions and mapping each to its logical column keeps columns the user moved
    // in the order shown, while hidden ones are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !table->isColumnHidden(logical))
            columns.append(logical);
    }
    return columns;
}

} // namespace

QList<Qt::Alignment> ConsolidatedTableData::columnAlignments(const QTableView *table)
{
    QList<Qt::Alignment> alignments;
    if (!table || !table->model())
        return alignments;
    const QAbstractItemModel *model = table->model();
    for (int column : visibleColumns(table)) {
        // Alignment is read from row 0 alone; an empty model gives an invalid index and so left
        // alignment.
        const QModelIndex first = model->index(0, column);
        const QVariant shown = first.isValid() ? model->data(first, Qt::TextAlignmentRole) : QVariant();
        // Only the horizontal bits are kept: AlignRight|AlignVCenter gives AlignRight, and no
        // horizontal bit gives AlignLeft.
        const Qt::Alignment horizontal = Qt::Alignment(shown.toInt()) & Qt::AlignHorizontal_Mask;
        alignments.append(horizontal ? horizontal : Qt::Alignment(Qt::AlignLeft));
    }
    return alignments;
}

QList<QStringList> ConsolidatedTableData::getConsolidatedDataFromTableView(const QTableView *table,
                                                                          uint64_t rowCount)
{
    QList<QStringList> rows;
    if (!table || !table->model())
        return rows;
    const QAbstractItemModel *model = table->model();
    const QList<int> columns = visibleColumns(table);
    QStringList titles;
    for (int column : columns)
        titles.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    // The titles come first, so the result has rowCount + 1 entries.
    rows.append(titles);
    // rowCount comes from the caller; a row past the model's end gives invalid indexes and so
    // empty texts.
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
