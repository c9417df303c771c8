#pragma once
// The one-second refresh of a table: rows refreshed side by side are announced as one run, so a
// view repaints a block per live column instead of a cell per row.
#include <utility>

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
