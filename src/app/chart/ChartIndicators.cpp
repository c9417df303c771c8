/*
 * Carries out what the indicator panel asks for: an overlay is computed and handed to ChartState
 * as named lines over the price graph, and any other indicator rebuilds the IndicatorPane with one
 * stored series and its plots. Parameters are read from the panel's QVariantMap through
 * wholeNumber and setIndicatorColor, which turn missing or unreadable input into 0 or black
 * instead of failing. Vector storage is recycled: removed overlays and the pane's replaced series
 * go into spares_, and each computation writes into vectors taken back out with spare(). load
 * picks the overlay or pane path with isOverlay, and remove mirrors the same split.
 */
#include "chart/ChartIndicators.h"

#include "AppTexts.h"
#include "chart/ChartState.h"
#include "chart/IndicatorPane.h"
#include "model/Indicators.h"
#include "support/ChartLanguageIds.h"

#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Plot = IndicatorPane::Plot;
using Series = Indicators::Series;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kPaneBars(220, 220, 220);

QString id(const char *identifier)
{
    return QString::fromLatin1(identifier);
}

// In this file only the stochastic signal line is drawn dashed.
Plot line(const char *identifier, const QColor &colour, Series values, bool dashed = false)
{
    Plot p;
    p.identifier = id(identifier);
    p.kind = Plot::Line;
    p.colour = colour;
    p.dashed = dashed;
    p.values = std::move(values);
    return p;
}

Plot bars(const char *identifier, const QColor &colour, Series values)
{
    Plot p;
    p.identifier = id(identifier);
    p.kind = Plot::Bars;
    p.colour = colour;
    p.values = std::move(values);
    return p;
}

// Bars green where a bar is not below the one before it, red where it is.
Plot risingBars(const char *identifier, Series values)
{
    // The rising flags come from the values themselves; each bar is drawn green or, where flagged
    // as falling, red.
    Plot p = bars(identifier, kGreen, std::move(values));
    p.rising = Indicators::risingBars(p.values);
    p.fallingColour = kRed;
    return p;
}

uint64_t number(const QVariantMap &parameters, const char *key)
{
    // A missing key gives an invalid QVariant, which wholeNumber reads as 0.
    return ChartIndicators::wholeNumber(parameters.value(QString::fromLatin1(key)));
}

// Whether a period the pane indicator reads is 0 (an empty field reads as 0 too), which leaves
// it without values.
bool hasZeroPeriod(ChartIndicator indicator, const QVariantMap &parameters)
{
    // Every single-period pane indicator is checked on PERIOD_KEY alone; the switch swaps in the
    // multi-period keys.
    std::vector<const char *> keys = {PERIOD_KEY};
    switch (indicator) {
    case ChartIndicator::MACD:
    case ChartIndicator::MACDHistogram: keys = {FAST_PERIOD_KEY, SLOW_PERIOD_KEY, SIGNAL_PERIOD_KEY}; break;
    case ChartIndicator::Stochastic: keys = {K_PERIOD_KEY, D_PERIOD_KEY, SLOWING_KEY}; break;
    case ChartIndicator::AwesomeOscillator:
    // These two take no period, so they can never lack values for that reason.
    case ChartIndicator::AcceleratorOscillator: return false;
    default: break;
    }
    // One zero among the keys is enough: MACD with fast 12, slow 0 and signal 9 counts as zero.
    return std::any_of(keys.begin(), keys.end(), [&](const char *key) { return number(parameters, key) == 0; });
}

QColor colour(const QVariantMap &parameters, const char *key)
{
    return ChartIndicators::setIndicatorColor(parameters.value(QString::fromLatin1(key)));
}

} // namespace

bool ChartIndicators::isOverlay(ChartIndicator indicator)
{
    switch (indicator) {
    case ChartIndicator::SMA:
    case ChartIndicator::EMA:
    case ChartIndicator::BollingerBands:
    case ChartIndicator::Alligator: return true;
    default: return false;
    }
}

QColor ChartIndicators::setIndicatorColor(const QVariant &value)
{
    // Only a QColor variant counts, so text that names a colour still draws black.
    if (value.typeId() != QMetaType::QColor)
        return Qt::black;
    const QColor c = value.value<QColor>();
    if (!c.isValid())
        return Qt::black;
    // The colour is converted to RGB and rebuilt with alpha 1, so (255, 0, 0, 128) from a well
    // draws as opaque (255, 0, 0, 255).
    const QColor rgb = c.toRgb();
    return QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0);
}

uint64_t ChartIndicators::wholeNumber(const QVariant &value)
{
    // Numbers are taken as they are, except that negative or unconvertible values give 0: -5 gives
    // 0 and 20 gives 20.
    if (value.typeId() != QMetaType::QString) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        return ok && n > 0 ? uint64_t(n) : 0;
    }
    // The leading digits of the text; the panel's fields hold at most five.
    const QString text = value.toString().trimmed();
    uint64_t n = 0;
    // Digits are read up to the first non-digit and at most nine of them, so the result stays
    // below a billion. " 14a" reads 14, while "-3" and an empty field read 0.
    for (qsizetype i = 0; i < text.size() && i < 9 && text[i].isDigit(); ++i)
        n = n * 10 + uint64_t(text[i].digitValue());
    return n;
}

Series ChartIndicators::spare()
{
    // An empty vector when nothing is left, so callers simply allocate afresh.
    if (spares_.empty())
        return {};
    // The most recently returned vector goes out first.
    Series s = std::move(spares_.back());
    spares_.pop_back();
    return s;
}

Series ChartIndicators::spareCopy(const Series &values)
{
    Series s = spare();
    // assign writes into the spare's existing capacity and gives it exactly the source's length.
    s.assign(values.begin(), values.end());
    return s;
}

void ChartIndicators::load(ChartIndicator indicator, const QVariantMap &parameters)
{
    if (isOverlay(indicator))
        loadOverlay(indicator, parameters);
    else
        loadPane(indicator, parameters);
}

void ChartIndicators::loadOverlay(ChartIndicator indicator, const QVariantMap &parameters)
{
    // A snapshot of the bars the chart holds now; later bars do not update these lines.
    const Indicators::Bars b = Indicators::Bars::of(chart_.bars(), chart_.dataPoints());
    // The decimals that computed values are rounded to follow the instrument's dot position.
    const int places = Indicators::valuePlaces(chart_.dotPosition());
    switch (indicator) {
    case ChartIndicator::SMA:
        chart_.setOverlay(id(SMA_PLOT), colour(parameters, LINE_COLOR_KEY),
                          Indicators::simpleMovingAverage(b.closes(), number(parameters, PERIOD_KEY), places,
                                                          spare()));
        break;
    case ChartIndicator::EMA:
        chart_.setOverlay(id(EMA_PLOT), colour(parameters, LINE_COLOR_KEY),
                          Indicators::exponentialMovingAverage(b.closes(), number(parameters, PERIOD_KEY), places,
                                                               spare()));
        break;
    case ChartIndicator::BollingerBands: {
        // The deviation is parsed as text; unreadable text gives a multiple of 0, so "2" gives 2.0
        // and "abc" gives 0.
        const QString deviation = parameters.value(QString::fromLatin1(DEVIATION_KEY)).toString();
        bool ok = false;
        const double multiple = deviation.trimmed().toDouble(&ok);
        Indicators::Bands bands =
            Indicators::bollingerBands(b.closes(), number(parameters, PERIOD_KEY), ok ? multiple : 0, places,
                                       {spare(), spare(), spare()});
        // All three bands share the one line colour.
        const QColor c = colour(parameters, LINE_COLOR_KEY);
        chart_.setOverlay(id(BB_MID_PLOT), c, std::move(bands.mid));
        chart_.setOverlay(id(BB_UPPER_PLOT), c, std::move(bands.upper));
        chart_.setOverlay(id(BB_LOWER_PLOT), c, std::move(bands.lower));
        break;
    }
    case ChartIndicator::Alligator: {
        // The Alligator reads the whole bars rather than only the closes, and it writes into three
        // spare vectors.
        Indicators::Alligator a = Indicators::alligator(b, number(parameters, JAWS_PERIOD_KEY),
                                                        number(parameters, TEETH_PERIOD_KEY),
                                                        number(parameters, LIPS_PERIOD_KEY), places,
                                                        {spare(), spare(), spare()});
        chart_.setOverlay(id(JAWS_LINE_PLOT), colour(parameters, JAWS_LINE_COLOR_KEY), std::move(a.jaws));
        chart_.setOverlay(id(TEETH_LINE_PLOT), colour(parameters, TEETH_LINE_COLOR_KEY), std::move(a.teeth));
        chart_.setOverlay(id(LIPS_LINE_PLOT), colour(parameters, LIPS_LINE_COLOR_KEY), std::move(a.lips));
        break;
    }
    default: break;
    }
}

void ChartIndicators::loadPane(ChartIndicator indicator, const QVariantMap &parameters)
{
    using namespace Indicators;
    const Bars b = Bars::of(chart_.bars(), chart_.dataPoints());
    // Read for every indicator; the ones that take other keys simply leave it unused.
    const uint64_t n = number(parameters, PERIOD_KEY);
    const int places = valuePlaces(chart_.dotPosition());
    // The pane's current series go back to the spares before any spare() below, so the new
    // indicator can write into the storage of the one it replaces.
    for (Series &s : pane_.takeSeries())
        spares_.push_back(std::move(s));
    QString title;
    // store is the series the pane keeps for itself, while each plot gets its own copy through
    // spareCopy or a moved vector, because the plots' values are moved away into plots.
    Series store;
    std::vector<Plot> plots;
    switch (indicator) {
    case ChartIndicator::MACD:
    case ChartIndicator::MACDHistogram: {
        Macd m = macd(b.closes(), number(parameters, FAST_PERIOD_KEY), number(parameters, SLOW_PERIOD_KEY),
                      number(parameters, SIGNAL_PERIOD_KEY), places, {spare(), spare(), spare()});
        // MACD keeps its line as the stored series and plots the line as well; MACDHistogram keeps
        // the histogram and draws no line. Both draw the histogram bars and the signal line.
        const bool full = indicator == ChartIndicator::MACD;
        // The copy has to be taken before line or histogram is moved into a plot below.
        store = spareCopy(full ? m.line : m.histogram);
        plots.push_back(bars(MACD_BAR_PLOT, QColor(154, 205, 50), std::move(m.histogram)));
        if (full)
            plots.push_back(line(MACD_LINE_PLOT, QColor(65, 105, 225), std::move(m.line)));
        plots.push_back(line(MACD_SIGNAL_PLOT, kRed, std::move(m.signal)));
        break;
    }
    case ChartIndicator::ROC:
        store = rateOfChange(b.closes(), n, places, spare());
        plots.push_back(line(ROC_PLOT, QColor(255, 222, 173), spareCopy(store)));
        break;
    case ChartIndicator::Momentum:
        store = momentum(b, n, places, spare());
        plots.push_back(line(MOMENTUM_LINE_PLOT, QColor(30, 144, 255), spareCopy(store)));
        break;
    case ChartIndicator::RSI:
        // RSI, like Aroon below, is computed without the decimal places.
        store = relativeStrengthIndex(b.closes(), n, spare());
        plots.push_back(line(RSI_LINE_PLOT, QColor(30, 144, 255), spareCopy(store)));
        break;
    case ChartIndicator::TRIX:
        store = trix(b.closes(), n, places, spare());
        plots.push_back(line(TRIX_LINE_PLOT, kRed, spareCopy(store)));
        break;
    case ChartIndicator::Stochastic: {
        // The call takes the K period, then slowing, then the D period, an order that differs from
        // the key list in hasZeroPeriod.
        Stochastic s = stochastic(b, number(parameters, K_PERIOD_KEY), number(parameters, SLOWING_KEY),
                                  number(parameters, D_PERIOD_KEY), places, {spare(), spare()});
        store = spareCopy(s.signal);
        plots.push_back(line(STOCH_MAIN_LINE_PLOT, QColor(32, 178, 170), std::move(s.main)));
        plots.push_back(line(STOCH_SIGNAL_LINE_PLOT, kRed, std::move(s.signal), true));
        break;
    }
    case ChartIndicator::Williams:
        store = williamsPercentRange(b, n, places, spare());
        plots.push_back(line(WILLIAM_PERCENT_LINE_PLOT, QColor(127, 255, 212), spareCopy(store)));
        break;
    case ChartIndicator::DeMarker:
        store = deMarker(b, n, places, spare());
        plots.push_back(line(DEMARKER_LINE_PLOT, QColor(32, 178, 170), spareCopy(store)));
        break;
    case ChartIndicator::RVI: {
        Rvi r = relativeVigourIndex(b, n, places, {spare(), spare(), spare()});
        store = spareCopy(r.signal);
        plots.push_back(line(RVI_MAIN_LINE_PLOT, kGreen, std::move(r.main)));
        plots.push_back(line(RVI_SIGNAL_LINE_PLOT, kRed, std::move(r.signal)));
        break;
    }
    case ChartIndicator::StdDev:
        store = standardDeviation(b.closes(), n, places, spare());
        plots.push_back(line(STDDEV_PLOT, QColor(60, 179, 113), spareCopy(store)));
        break;
    case ChartIndicator::CCI:
        store = commodityChannelIndex(b, n, places, spare());
        plots.push_back(line(CCI_LINE_PLOT, QColor(32, 178, 170), spareCopy(store)));
        break;
    case ChartIndicator::ATR:
        store = averageTrueRange(b, n, places, spare());
        plots.push_back(line(ATR_LINE_PLOT, QColor(32, 178, 170), spareCopy(store)));
        break;
    case ChartIndicator::BearsPower:
        store = bearsPower(b, n, places, spare());
        plots.push_back(bars(BEARS_BAR_PLOT, kPaneBars, spareCopy(store)));
        break;
    case ChartIndicator::BullsPower:
        store = bullsPower(b, n, places, spare());
        plots.push_back(bars(BULLS_BAR_PLOT, kPaneBars, spareCopy(store)));
        break;
    case ChartIndicator::AwesomeOscillator:
        // Only the two oscillators without parameters give the pane a title; every other pane
        // indicator passes an empty one.
        title = QStringLiteral("AO");
        store = awesomeOscillator(b, places, spare());
        plots.push_back(risingBars(AO_BAR_PLOT, spareCopy(store)));
        break;
    case ChartIndicator::AcceleratorOscillator:
        title = QStringLiteral("AC");
        store = acceleratorOscillator(b, places, spare());
        plots.push_back(risingBars(AC_BAR_PLOT, spareCopy(store)));
        break;
    case ChartIndicator::Aroon: {
        Aroon a = aroon(b, n, {spare(), spare()});
        store = spareCopy(a.up);
        plots.push_back(line(AROON_UP_LINE_PLOT, kGreen, std::move(a.up)));
        plots.push_back(line(AROON_DOWN_LINE_PLOT, kRed, std::move(a.down)));
        break;
    }
    case ChartIndicator::AroonOscillator:
        store = aroonOscillator(b, n, spare());
        plots.push_back(line(AROON_OSCILLATOR_LINE_PLOT, kRed, spareCopy(store)));
        break;
    default: return;
    }
    // The last argument is an app text when a period is zero and an empty string otherwise.
    pane_.setupIndicatorGraph(title, std::move(store), std::move(plots),
                              hasZeroPeriod(indicator, parameters) ? appText(LanguageIds::k30624) : QString());
}

void ChartIndicators::removeOverlay(const char *plot)
{
    // The values are taken before the overlay is removed, so its storage goes to the spares
    // instead of being freed.
    spares_.push_back(chart_.takeOverlayValues(id(plot)));
    chart_.removeOverlay(id(plot));
}

void ChartIndicators::remove(ChartIndicator indicator)
{
    switch (indicator) {
    case ChartIndicator::SMA: removeOverlay(SMA_PLOT); break;
    case ChartIndicator::EMA: removeOverlay(EMA_PLOT); break;
    case ChartIndicator::BollingerBands:
        for (const char *plot : {BB_MID_PLOT, BB_UPPER_PLOT, BB_LOWER_PLOT})
            removeOverlay(plot);
        break;
    case ChartIndicator::Alligator:
        for (const char *plot : {JAWS_LINE_PLOT, TEETH_LINE_PLOT, LIPS_LINE_PLOT})
            removeOverlay(plot);
        break;
    // The pane holds only one indicator at a time, so any non-overlay simply turns the pane off.
    default: pane_.indicatorViewOff(); break;
    }
}
