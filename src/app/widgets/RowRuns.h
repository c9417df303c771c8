#pragma once
// The one-second refresh of a table: rows refreshed side by side are announced as one run, so a
// view repaints a block per live column instead of a cell per row.
#include <utility>
#include <vector>

// Calls refresh(r) for every row; for each run of neighbouring rows it returned true for,
// calls announce(first, last) once.
template <typename Refresh, typename Announce>
void announceRefreshedRuns(int rowCount, Refresh &&refresh, Announce &&announce)
{
    int first = -1;
    for (int r = 0; r < rowCount; ++r) {
        if (refresh(r)) {
            if (first < 0)
                first = r;
            continue;
        }
        if (first >= 0)
            announce(first, r - 1);
        first = -1;
    }
    if (first >= 0)
        announce(first, rowCount - 1);
}

// The same over only the rows listed (ascending, each once): the rows left out are not refreshed
// and end a run, as rows refresh(r) returned false for do.
template <typename Refresh, typename Announce>
void announceRefreshedRuns(const std::vector<int> &rows, Refresh &&refresh, Announce &&announce)
{
    int first = -1, last = -1;
    for (const int r : rows) {
        if (!refresh(r))
            continue;
        if (first >= 0 && r == last + 1) {
            last = r;
            continue;
        }
        if (first >= 0)
            announce(first, last);
        first = last = r;
    }
    if (first >= 0)
        announce(first, last);
}
