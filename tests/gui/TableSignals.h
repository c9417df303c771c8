#pragma once
// What a table's model told its view: the rows inserted, removed and redrawn (first, last), and
// any reset or layout change, either of which would drop the user's selection and scroll position.
#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>

namespace tt::test {

struct TableSignals {
    explicit TableSignals(const QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &context,
                         [this](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &context,
                         [this](const QModelIndex &, int first, int last) { removed.append({first, last}); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             changed.append({from.row(), to.row()});
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, &context, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &context, [this] { ++layoutChanges; });
    }

    // Every row some dataChanged covered.
    QSet<int> changedRows() const
    {
        QSet<int> rows;
        for (const QPair<int, int> &run : changed)
            for (int r = run.first; r <= run.second; ++r)
                rows.insert(r);
        return rows;
    }

    void clear()
    {
        inserted.clear();
        removed.clear();
        changed.clear();
    }

    QList<QPair<int, int>> inserted, removed, changed;
    int resets = 0, layoutChanges = 0;

private:
    QObject context; // ends the connections with the recorder, since the model outlives it
};

} // namespace tt::test
