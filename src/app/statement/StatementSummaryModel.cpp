/*
 * A two-column Qt table model over label and value pairs. setRows() gives each pair an id and
 * hands the old and new rows to applyRowChanges(), and the read methods answer from rows_. The
 * value column is right-aligned and passes through figureCellRun, and the header titles come from
 * language keys.
 */
#include "statement/StatementSummaryModel.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"

#include <QHash>

StatementSummaryModel::StatementSummaryModel(QObject *parent) : RowTableModel(parent) {}

void StatementSummaryModel::setRows(const QList<QPair<QString, QString>> &rows)
{
    std::vector<Row> next;
    next.reserve(size_t(rows.size()));
    // Counts earlier rows with the same label so that each id is unique: labels A, B, A become the
    // ids "A#0", "B#0" and "A#1".
    QHash<QString, int> seen;
    for (const auto &[entity, details] : rows)
        next.push_back({entity + u'#' + QString::number(seen[entity]++), entity, details});
    // Rows are matched by id, and a matched row whose details differ counts as changed. The label
    // is part of the id, so a renamed label makes a different row.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &r) { return r.id; },
        [](const Row &before, const Row &after) { return before.details != after.details; });
}

int StatementSummaryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int StatementSummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant StatementSummaryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    // Only the value column answers an alignment; the label column keeps the view's default.
    if (role == Qt::TextAlignmentRole && index.column() == 1)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const Row &row = rows_[size_t(index.row())];
    return index.column() == 0 ? row.entity : figureCellRun(row.details);
}

QVariant StatementSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return appText(QString::fromLatin1(LanguageIds::k0542));
    if (section == 1)
        return appText(QString::fromLatin1(LanguageIds::k31501));
    return {};
}

Qt::ItemFlags StatementSummaryModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
