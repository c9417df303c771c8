/*
 * Serves two lists, which it does not own, as rows of a two-column table. It reads them afresh on
 * every call, so whoever owns the lists replaces them first and then calls reload.
 */
#include "widgets/DetailTableModel.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"
#include "widgets/BidiText.h"

DetailTableModel::DetailTableModel(const QStringList &labels, const QStringList &values, QObject *parent)
    : QAbstractTableModel(parent), labels_(labels), values_(values)
{
}

int DetailTableModel::rowCount(const QModelIndex &parent) const
{
    // The shorter list bounds the rows, so a value is never read at a row that has no label, or
    // the other way round.
    return parent.isValid() ? 0 : int(qMin(labels_.size(), values_.size()));
}

int DetailTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DetailTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The tooltip repeats the cell's display text. Values go through figureCellRun, while labels
    // are shown as they are.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return index.column() == EntityColumn ? labels_.at(index.row()) : figureCellRun(values_.at(index.row()));
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == DetailsColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant DetailTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == EntityColumn ? appText(LanguageIds::k30802) : section == DetailsColumn ? appText(LanguageIds::k30803)
                                                                                     : QVariant();
}

QString DetailTableModel::identifier(int column)
{
    // Any column other than EntityColumn, out-of-range numbers included, answers "Details".
    return column == EntityColumn ? QStringLiteral("Entity") : QStringLiteral("Details");
}

void DetailTableModel::reload()
{
    // Nothing happens between the two calls, because the lists were already replaced through the
    // references; the reset makes views drop and re-read every row and column.
    beginResetModel();
    endResetModel();
}
