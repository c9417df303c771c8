#include "model/Indicators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace Indicators {

namespace {

constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostDecimals = 15;

// Units of the last decimal below which a rounded value fits a double's 53-bit mantissa, so that
// the whole number of units divided by the power of ten is exactly what the text reads back as.
constexpr double kExactBelow = 9007199254740992.0; // 2^53

// The text "%.*f" rounds the double's exact binary value to `decimals` decimals, ties to even.
// A double is m x 2^e with a 53-bit m, so v x 10^d is m x 5^d x 2^(e + d): the whole part and
// the remainder against the half come out of a 128-bit product and a shift, with no text made.
// For v >= 0 whose scaled value is below 2^53.
uint64_t exactScaledRound(double v, int decimals)
{
    int exponent = 0;
    const double fraction = std::frexp(v, &exponent); // v = fraction x 2^exponent, fraction in [0.5, 1)
    const auto mantissa = uint64_t(std::ldexp(fraction, 53));
    unsigned __int128 product = mantissa;
    for (int i = 0; i < decimals; ++i)
        product *= 5; // 5^15 x 2^53 stays below 2^88
    const int shift = 53 - exponent - decimals; // product x 2^-shift is v x 10^d
    if (shift <= 0)
        return uint64_t(product << -shift);
    if (shift >= 127)
        return 0; // far below a half of the last decimal
    const unsigned __int128 one = 1;
    const uint64_t whole = uint64_t(product >> shift);
    const unsigned __int128 rest = product & ((one << shift) - 1);
    const unsigned __int128 half = one << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0))
        return whole + 1;
    return whole;
}

// The last n values of a series in a buffer of fixed size (never more slots than the series has
// values): the moving windows add one value a bar and, once full, hand back the oldest.
class RingWindow {
public:
    RingWindow(uint64_t n, std::size_t most) : slots_(std::size_t(std::min<uint64_t>(n, most))) {}
    std::optional<double> push(double x)
    {
        if (count_ < slots_.size()) {
            slots_[count_++] = x;
            return std::nullopt;
        }
        const double oldest = slots_[head_];
        slots_[head_] = x;
        if (++head_ == slots_.size())
            head_ = 0;
        return oldest;
    }
    std::size_t size() const { return count_; }

private:
    std::vector<double> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

bool finite(double v)
{
    return std::isfinite(v);
}

double roundedSlowly(double v, int decimals);

// rounded() where it is quick, inlined into every step: away from a half of the last decimal the
// nearest whole number comes from adding and taking away 2^52, which relies on the default
// round-to-nearest mode and no reassociating of floating-point sums (no -ffast-math), and saves
// the maths library's calls and a mispredicted branch on every value kept.
inline double roundedQuickly(double v, int decimals)
{
    if (!finite(v) || decimals < 0 || decimals > kMostDecimals)
        return v;
    const double scale = kPowers[decimals];
    const double y = v * scale;
    const double magnitude = std::fabs(y);
    constexpr double kTwoTo52 = 4503599627370496.0;
    if (magnitude < kTwoTo52) {
        const double nearest = (magnitude + kTwoTo52) - kTwoTo52;
        const double distance = std::fabs(magnitude - nearest); // to the nearest whole, exact
        if (0.5 - distance > std::max(1e-6, magnitude * 1e-15))
            return std::copysign(nearest, y) / scale;
    }
    return roundedSlowly(v, decimals);
}

// A value kept as its text with the indicator's decimals would read back.
struct Keep {
    int places;
    double operator()(double v) const { return roundedQuickly(v, places); }
};

// a / b, a gap where b is 0 or either is a gap.
double ratio(double a, double b)
{
    return b == 0 || !finite(a) || !finite(b) ? kGap : a / b;
}

// The series handed in for reuse, n values long: its storage is kept and every caller writes each
// of its values.
Series sized(Series reuse, std::size_t n)
{
    reuse.resize(n);
    return reuse;
}

Series medians(const Bars &bars, int places, Series reuse)
{
    const Keep keep{places};
    Series m = sized(std::move(reuse), bars.count());
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = keep((bars.high[i] + bars.low[i]) / 2);
    return m;
}

// The simple average of the last min(i + 1, n) values pushed: the sum adds each value as it came
// and takes away the kept value that leaves the window; a gap in the window makes the mean a gap.
// n > 0.
class RunningMean {
public:
    RunningMean(uint64_t n, std::size_t most, int places) : window_(n, most), keep_{places} {}
    void push(double x)
    {
        if (finite(x))
            sum_ += x;
        else
            ++gaps_;
        if (const std::optional<double> old = window_.push(keep_(x))) {
            if (finite(*old))
                sum_ -= *old;
            else
                --gaps_;
        }
    }
    double mean() const { return gaps_ ? kGap : keep_(sum_ / double(window_.size())); }

private:
    RingWindow window_;
    Keep keep_;
    double sum_ = 0;
    std::size_t gaps_ = 0;
};

// The last n values in a buffer of fixed size (never more slots than values will come), oldest
// first, and the place of the first extreme among them, found by one plain walk a bar.
template <typename T> class ExtremeWindow {
public:
    ExtremeWindow(uint64_t n, std::size_t most, bool highest)
        : slots_(std::size_t(std::min<uint64_t>(n, most))), n_(n), highest_(highest)
    {
    }
    void push(T x)
    {
        std::size_t at = head_ + count_;
        slots_[at >= slots_.size() ? at - slots_.size() : at] = x;
        ++count_;
    }
    bool full() const { return count_ >= n_; }
    // The first extreme's place from the oldest, and its value.
    std::pair<std::size_t, T> firstExtreme() const
    {
        std::size_t best = 0;
        T value = slots_[head_];
        for (std::size_t j = 1; j < count_; ++j) {
            const std::size_t at = head_ + j;
            const T x = slots_[at >= slots_.size() ? at - slots_.size() : at];
            if (highest_ ? value < x : x < value) {
                best = j;
                value = x;
            }
        }
        return {best, value};
    }
    void dropOldest()
    {
        if (++head_ == slots_.size())
            head_ = 0;
        --count_;
    }

private:
    std::vector<T> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    uint64_t n_;
    bool highest_;
};

// The rolling window of the stochastic, Williams %R: the bar's own value until k values are
// in, then the extreme of the last k, read in single precision.
class RollingExtreme {
public:
    RollingExtreme(uint64_t k, std::size_t most, bool highest, int places) : window_(k, most, highest), keep_{places} {}
    float next(float x)
    {
        window_.push(float(keep_(double(x))));
        if (!window_.full())
            return x;
        const float extreme = window_.firstExtreme().second;
        window_.dropOldest();
        return extreme;
    }

private:
    ExtremeWindow<float> window_;
    Keep keep_;
};

// The Aroon window: the position of the first extreme of the last n values, counted from the
// oldest; 0 until n values are in.
class AroonWindow {
public:
    AroonWindow(uint64_t n, std::size_t most, bool highest) : window_(n, most, highest) {}
    double next(double x)
    {
        window_.push(roundedQuickly(x, 6));
        if (!window_.full())
            return 0;
        const double position = double(window_.firstExtreme().first);
        window_.dropOldest();
        return position;
    }

private:
    ExtremeWindow<double> window_;
};

double aroonValue(uint64_t n, double position)
{
    return std::trunc((double(n) - position) / double(float(n)) * 100);
}

// The simple average of v into out, which may be v's own storage (each value is read before its
// slot is written). n > 0.
void movingAverageInto(Values v, uint64_t n, int places, std::span<double> out)
{
    RunningMean mean(n, v.size(), places);
    for (std::size_t i = 0; i < v.size(); ++i) {
        mean.push(v[i]);
        out[i] = mean.mean();
    }
}

// The exponential recursion over v: `out` holds the seed on entry (as long as v) and the average
// on return, so the seed needs no series of its own. n > 0.
void exponentialOverSeed(Values v, uint64_t n, int places, std::span<double> out)
{
    const Keep keep{places};
    const float weight = 2.0f / float(n + 1);
    double prev = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double s = out[i];
        if (i < n) {
            prev = s;
        } else if (!finite(v[i])) {
            out[i] = kGap;
            continue;
        } else if (!finite(prev)) {
            prev = s; // starts again from the simple average once its window is clear
        } else {
            prev = prev + double(weight) * (v[i] - prev);
        }
        out[i] = keep(prev);
    }
}

// The exponential average of v, seeded with its simple average, into out, which may be v's own
// storage. As exponentialOverSeed() over the simple average, but the seed's window walks along
// and its mean is worked out only where the recursion starts or starts again after a gap.
void exponentialInto(Values v, uint64_t n, int places, std::span<double> out)
{
    const Keep keep{places};
    const float weight = 2.0f / float(n + 1);
    RunningMean seed(n, v.size(), places);
    double prev = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double x = v[i];
        seed.push(x);
        if (i < n) {
            prev = seed.mean();
        } else if (!finite(x)) {
            out[i] = kGap;
            continue;
        } else if (!finite(prev)) {
            prev = seed.mean();
        } else {
            prev = prev + double(weight) * (x - prev);
        }
        out[i] = keep(prev);
    }
}

Series powerOf(const Bars &bars, uint64_t n, Values side, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    const Values closes = bars.closes();
    Series out = sized(std::move(reuse), closes.size());
    exponentialInto(closes, n, places, out);
    out.resize(std::min(closes.size(), side.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = keep(side[i] - out[i]);
    return out;
}

// The awesome oscillator bar by bar, handed to each(i, value): the 5-bar less the 34-bar simple
// average of the median price, both walked along in one pass.
template <typename Each> void awesomeEach(const Bars &bars, int places, Each each)
{
    const Keep keep{places};
    const std::size_t count = bars.count();
    RunningMean fast(5, count, places), slow(34, count, places);
    for (std::size_t i = 0; i < count; ++i) {
        const double median = keep((bars.high[i] + bars.low[i]) / 2);
        fast.push(median);
        slow.push(median);
        each(i, keep(fast.mean() - slow.mean()));
    }
}

// Aroon Up and Down bar by bar, handed to each(i, up, down). n > 0.
template <typename Each> void aroonEach(const Bars &bars, uint64_t n, Each each)
{
    const std::size_t count = bars.count();
    AroonWindow highs(n, count, true), lows(n, count, false);
    for (std::size_t i = 0; i < count; ++i) {
        const double up = aroonValue(n, highs.next(bars.high[i]));
        each(i, up, aroonValue(n, lows.next(bars.low[i])));
    }
}

} // namespace

Bars Bars::of(const ChartBars &b, int64_t dataPoints)
{
    return {b.open, b.high, b.low, b.close, dataPoints};
}

Values Bars::closes() const
{
    const std::size_t n = dataPoints < 0 ? 0 : std::min(close.size(), std::size_t(dataPoints) + 1);
    return close.first(n);
}

std::size_t Bars::count() const
{
    if (dataPoints <= 0)
        return 0;
    return std::min({std::size_t(dataPoints), open.size(), high.size(), low.size(), close.size()});
}

double rounded(double v, int decimals)
{
    return roundedQuickly(v, decimals);
}

namespace {

double roundedSlowly(double v, int decimals)
{
    const double scale = kPowers[decimals];
    const double y = v * scale;
    const double magnitude = std::fabs(y);
    if (magnitude < kExactBelow) {
        // The product's own rounding only matters right at a half; there the exact value decides.
        const double fraction = magnitude - std::trunc(magnitude);
        if (std::fabs(fraction - 0.5) > std::max(1e-6, magnitude * 1e-15))
            return std::round(y) / scale;
        return std::copysign(double(exactScaledRound(std::fabs(v), decimals)) / scale, v);
    }
    // Beyond 2^53 units of the last decimal the quotient below is no longer the text's value;
    // no price or indicator comes near, so the text itself decides there.
    char text[400];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, v);
    double back = 0;
    if (length <= 0 || length >= int(sizeof text) || std::from_chars(text, text + length, back).ec != std::errc())
        return v;
    return back;
}

} // namespace

int valuePlaces(int instrumentDecimals)
{
    return std::clamp(instrumentDecimals + 2, kDefaultPlaces, kMostDecimals);
}

Series simpleMovingAverage(Values v, uint64_t n, int places, Series reuse)
{
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), v.size());
    movingAverageInto(v, n, places, out);
    return out;
}

Series exponentialMovingAverage(Values v, Values seed, uint64_t n, int places, Series reuse)
{
    if (n == 0)
        return {};
    Series out = std::move(reuse);
    out.assign(v.size(), kGap);
    std::copy_n(seed.begin(), std::min(seed.size(), v.size()), out.begin());
    exponentialOverSeed(v, n, places, out);
    return out;
}

Series exponentialMovingAverage(Values v, uint64_t n, int places, Series reuse)
{
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), v.size());
    exponentialInto(v, n, places, out);
    return out;
}

namespace {

// Walks an n-close window over the closes and hands each position its mean and standard
// deviation. The window keeps the closes at the indicator's decimals while the sums add them as they came,
// as the bands have always been worked out.
template <typename Each> void rollingMeanAndDeviation(Values closes, uint64_t n, int places, Each each)
{
    const Keep keep{places};
    RingWindow history(n, closes.size());
    double sum = 0, sumSqr = 0;
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const double x = closes[i];
        const std::optional<double> left = history.push(keep(x));
        sum += x;
        sumSqr += x * x;
        if (left) {
            const double price = *left;
            sum -= price;
            sumSqr -= price * price;
        }
        const double count = double(history.size());
        const double mean = sum / count;
        each(i, mean, std::sqrt(std::max(0.0, (sumSqr - sum * mean) / count)));
    }
}

} // namespace

Bands bollingerBands(Values closes, uint64_t n, double multiple, int places, Bands reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    Bands b{sized(std::move(reuse.mid), closes.size()), sized(std::move(reuse.upper), closes.size()),
            sized(std::move(reuse.lower), closes.size())};
    rollingMeanAndDeviation(closes, n, places, [&](std::size_t i, double mean, double sigma) {
        b.mid[i] = keep(mean);
        b.upper[i] = keep(mean + sigma * multiple);
        b.lower[i] = keep(mean - sigma * multiple);
    });
    return b;
}

Series standardDeviation(Values closes, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), closes.size());
    rollingMeanAndDeviation(closes, n, places, [&](std::size_t i, double, double sigma) { out[i] = keep(sigma); });
    return out;
}

Alligator alligator(const Bars &bars, uint64_t jaws, uint64_t teeth, uint64_t lips, int places, Alligator reuse)
{
    // The medians are laid in the lips' series, whose average is worked out in place last.
    Alligator out;
    out.lips = medians(bars, places, std::move(reuse.lips));
    out.jaws = simpleMovingAverage(out.lips, jaws, places, std::move(reuse.jaws));
    out.teeth = simpleMovingAverage(out.lips, teeth, places, std::move(reuse.teeth));
    if (lips == 0)
        out.lips.clear();
    else
        movingAverageInto(out.lips, lips, places, out.lips);
    return out;
}

Macd macd(Values closes, uint64_t fast, uint64_t slow, uint64_t signal, int places, Macd reuse)
{
    const Keep keep{places};
    if (fast == 0 || slow == 0 || signal == 0)
        return {};
    // The averages are worked out in the line's and the histogram's own series, which the line
    // and the histogram then overwrite, so no series of its own is made for them.
    Macd out{sized(std::move(reuse.line), closes.size()), {}, sized(std::move(reuse.histogram), closes.size())};
    exponentialInto(closes, fast, places, out.line);
    exponentialInto(closes, slow, places, out.histogram);
    for (std::size_t i = 0; i < out.line.size(); ++i)
        out.line[i] = keep(double(float(out.line[i]) - float(out.histogram[i])));
    out.signal = exponentialMovingAverage(out.line, signal, places, std::move(reuse.signal));
    for (std::size_t i = 0; i < out.line.size(); ++i)
        out.histogram[i] = keep(double(float(out.line[i]) - float(out.signal[i])));
    return out;
}

Series rateOfChange(Values closes, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), closes.size());
    for (std::size_t i = 0; i < closes.size(); ++i) {
        if (i < n) {
            out[i] = 0;
            continue;
        }
        const double back = keep(closes[i - n]);
        out[i] = keep(ratio(closes[i] - back, back) * 100);
    }
    return out;
}

Series momentum(const Bars &bars, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), bars.count());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = i < n ? 0 : keep(ratio(bars.close[i], keep(bars.close[i - n])) * 100);
    return out;
}

Series relativeStrengthIndex(Values closes, uint64_t n, Series reuse)
{
    if (n == 0)
        return {};
    const double multiplier = 2.0 / double(n + 1);
    double previous = 0, emaUp = 0, emaDown = 0;
    Series out = sized(std::move(reuse), closes.size());
    for (std::size_t i = 0; i < closes.size(); ++i) {
        const double x = closes[i];
        double rsi = 100;
        if (previous != 0) {
            const double change = x - previous;
            emaUp += ((change > 0 ? change : 0) - emaUp) * multiplier;
            emaDown += ((change < 0 ? -change : 0) - emaDown) * multiplier;
            const double s = emaUp + emaDown;
            rsi = s == 0 ? 100 : 100 * emaUp / s;
        }
        previous = x;
        out[i] = rounded(rsi, 2);
    }
    return out;
}

Series trix(Values closes, uint64_t n, int places, Series reuse)
{
    if (n == 0)
        return {};
    // The three averages are worked out one over the other in the one series, and the rate of
    // change from the newest back, so that each value is read before its slot is written.
    const Keep keep{places};
    Series a = sized(std::move(reuse), closes.size());
    exponentialInto(closes, n, places, a);
    exponentialInto(a, n, places, a);
    exponentialInto(a, n, places, a);
    for (std::size_t i = a.size(); i-- > 1;) {
        const double back = keep(a[i - 1]);
        a[i] = keep(ratio(a[i] - back, back) * 100);
    }
    if (!a.empty())
        a[0] = 0;
    return a;
}

Stochastic stochastic(const Bars &bars, uint64_t k, uint64_t slowing, uint64_t d, int places, Stochastic reuse)
{
    const Keep keep{places};
    if (k == 0 || slowing == 0 || d == 0)
        return {};
    RollingExtreme highs(k, bars.count(), true, places), lows(k, bars.count(), false, places);
    Stochastic out{sized(std::move(reuse.main), bars.count()), sized(std::move(reuse.signal), bars.count())};
    for (std::size_t i = 0; i < out.main.size(); ++i) {
        const float ll = lows.next(float(bars.low[i]));
        const float hh = highs.next(float(bars.high[i]));
        const float range = hh - ll;
        double raw = range == 0 ? kGap : (bars.close[i] - double(ll)) / double(range) * 100;
        if (raw < 0)
            raw = 0;
        else if (raw > 100)
            raw = 100;
        out.main[i] = keep(raw);
    }
    movingAverageInto(out.main, slowing, places, out.signal);
    movingAverageInto(out.signal, d, places, out.signal);
    return out;
}

Series williamsPercentRange(const Bars &bars, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    RollingExtreme highs(n, bars.count(), true, places), lows(n, bars.count(), false, places);
    Series out = sized(std::move(reuse), bars.count());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float ll = lows.next(float(bars.low[i]));
        const float hh = highs.next(float(bars.high[i]));
        const float range = hh - ll;
        out[i] = keep(range == 0 ? kGap : (double(hh) - bars.close[i]) / double(range) * -100);
    }
    return out;
}

Series deMarker(const Bars &bars, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    // The up moves and their average go in the result's own series, the ratio over them last.
    const std::size_t count = bars.count();
    Series up = sized(std::move(reuse), count), down(count);
    double previousHigh = 0, previousLow = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double h = bars.high[i], l = bars.low[i];
        up[i] = keep(std::max(0.0, h - previousHigh));
        down[i] = keep(std::max(0.0, previousLow - l));
        previousHigh = h;
        previousLow = l;
    }
    movingAverageInto(up, n, places, up);
    movingAverageInto(down, n, places, down);
    for (std::size_t i = 0; i < count; ++i)
        up[i] = keep(ratio(up[i], up[i] + down[i]));
    return up;
}

Rvi relativeVigourIndex(const Bars &bars, uint64_t n, int places, Rvi reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    Rvi out;
    out.ratios = sized(std::move(reuse.ratios), bars.count());
    for (std::size_t i = 0; i < out.ratios.size(); ++i)
        out.ratios[i] = keep(ratio(bars.close[i] - bars.open[i], bars.high[i] - bars.low[i]));
    out.main = simpleMovingAverage(out.ratios, n, places, std::move(reuse.main));
    out.signal = exponentialMovingAverage(out.ratios, out.main, n, places, std::move(reuse.signal));
    return out;
}

Series commodityChannelIndex(const Bars &bars, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    if (n == 0)
        return {};
    const std::size_t count = bars.count();
    Series tp(count);
    for (std::size_t i = 0; i < count; ++i)
        tp[i] = keep((bars.high[i] + bars.low[i] + bars.close[i]) / 3);
    // The average goes in the result's own series; each bar's index then replaces its average.
    Series out = sized(std::move(reuse), count);
    movingAverageInto(tp, n, places, out);
    // The constant is held in single precision.
    const double factor = double(0.015f);
    for (std::size_t i = 0; i < count; ++i) {
        const double avg = out[i];
        double sigma = 0;
        // Once n values are in, the deviation reads the last n typical prices, oldest first.
        if (i + 1 >= n) {
            double sum = 0;
            for (std::size_t j = i + 1 - n; j <= i; ++j)
                sum += std::fabs(avg - tp[j]);
            const double mean = sum / double(n);
            sigma = ratio(tp[i] - avg, factor * mean);
        }
        out[i] = keep(sigma);
    }
    return out;
}

Series averageTrueRange(const Bars &bars, uint64_t n, int places, Series reuse)
{
    const Keep keep{places};
    const std::size_t count = bars.count();
    if (n == 0 || n > count)
        return {};
    Series ranges(count);
    double previous = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double h = bars.high[i], l = bars.low[i];
        const double gapHigh = previous == 0 ? 0 : h, gapLow = previous == 0 ? 0 : l;
        ranges[i] = std::max({keep(h - l), keep(std::fabs(gapHigh - previous)), keep(std::fabs(gapLow - previous))});
        previous = bars.close[i];
    }
    // The partial means stay for the first n bars; Wilder's smoothing overwrites the rest.
    Series out = sized(std::move(reuse), count);
    movingAverageInto(Values(ranges).first(n), n, places, out);
    double start = out[n - 1];
    for (std::size_t j = n; j < count; ++j) {
        const double atr = (start * double(n - 1) + ranges[j]) / double(n);
        out[j] = keep(atr);
        start = atr;
    }
    return out;
}

Series bearsPower(const Bars &bars, uint64_t n, int places, Series reuse)
{
    return powerOf(bars, n, bars.low, places, std::move(reuse));
}

Series bullsPower(const Bars &bars, uint64_t n, int places, Series reuse)
{
    return powerOf(bars, n, bars.high, places, std::move(reuse));
}

Series awesomeOscillator(const Bars &bars, int places, Series reuse)
{
    Series out = sized(std::move(reuse), bars.count());
    awesomeEach(bars, places, [&](std::size_t i, double ao) { out[i] = ao; });
    return out;
}

Series acceleratorOscillator(const Bars &bars, int places, Series reuse)
{
    const Keep keep{places};
    Series out = sized(std::move(reuse), bars.count());
    RunningMean mean(5, out.size(), places);
    awesomeEach(bars, places, [&](std::size_t i, double ao) {
        mean.push(ao);
        out[i] = keep(ao - mean.mean());
    });
    return out;
}

std::vector<bool> risingBars(Values v)
{
    std::vector<bool> out(v.size());
    double before = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!finite(v[i]))
            continue;
        out[i] = v[i] >= before;
        before = v[i];
    }
    return out;
}

Aroon aroon(const Bars &bars, uint64_t n, Aroon reuse)
{
    if (n == 0)
        return {};
    const std::size_t count = bars.count();
    Aroon out{sized(std::move(reuse.up), count), sized(std::move(reuse.down), count)};
    aroonEach(bars, n, [&](std::size_t i, double up, double down) {
        out.up[i] = up;
        out.down[i] = down;
    });
    return out;
}

Series aroonOscillator(const Bars &bars, uint64_t n, Series reuse)
{
    if (n == 0)
        return {};
    Series out = sized(std::move(reuse), bars.count());
    aroonEach(bars, n, [&](std::size_t i, double up, double down) {
        out[i] = rounded(double(float(up) - float(down)), 6);
    });
    return out;
}

} // namespace Indicators
