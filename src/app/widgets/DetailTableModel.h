#pragma once
// The two-column table of a detail controller: labels in the "Entity" column, values in the
// "Details" column, read from the controller's two lists at every call.
#include <QAbstractTableModel>
#include <QStringList>

class DetailTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int EntityColumn = 0;
    static constexpr int DetailsColumn = 1;

    DetailTableModel(const QStringList &labels, const QStringList &values, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The lists were replaced as a whole.
    void reload();

    // The column identifiers; the titles are what a printout's header row shows.
    static QString identifier(int column);

private:
    const QStringList &labels_;
    const QStringList &values_;
};
