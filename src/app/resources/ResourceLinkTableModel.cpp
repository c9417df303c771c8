/*
 * Presents the session's resource links as a one-column list model. Each row is a shared link
 * pointer: its caption shows as text, beside one standard file-link icon. reload passes the old
 * and new rows to applyRowChanges, together with a key for each link and a test for whether a
 * keyed link changed. linkAt is the bounds-checked way to reach a row, and data uses it.
 */
#include "resources/ResourceLinkTableModel.h"

#include <QApplication>
#include <QStyle>

ResourceLinkTableModel::ResourceLinkTableModel(QObject *parent)
    : RowTableModel(parent), browserImage_(QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon))
{
}

void ResourceLinkTableModel::reload(const QList<ResourceDetailsPtr> &links)
{
    std::vector<ResourceDetailsPtr> next(links.begin(), links.end());
    // The key joins the icon resource id and the caption with a control character between them, so
    // the two parts cannot run together. The second lambda counts a link as changed when its
    // caption or URL differs.
    applyRowChanges(
        rows_, std::move(next), rowSignals(),
        [](const ResourceDetailsPtr &link) { return link->iconResourceId + u'\x1f' + link->caption; },
        [](const ResourceDetailsPtr &before, const ResourceDetailsPtr &after) {
            return before->caption != after->caption || before->URL != after->URL;
        });
}

ResourceDetailsPtr ResourceLinkTableModel::linkAt(int row) const
{
    // A row out of range, negative included, gives a null pointer, never an out-of-bounds read.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : nullptr;
}

int ResourceLinkTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root index has rows or a column.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResourceLinkTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ResourceLinkTableModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows or in another column gives an empty QVariant for every role.
    const ResourceDetailsPtr link = linkAt(index.row());
    if (!link || index.column() != 0)
        return {};
    if (role == Qt::DisplayRole)
        return link->caption;
    if (role == Qt::DecorationRole)
        return browserImage_;
    return {};
}
