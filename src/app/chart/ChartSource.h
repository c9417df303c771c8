#pragma once
// What a chart needs of the login session: the instrument records it draws the live bar from,
// the login's store of chart answers, and the chart request. The chart reaches the session
// through this alone, so its tests and benchmarks can hand it a session of their own.
#include "model/ItemDetails.h"

#include <QString>
#include <cstdint>

class ChartDataStore;

class ChartSource {
public:
    virtual ~ChartSource() = default;
    // The instrument of the code, null when the login has none.
    virtual ItemDetailsPtr instrument(const QString &code) const = 0;
    // The login's chart answers; null before a login.
    virtual const ChartDataStore *chartStore() = 0;
    // Asks the data server for `bars` bars; returns the request's id, 0 when nothing was sent.
    virtual uint64_t requestChartBars(const QString &code, const QString &interval, int32_t bars) = 0;

    // The current login's session.
    static ChartSource &session();
};
