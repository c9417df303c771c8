// The chart's indicators.
//
// BM_Indicator/<name>: one indicator computed over 100,000 bars, with the periods the panel
// starts with. Aim: each under 10 ms.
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
#include <functional>

namespace {

using namespace Indicators;

ChartBars syntheticBars(int n)
{
    ChartBars b;
    b.reserve(std::size_t(n));
    double v = 2385.40;
    for (int k = 0; k < n; ++k) {
        v += double((k * 7919) % 11 - 5) * 0.1;
        b.append(k * 60, v - 0.2, v + 0.8, v - 0.7, v);
    }
    return b;
}

const ChartBars &hundredThousand()
{
    static const ChartBars bars = syntheticBars(100000);
    return bars;
}

struct Named {
    const char *name;
    std::function<std::size_t(const Bars &)> run;
};

const Named kIndicators[] = {
    {"SMA", [](const Bars &b) { return simpleMovingAverage(b.closes(), 14).size(); }},
    {"EMA", [](const Bars &b) { return exponentialMovingAverage(b.closes(), 21).size(); }},
    {"Bollinger", [](const Bars &b) { return bollingerBands(b.closes(), 20, 2).mid.size(); }},
    {"Alligator", [](const Bars &b) { return alligator(b, 13, 8, 5).jaws.size(); }},
    {"MACD", [](const Bars &b) { return macd(b.closes(), 12, 26, 9).line.size(); }},
    {"ROC", [](const Bars &b) { return rateOfChange(b.closes(), 12).size(); }},
    {"Momentum", [](const Bars &b) { return momentum(b, 14).size(); }},
    {"RSI", [](const Bars &b) { return relativeStrengthIndex(b.closes(), 14).size(); }},
    {"TRIX", [](const Bars &b) { return trix(b.closes(), 14).size(); }},
    {"Stochastic", [](const Bars &b) { return stochastic(b, 5, 3, 3).signal.size(); }},
    {"WilliamsR", [](const Bars &b) { return williamsPercentRange(b, 14).size(); }},
    {"DeMarker", [](const Bars &b) { return deMarker(b, 14).size(); }},
    {"RVI", [](const Bars &b) { return relativeVigourIndex(b, 10).signal.size(); }},
    {"StdDev", [](const Bars &b) { return standardDeviation(b.closes(), 20).size(); }},
    {"CCI", [](const Bars &b) { return commodityChannelIndex(b, 14).size(); }},
    {"ATR", [](const Bars &b) { return averageTrueRange(b, 14).size(); }},
    {"BearsPower", [](const Bars &b) { return bearsPower(b, 13).size(); }},
    {"BullsPower", [](const Bars &b) { return bullsPower(b, 13).size(); }},
    {"Awesome", [](const Bars &b) { return awesomeOscillator(b).size(); }},
    {"Accelerator", [](const Bars &b) { return acceleratorOscillator(b).size(); }},
    {"Aroon", [](const Bars &b) { return aroon(b, 14).up.size(); }},
    {"AroonOscillator", [](const Bars &b) { return aroonOscillator(b, 14).size(); }},
};

void BM_Indicator(benchmark::State &state, const Named *indicator)
{
    const ChartBars &store = hundredThousand();
    const Bars bars = Bars::of(store, int64_t(store.size()) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(indicator->run(bars));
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
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ChartWindowLiveUpdate", BM_ChartWindowLiveUpdate)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
