// The price chart: an answer read into a chart, a live tick, a drawing and the memory of ten
// charts.
//
// BM_ChartLoad: a chart answer of n bars filed in the login's store and taken by a waiting chart
// (parse, filing, the chart's own copy, its window and value range). The reference splits the
// same text at its separators and reads nothing: the floor of any reader. Aims: 200 bars under
// 5 ms, 100,000 under 100 ms.
//
// BM_ChartLiveTick: one changed price applied to a chart of 200 bars at its end (the live bar,
// the window and value range followed). The reference is what a Qt Charts line series would do
// for the same tick: replace its 200 points. Aim: under 1 ms.
//
// BM_ChartDraw: a chart of 100,000 bars drawn into an 800 by 400 image, every bar in view
// (candlesticks, many bars to a pixel) and at the newest 35. The reference fills the image
// only. Aim: under 50 ms.
//
// BM_ChartMemory: ten mini charts of 200 bars each made and loaded; the counter "MB" is the
// growth of the process's resident memory. Aim: under 100 MB in all.
#include "chart/ChartController.h"
#include "chart/ChartPainter.h"
#include "chart/ChartState.h"
#include "chart/ChartViewController.h"
#include "BenchChartSource.h"
#include "model/ChartDataStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

namespace {

void BM_ChartLoad_ours(benchmark::State &state)
{
    BenchSource source;
    ChartState chart(source);
    const QString text = benchChartAnswer(QStringLiteral("GOLD^O"), int(state.range(0)));
    for (auto _ : state) {
        source.store.clear();
        chart.setValue(QStringLiteral("GOLD"), QStringLiteral("1#3"));
        source.store.fileAnswer(source.lastId, text);
        benchmark::DoNotOptimize(chart.dataPoints());
    }
    if (chart.dataPoints() != state.range(0) - 1)
        state.SkipWithError("the chart did not take the bars");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChartLoad_reference(benchmark::State &state)
{
    const QString text = benchChartAnswer(QStringLiteral("GOLD^O"), int(state.range(0)));
    for (auto _ : state) {
        qsizetype pieces = 0;
        for (QStringView list : QStringView(text).split(u'#'))
            pieces += list.count(u',') + 1;
        benchmark::DoNotOptimize(pieces);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A chart of 200 bars at its end whose price moves every reading.
struct LiveChart {
    LiveChart()
    {
        chart.setValue(QStringLiteral("GOLD"), QStringLiteral("0#3"));
        source.store.fileAnswer(source.lastId, benchChartAnswer(QStringLiteral("GOLD^T"), 200));
        chart.setLiveUpdatesEnabled(false); // the benchmark reads, not the timer
    }
    BenchSource source;
    ChartState chart{source};
};

void BM_ChartLiveTick_ours(benchmark::State &state)
{
    LiveChart live;
    int64_t k = 0;
    for (auto _ : state) {
        live.source.item->Last = 2385.40 + double(++k % 50) * 0.01 + 0.005;
        live.source.item->Bid = live.source.item->Last;
        benchmark::DoNotOptimize(live.chart.newChartData());
    }
    if (live.chart.bars().size() < 200)
        state.SkipWithError("no bars");
}

void BM_ChartLiveTick_reference(benchmark::State &state)
{
    LiveChart live;
    QLineSeries series;
    QList<QPointF> points;
    for (int i = 0; i < 200; ++i)
        points.append(QPointF(i + 1, live.chart.bars().closeAt(i)));
    series.replace(points);
    int64_t k = 0;
    for (auto _ : state) {
        points.last().setY(2385.40 + double(++k % 50) * 0.01);
        series.replace(points);
        benchmark::DoNotOptimize(series.count());
    }
}

void BM_ChartDraw_ours(benchmark::State &state)
{
    BenchSource source;
    ChartState chart(source);
    chart.setLiveUpdatesEnabled(false);
    chart.setValue(QStringLiteral("GOLD"), QStringLiteral("1#3"));
    source.store.fileAnswer(source.lastId, benchChartAnswer(QStringLiteral("GOLD^O"), 100000));
    if (state.range(0) == 0)
        chart.zoom(1e6, 0); // every bar in view
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        ChartPainter(chart, QRectF(0, 0, 800, 400)).paint(p);
    }
    state.counters["bars_in_view"] = chart.lengthX();
}

void BM_ChartDraw_reference(benchmark::State &state)
{
    QImage image(800, 400, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::black);
    }
}

// Resident memory of the process in bytes, from /proc.
double residentBytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 : 0;
}

void BM_ChartMemory(benchmark::State &state)
{
    double grown = 0;
    for (auto _ : state) {
        BenchSource source;
        const double before = residentBytes();
        std::vector<std::unique_ptr<ChartViewController>> charts;
        for (int n = 0; n < 10; ++n) {
            charts.push_back(std::make_unique<ChartViewController>(nullptr, source));
            charts.back()->resize(420, 260);
            charts.back()->setValue({{QStringLiteral("ItemDetails"), QStringLiteral("GOLD")},
                                     {QStringLiteral("ChartType"), 3},
                                     {QStringLiteral("ChartIntervalType"), n % 9 + 1}},
                                    QString());
            const auto *chart = charts.back()->findChild<ChartController *>(QStringLiteral("chartController"));
            source.store.fileAnswer(source.lastId, benchChartAnswer(chart->state().chartKey(), 200));
            charts.back()->grab();
        }
        grown = residentBytes() - before;
        benchmark::DoNotOptimize(charts.size());
    }
    state.counters["MB"] = grown / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_ChartLoad_ours)->Name("BM_ChartLoad/ours")->Arg(200)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartLoad_reference)->Name("BM_ChartLoad/reference")->Arg(200)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartLiveTick_ours)->Name("BM_ChartLiveTick/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartLiveTick_reference)->Name("BM_ChartLiveTick/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartDraw_ours)->Name("BM_ChartDraw/ours")->Arg(0)->Arg(35)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartDraw_reference)->Name("BM_ChartDraw/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
