// The chart's indicators.
//
// BM_Indicator/<name>/<decimals>: one indicator computed over 100,000 bars of an instrument
// quoted to four or five decimals (a random walk on its tick, as a currency pair moves), with
// the periods the panel starts with and the values kept to the instrument's decimals and two
// more, each result held until the next replaces it, as the chart holds what it shows. Aim: each
// under 5 ms.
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
#include <memory>
#include <random>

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

// The figures an indicator hands the chart, held as the chart holds them: until the next
// figures of the same indicator replace them.
using Shown = std::shared_ptr<const void>;
template <typename T> Shown show(T figures)
{
    return std::make_shared<const T>(std::move(figures));
}

struct Named {
    const char *name;
    std::function<Shown(const Bars &, int places)> run;
};

const Named kIndicators[] = {
    {"SMA", [](const Bars &b, int p) { return show(simpleMovingAverage(b.closes(), 14, p)); }},
    {"EMA", [](const Bars &b, int p) { return show(exponentialMovingAverage(b.closes(), 21, p)); }},
    {"Bollinger", [](const Bars &b, int p) { return show(bollingerBands(b.closes(), 20, 2, p)); }},
    {"Alligator", [](const Bars &b, int p) { return show(alligator(b, 13, 8, 5, p)); }},
    {"MACD", [](const Bars &b, int p) { return show(macd(b.closes(), 12, 26, 9, p)); }},
    {"MACDHistogram", [](const Bars &b, int p) { return show(macd(b.closes(), 12, 26, 9, p)); }},
    {"ROC", [](const Bars &b, int p) { return show(rateOfChange(b.closes(), 12, p)); }},
    {"Momentum", [](const Bars &b, int p) { return show(momentum(b, 14, p)); }},
    {"RSI", [](const Bars &b, int) { return show(relativeStrengthIndex(b.closes(), 14)); }},
    {"TRIX", [](const Bars &b, int p) { return show(trix(b.closes(), 14, p)); }},
    {"Stochastic", [](const Bars &b, int p) { return show(stochastic(b, 5, 3, 3, p)); }},
    {"WilliamsR", [](const Bars &b, int p) { return show(williamsPercentRange(b, 14, p)); }},
    {"DeMarker", [](const Bars &b, int p) { return show(deMarker(b, 14, p)); }},
    {"RVI", [](const Bars &b, int p) { return show(relativeVigourIndex(b, 10, p)); }},
    {"StdDev", [](const Bars &b, int p) { return show(standardDeviation(b.closes(), 20, p)); }},
    {"CCI", [](const Bars &b, int p) { return show(commodityChannelIndex(b, 14, p)); }},
    {"ATR", [](const Bars &b, int p) { return show(averageTrueRange(b, 14, p)); }},
    {"BearsPower", [](const Bars &b, int p) { return show(bearsPower(b, 13, p)); }},
    {"BullsPower", [](const Bars &b, int p) { return show(bullsPower(b, 13, p)); }},
    {"Awesome", [](const Bars &b, int p) { return show(awesomeOscillator(b, p)); }},
    {"Accelerator", [](const Bars &b, int p) { return show(acceleratorOscillator(b, p)); }},
    {"Aroon", [](const Bars &b, int) { return show(aroon(b, 14)); }},
    {"AroonOscillator", [](const Bars &b, int) { return show(aroonOscillator(b, 14)); }},
};

void BM_Indicator(benchmark::State &state, const Named *indicator)
{
    const int decimals = int(state.range(0));
    const ChartBars &store = hundredThousand(decimals);
    const Bars bars = Bars::of(store, int64_t(store.size()) - 1);
    const int places = valuePlaces(decimals);
    Shown shown;
    for (auto _ : state) {
        shown = indicator->run(bars, places);
        benchmark::DoNotOptimize(shown.get());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(store.size()));
}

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
        benchmark::RegisterBenchmark((std::string("BM_Indicator/") + indicator.name).c_str(), BM_Indicator, &indicator)
            ->Arg(4)
            ->Arg(5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChartWindowLiveUpdate", BM_ChartWindowLiveUpdate)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
