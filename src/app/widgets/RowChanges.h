#pragma once
// Turns the rows a table model shows into the next snapshot of its store, telling the view row by
// row: rows that left are removed (a run of neighbours at a time, from the bottom up), a row that
// an update moved is moved, new rows are inserted at their places (a run at a time) and rows whose
// content changed get one dataChanged per run. A view's selection, current row and scroll position
// stay with their records, as they never do through a reset or a layout change.
//
// The model hands over its protected row signals as callbacks, since only it may raise them.
#include <QHash>
#include <QString>
#include <functional>
#include <iterator>
#include <vector>

struct RowSignals {
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    std::function<void(int from, int to)> beginMove; // one row, to before row `to`
    std::function<void()> endMove;
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
    std::function<void(int first, int last)> updated;
};

// A row's id, unique within its snapshot: an id met again in the same snapshot (a record listed
// twice, or a malformed answer) takes "#n", its place among its equals, so each keeps a row.
inline QString distinctRowId(QHash<QString, int> &seen, const QString &id)
{
    const int repeat = seen[id]++;
    return repeat == 0 ? id : id + u'#' + QString::number(repeat);
}

// `idOf(row)` names a row's record (unique within a snapshot); `changed(before, after)` says
// whether a shown row must be drawn again.
template <typename Row, typename IdOf, typename Changed>
void applyRowChanges(std::vector<Row> &rows, std::vector<Row> next, const RowSignals &signal, IdOf idOf,
                     Changed changed)
{
    QHash<QString, int> nextRows;
    nextRows.reserve(qsizetype(next.size()));
    for (int r = 0; r < int(next.size()); ++r)
        nextRows.insert(idOf(next[size_t(r)]), r);

    for (int last = int(rows.size()) - 1; last >= 0;) {
        if (nextRows.contains(idOf(rows[size_t(last)]))) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !nextRows.contains(idOf(rows[size_t(first - 1)])))
            --first;
        signal.beginRemove(first, last);
        rows.erase(rows.begin() + first, rows.begin() + last + 1);
        signal.endRemove();
        last = first - 1;
    }

    QHash<QString, int> shown; // rows from the current one on, by id; stale after a move or insert
    bool shownStale = true;
    int changedFrom = -1;
    const auto flushChanged = [&](int last) {
        if (changedFrom >= 0 && changedFrom <= last)
            signal.updated(changedFrom, last);
        changedFrom = -1;
    };
    for (int r = 0; r < int(next.size());) {
        if (r < int(rows.size()) && idOf(rows[size_t(r)]) == idOf(next[size_t(r)])) {
            const bool redraw = changed(rows[size_t(r)], next[size_t(r)]);
            rows[size_t(r)] = std::move(next[size_t(r)]);
            if (redraw && changedFrom < 0)
                changedFrom = r;
            else if (!redraw)
                flushChanged(r - 1);
            ++r;
            continue;
        }
        flushChanged(r - 1);
        if (shownStale) {
            shown.clear();
            for (int i = r; i < int(rows.size()); ++i)
                shown.insert(idOf(rows[size_t(i)]), i);
            shownStale = false;
        }
        const int from = shown.value(idOf(next[size_t(r)]), -1);
        if (from > r) {
            signal.beginMove(from, r);
            Row moved = std::move(rows[size_t(from)]);
            rows.erase(rows.begin() + from);
            rows.insert(rows.begin() + r, std::move(moved));
            signal.endMove();
            shownStale = true;
            continue; // in place now, and compared as such
        }
        int end = r + 1;
        while (end < int(next.size()) && !shown.contains(idOf(next[size_t(end)])))
            ++end;
        signal.beginInsert(r, end - 1);
        rows.insert(rows.begin() + r, std::make_move_iterator(next.begin() + r),
                    std::make_move_iterator(next.begin() + end));
        signal.endInsert();
        shownStale = true;
        r = end;
    }
    flushChanged(int(next.size()) - 1);
}
