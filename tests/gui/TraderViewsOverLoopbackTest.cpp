// What a trader sees of the main window over a real login at the loopback broker: prices and
// figures after the connection is lost, the tables at the largest font size, the dark theme's
// menus and drop-down lists, and the window's bars at small sizes; and, when asked, pictures of
// them for the screenshot script.
#include "BusinessBaseTestAccess.h"
#include "AppGUIObjects.h"
#include "BrokerPriceStream.h"
#include "BrokerTcpServer.h"
#include "DesktopAppDelegate.h"
#include "LoginControls.h"
#include "ChartPixels.h"
#include "LoopbackDesktop.h"
#include "chart/ChartController.h"
#include "chart/ChartPainter.h"
#include "chart/ChartState.h"
#include "chart/ChartViewController.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "login/LockWindow.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "positions/PositionsPanel.h"
#include "session/BusinessBase.h"
#include "support/DefaultsKeys.h"
#include "support/LoginInputdata.h"
#include "support/PreferenceManager.h"
#include "support/ThemeManager.h"
#include "ticket/MarketDepthTableController.h"
#include "ticket/TradeTicketWindowController.h"
#include "watchlist/AddRemoveWindowController.h"
#include "watchlist/AdvancedWatchlistModel.h"
#include "watchlist/AdvancedWatchlistTableController.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"
#include "widgets/AppTheme.h"
#include "widgets/PriceButton.h"
#include "TicketControls.h"
#include "MainWindowTestAccess.h"
#include "NamedChild.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

using tt::test::controls;

using tt::test::mainParts;

namespace {

using OP = OpenPositionTableModel;
using W = WatchlistTableModel;

struct TraderViews : ::testing::Test, tt::test::LoopbackDesktop {
    TraderViews()
    {
        // The market keeps the sample's accounts and positions, so the summary bar shows the
        // margin its positions hold, as the broker program does.
        serveSampleMarket();
        launch();
    }

    // Logs in and waits for the open positions and the watchlist's prices.
    MainWindowController *login()
    {
        auto *main = logInToMainWindow();
        if (!main)
            return nullptr;
        const bool loaded = QTest::qWaitFor(
            [&] {
                return openModel(main).rowCount() > 0 && mainParts(main).watchlistTableController->model()->rowCount() > 0
                    && broker.priceStream().subscriptionCount("EURUSD") > 0;
            },
            10000);
        return loaded ? main : nullptr;
    }
    static OpenPositionTableModel &openModel(MainWindowController *main)
    {
        return *mainParts(main).positionsPanel->openPositionTableController()->model();
    }
    // Alerts shown while the test waits are answered, as a trader would dismiss them.
    void dismissAlertsAsTheyCome()
    {
        auto *timer = new QTimer(delegate.get());
        QObject::connect(timer, &QTimer::timeout, [this] {
            if (QMessageBox *box = delegate ? delegate->currentAlert() : nullptr)
                box->done(0);
        });
        timer->start(50);
    }
    // The cell text of each row of the column fits the column's width at the view's font.
    static bool columnShowsWholeTexts(QTableView *view, int column)
    {
        const QFontMetrics cells(view->font());
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            const QString text = view->model()->index(r, column).data().toString();
            if (cells.horizontalAdvance(text) + 12 > view->columnWidth(column))
                return false;
        }
        return true;
    }
};

const QColor kNotLive(128, 128, 128);


} // namespace

TEST_F(TraderViews, AfterALostConnectionPricesAndFiguresKeepTheirLastValuesShownAsNotLive)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    OpenPositionTableModel &open = openModel(main);
    WatchlistTableModel &watchlist = *mainParts(main).watchlistTableController->model();
    AdvancedWatchlistModel &cards = *mainParts(main).advancedWatchlistTableController->model();
    const auto plCell = [&] { return open.index(0, open.columnOf(OP::PL_OP)); };
    const auto closingCell = [&] { return open.index(0, open.columnOf(OP::CURRENTPRICE_OP)); };
    const auto bidCell = [&] { return watchlist.index(0, watchlist.columnOf(W::BID_WL)); };
    EXPECT_NE(plCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_TRUE(mainParts(main).BalanceTextField->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainParts(main).BalanceTextField->text().isEmpty(); }, 3000));
    const int positions = open.rowCount();
    const QString balance = mainParts(main).BalanceTextField->text();
    const QString bid = bidCell().data().toString();

    dismissAlertsAsTheyCome();
    broker.tcp().disconnectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainParts(main).BalanceTextField->isEnabled(); }, 10000))
        << "the account's figures are greyed";
    QTest::qWait(1100); // a second's refresh passes over the kept figures

    // The last data stays where it was, and nothing reads as current.
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(open.rowCount(), positions);
    EXPECT_EQ(mainParts(main).BalanceTextField->text(), balance);
    EXPECT_EQ(bidCell().data().toString(), bid);
    for (QLabel *figure : {mainParts(main).AccountIdTextField, mainParts(main).BalanceTextField, mainParts(main).equityTextField,
                           mainParts(main).ProfitLossTextField, mainParts(main).UsedMarginTextField, mainParts(main).AvailableMarginTextField})
        EXPECT_FALSE(figure->isEnabled()) << figure->objectName().toStdString();
    EXPECT_TRUE(mainParts(main).notLiveTextField->isVisible());
    EXPECT_EQ(mainParts(main).notLiveTextField->text(),
              QStringLiteral("Not live: connection lost. Prices and figures as last received."));
    EXPECT_EQ(mainParts(main).ConnectionStatusTextField->text(), QStringLiteral("Disconnected"));
    EXPECT_EQ(plCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_EQ(closingCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_FALSE(closingCell().data(Qt::BackgroundRole).isValid()) << "no tick colour on a kept price";
    EXPECT_EQ(bidCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_FALSE(bidCell().data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(cards.index(0).data(AdvancedWatchlistModel::NotLiveRole).toBool());
    EXPECT_EQ(delegate->terminations, 0);
}

TEST_F(TraderViews, ATicketOpenedAfterALostConnectionShowsItsPricesDepthAndChartAsNotLive)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    ChartState &chart = controls(ticket).TradeChart->state();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.status() == ChartState::Status::Loaded; }, 30000));
    EXPECT_NE(controls(ticket).buyButton->attributedTitle().color, kNotLive);
    EXPECT_TRUE(chart.isDataLive());
    EXPECT_GT(tt::test::tagPixels(controls(ticket).TradeChart->render(QSize(420, 240))), 0);
    ticket->close();

    dismissAlertsAsTheyCome();
    broker.tcp().disconnectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    QTest::qWait(1100); // a second's refresh passes over the kept prices

    EXPECT_EQ(controls(ticket).buyButton->attributedTitle().color, kNotLive);
    EXPECT_EQ(controls(ticket).sellButton->attributedTitle().color, kNotLive);
    EXPECT_TRUE(controls(ticket).buyIndicatorImageView->text().isEmpty()) << "no tick direction on a kept price";
    for (QAbstractItemModel *depth : {static_cast<QAbstractItemModel *>(controls(ticket).buyMarketDepthTableController),
                                      static_cast<QAbstractItemModel *>(controls(ticket).sellMarketDepthTableController)})
        for (int r = 0; r < depth->rowCount(); ++r)
            EXPECT_EQ(depth->index(r, 0).data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    // The chart's price tags, in the right margin, lose their bid and ask colours.
    EXPECT_FALSE(controls(ticket).TradeChart->state().isDataLive());
    EXPECT_EQ(tt::test::tagPixels(controls(ticket).TradeChart->render(QSize(420, 240))), 0);
}

// Pixels of a colour in the column of a chart's live bar.
int pixelsAtLiveBar(const ChartController &chart, const QSize &size, const QColor &colour)
{
    const QImage image = chart.render(size);
    const ChartPainter painter(chart.state(), QRectF(QPointF(0, 0), QSizeF(size)));
    const int x = int(painter.toPixel(double(chart.state().lastIndex() + 1)));
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        found += image.pixelColor(x, y) == colour;
    return found;
}

TEST_F(TraderViews, AfterALostConnectionTheLiveCandleTheInstrumentWindowAndTheTicketsAlertShowAsNotLive)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    auto *mini = static_cast<ChartViewController *>(mainParts(main).MainWindowCharts[0]);
    ChartController &candles = *tt::test::namedChild<ChartController>(mini, "chartController");
    mini->chartTypeSelected(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return candles.state().status() == ChartState::Status::Loaded; }, 30000));
    // A changed price draws the live candle.
    const QString tick = BrokerPriceStream::priceText("EURUSD", LoopbackBroker::wireTimeNow(), "1.08463",
                                                      {"0", "0", "10", "", "", "", ""}, 5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick);
            return candles.state().dataPoints() > candles.state().lastIndex();
        },
        10000));
    AdvancedDetailWindowController *detail = delegate->appGuiObjects()->showInstrumentDetail("EURUSD");
    ASSERT_NE(detail, nullptr);
    ChartController *detailChart = detail->findChild<ChartController *>();
    ASSERT_NE(detailChart, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detailChart->state().status() == ChartState::Status::Loaded; }, 30000));
    const QSize size(420, 240);
    const QColor grey(90, 90, 90);
    EXPECT_EQ(pixelsAtLiveBar(candles, size, grey), 0);
    EXPECT_GT(tt::test::tagPixels(detailChart->render(size)), 0);

    dismissAlertsAsTheyCome();
    broker.tcp().disconnectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));

    // The live candle is greyed, the instrument window's chart loses its bid and ask colours.
    EXPECT_FALSE(candles.state().isDataLive());
    EXPECT_GT(pixelsAtLiveBar(candles, size, grey), 0);
    EXPECT_EQ(pixelsAtLiveBar(candles, size, QColor(0, 220, 90)), 0) << "no rising colour on a kept candle";
    EXPECT_FALSE(detailChart->state().isDataLive());
    EXPECT_EQ(tt::test::tagPixels(detailChart->render(size)), 0);

    // An order tried on the ticket is refused with a box whose window title and text show whole:
    // the title beside a title bar's icon and three buttons.
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    controls(ticket).buyButton->click();
    QMessageBox *box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            box = ticket->findChild<QMessageBox *>(QStringLiteral("ticketAlert"));
            return box && box->isVisible();
        },
        10000));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Trade Terminal"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("Disconnected"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics titleBar(bold);
    EXPECT_GE(box->width(), titleBar.horizontalAdvance(QStringLiteral("Trade Terminal")) + 4 * (titleBar.height() + 8));
    const auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->fontMetrics().horizontalAdvance(QStringLiteral("Disconnected")), text->contentsRect().width());
    box->done(0);
}

TEST_F(TraderViews, InArabicTheWindowsReadFromTheRightWhileChartsKeepTimeLeftToRight)
{
    struct LeftToRightAfterwards {
        ~LeftToRightAfterwards() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    QComboBox *languages = tt::test::LoginControls(delegate->window()).languagesComboBox;
    languages->setCurrentIndex(5);
    emit languages->activated(5);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(delegate->window()->layoutDirection(), Qt::RightToLeft);

    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->layoutDirection(), Qt::RightToLeft);
    // The status bar's account figures keep their sign with their number, read from the right.
    const QRegularExpression isolatedFigure(QStringLiteral(" : \u2066-?[0-9][0-9,]*\\.[0-9]{2}\u2069$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mainParts(main).AvailableMarginTextField->text().isEmpty(); }, 5000));
    for (QLabel *figure : {mainParts(main).BalanceTextField, mainParts(main).equityTextField, mainParts(main).ProfitLossTextField,
                           mainParts(main).UsedMarginTextField, mainParts(main).AvailableMarginTextField})
        EXPECT_TRUE(isolatedFigure.match(figure->text()).hasMatch()) << figure->text().toStdString();
    // So does every figure of the main window's tables (watchlist, positions and orders, accounts,
    // journal); a text stays as it is.
    int figures = 0;
    for (const QTableView *table : main->findChildren<QTableView *>()) {
        const QAbstractItemModel *cells = table->model();
        for (int r = 0; cells && r < cells->rowCount(); ++r) {
            for (int c = 0; c < cells->columnCount(); ++c) {
                const QString cell = cells->index(r, c).data().toString();
                if (cell.startsWith(QChar(0x2066))) {
                    EXPECT_TRUE(cell.endsWith(QChar(0x2069))) << cell.toStdString();
                    ++figures;
                    continue;
                }
                const bool signedFigure = cell.size() > 1 && (cell[0] == u'-' || cell[0] == u'+') && cell[1].isDigit();
                EXPECT_FALSE(signedFigure || (!cell.isEmpty() && cell[0].isDigit()))
                    << table->objectName().toStdString() << ": " << cell.toStdString();
            }
        }
    }
    EXPECT_GT(figures, 0);
    const QList<ChartController *> miniCharts = main->findChildren<ChartController *>();
    ASSERT_FALSE(miniCharts.isEmpty());
    for (ChartController *chart : miniCharts) {
        EXPECT_EQ(chart->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(chart->parentWidget()->layoutDirection(), Qt::RightToLeft);
    }
    ASSERT_TRUE(delegate->appGuiObjects()->openTradeTicket("EURUSD"));
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(controls(ticket).TradeChart->layoutDirection(), Qt::LeftToRight);
    ticket->close();
    // A date picker's date and time stays one left-to-right figure.
    main->DepositsWithdrawalsButtonClicked();
    ASSERT_NE(main->depositsWithdrawalsWindowController(), nullptr);
    const QList<QDateTimeEdit *> pickers = main->depositsWithdrawalsWindowController()->findChildren<QDateTimeEdit *>();
    ASSERT_FALSE(pickers.isEmpty());
    for (QDateTimeEdit *picker : pickers)
        EXPECT_EQ(picker->layoutDirection(), Qt::LeftToRight);
    main->depositsWithdrawalsWindowController()->close();

    // Back in a language written from the left, nothing stays mirrored.
    delegate->setLanguage(0);
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(main->layoutDirection(), Qt::LeftToRight);
}

TEST_F(TraderViews, WhileThePriceStreamIsDownThePricesShowAsNotLiveAndTurnLiveWhenItIsBack)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    // A desktop's screen, not the headless platform's 800 x 600: every figure has room beside
    // the notice.
    main->resize(1280, 800);
    WatchlistTableModel &watchlist = *mainParts(main).watchlistTableController->model();
    const auto bidCell = [&] { return watchlist.index(0, watchlist.columnOf(W::BID_WL)); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->businessbase()->priceStreamState().isLive(); }, 10000));
    QTest::qWait(3500); // past the grace a drop gets: nothing shows as not live while the stream is up
    EXPECT_TRUE(main->isDataLive());
    EXPECT_FALSE(mainParts(main).notLiveTextField->isVisible());

    broker.priceStream().stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->businessbase()->priceStreamState().isLive(); }, 10000));
    EXPECT_TRUE(main->isDataLive()) << "a drop the stream may mend at once is not shown yet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));
    EXPECT_TRUE(mainParts(main).notLiveTextField->isVisible());
    EXPECT_EQ(mainParts(main).notLiveTextField->text(),
              QStringLiteral("Not live: the price stream is interrupted. Prices as last received."));
    EXPECT_EQ(bidCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_TRUE(mainParts(main).BalanceTextField->isVisible());

    ASSERT_TRUE(broker.priceStream().restart());
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isDataLive(); }, 15000)) << "live again once the stream is back";
    EXPECT_FALSE(mainParts(main).notLiveTextField->isVisible());
    EXPECT_NE(bidCell().data(Qt::ForegroundRole).value<QColor>(), kNotLive);
    EXPECT_TRUE(mainParts(main).BalanceTextField->isEnabled());

    // A lost connection wins over a stream that comes back: the figures stay not live.
    dismissAlertsAsTheyCome();
    broker.tcp().disconnectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));
    broker.priceStream().stop();
    ASSERT_TRUE(broker.priceStream().restart());
    QTest::qWait(1500);
    EXPECT_FALSE(main->isDataLive());
    EXPECT_EQ(mainParts(main).notLiveTextField->text(),
              QStringLiteral("Not live: connection lost. Prices and figures as last received."));
}

// A price server that stops (its process halted) while its connection stays open is noticed by
// the heartbeats within their 6 s time-out: the prices show as not live, and live again once it
// runs on.
TEST_F(TraderViews, APriceServerThatStopsAnsweringShowsAsNotLiveAndLiveWhenItResumes)
{
    QProcess publisher;
    publisher.start(QStringLiteral(TT_LOOPBACK_BROKER_PROGRAM), {});
    ASSERT_TRUE(publisher.waitForStarted(5000));
    int port = 0;
    const QRegularExpression line(QStringLiteral(R"(price stream\s+tcp://127\.0\.0\.1:(\d+))"));
    QString printed;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            publisher.waitForReadyRead(50);
            printed += QString::fromUtf8(publisher.readAllStandardOutput());
            const QRegularExpressionMatch m = line.match(printed);
            port = m.hasMatch() ? m.captured(1).toInt() : 0;
            return port > 0;
        },
        10000))
        << printed.toStdString();
    // The login data names the other process's price stream.
    sample.user.marketdepthPort = port;
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = sample.delimited();
    broker.answerLogins(answer);

    ASSERT_TRUE(logIn());
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tt::test::inside(*delegate->businessbase()).isPriceStreamLive(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->isDataLive(); }, 10000));

    ::kill(pid_t(publisher.processId()), SIGSTOP);
    QElapsedTimer stopped;
    stopped.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tt::test::inside(*delegate->businessbase()).isPriceStreamLive(); }, 12000));
    EXPECT_GE(stopped.elapsed(), 2000) << "a live stream is not dropped before its heartbeats fail";
    EXPECT_LE(stopped.elapsed(), 8000) << "6 s without an answer to a heartbeat, and a little more";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));
    EXPECT_TRUE(mainParts(main).notLiveTextField->isVisible());

    ::kill(pid_t(publisher.processId()), SIGCONT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->isDataLive(); }, 20000)) << "live again once it answers";
    EXPECT_TRUE(tt::test::inside(*delegate->businessbase()).isPriceStreamLive());
    publisher.kill();
    publisher.waitForFinished(5000);
}

TEST_F(TraderViews, TheLargestFontSizeFitsPricesAndProfitLossWhole)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    OrderTableView *view = mainParts(main).positionsPanel->openPositionTableController()->tableView();
    OpenPositionTableModel &open = openModel(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open.cellText(0, open.columnOf(OP::PL_OP)).isEmpty(); }, 5000));

    // "Large", the last size the settings offer.
    PreferenceManager::saveFontSizeInfo(20, QString::fromLatin1(DefaultsKeys::kPositionsFontSize));
    main->applyFontSizes();
    EXPECT_EQ(view->font().pixelSize(), 20);
    for (const char *key : {OP::OPENPRICE_OP, OP::CURRENTPRICE_OP, OP::PL_OP, OP::MARGIN_OP})
        EXPECT_TRUE(columnShowsWholeTexts(view, open.columnOf(key))) << key;
}

TEST_F(TraderViews, DarkMenusAndDropDownListsAndBarsThatFitSmallWindows)
{
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    main->applyTheme();
    const QColor dark = AppTheme::darkPalette().color(QPalette::Window);
    QMenu menu(main);
    menu.ensurePolished(); // as it is before it shows
    EXPECT_EQ(menu.palette().color(QPalette::Window), dark) << "a context menu wears the dark theme";
    QComboBox combo(main);
    combo.addItems({QStringLiteral("One"), QStringLiteral("Two")});
    combo.showPopup();
    QWidget *list = combo.view()->window();
    EXPECT_EQ(list->palette().color(QPalette::Window), dark) << "a drop-down list wears the dark theme";
    combo.hidePopup();

    // At 1024 x 700 the toolbar's items that do not fit drop down as a menu instead of unfolding
    // over the watchlist's tabs.
    main->resize(1024, 700);
    QTest::qWait(100);
    // The positions' totals in two currencies wrap instead of making the window wider than asked.
    EXPECT_EQ(main->width(), 1024);
    EXPECT_NE(mainParts(main).mainToolbar->parentWidget(), main);
    const QRect bar(mainParts(main).mainToolbar->mapTo(main, QPoint(0, 0)), mainParts(main).mainToolbar->size());
    const QRect tabs(mainParts(main).watchlistTabView->tabBar()->mapTo(main, QPoint(0, 0)), mainParts(main).watchlistTabView->tabBar()->size());
    EXPECT_FALSE(bar.intersects(tabs));

    // At 800 x 500 every figure the status bar shows is whole.
    main->resize(800, 500);
    QTest::qWait(100);
    main->loadAccountDetails();
    QTest::qWait(100);
    // A text the network reckoning set during the wait is laid out before the look, as it would
    // be before the next paint.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QLabel *figure : main->statusBar()->findChildren<QLabel *>()) {
        if (!figure->isVisible() || figure->text().isEmpty())
            continue;
        const QRect shown(figure->mapTo(main->statusBar(), QPoint(0, 0)), figure->size());
        EXPECT_GE(figure->width(), figure->sizeHint().width()) << figure->objectName().toStdString();
        EXPECT_LE(shown.right(), main->statusBar()->width()) << figure->objectName().toStdString();
    }
    EXPECT_TRUE(mainParts(main).AccountIdTextField->isVisible());
    // The mini charts' tool buttons that show are whole, side by side; those that do not fit
    // are left out. The chart type always shows.
    for (QWidget *bar : main->findChildren<QWidget *>(QStringLiteral("chartToolBar"))) {
        int right = -1;
        for (QToolButton *button : bar->findChildren<QToolButton *>()) {
            if (!button->isVisible())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            EXPECT_GT(button->x(), right) << button->objectName().toStdString();
            right = button->x() + button->width() - 1;
        }
        EXPECT_TRUE(bar->findChild<QToolButton *>(QStringLiteral("chartTypeButton"))->isVisible());
    }
    ThemeManager::saveTheme(ThemeManager::kLightTheme);
}

// Saves the lock screen during its wait, the main window after a lost connection, at the largest
// font size, with a dark context menu and drop-down list, at 1024 x 700, and the symbol chooser,
// for the screenshot script (which sets TT_SCREENSHOT_DIR and runs this under a virtual X
// display); skipped otherwise.
TEST_F(TraderViews, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    main->applyTheme();
    main->resize(1280, 800);
    QTest::qWait(1500);
    const auto save = [&](QWidget *w, const char *name) { w->grab().save(out + QLatin1Char('/') + QLatin1String(name)); };

    // The symbol chooser over the main window.
    main->AddRemoveSymbolstoWatchlistClicked();
    QTest::qWait(500);
    if (mainParts(main).addremoveWindowController) {
        save(mainParts(main).addremoveWindowController, "symbol-chooser.png");
        mainParts(main).addremoveWindowController->close();
    }

    // A context menu of the open positions and a drop-down list, drawn over the window.
    {
        QImage picture = main->grab().toImage();
        QPainter painter(&picture);
        OrderTableView *view = mainParts(main).positionsPanel->openPositionTableController()->tableView();
        QMenu *rowMenu = view->rowMenu();
        for (QAction *item : rowMenu->actions())
            item->setVisible(true);
        rowMenu->popup(view->viewport()->mapToGlobal(QPoint(120, 30)));
        QTest::qWait(300);
        painter.drawPixmap(main->mapFromGlobal(rowMenu->pos()), rowMenu->grab());
        rowMenu->hide();
        QComboBox combo(main);
        combo.addItems({QStringLiteral("EURUSD"), QStringLiteral("USDJPY"), QStringLiteral("XAUUSD"), QStringLiteral("CL")});
        combo.move(700, 120);
        combo.show();
        combo.showPopup();
        QTest::qWait(300);
        QWidget *list = combo.view()->window();
        painter.drawPixmap(main->mapFromGlobal(list->pos()), list->grab());
        combo.hidePopup();
        painter.end();
        picture.save(out + QStringLiteral("/menus-dark.png"));
    }

    // The largest font size.
    PreferenceManager::saveFontSizeInfo(20, QString::fromLatin1(DefaultsKeys::kPositionsFontSize));
    PreferenceManager::saveFontSizeInfo(20, QString::fromLatin1(DefaultsKeys::kWatchlistFontSize));
    main->applyFontSizes();
    QTest::qWait(1200);
    save(main, "main-largest-font.png");
    PreferenceManager::saveFontSizeInfo(12, QString::fromLatin1(DefaultsKeys::kPositionsFontSize));
    PreferenceManager::saveFontSizeInfo(12, QString::fromLatin1(DefaultsKeys::kWatchlistFontSize));
    main->applyFontSizes();

    // 1024 x 700, with the toolbar's overflow menu open, and 800 x 500.
    main->resize(1024, 700);
    QTest::qWait(800);
    save(main, "main-1024x700.png");
    main->resize(800, 500);
    QTest::qWait(800);
    save(main, "main-800x500.png");
    main->resize(1280, 800);
    QTest::qWait(500);

    // The lock screen during its wait.
    main->command("lockConsole")->trigger();
    LockWindow *lock = delegate->unLockWindow();
    for (int i = 0; i < 3; ++i) {
        tt::test::LockControls(lock).lockPasswordTextField->setText(QStringLiteral("wrong"));
        delegate->unLockButtonClicked();
    }
    QTest::qWait(700);
    save(lock, "lock-wait.png");
    tt::test::LockControls(lock).lockPasswordTextField->setText(QStringLiteral("secret"));
    QTest::qWait(5000);
    delegate->unLockButtonClicked();
    QTest::qWait(300);

    // After a lost connection. The ticket's chart has loaded its bars before.
    if (delegate->appGuiObjects()->openTradeTicket("EURUSD")) {
        TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ASSERT_TRUE(QTest::qWaitFor([&] { return controls(ticket).TradeChart->state().status() == ChartState::Status::Loaded; }, 10000));
        ticket->close();
    }
    dismissAlertsAsTheyCome();
    broker.tcp().disconnectClient();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main->isDataLive(); }, 10000));
    QTest::qWait(1500);
    save(main, "main-connection-lost.png");
    // A ticket opened after it, with its depth drawer open.
    if (delegate->appGuiObjects()->openTradeTicket("EURUSD")) {
        TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ticket->toggleRightDrawer();
        QTest::qWait(1500);
        save(ticket, "ticket-disconnected.png");
        ticket->close();
    }
    ThemeManager::saveTheme(ThemeManager::kLightTheme);
}
