#pragma once
// Reads a table view back into rows of texts as the user sees them: a title row of the
// visible columns in their present order, then the texts the model gives for each row.
#include <QList>
#include <Qt>
#include <QStringList>
#include <cstdint>

class QTableView;

class ConsolidatedTableData {
public:
    // The title row, then `rowCount` rows; a cell the model has no text for is the empty text.
    static QList<QStringList> getConsolidatedDataFromTableView(const QTableView *table, uint64_t rowCount);
    // The horizontal alignment of each of those columns as the table shows its first row
    // (figures right, texts left); left for a table without rows.
    static QList<Qt::Alignment> columnAlignments(const QTableView *table);
};
