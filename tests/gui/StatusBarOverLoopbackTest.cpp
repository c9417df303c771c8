// The main window's status bar over a real login at the loopback broker: the connection's state
// after the server ends the session with a login elsewhere, and the server's clock, which keeps
// ticking while a flood of executions is handled and is brought back when it runs fast.
#include "AppPresenter.h"
#include "BannerWatch.h"
#include "BrokerTcpServer.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "SampleOrders.h"
#include "MainWindowTestAccess.h"
#include "TestWait.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "protocol/Envelope.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using tt::test::mainParts;

namespace {

struct StatusBar : ::testing::Test, tt::test::LoopbackDesktop {
    StatusBar()
    {
        // The application's own alerts, banners and desktop notifications, as a trader meets them.
        Presenter::install(&presenter);
        serveSampleMarket();
        launch();
    }
    ~StatusBar() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    // Logs in and waits for the first answer to a ping to show in the status bar.
    MainWindowController *login()
    {
        auto *main = logInToMainWindow();
        if (!main)
            return nullptr;
        const bool connected = QTest::qWaitFor(
            [&] {
                return mainParts(main).ConnectionStatusTextField->text() == "Connected"
                    && !mainParts(main).ServerTimeTextField->text().isEmpty();
            },
            10000);
        return connected ? main : nullptr;
    }

    static int openPositions() { return int(SessionFacade::shared().orders().openPositions().size()); }

    AppPresenter presenter;
};

// The clock's text as a time; invalid when it is not one.
QDateTime shownTime(const QLabel *clock)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toDateTime(clock->text(), QStringLiteral("MMM dd, yyyy HH:mm:ss"));
}

// A time as the server writes it.
QString wireTime(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

// A login elsewhere: the session closes the connection itself and the alert waits for its OK.
// Meanwhile the status bar says the connection is closed and the figures are not live, as after a
// lost connection, and stays so however long the alert stands.
TEST_F(StatusBar, WhileTheLoginElsewhereAlertStandsItShowsTheConnectionClosed)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(mainParts(main).ConnectionStatusImage->property("imageName").toString(), "network-status-online.png");
    EXPECT_TRUE(mainParts(main).BalanceTextField->isEnabled());

    broker.tcp().sendSealed({{10, QStringLiteral("44")}, {21, LoopbackBroker::wireTimeNow()},
                             {105, QStringLiteral("10.9.8.7")}});
    ASSERT_TRUE(tt::test::waitUntil([&] { return delegate->currentAlert() && delegate->currentAlert()->isVisible(); }, 10000));
    QMessageBox *alert = delegate->currentAlert();
    EXPECT_EQ(alert->informativeText(), "You have been logged in from another location : 10.9.8.7 !");
    for (int look = 0; look < 2; ++look) {
        EXPECT_EQ(mainParts(main).ConnectionStatusTextField->text(), "Disconnected");
        EXPECT_EQ(mainParts(main).ConnectionStatusImage->property("imageName").toString(), "network-status-offline.png");
        EXPECT_EQ(mainParts(main).NetworkStatusIndicatorImage->property("imageName").toString(), "Network_Speed_Poor.png");
        EXPECT_TRUE(mainParts(main).notLiveTextField->isVisible());
        EXPECT_EQ(mainParts(main).notLiveTextField->text(), "Not live: connection lost. Prices and figures as last received.");
        EXPECT_FALSE(mainParts(main).BalanceTextField->isEnabled());
        tt::test::spinFor(1500); // beats of the clock pass while the alert stands
    }
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(delegate->terminations, 0);
    alert->done(0);
    EXPECT_EQ(delegate->terminations, 1);
}

// A logout with an order the server read and never answered: the alert that tells it stands
// after the connection ended, and the status bar says so as after a login elsewhere, its clock
// standing still.
TEST_F(StatusBar, WhileTheOrdersAlertOfALogoutStandsItShowsTheConnectionClosed)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
    SessionFacade::shared().orders().placeOrder(tt::test::crudeLimitOrderUnderTheMarket(), [](const OrderAnswer &) {});
    ASSERT_TRUE(tt::test::waitUntil([&] { return broker.tcp().receivedCount(60) == 1; }));

    main->command(QStringLiteral("logout"))->trigger();
    auto *question = main->findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
    ASSERT_NE(question, nullptr);
    question->buttons().first()->click();
    const auto ordersAlert = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible() && box->text() == "Orders not confirmed")
                return box;
        return static_cast<QMessageBox *>(nullptr);
    };
    ASSERT_TRUE(tt::test::waitUntil([&] { return ordersAlert() != nullptr; }, 10000));
    const QString clockAtAlert = mainParts(main).ServerTimeTextField->text();
    for (int look = 0; look < 2; ++look) {
        EXPECT_EQ(mainParts(main).ConnectionStatusTextField->text(), "Disconnected");
        EXPECT_EQ(mainParts(main).ConnectionStatusImage->property("imageName").toString(), "network-status-offline.png");
        EXPECT_EQ(mainParts(main).NetworkStatusIndicatorImage->property("imageName").toString(), "Network_Speed_Poor.png");
        EXPECT_EQ(mainParts(main).notLiveTextField->text(), "Not live: connection lost. Prices and figures as last received.");
        EXPECT_FALSE(mainParts(main).BalanceTextField->isEnabled());
        EXPECT_EQ(mainParts(main).ServerTimeTextField->text(), clockAtAlert);
        tt::test::spinFor(1500); // beats of the clock pass while the alert stands
    }
    ASSERT_NE(ordersAlert(), nullptr);
    ordersAlert()->done(0);
    EXPECT_TRUE(tt::test::waitUntil([&] { return delegate->terminations == 1; }));
}

// 5,000 executions, handled over several seconds: the clock, read every 100 ms, changes every
// second throughout (late by no more than the turns that hold its timer and the reading) and never
// goes back, where it used to stand still until the flood was handled.
TEST_F(StatusBar, TheClockKeepsTickingThroughAFloodOfExecutions)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    const QLabel *clock = mainParts(main).ServerTimeTextField;
    const QString account = QString::number(sample.accounts.first().AccountId);
    const int before = openPositions();
    // 5,000 market orders that the market fills, each answered as a server does (the order's
    // statuses, its execution, a new open position and the account's summary), every message in its
    // own sealed envelope, all written at once: the terminal reads them a buffer at a time and
    // handles them over many turns, its tables growing by a position each.
    QByteArray flood;
    market.send = [&](const BrokerFields &fields) {
        flood += Envelope::seal(BrokerTcpServer::makeFrame(fields), broker.tcp().answerKey(), false).value_or(QString()).toUtf8();
    };
    for (int i = 0; i < 5000; ++i)
        market.handle(60, {"10=60", "34=" + account, "12=EURUSD", "36=45", "32=29", "37=1", "117=1"});
    market.attach(broker.tcp());

    QElapsedTimer since;
    since.start();
    qint64 lastChange = 0;
    qint64 longestStill = 0;
    // The longest wait between two readings: what the turns of the flood held the event loop for.
    qint64 lastReading = 0;
    qint64 longestBetweenReadings = 0;
    QDateTime last = shownTime(clock);
    ASSERT_TRUE(last.isValid()) << clock->text().toStdString();
    int backwards = 0;
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, [&] {
        const qint64 now = since.elapsed();
        longestBetweenReadings = std::max(longestBetweenReadings, now - lastReading);
        lastReading = now;
        const QDateTime shown = shownTime(clock);
        if (shown == last)
            return;
        if (!shown.isValid() || shown < last)
            ++backwards;
        longestStill = std::max(longestStill, now - lastChange);
        lastChange = now;
        last = shown;
    });
    reading.start(100);

    broker.tcp().sendRaw(flood);
    ASSERT_TRUE(tt::test::waitUntil([&] { return openPositions() == before + 5000; }, 120000)) << openPositions() - before;
    const qint64 handled = since.elapsed();
    tt::test::spinFor(2000); // and the answers to the pings that waited behind the flood
    reading.stop();
    longestStill = std::max(longestStill, since.elapsed() - lastChange);
    // A second, and at most a turn that holds the clock's own timer and one that holds the
    // reading; the clock used to stand still for as long as the flood took (about four seconds).
    EXPECT_LE(longestStill, 1000 + 2 * longestBetweenReadings)
        << "the flood took " << handled << " ms; the longest wait between readings was " << longestBetweenReadings << " ms";
    EXPECT_EQ(backwards, 0);
    tt::test::BannerWatch::closeAllAlerts();
}

// The server's clock here runs at a quarter of the pace of the terminal's, as a server meets a
// terminal whose clock runs four times too fast. Each answer to a ping brings the status bar's
// clock back: read every 100 ms for eight seconds, it shows at most two seconds past the latest
// time the server sent (a second for the cut to the whole second, a second until the next answer
// is read) and never before the time of the answer it last read. It used to run on from the
// first answer, some six seconds ahead by the end.
TEST_F(StatusBar, AClockRunningFastIsBroughtBackByEachAnswer)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    const QLabel *clock = mainParts(main).ServerTimeTextField;
    // An hour ahead of the terminal's own time: the first answer sets the clock forward.
    const QDateTime start = QDateTime::currentDateTime().addSecs(3600);
    QElapsedTimer serverPace;
    serverPace.start();
    QString lastSent;
    broker.tcp().setResponder(1018, [&](const BrokerTcpMessage &ping) {
        lastSent = wireTime(start.addMSecs(serverPace.elapsed() / 4));
        broker.tcp().sendSealed({{10, QStringLiteral("1019")}, {20, ping.value(20)}, {21, lastSent}});
    });
    const auto unanswered = qScopeGuard([&] { broker.tcp().setResponder(1018, {}); });
    ASSERT_TRUE(tt::test::waitUntil([&] { return shownTime(clock) >= start.addSecs(-1); }, 5000)) << clock->text().toStdString();

    // Seconds from the latest time sent to the time shown.
    qint64 mostAhead = std::numeric_limits<qint64>::min();
    qint64 mostBehind = std::numeric_limits<qint64>::max();
    QTimer reading;
    QObject::connect(&reading, &QTimer::timeout, [&] {
        const qint64 ahead = QDateTime::fromString(lastSent, QStringLiteral("yyyyMMddHHmmss")).secsTo(shownTime(clock));
        mostAhead = std::max(mostAhead, ahead);
        mostBehind = std::min(mostBehind, ahead);
    });
    reading.start(100);
    tt::test::spinFor(8000);
    reading.stop();
    EXPECT_LE(mostAhead, 2) << "the server's clock ran " << serverPace.elapsed() / 4 << " ms meanwhile";
    EXPECT_GE(mostBehind, -1);
}
