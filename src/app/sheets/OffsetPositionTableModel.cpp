/*
 * Presents the offset sheet's rows as a table: a check column followed by seven text columns, one
 * row per entry in a list the owner keeps. setRows stores pointers to the owner's row list and
 * checked list. reload turns them into a snapshot of texts and flags, and applyRowChanges, keyed
 * by row id, reports only the rows that changed. Check clicks and offset-quantity edits never
 * change the model itself; they go to the owner's checkToggled and quantitySet callbacks and
 * appear only after the next reload.
 */
#include "sheets/OffsetPositionTableModel.h"
#include "support/LanguageIds.h"

#include "AppTexts.h"
#include "model/ItemDetails.h"
#include "sheets/PositionSheet.h"
#include "widgets/BidiText.h"
#include "widgets/OrderTexts.h"
#include "widgets/RowChanges.h"

#include <QColor>
#include <QHash>

namespace {
// The position in this array is the column index: column 0 is the check box. cellText compares
// entries by pointer, so each key must be this exact constant.
const char *const kColumns[] = {OffsetPositionTableModel::CHECK_OFF,       OffsetPositionTableModel::POSITIONID_OFF,
                                OffsetPositionTableModel::CLOSEPRICE_OFF,  OffsetPositionTableModel::TYPE_OFF,
                                OffsetPositionTableModel::UNREALIZEDPL_OFF, OffsetPositionTableModel::TOTALQTY_OFF,
                                OffsetPositionTableModel::QTYAVAILABLE_OFF, OffsetPositionTableModel::OFFSETQTY_OFF};
constexpr int kColumnCount = int(std::size(kColumns));
} // namespace

OffsetPositionTableModel::OffsetPositionTableModel(QObject *parent) : RowTableModel(parent) {}

// The model does not own these lists and reads them on every reload, so they must stay alive while
// it is in use. A null rows pointer gives an empty table.
void OffsetPositionTableModel::setRows(const QList<OffsetPositionPtr> *rows, const QList<OffsetPositionPtr> *checked)
{
    source_ = rows;
    checked_ = checked;
    reload();
}

std::vector<OffsetPositionTableModel::Row> OffsetPositionTableModel::snapshot() const
{
    std::vector<Row> rows;
    if (!source_)
        return rows;
    rows.reserve(size_t(source_->size()));
    QHash<QString, int> seen; // a position listed twice keeps a row of its own
    for (const OffsetPositionPtr &position : *source_) {
        Row row;
        row.id = distinctRowId(seen, position->postionId);
        // Column 0 has no text; its check state comes from the checked list instead.
        row.texts.append(QString());
        for (int c = 1; c < kColumnCount; ++c)
            row.texts.append(cellText(*position, c));
        // contains compares shared pointers, so a row counts as checked only if that same object
        // is in the checked list; an equal copy does not count.
        row.checked = checked_ && checked_->contains(position);
        row.loss = position->profitLoss < 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

void OffsetPositionTableModel::reload()
{
    applyRowChanges(
        rows_, snapshot(), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) {
            // A row is reported as changed only when its texts, its check state or its loss flag
            // differ, so unchanged rows are not redrawn.
            return before.texts != after.texts || before.checked != after.checked || before.loss != after.loss;
        });
}

int OffsetPositionTableModel::columnOf(const char *key) const
{
    for (int c = 0; c < kColumnCount; ++c)
        if (qstrcmp(kColumns[c], key) == 0)
            return c;
    return -1;
}

int OffsetPositionTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int OffsetPositionTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

bool OffsetPositionTableModel::isChecked(int row) const
{
    return row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].checked;
}

// Keys are compared by address, which works because column always indexes kColumns itself. Column
// 0 returns an empty string. The close price uses the item's decimals, or 2 if the item is
// unknown.
QString OffsetPositionTableModel::cellText(const OffsetPosition &row, int column)
{
    const char *key = kColumns[column];
    if (key == POSITIONID_OFF)
        return row.postionId;
    if (key == CLOSEPRICE_OFF) {
        const auto item = PositionSheet::itemFor(row.itemCode);
        return PositionSheet::priceText(PositionSheet::numberOf(row.closePrice), item ? item->DecimalPlaces : 2);
    }
    if (key == TYPE_OFF)
        return OrderTexts::side(row.tradingMode);
    if (key == UNREALIZEDPL_OFF)
        return QString::asprintf("%.2f", row.profitLoss);
    if (key == TOTALQTY_OFF)
        return row.totalQty;
    if (key == QTYAVAILABLE_OFF)
        return row.QtyAvailable;
    if (key == OFFSETQTY_OFF)
        return row.offsetQty;
    return QString();
}

QVariant OffsetPositionTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row &row = rows_[size_t(index.row())];
    const int column = index.column();
    if (column == 0)
        return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return figureCellRun(row.texts.value(column));
    case Qt::EditRole:
        return row.texts.value(column);
    case Qt::TextAlignmentRole:
        return column == columnOf(TYPE_OFF) ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Only the P/L column is coloured: red for a loss and green otherwise, including zero.
        if (column == columnOf(UNREALIZEDPL_OFF))
            return row.loss ? QColor(230, 0, 38) : QColor(0, 170, 0);
        return {};
    default:
        return {};
    }
}

QVariant OffsetPositionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return tickTableHeader(kColumns, kColumnCount, section, orientation, role);
}

Qt::ItemFlags OffsetPositionTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    // The offset quantity can be edited only on a checked row, so unchecking a row locks its
    // quantity.
    if (index.column() == columnOf(OFFSETQTY_OFF) && isChecked(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

// Returns true for an accepted check click or quantity edit without changing rows_; the new state
// shows only once the owner updates its lists and the model reloads.
bool OffsetPositionTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return false;
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        if (checkToggled)
            checkToggled(index.row());
        return true;
    }
    if (index.column() == columnOf(OFFSETQTY_OFF) && role == Qt::EditRole && isChecked(index.row())) {
        if (quantitySet)
            quantitySet(index.row(), value.toString());
        return true;
    }
    return false;
}
