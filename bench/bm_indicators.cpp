// The chart's indicators.
//
// BM_Indicator/<name>/<decimals>: one indicator computed over 100,000 bars of an instrument
// quoted to four or five decimals (a random walk on its tick, as a currency pair moves), with
// the periods the panel starts with and the values kept to the instrument's decimals and two
// more, each result held until the next replaces it, as the chart holds what it shows, and handed
// back to be refilled, as the chart does when it computes an indicator again. Aim: each under 5 ms.
//
// BM_ChartWindowLiveUpdate: a chart window's one-second live update while three indicators are
// shown (Bollinger bands and an EMA over the price graph, MACD in the pane): one changed price
// applied to the chart's 200 bars, then the price graph and the pane drawn at 900 by 420 and
// 900 by 160. Aim: under 2 ms.
#include "chart/ChartIndicators.h"
#include "chart/ChartPainter.h"
#include "chart/ChartState.h"
#include "chart/IndicatorPane.h"
#include "BenchChartSource.h"
#include "model/ChartDataStore.h"
#include "model/Indicators.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <random>
#include <utility>

namespace {

using namespace Indicators;

// Bars of a currency pair: each opens at the last close, wanders a few ticks and closes; the
// prices are whole ticks, as the data server's texts read.
ChartBars randomWalkBars(int n, int decimals)
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> move(-6, 6), reach(0, 4);
    const double tick = std::pow(10.0, decimals);
    int64_t close = decimals == 5 ? 108412 : 13456;
    ChartBars b;
    b.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        const int64_t open = close;
        close = std::max<int64_t>(1, open + move(random));
        const int64_t high = std::max(open, close) + reach(random);
        const int64_t low = std::max<int64_t>(1, std::min(open, close) - reach(random));
        b.append(k * 60, double(open) / tick, double(high) / tick, double(low) / tick, double(close) / tick);
    }
    return b;
}

const ChartBars &hundredThousand(int decimals)
{
    static const ChartBars four = randomWalkBars(100000, 4);
    static const ChartBars five = randomWalkBars(100000, 5);
    return decimals == 5 ? five : four;
}

// One indicator computed again and again over the same bars, as a chart computes it again: the
// figures it holds stay alive until the next replace them, and are handed back to be refilled.
template <typename Compute> std::function<void(benchmark::State &)> measured(Compute compute)
{
    return [compute](benchmark::State &state) {
        const int decimals = int(state.range(0));
        const ChartBars &store = hundredThousand(decimals);
        const Bars bars = Bars::of(store, int64_t(store.size()) - 1);
        const int places = valuePlaces(decimals);
        decltype(compute(bars, places, {})) held;
        for (auto _ : state) {
            held = compute(bars, places, std::move(held));
            benchmark::DoNotOptimize(held);
        }
        state.SetItemsProcessed(state.iterations() * int64_t(store.size()));
    };
}

struct Named {
    const char *name;
    std::function<void(benchmark::State &)> run;
};

const Named kIndicators[] = {
    {"SMA", measured([](const Bars &b, int p, Series s) { return simpleMovingAverage(b.closes(), 14, p, std::move(s)); })},
    {"EMA", measured([](const Bars &b, int p, Series s) { return exponentialMovingAverage(b.closes(), 21, p, std::move(s)); })},
    {"Bollinger", measured([](const Bars &b, int p, Bands s) { return bollingerBands(b.closes(), 20, 2, p, std::move(s)); })},
    {"Alligator", measured([](const Bars &b, int p, Alligator s) { return alligator(b, 13, 8, 5, p, std::move(s)); })},
    {"MACD", measured([](const Bars &b, int p, Macd s) { return macd(b.closes(), 12, 26, 9, p, std::move(s)); })},
    {"MACDHistogram", measured([](const Bars &b, int p, Macd s) { return macd(b.closes(), 12, 26, 9, p, std::move(s)); })},
    {"ROC", measured([](const Bars &b, int p, Series s) { return rateOfChange(b.closes(), 12, p, std::move(s)); })},
    {"Momentum", measured([](const Bars &b, int p, Series s) { return momentum(b, 14, p, std::move(s)); })},
    {"RSI", measured([](const Bars &b, int, Series s) { return relativeStrengthIndex(b.closes(), 14, std::move(s)); })},
    {"TRIX", measured([](const Bars &b, int p, Series s) { return trix(b.closes(), 14, p, std::move(s)); })},
    {"Stochastic", measured([](const Bars &b, int p, Stochastic s) { return stochastic(b, 5, 3, 3, p, std::move(s)); })},
    {"WilliamsR", measured([](const Bars &b, int p, Series s) { return williamsPercentRange(b, 14, p, std::move(s)); })},
    {"DeMarker", measured([](const Bars &b, int p, Series s) { return deMarker(b, 14, p, std::move(s)); })},
    {"RVI", measured([](const Bars &b, int p, Rvi s) { return relativeVigourIndex(b, 10, p, std::move(s)); })},
    {"StdDev", measured([](const Bars &b, int p, Series s) { return standardDeviation(b.closes(), 20, p, std::move(s)); })},
    {"CCI", measured([](const Bars &b, int p, Series s) { return commodityChannelIndex(b, 14, p, std::move(s)); })},
    {"ATR", measured([](const Bars &b, int p, Series s) { return averageTrueRange(b, 14, p, std::move(s)); })},
    {"BearsPower", measured([](const Bars &b, int p, Series s) { return bearsPower(b, 13, p, std::move(s)); })},
    {"BullsPower", measured([](const Bars &b, int p, Series s) { return bullsPower(b, 13, p, std::move(s)); })},
    {"Awesome", measured([](const Bars &b, int p, Series s) { return awesomeOscillator(b, p, std::move(s)); })},
    {"Accelerator", measured([](const Bars &b, int p, Series s) { return acceleratorOscillator(b, p, std::move(s)); })},
    {"Aroon", measured([](const Bars &b, int, Aroon s) { return aroon(b, 14, std::move(s)); })},
    {"AroonOscillator", measured([](const Bars &b, int, Series s) { return aroonOscillator(b, 14, std::move(s)); })},
};

void BM_ChartWindowLiveUpdate(benchmark::State &state)
{
    BenchSource source;
    ChartState chart(source);
    chart.setValue(QStringLiteral("GOLD"), QStringLiteral("1#3"));
    source.store.fileAnswer(source.lastId, benchChartAnswer(QStringLiteral("GOLD^O"), 200));
    chart.setLiveUpdatesEnabled(false); // the benchmark reads, not the timer
    IndicatorPane pane(chart);
    ChartIndicators indicators(chart, pane);
    indicators.load(ChartIndicator::BollingerBands,
                    {{PERIOD_KEY, "20"}, {DEVIATION_KEY, "2"}, {LINE_COLOR_KEY, QColor(Qt::magenta)}});
    indicators.load(ChartIndicator::EMA, {{PERIOD_KEY, "21"}, {LINE_COLOR_KEY, QColor(Qt::yellow)}});
    indicators.load(ChartIndicator::MACD, {{FAST_PERIOD_KEY, "12"}, {SLOW_PERIOD_KEY, "26"}, {SIGNAL_PERIOD_KEY, "9"}});
    QImage graph(900, 420, QImage::Format_ARGB32_Premultiplied);
    QImage lower(900, 160, QImage::Format_ARGB32_Premultiplied);
    int64_t k = 0;
    for (auto _ : state) {
        source.item->Last = 2385.40 + double(++k % 50) * 0.01 + 0.005;
        source.item->Bid = source.item->Last;
        chart.newChartData();
        {
            QPainter p(&graph);
            ChartPainter(chart, QRectF(0, 0, 900, 420)).paint(p);
        }
        benchmark::DoNotOptimize(pane.render(lower.size()));
    }
    if (chart.overlays().size() != 4 || !pane.isIndicatorPlot())
        state.SkipWithError("the indicators are not shown");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true); // never the user's settings
    QApplication app(argc, argv);
    for (const Named &indicator : kIndicators)
        benchmark::RegisterBenchmark((std::string("BM_Indicator/") + indicator.name).c_str(), indicator.run)
            ->Arg(4)
            ->Arg(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChartWindowLiveUpdate", BM_ChartWindowLiveUpdate)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
