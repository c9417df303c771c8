#pragma once
// The live bar of a chart: once a second the chart hands it the instrument's price, and a price
// whose text differs from the newest bar's close (character for character, so "1.5" against a
// delivered "1.50" counts as changed) extends that bar or opens the next. A bar holds as many
// changed readings as its interval's bar size; the reading after that opens a new bar, so every
// reading counts towards exactly one bar. Readings whose price did not change do nothing.
#include "model/ChartBars.h"

#include <QString>
#include <cstdint>

struct LiveReading {
    int64_t time = ChartBars::kNoTime; // as ChartBars counts it
    QString price;                     // the last price with the instrument's decimals
    double bid = 0;
    double ask = 0;
};

class LiveBar {
public:
    enum class Outcome {
        Unchanged, // the price text equals the newest close: nothing written
        Extended,  // the newest bar took the price
        Opened,    // a new bar was appended with the price
    };

    // Changed readings per bar for an interval index: 1 for ticks, mini ticks and any unknown
    // index, 60 for one minute up to 604,800 for a week.
    static int64_t barSize(int64_t intervalIndex);

    void setInterval(int64_t intervalIndex) { size_ = barSize(intervalIndex); }
    int64_t size() const { return size_; }
    // Readings counted into the newest bar since it was opened (or since the load).
    int64_t counter() const { return counter_; }
    // A fresh start after a load: the next changed reading rewrites the newest bar from its price.
    void reset();

    // Applies one reading to the bars; nothing happens to empty bars.
    Outcome apply(ChartBars &bars, const LiveReading &reading);

private:
    int64_t size_ = 1;
    int64_t counter_ = 0;
    double open_ = 0;
    double high_ = 0;
    double low_ = 0;
};
