// The chart window and the main window's pie against the loopback broker over real sockets:
// the chart window opens from the main window's chart command on the first watched instrument,
// draws the indicators the panel checks (overlays over the price graph, one lower-pane
// indicator at a time) with its live bar and tags shown as paused meanwhile, and its pane
// follows the price graph's pan and zoom; the pie follows a published tick and switches between
// P/L and margin.
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "ChartPixels.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "chart/ChartAnalysisViewController.h"
#include "chart/ChartController.h"
#include "chart/ChartPainter.h"
#include "chart/ChartWindowController.h"
#include "chart/IndicatorPane.h"
#include "chart/PieChartController.h"
#include "chart/PieChartViewController.h"
#include "mainwindow/MainWindowController.h"
#include "model/Indicators.h"
#include "session/BusinessBase.h"
#include "widgets/CustomTextField.h"
#include "MainWindowTestAccess.h"
#include "NamedChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QByteArray>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

// The chart window's indicator panel, its controls found by their names: a row's box by its
// indicator's name ("SMA"), a parameter field by the indicator's and the key's ("SMA.Period").
struct PanelControls {
    explicit PanelControls(const QObject *window)
        : panel(tt::test::namedChild<ChartAnalysisViewController>(window, "chartAnalysisViewController"))
    {
    }

    QCheckBox *checkBox(const char *indicator) const { return tt::test::namedChild<QCheckBox>(panel, indicator); }
    CustomTextField *field(const char *indicator, const char *key) const
    {
        const QByteArray name = QByteArray(indicator) + '.' + QByteArray(key).trimmed();
        return tt::test::namedChild<CustomTextField>(panel, name.constData());
    }
    QScrollArea *scrollView() const { return tt::test::namedChild<QScrollArea>(panel, "scrollView"); }
    const QVariantMap &chartAnalysisDataCollection() const { return panel->chartAnalysisDataCollection(); }

    ChartAnalysisViewController *const panel;
};

struct ChartWindowOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ~ChartWindowOverLoopback() override { delegate.reset(); }

    void logIn()
    {
        serveSampleMarket();
        launch();
        ASSERT_TRUE(LoopbackDesktop::logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
    }

    // Opens a chart window from the main window's command and waits for its bars.
    ChartWindowController *openChart()
    {
        QAction *command = main->command(QStringLiteral("ChartButtonClicked"));
        EXPECT_TRUE(command && command->isEnabled());
        if (!command)
            return nullptr;
        const QList<ChartWindowController *> before = main->findChildren<ChartWindowController *>();
        command->trigger();
        ChartWindowController *opened = nullptr;
        for (ChartWindowController *w : main->findChildren<ChartWindowController *>())
            if (!before.contains(w))
                opened = w;
        EXPECT_NE(opened, nullptr);
        if (opened) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return chart(*opened).status() == ChartState::Status::Loaded; }, 30000));
        }
        return opened;
    }

    static ChartController *chartController(ChartWindowController &w)
    {
        return tt::test::namedChild<ChartController>(&w, "chartController");
    }
    static ChartState &chart(ChartWindowController &w) { return chartController(w)->state(); }
    static IndicatorPane *indicatorPane(ChartWindowController &w)
    {
        return tt::test::namedChild<IndicatorPane>(&w, "indicatorPane");
    }
    static QFrame *analysisPopover(ChartWindowController &w) { return tt::test::namedChild<QFrame>(&w, "analysisPopover"); }

    static void click(QCheckBox *box)
    {
        ASSERT_NE(box, nullptr);
        box->click();
    }

    void publishLast(const QString &code, double price, int decimals)
    {
        const ItemDetailsPtr item = session->instrumentStore().find(code);
        ASSERT_TRUE(item);
        const QString text = QString::number(price, 'f', decimals);
        const QString tick = BrokerPriceStream::priceText(code, LoopbackBroker::wireTimeNow(), text,
                                                          {"0", "0", "10", "", "", "", ""}, decimals);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(tick);
                return item->Last == text.toDouble();
            },
            5000));
    }

    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
};

} // namespace

TEST_F(ChartWindowOverLoopback, OpensOnTheFirstWatchedInstrumentAndFollowsItsPopUps)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    const QString first = tt::test::namedChild<QComboBox>(w, "symbolPopButton")->itemText(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->parentWidget(), main);
    EXPECT_EQ(w->windowTitle(), first + ", M1");
    // The interval box reads as words; the title keeps the interval's short title.
    EXPECT_EQ(tt::test::namedChild<QComboBox>(w, "intervalPopUpButton")->currentText(), "One Minute");
    EXPECT_EQ(tt::test::namedChild<QComboBox>(w, "intervalPopUpButton")->itemText(7), "Weekly");
    EXPECT_EQ(chart(*w).currentInterval(), 1);
    EXPECT_EQ(chart(*w).type(), 3);
    EXPECT_EQ(tt::test::namedChild<QComboBox>(w, "chartTypePopButton")->currentIndex(), 2);
    EXPECT_TRUE(w->isBottomViewCollapsed());

    // A second window is a chart of its own.
    ChartWindowController *second = openChart();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(chartController(*second), chartController(*w));

    // The line type keeps its code for later loads; W1 loads the weekly bars.
    w->ChartTypeControlSelected(0);
    EXPECT_EQ(chart(*w).type(), 1);
    EXPECT_EQ(w->chartTypeIndex(), 1u);
    w->IntervalItemSelected(7);
    EXPECT_EQ(w->windowTitle(), first + ", W1");
    EXPECT_EQ(chart(*w).currentInterval(), 8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart(*w).status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(chart(*w).type(), 1);

    // Closing the window ends it and its chart.
    QPointer<ChartWindowController> closed(second);
    second->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
}

TEST_F(ChartWindowOverLoopback, CheckedIndicatorsAreDrawnAndOnlyOneInThePane)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    const PanelControls panel(w);
    w->analysisButtonClicked();
    EXPECT_TRUE(analysisPopover(*w)->isVisible());
    // The pop-up wears the window's dark theme and shows every row whole, with no sideways scrolling.
    EXPECT_LT(analysisPopover(*w)->palette().color(QPalette::Window).lightness(), 80);
    EXPECT_LT(panel.scrollView()->widget()->palette().color(QPalette::Window).lightness(), 80) << "its rows too";
    QTest::qWait(50);
    EXPECT_EQ(panel.scrollView()->horizontalScrollBar()->maximum(), 0) << "a parameter field is cut at the right";
    const ChartState &state = chart(*w);
    const std::size_t bars = state.bars().size();

    panel.field("SMA", PERIOD_KEY)->setText("5");
    click(panel.checkBox("SMA"));
    click(panel.checkBox("BollingerBands"));
    QStringList overlays;
    for (const ChartState::Overlay &o : state.overlays())
        overlays << o.identifier;
    EXPECT_EQ(overlays, (QStringList{"SMA", "bbMidBandPlot", "bbUpperBandPlot", "bbLowerBandPlot"}));
    // The SMA of the closes: the fifth value is the mean of the first five.
    const std::vector<double> &sma = state.overlays().front().values;
    ASSERT_EQ(sma.size(), bars);
    double sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += state.bars().close[std::size_t(i)];
    EXPECT_NEAR(sma[4], sum / 5, 0.00005);
    EXPECT_TRUE(w->isBottomViewCollapsed());

    // A lower-pane indicator opens the pane; another replaces it and unchecks the first.
    click(panel.checkBox("RSI"));
    EXPECT_FALSE(w->isBottomViewCollapsed());
    IndicatorPane &pane = *indicatorPane(*w);
    EXPECT_TRUE(pane.isIndicatorPlot());
    EXPECT_NE(pane.plot("RSILinePlot"), nullptr);
    click(panel.checkBox("MACD"));
    EXPECT_FALSE(panel.checkBox("RSI")->isChecked());
    EXPECT_TRUE(panel.checkBox("SMA")->isChecked());
    EXPECT_EQ(pane.plot("RSILinePlot"), nullptr);
    ASSERT_NE(pane.plot("MACDLinePlot"), nullptr);
    EXPECT_NE(pane.plot("MACDBarPlot"), nullptr);
    EXPECT_EQ(pane.indicatordata(), pane.plot("MACDLinePlot")->values);
    // Written where the RSI's figures were, they are the figures of a fresh computation.
    const Indicators::Bars shown = Indicators::Bars::of(state.bars(), state.dataPoints());
    const int places = Indicators::valuePlaces(state.dotPosition());
    const Indicators::Macd fresh = Indicators::macd(shown.closes(), 12, 26, 9, places);
    EXPECT_EQ(pane.plot("MACDLinePlot")->values, fresh.line);
    EXPECT_EQ(pane.plot("MACDSignalLinePlot")->values, fresh.signal);
    EXPECT_EQ(pane.plot("MACDBarPlot")->values, fresh.histogram);
    EXPECT_EQ(panel.chartAnalysisDataCollection().keys(), (QStringList{"FastPeriod", "SignalPeriod", "SlowPeriod"}));

    // The awesome oscillator titles the pane; any other pane indicator clears the title.
    click(panel.checkBox("AwesomeOscillator"));
    EXPECT_EQ(pane.indicatorGraphTitle(), "AO");
    click(panel.checkBox("Stochastic"));
    EXPECT_EQ(pane.indicatorGraphTitle(), "");
    EXPECT_EQ(panel.chartAnalysisDataCollection().keys(), (QStringList{"%DPeriod ", "%KPeriod ", "Slowing"}));

    // Unchecking: the pane closes, the overlay leaves the price graph.
    click(panel.checkBox("Stochastic"));
    EXPECT_TRUE(w->isBottomViewCollapsed());
    EXPECT_FALSE(pane.isIndicatorPlot());
    click(panel.checkBox("SMA"));
    EXPECT_EQ(state.overlays().size(), 3u);
    // Checked again with another period, the SMA's figures are those of a fresh computation.
    panel.field("SMA", PERIOD_KEY)->setText("8");
    click(panel.checkBox("SMA"));
    ASSERT_EQ(state.overlays().back().identifier, "SMA");
    EXPECT_EQ(state.overlays().back().values, Indicators::simpleMovingAverage(shown.closes(), 8, places));
    click(panel.checkBox("SMA"));

    // A new interval starts clean: nothing checked, the pane hidden, no lines left over.
    click(panel.checkBox("CCI"));
    w->IntervalItemSelected(1);
    EXPECT_TRUE(w->isBottomViewCollapsed());
    EXPECT_FALSE(panel.checkBox("CCI")->isChecked());
    EXPECT_FALSE(panel.checkBox("BollingerBands")->isChecked());
    EXPECT_TRUE(state.overlays().empty());
}

namespace {


// Pixels of a colour in an image's column at the chart's live bar.
int pixelsAtLiveBar(const ChartState &state, const QImage &image, const QColor &colour)
{
    const ChartPainter painter(state, QRectF(image.rect()));
    const int x = int(painter.toPixel(double(state.lastIndex() + 1)));
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        found += image.pixelColor(x, y) == colour;
    return found;
}

// Pixels of a colour inside a rectangle of an image.
int pixelsIn(const QImage &image, const QRect &area, const QColor &colour)
{
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += image.pixelColor(x, y) == colour;
    return found;
}

} // namespace

TEST_F(ChartWindowOverLoopback, WhileAnIndicatorIsShownTheLiveBarAndTagsShowAsPausedUntilItGoes)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    ChartState &state = chart(*w);
    ChartController &view = *chartController(*w);
    const PanelControls panel(w);
    const ItemDetailsPtr item = session->instrumentStore().find(w->itemCode());
    ASSERT_TRUE(item);
    const int decimals = std::max(1, int(item->DecimalPlaces));
    const double tick = std::pow(10.0, -decimals);
    const double base = item->Last;
    const QSize size(812, 420);
    const QColor grey(90, 90, 90), amber(240, 170, 40);

    // A changed price draws the live bar with its coloured tags; nothing says paused.
    ASSERT_NO_FATAL_FAILURE(publishLast(w->itemCode(), base + 10 * tick, decimals));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.dataPoints() > state.lastIndex(); }, 10000));
    EXPECT_GT(tt::test::tagPixels(view.render(size)), 0);
    EXPECT_EQ(pixelsAtLiveBar(state, view.render(size), grey), 0);
    EXPECT_TRUE(ChartPainter(state, QRectF(QPointF(), QSizeF(size))).pausedTextArea().isEmpty());

    // With the SMA shown, prices move on but the live bar and the tags keep theirs: drawn as not
    // live, with the sentence that says why.
    click(panel.checkBox("SMA"));
    const double heldClose = state.bars().closeAt(state.lastIndex());
    const QString heldBid = state.bidTag();
    ASSERT_NO_FATAL_FAILURE(publishLast(w->itemCode(), base + 40 * tick, decimals));
    QTest::qWait(1200); // a beat of the price clock passes
    EXPECT_EQ(state.bars().closeAt(state.lastIndex()), heldClose) << "the pause stays";
    EXPECT_EQ(state.bidTag(), heldBid);
    EXPECT_EQ(state.pausedText(), "Not live: prices are paused while indicators are shown.");
    QImage image = view.render(size);
    EXPECT_EQ(tt::test::tagPixels(image), 0) << "bright tags over paused prices";
    EXPECT_GT(pixelsAtLiveBar(state, image, grey), 0) << "the live bar is not greyed";
    const QRect area = ChartPainter(state, QRectF(QPointF(), QSizeF(size))).pausedTextArea().toAlignedRect();
    ASSERT_FALSE(area.isEmpty());
    EXPECT_GT(pixelsIn(image, area, amber), 20) << "the sentence is not drawn";
    // On screen too: the window's chart is drawn so.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QImage onScreen = view.grab().toImage();
    EXPECT_EQ(tt::test::tagPixels(onScreen), 0);
    EXPECT_GT(pixelsIn(onScreen, ChartPainter(state, QRectF(view.rect())).pausedTextArea().toAlignedRect(), amber), 20);

    // The SMA unchecked, the chart is live again: coloured tags, no sentence, and the next
    // changed price moves the live bar.
    click(panel.checkBox("SMA"));
    EXPECT_TRUE(state.pausedText().isEmpty());
    image = view.render(size);
    EXPECT_GT(tt::test::tagPixels(image), 0);
    EXPECT_EQ(pixelsAtLiveBar(state, image, grey), 0);
    EXPECT_TRUE(ChartPainter(state, QRectF(QPointF(), QSizeF(size))).pausedTextArea().isEmpty());
    ASSERT_NO_FATAL_FAILURE(publishLast(w->itemCode(), base + 55 * tick, decimals));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::fabs(state.bars().closeAt(state.lastIndex()) - (base + 55 * tick)) < tick / 2; },
                                5000));
}

TEST_F(ChartWindowOverLoopback, APeriodOfZeroShowsAMessageInThePane)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    const PanelControls panel(w);
    IndicatorPane &pane = *indicatorPane(*w);
    const QString message = "A period of 0 draws nothing: enter a period of 1 or more.";
    const struct {
        const char *indicator;
        const char *key;
    } cases[] = {{"RSI", PERIOD_KEY}, {"MACD", SIGNAL_PERIOD_KEY}, {"Stochastic", SLOWING_KEY}, {"Aroon", PERIOD_KEY}};
    for (const auto &c : cases) {
        CustomTextField *field = panel.field(c.indicator, c.key);
        ASSERT_NE(field, nullptr);
        const QString before = field->text();
        field->setText("0");
        click(panel.checkBox(c.indicator));
        EXPECT_FALSE(w->isBottomViewCollapsed());
        EXPECT_EQ(pane.notice(), message) << c.key;
        click(panel.checkBox(c.indicator));
        field->setText(before);
        click(panel.checkBox(c.indicator));
        EXPECT_TRUE(pane.notice().isEmpty()) << c.key;
        click(panel.checkBox(c.indicator));
    }
    // The awesome oscillator has no period to get wrong.
    click(panel.checkBox("AwesomeOscillator"));
    EXPECT_TRUE(pane.notice().isEmpty());
}

TEST_F(ChartWindowOverLoopback, ThePaneFollowsThePriceGraphsPanAndZoom)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    w->resize(900, 600);
    ChartState &state = chart(*w);
    const PanelControls panel(w);
    panel.field("Momentum", PERIOD_KEY)->setText("3");
    click(panel.checkBox("Momentum"));
    IndicatorPane &pane = *indicatorPane(*w);
    const std::vector<double> &values = pane.indicatordata();

    // The range over the visible bars, worked out here from the values themselves.
    const auto expectedRange = [&] {
        double lo = 1e300, hi = -1e300;
        for (int64_t i = state.fromX(); i < state.fromX() + int64_t(state.lengthX()) && i < state.dataPoints(); ++i) {
            lo = std::min(lo, values[std::size_t(i)]);
            hi = std::max(hi, values[std::size_t(i)]);
        }
        return std::pair{float(lo), float(hi)};
    };
    auto range = pane.findIndicatorHighLow();
    ASSERT_TRUE(range);
    EXPECT_EQ(std::pair(range->low, range->high), expectedRange());
    // 35 bars shown: a grid line every 5 bars from bar 0.
    ASSERT_EQ(state.lengthX(), 35);
    EXPECT_EQ(pane.xTicks()[1], 5);

    state.pan(-60);
    range = pane.findIndicatorHighLow();
    ASSERT_TRUE(range);
    EXPECT_EQ(std::pair(range->low, range->high), expectedRange());
    // Zoomed to its narrowest: three bars, a grid line per three bars, still drawn.
    state.setWindow(double(state.fromX()), 3);
    EXPECT_EQ(state.lengthX(), 3);
    EXPECT_EQ(pane.xTicks()[1], 3);
    EXPECT_FALSE(pane.render(QSize(600, 150)).isNull());
    // The first bars' zeros (no close three bars back yet) are in view at the start.
    state.setWindow(0, 10);
    range = pane.findIndicatorHighLow();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->low, 0.0f);

    // A crosshair past the bars reads nothing and draws.
    state.crosshairToggleSelection();
    state.pressCrosshair(100000);
    EXPECT_TRUE(state.readout().isEmpty());
    EXPECT_FALSE(chartController(*w)->render(QSize(600, 300)).isNull());
}

TEST_F(ChartWindowOverLoopback, ThePieFollowsATickAndSwitchesBetweenProfitLossAndMargin)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    PieChartViewController &view = *mainParts(main).pieChartController;
    PieChartController &pie = *tt::test::namedChild<PieChartController>(&view, "pieChartController");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pie.plotDataTitle().isEmpty(); }, 10000));
    EXPECT_TRUE(view.isProfitLossPieChart());
    EXPECT_EQ(tt::test::namedChild<QLabel>(&view, "pieTitleLabel")->text(), "Floating P/L");
    // Only the current account's instruments, each once, in code order.
    QStringList codes;
    for (const OrderPtr &o : session->getOpenOrderCollection())
        if (o->AccountNumber.toInt() == session->selectedAccount() && !codes.contains(o->ItemCode))
            codes << o->ItemCode;
    codes.sort();
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(pie.plotDataTitle(), codes);

    // A tick moves the instrument's slice.
    const QString code = codes.first();
    const QString before = pie.plotDataValue().first();
    const ItemDetailsPtr item = session->instrumentStore().find(code);
    ASSERT_TRUE(item);
    const int decimals = std::max(1, int(item->DecimalPlaces));
    publishLast(code, item->Last * 1.02, decimals);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pie.plotDataValue().first() != before; }, 5000));

    // The margin view: its title at once, its slices at the next refresh.
    tt::test::namedChild<QAbstractButton>(&view, "pieSegment1")->click();
    EXPECT_EQ(tt::test::namedChild<QLabel>(&view, "pieTitleLabel")->text(), "Margin");
    EXPECT_FALSE(view.isProfitLossPieChart());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie.plotDataTitle().value(pie.plotDataTitle().size() - 1) == "Avl.Mgn"; }, 5000));
    EXPECT_EQ(pie.plotDataTitle().mid(0, codes.size()), codes);
    tt::test::namedChild<QAbstractButton>(&view, "pieSegment0")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie.plotDataTitle() == codes; }, 5000));
}

TEST_F(ChartWindowOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(logIn());
    ChartWindowController *w = openChart();
    ASSERT_NE(w, nullptr);
    w->resize(1000, 640);
    const PanelControls panel(w);
    ASSERT_EQ(chart(*w).chartKey(), "EURUSD^O");
    // Two changed prices draw the live candle, which the indicators then show as paused.
    const ItemDetailsPtr item = session->instrumentStore().find("EURUSD");
    ASSERT_TRUE(item);
    const double last = item->Last;
    ASSERT_NO_FATAL_FAILURE(publishLast("EURUSD", last - 0.00004, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart(*w).dataPoints() > chart(*w).lastIndex(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(publishLast("EURUSD", last + 0.00004, 5));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::fabs(chart(*w).bars().closeAt(chart(*w).lastIndex()) - (last + 0.00004)) < 0.000005; }, 10000));
    click(panel.checkBox("SMA"));
    click(panel.checkBox("BollingerBands"));
    click(panel.checkBox("MACD"));
    QTest::qWait(300);
    w->grab().save(out + "/chart-window-indicators.png");
    w->analysisButtonClicked();
    QTest::qWait(300);
    analysisPopover(*w)->grab().save(out + "/chart-window-indicator-panel.png");
    analysisPopover(*w)->hide();

    main->resize(1500, 900);
    PieChartViewController &view = *mainParts(main).pieChartController;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tt::test::namedChild<PieChartController>(&view, "pieChartController")->plotData().isEmpty(); }, 10000));
    QTest::qWait(300);
    main->grab().save(out + "/main-window-pie-pl.png");
    tt::test::namedChild<QAbstractButton>(&view, "pieSegment1")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tt::test::namedChild<PieChartController>(&view, "pieChartController")->plotDataTitle().contains("Avl.Mgn"); }, 5000));
    QTest::qWait(300);
    main->grab().save(out + "/main-window-pie-margin.png");

    // A chart window read from the right, with MACD below its prices.
    struct EnglishAfterwards {
        ~EnglishAfterwards() { desktop->setLanguage(0); }
        DesktopAppDelegate *desktop;
    } english{delegate.get()};
    delegate->setLanguage(5);
    ChartWindowController *arabic = openChart();
    ASSERT_NE(arabic, nullptr);
    arabic->resize(1000, 640);
    click(PanelControls(arabic).checkBox("MACD"));
    QTest::qWait(300);
    arabic->grab().save(out + "/chart-window-macd-ar.png");
}
