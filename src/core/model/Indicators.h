#pragma once
// The chart's technical indicators as pure functions over the bars, oldest first. Every value
// is kept as its decimal text would read back (with `places` decimals: the instrument's own and
// two more, never fewer than four, see valuePlaces(); the RSI "%.2f", Aroon whole numbers, the
// Aroon oscillator "%f"), and every later step reads that value, so the figures match what a
// trader who writes the series down would work out by hand. The averages start with partial
// windows: value i of a period-n average is the mean of the last min(i + 1, n) inputs.
//
// No function reads outside its inputs or loops without end: a period of 0 gives an empty
// series, a period longer than the bars gives partial windows (or nothing where a start value
// needs a full window), and a division by zero gives a gap (NaN) at that bar instead of an
// infinite value. A gap inside an average's window makes that average a gap until the window
// has passed it.
//
// Each takes, last, the series of an earlier result to refill: a caller that computes an
// indicator again hands back what it holds, and the figures are written into storage that is
// already there instead of into fresh memory the system has to map in page by page.
#include "model/ChartBars.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Indicators {

using Series = std::vector<double>;
using Values = std::span<const double>;

inline constexpr double kGap = std::numeric_limits<double>::quiet_NaN();

// The bars an indicator reads. `dataPoints` bars are drawn (0 to dataPoints - 1); the closes
// also take in the newest bar, dataPoints itself, when the store has it.
struct Bars {
    Values open, high, low, close;
    int64_t dataPoints = 0;

    static Bars of(const ChartBars &bars, int64_t dataPoints);
    // The closes of bars 0 to dataPoints, as far as the store has them.
    Values closes() const;
    // Bars 0 to dataPoints - 1, as far as the store has them.
    std::size_t count() const;
};

// The value of v's text with `decimals` decimals ("%.4f" for 4), for 0 to 15 decimals; a gap
// stays a gap.
double rounded(double v, int decimals);

// The decimals an instrument's indicator values keep: its own and two more, never fewer than
// four, so that a five-decimal price's averages and deviations do not collapse onto steps of
// 0.0001, while a two-decimal instrument keeps its four.
inline constexpr int kDefaultPlaces = 4;
int valuePlaces(int instrumentDecimals);

// ---- Averaging routines --------------------------------------------------------------------
Series simpleMovingAverage(Values v, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// Seeded with the simple average of the same values and period: the first n values are the
// seed's, the recursion (weight 2 / (n + 1) in single precision) starts from seed[n - 1].
Series exponentialMovingAverage(Values v, Values seed, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
Series exponentialMovingAverage(Values v, uint64_t n, int places = kDefaultPlaces, Series reuse = {});

struct Bands {
    Series mid, upper, lower;
};
// The moving mean and population standard deviation of the last min(i + 1, n) values; a
// variance that rounding makes negative counts as 0.
Bands bollingerBands(Values closes, uint64_t n, double multiple, int places = kDefaultPlaces, Bands reuse = {});
Series standardDeviation(Values closes, uint64_t n, int places = kDefaultPlaces, Series reuse = {});

// ---- Overlays -------------------------------------------------------------------------------
struct Alligator {
    Series jaws, teeth, lips;
};
// Simple averages of the median price (high + low) / 2 of the drawn bars; a line whose period
// is 0 is empty.
Alligator alligator(const Bars &bars, uint64_t jaws, uint64_t teeth, uint64_t lips, int places = kDefaultPlaces,
                    Alligator reuse = {});

// ---- Oscillators ----------------------------------------------------------------------------
struct Macd {
    Series line, signal, histogram;
};
Macd macd(Values closes, uint64_t fast, uint64_t slow, uint64_t signal, int places = kDefaultPlaces, Macd reuse = {});
// (x - x n bars back) / (x n bars back) x 100; the first n values are 0.
Series rateOfChange(Values closes, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// The drawn bars' close against the close n bars back, x 100; the first n values are 0.
Series momentum(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// Exponential averages of the rises and falls (weight 2 / (n + 1)) from 0, as "%.2f".
Series relativeStrengthIndex(Values closes, uint64_t n, Series reuse = {});
// The one-bar rate of change of the triple exponential average.
Series trix(Values closes, uint64_t n, int places = kDefaultPlaces, Series reuse = {});

struct Stochastic {
    Series main;   // raw %K, held to 0..100
    Series signal; // %D: the average over d of the average over `slowing` of %K
};
Stochastic stochastic(const Bars &bars, uint64_t k, uint64_t slowing, uint64_t d, int places = kDefaultPlaces,
                      Stochastic reuse = {});
Series williamsPercentRange(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// A / (A + B) of the averaged up and down moves of the highs and lows, between 0 and 1.
Series deMarker(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});

struct Rvi {
    Series ratios; // (close - open) / (high - low) of each bar
    Series main;   // their simple average
    Series signal; // their exponential average
};
Rvi relativeVigourIndex(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Rvi reuse = {});

// ---- Range and volatility -------------------------------------------------------------------
Series commodityChannelIndex(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// Partial means of the true ranges for the first n bars, then Wilder's smoothing; empty when n
// is 0 or more than the bars.
Series averageTrueRange(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// The bar's low (bears) or high (bulls) less the exponential average of the closes.
Series bearsPower(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
Series bullsPower(const Bars &bars, uint64_t n, int places = kDefaultPlaces, Series reuse = {});
// The 5-bar less the 34-bar simple average of the median price.
Series awesomeOscillator(const Bars &bars, int places = kDefaultPlaces, Series reuse = {});
// The awesome oscillator less its 5-bar simple average.
Series acceleratorOscillator(const Bars &bars, int places = kDefaultPlaces, Series reuse = {});
// Whether each bar is drawn as rising (green): its value is not below the bar before it (the
// first bar is compared with 0). A gap is neither rising nor compared with.
std::vector<bool> risingBars(Values v);

struct Aroon {
    Series up, down; // whole numbers 0..100
};
Aroon aroon(const Bars &bars, uint64_t n, Aroon reuse = {});
// Aroon Up less Aroon Down, as "%f".
Series aroonOscillator(const Bars &bars, uint64_t n, Series reuse = {});

} // namespace Indicators
