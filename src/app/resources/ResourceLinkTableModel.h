#pragma once
// The resource links of the popover: one column "Title", the link's caption after a browser
// picture.
#include "model/ResourceDetails.h"
#include "widgets/RowTableModel.h"

#include <QIcon>
#include <QList>
#include <vector>

class ResourceLinkTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char kTitleColumn[] = "Title";

    explicit ResourceLinkTableModel(QObject *parent = nullptr);

    // Follows the links as the session lists them now, row by row.
    void reload(const QList<ResourceDetailsPtr> &links);
    ResourceDetailsPtr linkAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<ResourceDetailsPtr> rows_;
    QIcon browserImage_;
};
