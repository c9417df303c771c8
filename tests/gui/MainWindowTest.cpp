// The main trading window over a session filled by hand: the mini charts and a dropped symbol,
// the account summary and its money texts, the network status, the theme, and the refresh that
// never converts a stored P/L twice.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "chart/ChartViewController.h"
#include "chart/MainWindowChart.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "model/ClockBeat.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/TradeCurrency.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/ThemeManager.h"
#include "widgets/CustomDragView.h"
#include "MainWindowTestAccess.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>

using tt::test::mainParts;

namespace {

// Session: GOLD (P/L instrument, contract size 100) and USDEUR (conversion instrument, bid 0.8);
// account 1001 in group "G", converted at the USDEUR bid; account 1002 in the equity-hit state.
struct MainWindowFixture : ::testing::Test {
    MainWindowFixture()
    {
        // Cleared before the session and window read any stored value, so theme and language start
        // the same in each test.
        QSettings().clear();
        AppDelegate::shared().setLogindata(session.login);
        // The user name is what the window title ends with: " - trader".
        AppDelegate::shared().logindata()->userName = QStringLiteral("trader");
        session.install();
        // The ids matter: the trade currency below names instrument 2, USDEUR.
        addInstrument("GOLD", 1, 50.25, 50.50);
        addInstrument("USDEUR", 2, 0.8, 0.9);
        auto group = std::make_shared<GroupDetails>();
        group->LeverageOnFProfit = 100;
        group->RevLeverageOnFLoss = 100;
        session.editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert("G", group); });
        // So account figures go through USDEUR: the refresh test's 50 shows as 40.
        currency->instrumentID = 2;
        currency->conversionMode = 1;
        // 1001 is the account the window shows when opened.
        account = addAccount(1001, AccountDetails::Normal);
        account->tradeCurrency = currency;
    }
    ~MainWindowFixture() override
    {
        // The window is destroyed first, while the delegate and session it was built on are still
        // installed.
        window.reset();
        AppDelegate::install(nullptr);
        QSettings().clear();
    }

    // Goes straight into the session's instrument store, keyed by code, with contract size 100 for
    // both instruments.
    void addInstrument(const char *code, int32_t id, double bid, double ask)
    {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QString::fromLatin1(code);
        item->InstrumentId = id;
        item->PLCalcModeId = 1;
        item->ContractSize = 100;
        item->Bid = bid;
        item->Ask = ask;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
    }
    // Keyed by the id's decimal text, in group "G", which the constructor put into the login data.
    AccountDetailsPtr addAccount(int32_t id, int32_t status)
    {
        auto a = std::make_shared<AccountDetails>();
        a->AccountId = id;
        a->GroupId = "G";
        a->tradingStatus = status;
        a->accountaccessType = AccountDetails::TRADE_AC;
        tt::test::inside(*session).accountStore().insert(QString::number(id), a);
        return a;
    }
    // Quantity 2 of GOLD at contract size 100, so each point between bid and price is 200 of P/L
    // before conversion.
    OrderPtr addPosition(const QString &accountNumber, const QString &price)
    {
        auto o = std::make_shared<Order>();
        o->ItemCode = "GOLD";
        o->AccountNumber = accountNumber;
        o->tradingMode = 0;
        o->RemainingQty = "2";
        o->OrderPrice = price;
        tt::test::inside(*session).openPositionStore().append(o);
        return o;
    }
    // Each call replaces the window; the previous one is destroyed by the assignment.
    MainWindowController &open()
    {
        window = std::make_unique<MainWindowController>();
        return *window;
    }
    // Valid for n from 0 to 3, the four panes.
    ChartViewController &chart(int n) { return *static_cast<ChartViewController *>(mainParts(window).MainWindowCharts[n]); }

    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
    TradeCurrencyPtr currency = std::make_shared<TradeCurrency>();
    AccountDetailsPtr account;
    std::unique_ptr<MainWindowController> window;
};

} // namespace

TEST_F(MainWindowFixture, ChartsShowTheFirstWatchlistCodeAndADropKeepsThePaneTypeAndInterval)
{
    // GOLD is the first code, so every pane starts on it.
    tt::test::inside(*session).setWatchlist({QStringLiteral("GOLD"), QStringLiteral("USDEUR")});
    open();
    for (int n = 0; n < 4; ++n) {
        // These names, Chart1 to Chart4, are the pane names the symbol-drag notification uses.
        EXPECT_EQ(mainParts(window).ChartViews[n]->objectName(), QStringLiteral("Chart%1").arg(n + 1));
        EXPECT_EQ(chart(n).itemCode(), QStringLiteral("GOLD"));
        EXPECT_EQ(chart(n).chartType(), 3u);
        // Intervals run 1 to 4 across the panes.
        EXPECT_EQ(chart(n).currentInterval(), uint64_t(n + 1));
        EXPECT_FALSE(chart(n).isHidden());
    }

    // Set before the drop, to show that the drop keeps an interval the pane already had.
    chart(2).setCurrentInterval(7);
    QMimeData drop;
    drop.setText(QStringLiteral("USDEUR"));
    ASSERT_TRUE(mainParts(window).ChartViews[2]->performDrop(&drop));
    EXPECT_EQ(chart(2).itemCode(), QStringLiteral("USDEUR"));
    EXPECT_EQ(chart(2).currentInterval(), 7u);
    EXPECT_EQ(chart(2).chartType(), 3u);
    // Only the pane dropped on changes.
    for (int n : {0, 1, 3})
        EXPECT_EQ(chart(n).itemCode(), QStringLiteral("GOLD"));

    // A dragged text is taken only when it is exactly one of the session's codes.
    for (const char *text : {"CCC", "usdeur", "USDEUR\n", ""}) {
        // Cases: an unknown code, a wrong case, a trailing newline and empty text.
        QMimeData other;
        other.setText(QString::fromLatin1(text));
        EXPECT_FALSE(mainParts(window).ChartViews[2]->performDrop(&other)) << text;
    }
    EXPECT_EQ(chart(2).itemCode(), QStringLiteral("USDEUR"));

    // A pane name that names no chart, and a drop without a pane, change nothing.
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ChartSymbolDragNotification,
                                                         QStringList{QStringLiteral("CCC"), QStringLiteral("Chart9")});
    // This second notification carries no pane name at all.
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ChartSymbolDragNotification,
                                                         QStringList{QStringLiteral("CCC")});
    for (int n = 0; n < 4; ++n)
        EXPECT_NE(chart(n).itemCode(), QStringLiteral("CCC"));
}

// With no watchlist code there is nothing to chart, so all four panes stay hidden.
TEST_F(MainWindowFixture, EmptyWatchlistLeavesThePanesEmptyUntilADrop)
{
    open();
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(chart(n).isHidden());
    QMimeData drop;
    drop.setText(QStringLiteral("GOLD"));
    // The first drop alone is enough to show the pane.
    mainParts(window).ChartViews[0]->performDrop(&drop);
    EXPECT_FALSE(chart(0).isHidden());
    EXPECT_EQ(chart(0).itemCode(), QStringLiteral("GOLD"));
}

TEST_F(MainWindowFixture, MoneyTexts)
{
    // Two decimals with thousands groups: 0.005 gives 0.01, -0.001 gives 0.00 with no sign, and
    // 999.999 carries over into 1,000.00.
    const std::pair<double, const char *> cases[] = {
        {1234567.25, "1,234,567.25"}, {-1234567.25, "-1,234,567.25"}, {0, "0.00"},
        {0.005, "0.01"},              {-0.001, "0.00"},               {999.999, "1,000.00"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(MainWindowController::moneyText(value), QString::fromLatin1(text)) << value;
}

TEST_F(MainWindowFixture, SummaryShowsTheFirstShownAccountAndZeroWithoutOne)
{
    account->Balance = 1234567.25;
    open();
    // 1001 is the only account, so the window takes it and the session selects it.
    EXPECT_EQ(mainParts(window).account, account);
    EXPECT_EQ(session->selectedAccount(), 1001);
    tt::test::inside(*session).refreshOpenPositionsAndAccounts(); // the clock's pass before its beat
    window->RefreshValues();
    // With no positions, P/L is 0, so equity and available margin equal the balance.
    EXPECT_EQ(mainParts(window).AccountIdTextField->text(), QStringLiteral("Account : 1001"));
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 1,234,567.25"));
    EXPECT_EQ(mainParts(window).equityTextField->text(), QStringLiteral("Equity : 1,234,567.25"));
    EXPECT_EQ(mainParts(window).AvailableMarginTextField->text(), QStringLiteral("Available Margin : 1,234,567.25"));

    // A null account shows zero in every figure.
    window->setAccount(nullptr);
    window->RefreshValues();
    EXPECT_EQ(mainParts(window).AccountIdTextField->text(), QStringLiteral("Account : 0"));
    EXPECT_EQ(mainParts(window).ProfitLossTextField->text(), QStringLiteral("P/L : 0.00"));
    EXPECT_EQ(mainParts(window).UsedMarginTextField->text(), QStringLiteral("Used Margin : 0.00"));
}

TEST_F(MainWindowFixture, SummaryFollowsTheAccountStoreWithoutWaitingForTheRefresh)
{
    AccountDetailsPtr other = addAccount(1002, AccountDetails::Normal);
    open();

    // A summary from the server for the shown account (tag 560: balance) shows at once.
    tt::test::inside(*session).UpdateAccountDetails({QStringLiteral("34=1001"), QStringLiteral("560=2500")}, QStringLiteral("1001"));
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 2,500.00"));
    // One for another account leaves the shown figures as they are.
    tt::test::inside(*session).UpdateAccountDetails({QStringLiteral("34=1002"), QStringLiteral("560=99")}, QStringLiteral("1002"));
    // The other account's record is updated, but it is not shown.
    EXPECT_DOUBLE_EQ(other->Balance, 99);
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 2,500.00"));

    // Reloaded accounts: the summary shows the shown account's new record.
    auto reloaded = std::make_shared<AccountDetails>(*account);
    reloaded->Balance = 777;
    tt::test::inside(*session).accountStore().reset({{QStringLiteral("1001"), reloaded}, {QStringLiteral("1002"), other}});
    // The window follows the reloaded store to the new record, so it shows the new balance, 777.
    EXPECT_EQ(mainParts(window).account, reloaded);
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 777.00"));
}

TEST_F(MainWindowFixture, RefreshConvertsTheFreshFigureOnlyAndKeepsEquityHitFigures)
{
    // Equity is balance plus the converted P/L: 1000 + 40 = 1040.
    account->Balance = 1000;
    addPosition("1001", "50.00"); // (50.25 - 50.00) * 2 * 100 = 50, at the 0.8 bid: 40
    // Its position's stored 123 must survive every refresh unconverted.
    AccountDetailsPtr hit = addAccount(1002, AccountDetails::EquityHit);
    hit->tradeCurrency = currency;
    OrderPtr hitPosition = addPosition("1002", "10.00");
    hitPosition->UnrealisedPL = 123;
    open();
    // Three passes show that each refresh converts the fresh 50, not the 40 already shown.
    // Converting the shown figure again would give 32 and then 25.6.
    for (int i = 0; i < 3; ++i) {
        tt::test::inside(*session).refreshOpenPositionsAndAccounts(); // the clock's pass before its beat
        window->RefreshValues();
        EXPECT_EQ(mainParts(window).ProfitLossTextField->text(), QStringLiteral("P/L : 40.00")) << "refresh " << i;
        EXPECT_EQ(mainParts(window).equityTextField->text(), QStringLiteral("Equity : 1,040.00"));
        EXPECT_DOUBLE_EQ(hitPosition->UnrealisedPL, 123);
    }

    session->instrumentStore().find("GOLD")->Bid = 51.00; // 200, at 0.8: 160
    tt::test::inside(*session).refreshOpenPositionsAndAccounts();
    window->RefreshValues();
    EXPECT_EQ(mainParts(window).ProfitLossTextField->text(), QStringLiteral("P/L : 160.00"));
}

TEST_F(MainWindowFixture, NetworkStatusImagesTextAndServerTime)
{
    open();
    struct Case {
        int status;
        const char *speed, *connection, *text;
    };
    // Rows run in order, so the 7 and -1 rows expect what status 3 left.
    const Case cases[] = {
        {0, "Network_Speed_Excellent.png", "network-status-online.png", "Connected"},
        {1, "Network_Speed_Good.png", "network-status-online.png", "Connected"},
        {2, "Network_Speed_Fair.png", "network-status-away.png", "Connected"},
        {3, "Network_Speed_Poor.png", "network-status-offline.png", "Disconnected"},
        {7, "Network_Speed_Poor.png", "network-status-offline.png", "Disconnected"}, // unchanged
        {-1, "Network_Speed_Poor.png", "network-status-offline.png", "Disconnected"},
    };
    for (const Case &c : cases) {
        tt::test::inside(*session).setNetworkSpeedLevel(c.status);
        // The answer carries the server's time as yyyyMMddhhmmss: 20261231235959 shows as Dec 31,
        // 2026 23:59:59.
        NotificationCenter::defaultCenter().postNotification(NotificationNames::NetworkSpeedNotification,
                                                             QStringLiteral("20261231235959"));
        EXPECT_EQ(mainParts(window).NetworkStatusIndicatorImage->property("imageName").toString(), QLatin1String(c.speed));
        EXPECT_EQ(mainParts(window).ConnectionStatusImage->property("imageName").toString(), QLatin1String(c.connection));
        // The image name alone does not prove the image loaded; a non-null pixmap does.
        EXPECT_FALSE(mainParts(window).ConnectionStatusImage->pixmap().isNull());
        EXPECT_EQ(mainParts(window).ConnectionStatusTextField->text(), QLatin1String(c.text)) << c.status;
    }
    // The clock runs on from the answers (a slow machine may have taken a second over the
    // cases); a later answer shows at once.
    EXPECT_TRUE(mainParts(window).ServerTimeTextField->text() == QStringLiteral("Dec 31, 2026 23:59:59")
                || mainParts(window).ServerTimeTextField->text().startsWith(QStringLiteral("Jan 01, 2027 00:00:")))
        << mainParts(window).ServerTimeTextField->text().toStdString();
    NotificationCenter::defaultCenter().postNotification(NotificationNames::NetworkSpeedNotification,
                                                         QStringLiteral("20270101093005"));
    EXPECT_EQ(mainParts(window).ServerTimeTextField->text(), QStringLiteral("Jan 01, 2027 09:30:05"));

    // A time that does not parse leaves the shown one.
    NotificationCenter::defaultCenter().postNotification(NotificationNames::NetworkSpeedNotification,
                                                         QStringLiteral("2026-12-31"));
    EXPECT_EQ(mainParts(window).ServerTimeTextField->text(), QStringLiteral("Jan 01, 2027 09:30:05"));
}

// The clock runs on from the server's latest answer between answers. An answer older than the
// time shown has waited behind other messages and does not set the clock back; one older than the
// answer before it does, since only the server's own clock set back gives it. A lost connection
// stops the clock.
TEST_F(MainWindowFixture, ServerClockRunsOnBetweenAnswersAndFollowsOnlyTheServersOwnSettingBack)
{
    open();
    QLabel *clock = mainParts(window).ServerTimeTextField;
    const auto answer = [](const char *time) {
        NotificationCenter::defaultCenter().postNotification(NotificationNames::NetworkSpeedNotification,
                                                             QString::fromLatin1(time));
    };
    answer("20261231235958");
    EXPECT_EQ(clock->text(), QStringLiteral("Dec 31, 2026 23:59:58"));
    // Two seconds on from 23:59:58 the clock reaches midnight; the 4000 ms allow for a slow
    // machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->text() == QStringLiteral("Jan 01, 2027 00:00:00"); }, 4000))
        << clock->text().toStdString();

    answer("20261231235959"); // sent a second after the first, read two seconds late
    EXPECT_TRUE(clock->text().startsWith(QStringLiteral("Jan 01, 2027 00:00:0"))) << clock->text().toStdString();
    // 12:00:00 is older than the answer before it, 23:59:59, so the server's clock went back and
    // the shown clock follows.
    answer("20261231120000");
    EXPECT_EQ(clock->text(), QStringLiteral("Dec 31, 2026 12:00:00"));

    // After the connection is lost, the clock neither runs nor takes later answers.
    window->connectionLost();
    const QString stopped = clock->text();
    // Over a second, so a clock still running would have turned.
    QTest::qWait(1500);
    EXPECT_EQ(clock->text(), stopped);
    answer("20261231120500");
    EXPECT_EQ(clock->text(), stopped);
}

TEST_F(MainWindowFixture, TitleTabsAndToolbarTexts)
{
    open();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - trader")));
    EXPECT_EQ(mainParts(window).mainTabView->tabText(0), QStringLiteral("Open Positions"));
    EXPECT_EQ(mainParts(window).watchlistTabView->tabText(0), QStringLiteral("Watchlist"));
    // Nine tables; table 1 sits in the second pane of the open-position split.
    EXPECT_EQ(mainParts(window).tableViews.size(), 9);
    EXPECT_TRUE(mainParts(window).openPositionSplitView->widget(1)->isAncestorOf(mainParts(window).tableViews.at(1)));
    EXPECT_FALSE(mainParts(window).openPositionSplitView->widget(0)->isHidden());
}

TEST_F(MainWindowFixture, LogoutQuestionIsOneLineInADialogWideEnoughForIt)
{
    // Shown so that the question box is laid out and its labels have real sizes.
    open().show();
    window->command(QStringLiteral("logout"))->trigger();
    auto *question = window->findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
    EXPECT_EQ(question->text(), QStringLiteral("Do you want to log out?"));
    EXPECT_EQ(question->informativeText(), QString());
    QLabel *shown = nullptr;
    for (QLabel *label : question->findChildren<QLabel *>())
        if (label->isVisible() && label->text() == QStringLiteral("Do you want to log out?"))
            shown = label;
    ASSERT_NE(shown, nullptr);
    const QFontMetrics metrics = shown->fontMetrics();
    // The label is at least as wide as its text, and its height is under two lines.
    EXPECT_GE(shown->contentsRect().width(), metrics.horizontalAdvance(shown->text()));
    EXPECT_LT(shown->height(), 2 * metrics.lineSpacing()) << "the question wraps";
    // Rejected so no box is left open when the fixture tears the window down.
    question->reject();
}

TEST_F(MainWindowFixture, ThemeChangeReThemesTheWindowAndItsTables)
{
    // What a table paints: the middle of its (empty) viewport.
    const auto tableLightness = [this](int table) {
        // Resized so there is a viewport to sample whatever the layout gave it.
        QTableView *view = mainParts(window).tableViews.at(table);
        view->resize(200, 120);
        const QImage shot = view->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2).lightness();
    };
    // Saved before opening, so the window is built dark.
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    open();
    const QColor dark = window->palette().color(QPalette::Window);
    for (int t = 0; t < mainParts(window).tableViews.size(); ++t)
        EXPECT_LT(tableLightness(t), 80) << "table " << t;
    ThemeManager::saveTheme(ThemeManager::kLightTheme);
    // The theme takes effect through the notification, after the new theme is saved.
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ThemeChangedNotification);
    EXPECT_NE(window->palette().color(QPalette::Window), dark);
    EXPECT_GT(tableLightness(0), 180);
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ThemeChangedNotification);
    // Returning to dark restores exactly the first window colour.
    EXPECT_EQ(window->palette().color(QPalette::Window), dark);
    EXPECT_LT(tableLightness(0), 80);
}

// The toolbar's items write in the theme's text colour on its background: light on the dark
// theme, dark on the light one.
TEST_F(MainWindowFixture, ToolbarItemsAreWrittenInTheThemesTextColour)
{
    // With lightest set it returns the brightest pixel in the first item's rectangle, otherwise
    // the darkest, starting from 0 or 255.
    const auto textLightness = [this](bool lightest) {
        // As the window paints it: the toolbar lets the window's background show through.
        QToolBar *bar = mainParts(window).mainToolbar;
        const QImage shot = window->grab().toImage();
        const QWidget *button = bar->widgetForAction(bar->actions().first());
        // The button's rectangle mapped into window coordinates, to match the window's grab.
        const QRect item(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        int found = lightest ? 0 : 255;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                found = lightest ? std::max(found, shot.pixelColor(x, y).lightness())
                                 : std::min(found, shot.pixelColor(x, y).lightness());
        return found;
    };
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    open();
    window->resize(1280, 800);
    // Light text on the dark theme.
    EXPECT_GT(textLightness(true), 150);
    ThemeManager::saveTheme(ThemeManager::kLightTheme);
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ThemeChangedNotification);
    // Dark text on the light theme.
    EXPECT_LT(textLightness(false), 100);
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    NotificationCenter::defaultCenter().postNotification(NotificationNames::ThemeChangedNotification);
    EXPECT_GT(textLightness(true), 150);
}

TEST_F(MainWindowFixture, SummaryShowsAtOnceAndThenFollowsTheBeatsThatNameItsAccount)
{
    account->Balance = 5;
    open();
    // The figures show as soon as the window opens, without a beat.
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 5.00"));

    // Changed without telling the window, so only a beat can make it show.
    account->Balance = 7;
    ClockBeat other;
    other.accounts.insert(1002);
    // A beat naming only 1002 leaves the shown 1001 figures.
    emit SessionFacade::shared().market().priceClock(other);
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 5.00"));
    ClockBeat own;
    own.accounts.insert(1001);
    // A beat naming 1001 makes the window read the balance again.
    emit SessionFacade::shared().market().priceClock(own);
    EXPECT_EQ(mainParts(window).BalanceTextField->text(), QStringLiteral("Balance : 7.00"));
}

// On a 1,280-pixel screen every toolbar item shows in every language: none drops into the
// toolbar's overflow menu.
TEST_F(MainWindowFixture, EveryToolbarItemFitsAt1280PixelsInEveryLanguage)
{
    // Resets the language to 0 even when an ASSERT returns early from the loop.
    struct EnglishAfterwards {
        ~EnglishAfterwards() { AppDelegate::shared().setSelectedLanguage(0); }
    } restore;
    for (int language = 0; language < 7; ++language) {
        AppDelegate::shared().setSelectedLanguage(language);
        // A fresh window for each language, so the toolbar is built in that language's texts.
        open();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QToolBar *toolbar = window->findChild<QToolBar *>(QStringLiteral("mainToolbar"));
        ASSERT_NE(toolbar, nullptr);
        QStringList hidden;
        for (QAction *item : toolbar->actions()) {
            QWidget *button = toolbar->widgetForAction(item);
            // Separators are skipped; an action with no widget, or a hidden one, is counted as
            // dropped into the overflow menu.
            if (!item->isSeparator() && (!button || !button->isVisible()))
                hidden << item->iconText();
        }
        EXPECT_TRUE(hidden.isEmpty()) << "language " << language << ": " << hidden.join(", ").toStdString();
        // Each language's window is destroyed before the next one opens.
        window.reset();
    }
}
