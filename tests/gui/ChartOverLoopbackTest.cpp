// The charts against the loopback broker over real sockets: the main window's four mini charts
// load their bars from the broker's data server, follow its price stream, take a dropped
// instrument, stay empty with their status on a failed answer, and the trade ticket's chart
// shows its history when it opens.
#include "BusinessBaseTestAccess.h"
#include "AppGUIObjects.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "chart/ChartController.h"
#include "chart/ChartPainter.h"
#include "chart/ChartState.h"
#include "chart/ChartViewController.h"
#include "mainwindow/MainWindowController.h"
#include "session/BusinessBase.h"
#include "support/Formatter.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomDragView.h"
#include "TicketControls.h"
#include "MainWindowTestAccess.h"
#include "NamedChild.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QRectF>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>

using tt::test::controls;

using tt::test::mainParts;

namespace {

struct ChartOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ~ChartOverLoopback() override { delegate.reset(); }

    // Logs in against the broker serving the sample; `serve` false: the test has served it.
    void logIn(bool serve = true)
    {
        if (serve)
            broker.serveSample(sample);
        launch();
        ASSERT_TRUE(LoopbackDesktop::logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
    }

    ChartViewController &mini(int n) { return *static_cast<ChartViewController *>(mainParts(main).MainWindowCharts[n]); }
    ChartController *chartOf(int n) { return tt::test::namedChild<ChartController>(&mini(n), "chartController"); }
    ChartState &state(int n) { return chartOf(n)->state(); }

    // The chart requests the broker's data server received, as "code interval bars".
    QStringList chartRequests()
    {
        QStringList out;
        for (const BrokerDataServer::Request &r : broker.dataServer().received())
            if (r.messageType == 1040)
                out << QStringLiteral("%1 %2 %3").arg(r.fields.value(12), r.fields.value(83), r.fields.value(1025));
        return out;
    }

    // Publishes a last price (bid the same, ask ten steps up) until the session holds it.
    void publishLast(const QString &code, const QString &price, int decimals)
    {
        const ItemDetailsPtr item = session->instrumentStore().find(code);
        ASSERT_TRUE(item);
        const QString tick = BrokerPriceStream::priceText(code, LoopbackBroker::wireTimeNow(), price,
                                                          {"0", "0", "10", "", "", "", ""}, decimals);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(tick);
                return item->Last == price.toDouble();
            },
            5000));
    }

    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
};

TEST_F(ChartOverLoopback, MiniChartsLoadTwoHundredBarsOfTheFirstWatchedSymbol)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(3).status() == ChartState::Status::Loaded; }, 30000));
    const char *const titles[] = {"EURUSD, One Minute", "EURUSD, Five Minutes", "EURUSD, Ten Minutes",
                                  "EURUSD, Fifteen Minutes"};
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return state(n).status() == ChartState::Status::Loaded; }, 30000)) << n;
        EXPECT_EQ(state(n).bars().size(), 200u) << n;
        EXPECT_EQ(state(n).dataPoints(), 199) << n;
        EXPECT_EQ(state(n).lengthX(), 35) << n;
        EXPECT_EQ(state(n).fromX(), 164) << n;
        EXPECT_EQ(state(n).type(), 3) << n;
        EXPECT_EQ(state(n).title(), titles[n]);
        // Labels every 11th bar in "dd MMM HH:mm".
        const std::vector<int64_t> labels = state(n).axisPositions();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front() % 11, 0);
        EXPECT_TRUE(QRegularExpression("^\\d\\d [A-Z][a-z]{2} \\d\\d:\\d\\d$").match(state(n).axisLabel(labels.front())).hasMatch())
            << state(n).axisLabel(labels.front()).toStdString();
        EXPECT_EQ(tt::test::namedChild<QToolButton>(&mini(n), "chartTypeButton")->text(), "Candlesticks");
    }
    QStringList want{"EURUSD O 200", "EURUSD 5 200", "EURUSD 1 200", "EURUSD 15 200"};
    QStringList got = chartRequests();
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    // The bars end at the instrument's price as the broker quotes it.
    EXPECT_EQ(state(0).bars().lastCloseText, "1.08412");
    // Drawn, the plot holds candles of both colours over the black background.
    const QImage image = chartOf(0)->render(QSize(420, 240));
    QSet<QRgb> colours;
    for (int y = 30; y < 200; y += 2)
        for (int x = 10; x < 340; x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 4);

    // Another interval is a new load; another type is not.
    mini(0).chartTypeSelected(0);
    EXPECT_EQ(state(0).type(), 1);
    EXPECT_EQ(chartRequests().size(), 4);
    mini(0).intervalSelected(5);
    EXPECT_EQ(state(0).chartKey(), "EURUSD^H");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(state(0).title(), "EURUSD, Hourly");
    EXPECT_EQ(chartRequests().last(), "EURUSD H 200");
}

TEST_F(ChartOverLoopback, PublishedTicksMoveTheLiveBarAndOpenBars)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    // Mini ticks: every changed price is a bar of its own.
    mini(1).intervalSelected(8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(1).status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(state(1).chartKey(), "EURUSD^BA");
    ASSERT_EQ(state(1).bars().size(), 200u);
    ASSERT_TRUE(state(1).isLiveTimerRunning());

    // The first changed price rewrites the newest bar, which is then drawn.
    publishLast("EURUSD", "1.08463", 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(1).bars().closeAt(199) == 1.08463; }, 5000));
    EXPECT_EQ(state(1).bars().size(), 200u);
    EXPECT_EQ(state(1).dataPoints(), 200);
    const ItemDetailsPtr eur = session->instrumentStore().find("EURUSD");
    EXPECT_EQ(state(1).bidTag(), Formatter::formatDecimal(eur->Bid, 5));
    EXPECT_EQ(state(1).askTag(), Formatter::formatDecimal(eur->Ask, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).bars().closeAt(199) == 1.08463; }, 5000));

    // The next one opens a bar, and the window follows it.
    publishLast("EURUSD", "1.08433", 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(1).bars().size() == 201u; }, 5000));
    EXPECT_DOUBLE_EQ(state(1).bars().closeAt(200), 1.08433);
    EXPECT_DOUBLE_EQ(state(1).bars().openAt(200), 1.08433);
    EXPECT_EQ(state(1).dataPoints(), 201);
    EXPECT_EQ(state(1).fromX(), 201 - 35 + 1);
    // The one-minute chart took the same prices into its newest bar.
    EXPECT_EQ(state(0).bars().size(), 200u);
    EXPECT_DOUBLE_EQ(state(0).bars().closeAt(199), 1.08433);
    EXPECT_DOUBLE_EQ(state(0).bars().highAt(199), 1.08463);
}

TEST_F(ChartOverLoopback, ADroppedCodeChangesTheChartsSymbolAndRequest)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(1).status() == ChartState::Status::Loaded; }, 30000));
    QMimeData drop;
    drop.setText("XAUUSD");
    ASSERT_TRUE(mainParts(main).ChartViews[1]->performDrop(&drop));
    EXPECT_EQ(mini(1).itemCode(), "XAUUSD");
    EXPECT_EQ(state(1).symbolName(), "XAUUSD");
    EXPECT_EQ(state(1).chartKey(), "XAUUSD^5");
    EXPECT_EQ(state(1).dataPoints(), 0) << "EURUSD's bars are gone at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(1).status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(chartRequests().last(), "XAUUSD 5 200");
    EXPECT_EQ(state(1).title(), "XAUUSD, Five Minutes");
    EXPECT_EQ(state(1).bars().lastCloseText, "2385.40");
    EXPECT_EQ(state(1).type(), 3) << "the pane keeps its type";
    EXPECT_EQ(state(0).symbolName(), "EURUSD");
}

TEST_F(ChartOverLoopback, FailedAnswersLeaveTheChartEmptyWithItsStatus)
{
    // The broker's thread reads the failure while the test changes it between cases, and may
    // still answer after the test's body has ended.
    struct Failure {
        QString get()
        {
            std::lock_guard lock(mutex);
            return text;
        }
        void set(const QString &value)
        {
            std::lock_guard lock(mutex);
            text = value;
        }
        std::mutex mutex;
        QString text;
    };
    const auto failure = std::make_shared<Failure>();
    const SampleDataServerAnswers answers(sample);
    broker.serveSample(sample);
    broker.dataServer().setTypeHandler(1040, [failure, answers](const BrokerDataServer::Request &r) {
        const QString scripted = failure->get();
        if (scripted.isNull())
            return answers.answer(r);
        const QString text = scripted == "cut"
                                 ? answers.chartData(r.fields.value(12), r.fields.value(83), 200).chopped(700)
                                 : scripted;
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{10, "1041"}, {20, r.fields.value(20)}, {17, text}}));
    });
    ASSERT_NO_FATAL_FAILURE(logIn(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(2).status() == ChartState::Status::Loaded; }, 30000));

    const struct {
        const char *code;
        QString answer;
        ChartState::Status status;
        const char *shown;
    } cases[] = {{"NG", "ERROR", ChartState::Status::Refused, "The server refused the chart data."},
                 {"XAUUSD", "", ChartState::Status::Empty, "No bars for this instrument and interval."},
                 {"US500", "cut", ChartState::Status::Truncated, "The chart data arrived incomplete."}};
    for (const auto &c : cases) {
        failure->set(c.answer);
        QMimeData drop;
        drop.setText(c.code);
        ASSERT_TRUE(mainParts(main).ChartViews[2]->performDrop(&drop));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state(2).status() != ChartState::Status::Waiting; }, 30000)) << c.code;
        EXPECT_EQ(state(2).status(), c.status) << c.code;
        EXPECT_EQ(state(2).symbolName(), c.code);
        EXPECT_TRUE(state(2).bars().empty()) << "never the previous instrument's bars";
        EXPECT_EQ(state(2).dataPoints(), 0);
        EXPECT_EQ(state(2).statusText(), c.shown);
        // The live bar makes nothing of an empty chart.
        EXPECT_FALSE(state(2).newChartData());
        EXPECT_TRUE(state(2).bars().empty());
    }
    // Asked again once the server answers, the chart fills.
    failure->set(QString());
    QMimeData drop;
    drop.setText("NG");
    ASSERT_TRUE(mainParts(main).ChartViews[2]->performDrop(&drop));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(2).status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(state(2).bars().size(), 200u);
}

TEST_F(ChartOverLoopback, AChartAskedWhileAnotherWaitsGetsItsOwnBars)
{
    // The broker holds its answer to the fifteen-minute pane's request until the test lets it
    // go, and sends it without the header that names its instrument: only the request's id
    // says whose bars they are.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    const SampleDataServerAnswers answers(sample);
    broker.serveSample(sample);
    broker.dataServer().setTypeHandler(1040, [release, answers](const BrokerDataServer::Request &r) {
        if (r.fields.value(83) != "15")
            return answers.answer(r);
        for (int waited = 0; !*release && waited < 1000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const QString text = answers.chartData(r.fields.value(12), r.fields.value(83), 200);
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1041"}, {20, r.fields.value(20)}, {17, text.mid(text.indexOf('>') + 1)}}));
    });
    ASSERT_NO_FATAL_FAILURE(logIn(false));
    // The ten-minute pane's answer carries its own request's id, an id below the one still
    // waiting; a symbol dropped now asks while that request waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(2).status() == ChartState::Status::Loaded; }, 30000));
    ASSERT_EQ(state(3).status(), ChartState::Status::Waiting);
    QMimeData drop;
    drop.setText("NG");
    ASSERT_TRUE(mainParts(main).ChartViews[2]->performDrop(&drop));
    *release = true;

    ASSERT_TRUE(QTest::qWaitFor([&] { return state(2).status() != ChartState::Status::Waiting; }, 30000));
    EXPECT_EQ(state(2).status(), ChartState::Status::Loaded);
    EXPECT_EQ(state(2).title(), "NG, Ten Minutes");
    EXPECT_EQ(state(2).bars().lastCloseText, "3.412") << "never the bars another pane asked for";
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(3).status() != ChartState::Status::Waiting; }, 30000));
    EXPECT_EQ(state(3).status(), ChartState::Status::Loaded);
    EXPECT_EQ(state(3).bars().lastCloseText, "1.08412");
    // Every chart request went out under an id of its own.
    QStringList ids;
    for (const BrokerDataServer::Request &r : broker.dataServer().received())
        if (r.messageType == 1040)
            ids << r.fields.value(20);
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size()) << ids.join(' ').toStdString();
}

TEST_F(ChartOverLoopback, TheTicketsChartShowsHistoryOnOpening)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("NG"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    ASSERT_NE(controls(ticket).TradeChart, nullptr);
    ChartState &chart = controls(ticket).TradeChart->state();
    EXPECT_EQ(chart.symbolName(), "NG");
    EXPECT_EQ(chart.chartKey(), "NG^BA");
    EXPECT_EQ(chart.type(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_EQ(chart.bars().size(), 200u);
    EXPECT_EQ(chart.dataPoints(), 199);
    // Bid and ask lines: the highs are bids, the lows asks.
    EXPECT_LT(chart.bars().bidAt(10), chart.bars().askAt(10));
    EXPECT_EQ(chartRequests().last(), "NG BA 200");
}

TEST_F(ChartOverLoopback, AChartAnswerOlderThanOneBarIsAskedForAgainAndItsNewBarsShown)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    // The store's clock runs with the real one, moved on by the test.
    std::chrono::seconds later(0);
    tt::test::inside(*session).chartDataStore().setClock([&] { return std::chrono::steady_clock::now() + later; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).status() == ChartState::Status::Loaded; }, 30000));
    ASSERT_EQ(state(0).chartKey(), "EURUSD^O");
    EXPECT_EQ(state(0).bars().lastCloseText, "1.08412");
    // Only the broker's bars move on below, not its price stream: the chart's reading, once a
    // second, would write the stream's unchanged price over the newest bar of the new answer,
    // and the bars the test waits for would be gone when the answer and a reading are handled
    // in one pass of the event loop. The chart here reads no live price.
    state(0).setLiveUpdatesEnabled(false);
    ASSERT_FALSE(state(0).isLiveTimerRunning());
    const auto asked = [&] { return chartRequests().count("EURUSD O 200"); };
    ASSERT_EQ(asked(), 1);

    // The broker's price has moved on since: its bars end elsewhere now.
    SampleLoginData moved = sample;
    for (ItemDetails &i : moved.instruments)
        if (i.Code == "EURUSD")
            i.Bid += 0.01;
    SampleDataServerAnswers(moved).install(broker.dataServer());

    // Inside a minute, the one-minute chart loads the held bars and asks nothing.
    later = std::chrono::seconds(20);
    state(0).setValue("EURUSD", "1#3");
    EXPECT_EQ(state(0).status(), ChartState::Status::Loaded);
    QTest::qWait(500);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(state(0).bars().lastCloseText, "1.08412");

    // Past it, the load shows the held bars while it asks again, then the new ones.
    later = std::chrono::seconds(61);
    state(0).setValue("EURUSD", "1#3");
    EXPECT_EQ(state(0).bars().lastCloseText, "1.08412");
    ASSERT_TRUE(QTest::qWaitFor([&] { return state(0).bars().lastCloseText == "1.09412"; }, 30000));
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(state(0).bars().size(), 200u);
    EXPECT_EQ(state(0).fromX(), 164);
    EXPECT_FALSE(state(0).isLiveTimerRunning());
}

TEST_F(ChartOverLoopback, TheTicksValueRangeAndPriceTagsOnAFiveDecimalInstrument)
{
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    ChartState &chart = controls(ticket).TradeChart->state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.status() == ChartState::Status::Loaded; }, 30000));
    // Loaded, before any changed reading, the lines stand at the instrument's bid and ask, and
    // the tags read them.
    const ItemDetailsPtr item = session->instrumentStore().find("EURUSD");
    EXPECT_DOUBLE_EQ(chart.liveBid(), item->Bid);
    EXPECT_DOUBLE_EQ(chart.liveAsk(), item->Ask);
    EXPECT_EQ(chart.bidTag(), Formatter::formatDecimal(item->Bid, 5));
    EXPECT_EQ(chart.askTag(), Formatter::formatDecimal(item->Ask, 5));

    // Bid and ask a few points apart: the tags meet.
    const QString tick = BrokerPriceStream::priceText("EURUSD", LoopbackBroker::wireTimeNow(), "1.08415",
                                                      {"0", "0", "1", "", "", "", ""}, 5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick);
            return std::fabs(item->Last - 1.08415) < 1e-9;
        },
        5000));
    ASSERT_LT(item->Ask - item->Bid, 0.0001);
    // The price clock's beat may have read the tick first; either way the chart holds it.
    chart.newChartData();
    ASSERT_DOUBLE_EQ(chart.liveBid(), item->Bid);
    ASSERT_DOUBLE_EQ(chart.liveAsk(), item->Ask);

    // The range starts 0.2 % of the span below the lowest value shown and is 110 % of it long,
    // however narrow the span: a few points of a five-decimal price fill the chart's height.
    double low = 0, high = 0;
    chart.valueRange(&low, &high);
    const double lo = std::min({chart.minY(), chart.liveBid(), chart.liveAsk()});
    const double hi = std::max({chart.maxY(), chart.liveBid(), chart.liveAsk()});
    const double span = hi - lo;
    ASSERT_GT(span, 0);
    EXPECT_LT(span, 1.08 * 0.002) << "the fixture's range is a few points";
    EXPECT_NEAR(low, lo - span * 0.002, 1e-12);
    EXPECT_NEAR(high - low, span * 1.1, 1e-12);

    // The ask's tag stands above the bid's, and the value labels they cover are left out.
    const QRectF bounds(0, 0, 420, 240);
    const ChartPainter painter(chart, bounds);
    const double textHeight = QFontMetricsF(QApplication::font()).height();
    const ChartPainter::PriceTags tags = painter.priceTags(textHeight);
    ASSERT_FALSE(tags.bid.isEmpty());
    ASSERT_FALSE(tags.ask.isEmpty());
    EXPECT_LE(tags.ask.bottom(), tags.bid.top() + 1e-9);
    EXPECT_LT(tags.ask.top(), tags.bid.top());
    // Each tag reads the reading's price and stands across the line of that price: the upper
    // one reads the higher price.
    EXPECT_EQ(chart.bidTag(), Formatter::formatDecimal(item->Bid, 5));
    EXPECT_EQ(chart.askTag(), Formatter::formatDecimal(item->Ask, 5));
    EXPECT_GT(chart.askTag().toDouble(), chart.bidTag().toDouble());
    for (const auto &[tag, text] : {std::pair{tags.bid, chart.bidTag()}, std::pair{tags.ask, chart.askTag()}}) {
        const double y = painter.valueToPixel(text.toDouble());
        EXPECT_GE(y, tag.top() - 0.5) << text.toStdString();
        EXPECT_LE(y, tag.bottom() + 0.5) << text.toStdString();
    }
    int hidden = 0;
    for (const ChartPainter::ValueTick &t : painter.valueTicks(textHeight)) {
        const QRectF label(painter.plotArea().right() + 1, t.y - textHeight / 2, ChartPainter::kRightMargin - 2, textHeight);
        const bool covered = label.intersects(tags.bid) || label.intersects(tags.ask);
        EXPECT_FALSE(t.labelled && covered) << t.value;
        hidden += covered;
    }
    EXPECT_GT(hidden, 0) << "the tags cover no value label, so nothing was checked";
}

// Saves the main window and the ticket with their charts for the screenshot script (which sets
// TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(ChartOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(logIn());
    main->resize(1500, 900);
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(QTest::qWaitFor([&] { return state(n).status() == ChartState::Status::Loaded; }, 30000));
    // Four types: line, bars, candlesticks and the mini-tick bid and ask lines.
    mini(0).chartTypeSelected(0);
    mini(1).chartTypeSelected(1);
    QMimeData drop;
    drop.setText("XAUUSD");
    mainParts(main).ChartViews[2]->performDrop(&drop);
    mini(3).intervalSelected(6);
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(QTest::qWaitFor([&] { return state(n).status() == ChartState::Status::Loaded; }, 30000));
    for (int k = 0; k < 8; ++k) {
        publishLast("EURUSD", QString::number(1.08412 + (k % 3 - 1) * 0.0004 + k * 0.0001, 'f', 5), 5);
        for (int n = 0; n < 4; ++n)
            state(n).newChartData();
    }
    QTest::qWait(1500); // a beat of the price clock brings the tables to the charts' prices
    main->grab().save(out + "/main-window-charts.png");
    mini(0).grab().save(out + "/mini-chart-m1.png");

    for (int n = 0; n < 4; ++n)
        mini(n).chartThemeMenuClicked(1);
    QTest::qWait(300);
    main->grab().save(out + "/main-window-charts-white.png");

    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls(ticket).TradeChart->state().status() == ChartState::Status::Loaded; }, 30000));
    for (int k = 0; k < 6; ++k) {
        publishLast("EURUSD", QString::number(1.08430 + k * 0.0002, 'f', 5), 5);
        controls(ticket).TradeChart->state().newChartData();
    }
    QTest::qWait(1500); // and the ticket's prices
    ticket->grab().save(out + "/ticket-chart.png");
}

} // namespace
