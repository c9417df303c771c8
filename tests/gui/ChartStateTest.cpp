// The chart's engine over a session of its own: loading, the answers it takes and refuses, the
// visible window and its limits, the time axis, the live bar and the crosshair; the sentence
// that says the live prices are paused, the MACD pane's value range, and the signs of both
// panes' values read from the right.
#include "chart/ChartIndicators.h"
#include "chart/ChartPainter.h"
#include "chart/ChartState.h"
#include "chart/IndicatorPane.h"
#include "model/ChartDataStore.h"
#include "session/AppDelegate.h"
#include "InLanguage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

class FakeSource : public ChartSource {
public:
    FakeSource()
    {
        for (const char *code : {"GOLD", "CL"}) {
            auto item = std::make_shared<ItemDetails>();
            item->Code = QString::fromLatin1(code);
            item->DecimalPlaces = 2;
            items.insert(item->Code, item);
        }
    }
    ItemDetailsPtr instrument(const QString &code) const override { return items.value(code); }
    ChartDataStore *chartStore() override { return &store; }
    uint64_t requestChartBars(const QString &code, const QString &interval, int32_t bars) override
    {
        requests << QStringLiteral("%1 %2 %3").arg(code, interval).arg(bars);
        store.requestSent(++lastId, ChartDataStore::chartKey(code, interval));
        return lastId;
    }
    void tick(const QString &code, double last, double bid, double ask, const QString &time = "03/02/2026 10:00:00")
    {
        ItemDetails &i = *items.value(code);
        i.Last = last;
        i.Bid = bid;
        i.Ask = ask;
        i.UpdateTime = time;
    }

    QMap<QString, ItemDetailsPtr> items;
    ChartDataStore store;
    QStringList requests;
    uint64_t lastId = 0;
};

// n bars of the key one minute apart from 09:00 on 03/02/26; closes from `first` up by 0.01.
QString answer(const QString &key, int n, double first = 100, bool flat = false)
{
    QStringList d, t, c, h, l, o;
    for (int k = 0; k < n; ++k) {
        const double v = flat ? first : first + k / 100.0;
        d << "03/02/26";
        t << QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QChar('0')).arg(k % 60, 2, 10, QChar('0'));
        c << QString::number(v, 'f', 2);
        h << QString::number(v + (flat ? 0 : 0.5), 'f', 2);
        l << QString::number(v - (flat ? 0 : 0.5), 'f', 2);
        o << QString::number(v, 'f', 2);
    }
    return "<CH~" + key + "~" + QString::number(n) + ">" + QStringList{d.join(','), t.join(','), c.join(','),
                                                                    h.join(','), l.join(','), o.join(',')}
                                                            .join('#') +
           "<END>";
}

// Bars one minute apart with the given closes, each its own open, high and low.
QString answerOfCloses(const QString &key, const std::vector<double> &closes)
{
    QStringList d, t, c;
    for (std::size_t k = 0; k < closes.size(); ++k) {
        d << "03/02/26";
        t << QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QChar('0')).arg(k % 60, 2, 10, QChar('0'));
        c << QString::number(closes[k], 'f', 2);
    }
    return "<CH~" + key + "~" + QString::number(closes.size()) + ">" +
           QStringList{d.join(','), t.join(','), c.join(','), c.join(','), c.join(','), c.join(',')}.join('#') + "<END>";
}

struct ChartStateTest : ::testing::Test {
    FakeSource source;
    ChartState chart{source};
};

TEST_F(ChartStateTest, LoadsTwoHundredBarsAndShowsTheNewestThirtyFive)
{
    chart.setValue("GOLD", "1#3");
    EXPECT_EQ(source.requests, QStringList{"GOLD O 200"});
    EXPECT_EQ(chart.chartKey(), "GOLD^O");
    EXPECT_EQ(chart.status(), ChartState::Status::Waiting);
    EXPECT_EQ(chart.title(), "GOLD, One Minute");
    EXPECT_EQ(chart.type(), 3);

    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200));
    EXPECT_EQ(chart.status(), ChartState::Status::Loaded);
    EXPECT_EQ(chart.dataPoints(), 199);
    EXPECT_EQ(chart.lengthX(), 35);
    EXPECT_EQ(chart.fromX(), 164);
    EXPECT_TRUE(chart.isChartEnd());
    // Candles: the range spans the highs and lows of bars 164 to 198.
    EXPECT_DOUBLE_EQ(chart.minY(), 101.64 - 0.5);
    EXPECT_DOUBLE_EQ(chart.maxY(), 101.98 + 0.5);
    // Every 11th bar from bar 0 is labelled, the visible ones only.
    EXPECT_EQ(chart.axisPositions(), (std::vector<int64_t>{165, 176, 187, 198}));
    EXPECT_EQ(chart.axisLabel(165), "02 Mar 11:45");
    // The live lines start at the newest delivered close.
    EXPECT_DOUBLE_EQ(chart.liveBid(), 101.99);
}

TEST_F(ChartStateTest, IntervalTableKeysAndTitles)
{
    chart.setValue("GOLD", "3#1");
    EXPECT_EQ(chart.chartKey(), "GOLD^1");
    EXPECT_EQ(chart.title(), "GOLD, Ten Minutes");
    // Outside the table: ticks are asked for, the name stays.
    chart.setValue("GOLD", "12#1");
    EXPECT_EQ(chart.chartInterval(), "T");
    EXPECT_EQ(chart.title(), "GOLD, Ten Minutes");
    chart.setValue("GOLD", "-1#1");
    EXPECT_EQ(chart.chartInterval(), "T");
    const std::pair<const char *, const char *> labels[] = {{"0#1", "09:02:00"}, {"9#4", "09:02:00"},
                                                            {"7#1", "02 Mar 2026"}, {"8#1", "02 Mar 2026"},
                                                            {"6#1", "02 Mar 09:02"}};
    for (const auto &[key, label] : labels) {
        chart.setValue("GOLD", key);
        source.store.fileAnswer(source.lastId, answer(chart.chartKey(), 5));
        EXPECT_EQ(chart.axisLabel(2), label) << key;
    }
}

TEST_F(ChartStateTest, ASecondLoadOfAKeyAsksNothingAndAnUnknownCodeNothingAtAll)
{
    chart.setValue("GOLD", "2#3");
    source.store.fileAnswer(source.lastId, answer("GOLD^5", 20));
    EXPECT_EQ(chart.dataPoints(), 19);
    EXPECT_EQ(chart.lengthX(), 19);
    EXPECT_EQ(chart.fromX(), 0);

    ChartState other{source};
    other.setValue("GOLD", "2#1");
    EXPECT_EQ(source.requests.size(), 1);
    EXPECT_EQ(other.dataPoints(), 19);

    other.setValue("NOPE", "2#1");
    EXPECT_EQ(source.requests.size(), 1);
    EXPECT_EQ(other.status(), ChartState::Status::NoInstrument);
    EXPECT_TRUE(other.symbolName().isEmpty());
    EXPECT_EQ(other.dataPoints(), 0);
}

TEST_F(ChartStateTest, AnAnswerOlderThanOneBarIsAskedForAgainWhileItsBarsAreShown)
{
    using std::chrono::seconds;
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    source.store.setClock([&] { return now; });
    // Key, its request, and how old its answer may be: one bar, a minute for the tick charts.
    const struct {
        const char *key;
        const char *request;
        seconds age;
    } cases[] = {{"0#1", "GOLD T 200", seconds(60)},    {"9#4", "GOLD BA 200", seconds(60)},
                 {"1#1", "GOLD O 200", seconds(60)},    {"4#1", "GOLD 15 200", seconds(900)},
                 {"6#1", "GOLD H 200", seconds(3600)},  {"8#1", "GOLD W 200", seconds(604800)}};
    for (const auto &c : cases) {
        source.requests.clear();
        chart.setValue("GOLD", c.key);
        source.store.fileAnswer(source.lastId, answer(chart.chartKey(), 200, 100));
        now += c.age;
        chart.setValue("GOLD", c.key);
        EXPECT_TRUE(source.requests == QStringList{c.request}) << c.key << " asked again within its age";
        now += seconds(1);
        chart.setValue("GOLD", c.key);
        EXPECT_EQ(source.requests, (QStringList{c.request, c.request})) << c.key;
        // The held bars stay up meanwhile; the newer ones replace them when they come.
        EXPECT_EQ(chart.status(), ChartState::Status::Loaded);
        EXPECT_EQ(chart.bars().lastCloseText, "101.99");
        source.store.fileAnswer(source.lastId, answer(chart.chartKey(), 200, 150));
        EXPECT_EQ(chart.bars().lastCloseText, "151.99") << c.key;
        EXPECT_EQ(chart.fromX(), 164);
        // A load while the newer answer is on its way asks nothing more.
        now += c.age * 2;
        chart.setValue("GOLD", c.key);
        chart.setValue("GOLD", c.key);
        EXPECT_EQ(source.requests.size(), 3) << c.key;
        source.store.fileAnswer(source.lastId, "ERROR");
        EXPECT_EQ(chart.bars().lastCloseText, "151.99") << "a failure keeps the held bars";
    }
}

TEST_F(ChartStateTest, TwoQuickLoadsDrawOnlyTheSecondWhicheverAnswerComesFirst)
{
    for (bool secondFirst : {false, true}) {
        source.store.clear();
        chart.setValue("GOLD", "4#1");
        const uint64_t first = source.lastId;
        chart.setValue("CL", "4#1");
        const uint64_t second = source.lastId;
        if (secondFirst)
            source.store.fileAnswer(second, answer("CL^15", 30, 70));
        source.store.fileAnswer(first, answer("GOLD^15", 200, 2000));
        if (!secondFirst) {
            EXPECT_EQ(chart.status(), ChartState::Status::Waiting);
            EXPECT_EQ(chart.dataPoints(), 0) << "the first key's bars are not drawn";
            source.store.fileAnswer(second, answer("CL^15", 30, 70));
        }
        EXPECT_EQ(chart.symbolName(), "CL");
        EXPECT_EQ(chart.dataPoints(), 29) << secondFirst;
        EXPECT_DOUBLE_EQ(chart.bars().closeAt(0), 70) << secondFirst;
    }
}

TEST_F(ChartStateTest, AFailedAnswerLeavesTheChartEmptyWithItsStatus)
{
    const std::pair<QString, ChartState::Status> failures[] = {
        {"ERROR", ChartState::Status::Refused},
        {"", ChartState::Status::Empty},
        {"<CH~CL^H~0>#####<END>", ChartState::Status::Empty},
        {answer("CL^H", 200).chopped(500), ChartState::Status::Truncated}};
    for (const auto &[text, status] : failures) {
        chart.setValue("GOLD", "6#2");
        source.store.fileAnswer(source.lastId, answer("GOLD^H", 200));
        ASSERT_EQ(chart.dataPoints(), 199);
        chart.setValue("CL", "6#2");
        EXPECT_EQ(chart.dataPoints(), 0) << "the previous instrument's bars go at once";
        source.store.fileAnswer(source.lastId, text);
        EXPECT_EQ(chart.status(), status) << text.left(20).toStdString();
        EXPECT_TRUE(chart.bars().empty());
        EXPECT_EQ(chart.dataPoints(), 0);
        EXPECT_FALSE(chart.statusText().isEmpty());
        // No live bar is made of nothing.
        source.tick("CL", 71.5, 71.49, 71.51);
        EXPECT_FALSE(chart.newChartData());
        EXPECT_TRUE(chart.bars().empty());
    }
    EXPECT_EQ(source.requests.size(), 1 + 4) << "a failed key is asked again by its next load";
}

TEST_F(ChartStateTest, BarsThatComeAfterTheWaitRanOutStillFillTheChart)
{
    source.store.setRequestTimeout(std::chrono::milliseconds(20));
    chart.setValue("GOLD", "6#2");
    const uint64_t asked = source.lastId;
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.status() == ChartState::Status::TimedOut; }, 2000));
    EXPECT_TRUE(chart.bars().empty());
    // A failure after the time-out changes nothing; the late bars load the chart.
    source.store.fileAnswer(asked, "ERROR");
    EXPECT_EQ(chart.status(), ChartState::Status::TimedOut);
    source.store.fileAnswer(asked, answer("GOLD^H", 200));
    EXPECT_EQ(chart.status(), ChartState::Status::Loaded);
    EXPECT_EQ(chart.dataPoints(), 199);
    // Late bars of another instrument are not this chart's.
    chart.setValue("CL", "6#2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.status() == ChartState::Status::TimedOut; }, 2000));
    source.store.fileAnswer(asked, answer("GOLD^15", 30));
    EXPECT_EQ(chart.status(), ChartState::Status::TimedOut);
    EXPECT_EQ(source.requests.size(), 2);
}

TEST_F(ChartStateTest, LiveTicksMoveTheCloseAndOpenBars)
{
    chart.setValue("GOLD", "0#1");
    source.store.fileAnswer(source.lastId, answer("GOLD^T", 200));
    EXPECT_EQ(chart.dataPoints(), 199);
    source.tick("GOLD", 101.99, 101.98, 102.0);
    EXPECT_FALSE(chart.newChartData()) << "the delivered close, unchanged";
    source.tick("GOLD", 102.5, 102.49, 102.51);
    EXPECT_TRUE(chart.newChartData());
    EXPECT_EQ(chart.bars().size(), 200u);
    EXPECT_DOUBLE_EQ(chart.bars().closeAt(199), 102.5);
    EXPECT_EQ(chart.dataPoints(), 200) << "at the end the live bar is drawn";
    EXPECT_EQ(chart.fromX(), 166);
    EXPECT_DOUBLE_EQ(chart.liveBid(), 102.49);
    EXPECT_EQ(chart.bidTag(), "102.49");
    source.tick("GOLD", 102.6, 102.59, 102.61);
    EXPECT_TRUE(chart.newChartData());
    EXPECT_EQ(chart.bars().size(), 201u);
    EXPECT_EQ(chart.dataPoints(), 201);

    // Panned away, new bars are kept but the view stays.
    chart.pan(-50);
    EXPECT_FALSE(chart.isChartEnd());
    const int64_t from = chart.fromX();
    source.tick("GOLD", 102.7, 102.69, 102.71);
    EXPECT_TRUE(chart.newChartData());
    EXPECT_EQ(chart.bars().size(), 202u);
    EXPECT_EQ(chart.dataPoints(), 201);
    EXPECT_EQ(chart.fromX(), from);
    // Back at the end, the live bar shows again with the next changed reading.
    chart.scrollToEnd();
    EXPECT_TRUE(chart.isChartEnd());
    EXPECT_EQ(chart.dataPoints(), 201);
    source.tick("GOLD", 102.8, 102.79, 102.81);
    chart.newChartData();
    EXPECT_EQ(chart.dataPoints(), 203);

    // An indicator's analysis freezes the live bar.
    chart.setChartAnalysisState(true);
    source.tick("GOLD", 103, 102.99, 103.01);
    EXPECT_FALSE(chart.newChartData());
}

TEST_F(ChartStateTest, WindowLimits)
{
    chart.setValue("GOLD", "1#1");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200));
    chart.zoom(0.01, 190);
    EXPECT_EQ(chart.lengthX(), 3) << "never narrower than 3 bars";
    chart.zoom(100, 190);
    EXPECT_EQ(chart.lengthX(), 199) << "never wider than the bars drawn";
    EXPECT_EQ(chart.fromX(), 1);
    EXPECT_FALSE(chart.isChartEnd());
    const int64_t from = chart.fromX();
    chart.pan(10);
    EXPECT_EQ(chart.fromX(), from) << "with every bar shown, dragging does not move";

    chart.setWindow(100, 35);
    chart.pan(500);
    EXPECT_EQ(chart.fromX(), 199 - 35 + 1) << "dragged past the newest bar, set back one bar after it";
    EXPECT_FALSE(chart.isChartEnd());
    chart.pan(-1000);
    EXPECT_EQ(chart.fromX(), 0);

    // Zoomed in to 3.5 bars, the labels stand 3 bars apart.
    chart.setWindow(100, 3.5);
    const std::vector<int64_t> labels = chart.axisPositions();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[1] - labels[0], 3);
}

TEST_F(ChartStateTest, TheValueRangeStartsJustBelowTheLowestValueAndIsATenthLongerThanTheSpan)
{
    // Closes 2001.64 to 2001.98 in view and the live lines at 2001.99: a span of 0.35, far
    // below 0.2 % of the price.
    chart.setValue("GOLD", "1#1");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200, 2000));
    ASSERT_DOUBLE_EQ(chart.minY(), 2001.64);
    ASSERT_DOUBLE_EQ(chart.maxY(), 2001.98);
    ASSERT_DOUBLE_EQ(chart.liveBid(), 2001.99);
    double low = 0, high = 0;
    chart.valueRange(&low, &high);
    EXPECT_NEAR(low, 2001.64 - 0.35 * 0.002, 1e-9);
    EXPECT_NEAR(high - low, 0.35 * 1.1, 1e-9);
}

TEST_F(ChartStateTest, DegenerateData)
{
    // A flat series gets a value span all the same.
    chart.setValue("GOLD", "1#1");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 50, 1.0, true));
    double low = 0, high = 0;
    chart.valueRange(&low, &high);
    EXPECT_LT(low, 1.0);
    EXPECT_GT(high, 1.0);
    EXPECT_GE(low, 0.0);
    EXPECT_FALSE(chart.axisPositions().empty());

    // One bar: nothing drawn until a live tick, which draws it and lets it zoom.
    chart.setValue("CL", "0#3");
    source.store.fileAnswer(source.lastId, answer("CL^T", 1, 70));
    EXPECT_EQ(chart.dataPoints(), 0);
    EXPECT_TRUE(chart.axisPositions().empty());
    chart.valueRange(&low, &high);
    EXPECT_LT(low, high);
    source.tick("CL", 70.5, 70.49, 70.51);
    EXPECT_TRUE(chart.newChartData());
    EXPECT_EQ(chart.dataPoints(), 1);
    EXPECT_EQ(chart.fromX(), 0);
    chart.zoom(0.5, 1);
    chart.zoom(2, 1);
    chart.pan(5);
    EXPECT_EQ(chart.lengthX(), 3);
    EXPECT_EQ(chart.fromX(), 0);
    EXPECT_EQ(chart.axisPositions(), std::vector<int64_t>{0});
    chart.valueRange(&low, &high);
    EXPECT_LT(low, 70.5);
    EXPECT_GT(high, 70.51);
}

TEST_F(ChartStateTest, TypesThemesAndTheCrosshair)
{
    chart.setValue("GOLD", "1#3");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200));
    const double candleLow = chart.minY();
    chart.typeSegmentChanged(0);
    EXPECT_EQ(chart.type(), 1);
    EXPECT_GT(chart.minY(), candleLow) << "the line spans the closes only";
    EXPECT_EQ(source.requests.size(), 1) << "a type switch loads nothing";

    chart.applyChartTheme(1);
    EXPECT_EQ(chart.theme(), 1);
    EXPECT_EQ(chart.dataPoints(), 199) << "reloaded from the login's answers";
    EXPECT_EQ(source.requests.size(), 1);
    chart.setValue("GOLD", "1#3");
    EXPECT_EQ(chart.theme(), 0) << "a load starts in black";

    EXPECT_EQ(chart.readout(), QString());
    chart.pressCrosshair(13);
    EXPECT_FALSE(chart.crosshairHeld()) << "only with the crosshair switched on";
    chart.crosshairToggleSelection();
    chart.pressCrosshair(13);
    EXPECT_TRUE(chart.crosshairHeld());
    EXPECT_EQ(chart.readout(), "02 Mar 09:13\nHigh: 100.63\nLow: 99.63\nOpen: 100.13\nClose: 100.13");
    chart.pressCrosshair(500);
    EXPECT_EQ(chart.readout(), QString()) << "nothing is read outside the bars";
    chart.releaseCrosshair();
    EXPECT_FALSE(chart.crosshairHeld());

    // A bid-and-ask chart takes no crosshair.
    chart.setValue("GOLD", "9#4");
    source.store.fileAnswer(source.lastId, answer("GOLD^BA", 10));
    EXPECT_FALSE(chart.interactive());
    chart.crosshairToggleSelection();
    EXPECT_FALSE(chart.crosshairToggle());
}

TEST_F(ChartStateTest, AShortChartLeavesOutValueLabelsThatWouldOverlapAndKeepsEveryGridLine)
{
    // The closes away from the newest bar, so that no price tag covers a label here.
    chart.setValue("GOLD", "1#1");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200));
    chart.pan(-60);
    const double textHeight = 14;
    const auto tall = ChartPainter(chart, QRectF(0, 0, 800, 400)).valueTicks(textHeight);
    ASSERT_GE(tall.size(), 6u);
    for (const auto &tick : tall)
        EXPECT_TRUE(tick.labelled) << "room for every label at " << tick.y;

    // 40 px of plot: the grid lines stand about 6 px apart.
    const auto shortTicks = ChartPainter(chart, QRectF(0, 0, 300, 40 + ChartPainter::kTitleHeight + ChartPainter::kBottomMargin))
                                .valueTicks(textHeight);
    ASSERT_EQ(shortTicks.size(), tall.size());
    EXPECT_TRUE(shortTicks.front().labelled) << "the lowest value is always read";
    double lastLabelY = 1e9;
    int labels = 0;
    for (const auto &tick : shortTicks) {
        if (!tick.labelled)
            continue;
        EXPECT_GE(lastLabelY - tick.y, textHeight) << "labels at " << lastLabelY << " and " << tick.y << " overlap";
        lastLabelY = tick.y;
        ++labels;
    }
    EXPECT_GE(labels, 2);
    EXPECT_LT(labels, int(shortTicks.size()));
}

} // namespace

namespace {

TEST_F(ChartStateTest, ThePausedSentenceFitsAboveThePlotInEveryLanguage)
{
    struct EnglishAfterwards {
        ~EnglishAfterwards() { AppDelegate::shared().setSelectedLanguage(0); }
    } restore;
    chart.setValue("GOLD", "1#3");
    source.store.fileAnswer(source.lastId, answer("GOLD^O", 200));
    const QRectF windowSized(0, 0, 812, 420), narrow(0, 0, 300, 220);
    ASSERT_TRUE(ChartPainter(chart, windowSized).pausedTextArea().isEmpty()) << "nothing while live";
    EXPECT_EQ(ChartPainter(chart, windowSized).plotArea().top(), ChartPainter::kTitleHeight);

    chart.setChartAnalysisState(true);
    for (int language = 0; language < 7; ++language) {
        AppDelegate::shared().setSelectedLanguage(language);
        const QString text = chart.pausedText();
        ASSERT_FALSE(text.isEmpty());
        EXPECT_NE(text, "33136") << "language " << language << " lacks the sentence";
        for (const QRectF &bounds : {windowSized, narrow}) {
            const ChartPainter painter(chart, bounds);
            const QRectF area = painter.pausedTextArea();
            const QString where = QStringLiteral("language %1, %2 px: ").arg(language).arg(bounds.width());
            ASSERT_FALSE(area.isEmpty()) << where.toStdString();
            EXPECT_TRUE(bounds.contains(area)) << where.toStdString();
            EXPECT_LE(area.bottom(), painter.plotArea().top()) << where.toStdString() << "over the bars";
            // The whole sentence in its area, after the pause mark; beside the title only where
            // it clears it.
            const QFontMetricsF fm(painter.font());
            const QRectF room = area.adjusted(14, 0, 0, 0);
            const QRectF needed = fm.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text);
            EXPECT_LE(needed.height(), room.height() + 0.5) << where.toStdString() << "cut below";
            EXPECT_LE(needed.width(), room.width() + 0.5) << where.toStdString() << "cut at the side";
            if (area.top() == bounds.top()) {
                QFont bold = painter.font();
                bold.setBold(true);
                EXPECT_LT(4 + QFontMetricsF(bold).horizontalAdvance(chart.title()), area.left()) << where.toStdString();
            }
        }
    }
    // Russian and Arabic fit beside the title in a chart window of the usual width.
    for (int language : {6, 5}) {
        AppDelegate::shared().setSelectedLanguage(language);
        EXPECT_EQ(ChartPainter(chart, windowSized).pausedTextArea().top(), 0) << language;
    }
    chart.setChartAnalysisState(false);
    EXPECT_TRUE(ChartPainter(chart, windowSized).pausedTextArea().isEmpty());
}

// A long fall, then a flat stretch: the MACD line stays below zero while its histogram turns
// positive, so a range of the line alone leaves the bars and their zero out.
TEST_F(ChartStateTest, TheMacdPaneHoldsEveryDrawnValueAndTheBarsZeroLine)
{
    std::vector<double> closes;
    for (int k = 0; k < 200; ++k)
        closes.push_back(k < 150 ? 200 - 0.5 * k : 125.5);
    chart.setValue("GOLD", "1#3");
    source.store.fileAnswer(source.lastId, answerOfCloses("GOLD^O", closes));
    ASSERT_EQ(chart.status(), ChartState::Status::Loaded);
    IndicatorPane pane(chart);
    ChartIndicators indicators(chart, pane);
    const QVariantMap periods{{FAST_PERIOD_KEY, "12"}, {SLOW_PERIOD_KEY, "26"}, {SIGNAL_PERIOD_KEY, "9"}};

    for (const ChartIndicator indicator : {ChartIndicator::MACD, ChartIndicator::MACDHistogram}) {
        const int which = indicator == ChartIndicator::MACD ? 0 : 1;
        indicators.load(indicator, periods);
        const IndicatorPane::Plot *bars = pane.plot("MACDBarPlot");
        ASSERT_NE(bars, nullptr);
        const int64_t from = chart.fromX(), to = std::min<int64_t>(from + int64_t(chart.lengthX()), chart.dataPoints());
        if (indicator == ChartIndicator::MACD) {
            ASSERT_LT(pane.findIndicatorHighLow()->high, 0) << "the MACD line below zero in view";
            ASSERT_GT(*std::max_element(bars->values.begin() + from, bars->values.begin() + to), 0);
        }
        double low = 0, high = 0;
        ASSERT_TRUE(pane.valueRange(&low, &high));
        EXPECT_LT(low, 0) << which;
        EXPECT_GT(high, 0) << which;
        for (const IndicatorPane::Plot &plotted : pane.plots()) {
            const auto shown = plotted.values.begin();
            const auto outside = std::count_if(shown + from, shown + to, [&](double v) { return v < low || v > high; });
            EXPECT_EQ(outside, 0) << which << ": " << plotted.identifier.toStdString() << " outside the pane";
        }

        // Drawn: the zero line across the plot, bars rising above it, none hanging from the top.
        const QImage image = pane.render(QSize(600, 200));
        const QRect plot(0, int(IndicatorPane::kTitleHeight), 600 - int(IndicatorPane::kRightMargin),
                         200 - int(IndicatorPane::kTitleHeight + IndicatorPane::kBottomMargin));
        const QColor green(154, 205, 50);
        const auto count = [&](int y, const QColor &colour) {
            int n = 0;
            for (int x = plot.left() + 1; x < plot.right(); ++x)
                n += image.pixelColor(x, y) == colour;
            return n;
        };
        int zeroRow = -1;
        for (int y = plot.top() + 1; y < plot.bottom(); ++y)
            if (count(y, QColor(128, 128, 128)) > plot.width() * 2 / 3)
                zeroRow = y;
        ASSERT_GT(zeroRow, plot.top() + 1) << which << ": no zero line inside the pane";
        int above = 0;
        for (int y = plot.top() + 1; y < zeroRow; ++y)
            above += count(y, green);
        EXPECT_GT(above, 0) << which << ": no positive bar shows";
        EXPECT_EQ(count(plot.top() + 1, green), 0) << which << ": bars hang from the top edge";
    }
}

} // namespace

namespace {

// A page that keeps what a painter writes on it as text: each run where it stands, so that a
// line reads as the eye reads it, left to right, whatever order the text had.
class TextPage : public QPaintDevice {
public:
    explicit TextPage(QSize size) : size_(size) {}
    QPaintEngine *paintEngine() const override { return &engine_; }

    // The lines written right of `x`, each its runs joined from the left, top to bottom.
    QStringList linesRightOf(double x) const
    {
        std::map<double, std::map<double, QString>> lines; // baseline, then left edge
        for (const Run &run : engine_.runs)
            if (run.at.x() > x)
                lines[run.at.y()][run.at.x()] += run.text;
        QStringList out;
        for (const auto &[baseline, runs] : lines) {
            QString line;
            for (const auto &[left, text] : runs)
                line += text;
            out << line;
        }
        return out;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 96; // the sizes in millimetres and the resolutions alike
        }
    }

private:
    struct Run {
        QPointF at;
        QString text;
    };
    // Draws nothing; takes the text runs down.
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override { runs.push_back({at, item.text()}); }
        Type type() const override { return User; }
        std::vector<Run> runs;
    };
    QSize size_;
    mutable Engine engine_;
};

// Read from the right, a value below zero keeps its minus sign in front on the price graph's axis
// and on the MACD pane's ("-1.5", never "1.5-"), as the screen draws them: a painter on a window
// takes the application's direction, not the window's.
TEST_F(ChartStateTest, InArabicEveryPanesValueBelowZeroHasItsSignInFront)
{
    const tt::test::InArabic inArabic;
    std::vector<double> closes;
    for (int k = 0; k < 200; ++k)
        closes.push_back(k < 150 ? 1 - 0.02 * k : -2);
    chart.setValue("GOLD", "1#3");
    source.store.fileAnswer(source.lastId, answerOfCloses("GOLD^O", closes));
    ASSERT_EQ(chart.status(), ChartState::Status::Loaded);
    IndicatorPane pane(chart);
    ChartIndicators indicators(chart, pane);
    indicators.load(ChartIndicator::MACD, {{FAST_PERIOD_KEY, "12"}, {SLOW_PERIOD_KEY, "26"}, {SIGNAL_PERIOD_KEY, "9"}});
    pane.resize(600, 200);

    TextPage pricePage(QSize(800, 400)), panePage(pane.size());
    for (TextPage *page : {&pricePage, &panePage}) {
        QPainter painter(page);
        painter.setLayoutDirection(Qt::RightToLeft);
        if (page == &pricePage)
            ChartPainter(chart, QRectF(0, 0, 800, 400)).paint(painter);
        else
            static_cast<QWidget &>(pane).render(&painter); // as a window draws it
    }
    const std::pair<const char *, QStringList> axes[] = {{"price graph", pricePage.linesRightOf(800 - 60)},
                                                         {"MACD pane", panePage.linesRightOf(600 - 60)}};
    for (const auto &[axis, labels] : axes) {
        ASSERT_GE(labels.size(), 3) << axis;
        int belowZero = 0;
        for (const QString &label : labels) {
            EXPECT_FALSE(label.endsWith(u'-')) << axis << ": " << label.toStdString();
            belowZero += label.startsWith(u'-');
        }
        EXPECT_GE(belowZero, 2) << axis << ": " << labels.join(u' ').toStdString();
    }
}

} // namespace
