/*
 * Shows a feed's items as table rows with two columns, subject and time, reading each cell from
 * the item by a field name. reload numbers the items by their place in the list. It then hands the
 * new rows to applyRowChanges with rowSignals(), a key made from that number and a test that
 * counts a row as changed when its item differs. itemAt is the only way out of the rows, and it
 * returns null outside them.
 */
#include "news/NewsTableModel.h"

#include "AppTexts.h"

namespace {
const char *const kColumns[] = {NewsTableModel::SUBJECT_NEWS, NewsTableModel::TIME_NEWS};
// Parallel to kColumns: the field for column i is kFields[i], while the column count comes from
// kColumns alone, so both arrays must keep the same length and order.
const char *const kFields[] = {"title", "pubDate"};
} // namespace

NewsTableModel::NewsTableModel(QObject *parent) : RowTableModel(parent) {}

void NewsTableModel::reload(const QList<NewsItem> &items)
{
    std::vector<Row> next;
    // The new list holds exactly one row per item, so its final size is known before the loop.
    next.reserve(size_t(items.size()));
    for (int i = 0; i < int(items.size()); ++i)
        next.push_back({i, items[i]});
    // A feed's items have no id of their own: a row is its place in the list.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) { return QString::number(row.position); },
        [](const Row &before, const Row &after) { return before.item != after.item; });
}

const NewsItem *NewsTableModel::itemAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)].item : nullptr;
}

int NewsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int NewsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(std::size(kColumns));
}

QVariant NewsTableModel::data(const QModelIndex &index, int role) const
{
    const NewsItem *item = itemAt(index.row());
    // A row past the end gives a null item. Any role but display, and any column outside kColumns,
    // gives an empty value.
    if (!item || role != Qt::DisplayRole || index.column() < 0 || index.column() >= columnCount())
        return {};
    return item->value(QString::fromLatin1(kFields[index.column()]));
}

QVariant NewsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    // The header text is looked up again at each call, so it follows the current language.
    return appText(QString::fromLatin1(kColumns[section]));
}
