#pragma once

#include "widgets/RowChanges.h"

#include <QAbstractTableModel>

// A table model whose rows follow snapshots of its store: it hands applyRowChanges its own row
// signals, an update covering every column it shows.
class RowTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    RowSignals rowSignals()
    {
        RowSignals signal;
        signal.beginRemove = [this](int first, int last) { beginRemoveRows({}, first, last); };
        signal.endRemove = [this] { endRemoveRows(); };
        signal.beginMove = [this](int from, int to) { beginMoveRows({}, from, from, {}, to); };
        signal.endMove = [this] { endMoveRows(); };
        signal.beginInsert = [this](int first, int last) { beginInsertRows({}, first, last); };
        signal.endInsert = [this] { endInsertRows(); };
        signal.updated = [this](int first, int last) {
            const int columns = columnCount({});
            if (columns > 0)
                emit dataChanged(index(first, 0), index(last, columns - 1));
        };
        return signal;
    }
};
