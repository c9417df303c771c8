/*
 * Turns price readings into bars. apply skips empty or unchanged prices, opens a new bar once the
 * counter reaches the bar size, and otherwise folds the price into the running open, high and low
 * that it writes over the newest bar.
 */
#include "model/LiveBar.h"

#include <algorithm>
#include <array>

int64_t LiveBar::barSize(int64_t intervalIndex)
{
    static constexpr std::array<int64_t, 10> sizes{1, 60, 300, 600, 900, 1800, 3600, 86400, 604800, 1};
    return intervalIndex >= 0 && intervalIndex < int64_t(sizes.size()) ? sizes[std::size_t(intervalIndex)] : 1;
}

void LiveBar::reset()
{
    counter_ = 0;
    open_ = high_ = low_ = 0;
}

LiveBar::Outcome LiveBar::apply(ChartBars &bars, const LiveReading &reading)
{
    if (bars.empty() || reading.price.isEmpty() || reading.price == bars.lastCloseText)
        return Outcome::Unchanged;
    const double price = reading.price.toDouble();
    Outcome outcome = Outcome::Extended;
    // With size 60, readings 1 to 60 fill a bar. The 61st finds counter_ at 60, so it appends a
    // bar and restarts the count, and it becomes the new bar's first reading.
    if (counter_ >= size_) {
        bars.append(reading.time, price, price, price, price);
        reset();
        outcome = Outcome::Opened;
    }
    // After a reset, the first reading sets open, high and low to its price, overwriting what the
    // loaded newest bar held.
    if (counter_ == 0) {
        open_ = high_ = low_ = price;
    } else {
        high_ = std::max(high_, price);
        low_ = std::min(low_, price);
    }
    ++counter_;
    const std::size_t i = bars.size() - 1;
    bars.time[i] = reading.time;
    bars.open[i] = open_;
    bars.high[i] = high_;
    bars.low[i] = low_;
    bars.close[i] = price;
    bars.bid[i] = reading.bid;
    bars.ask[i] = reading.ask;
    bars.lastCloseText = reading.price;
    return outcome;
}
