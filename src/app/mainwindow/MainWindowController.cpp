#include "mainwindow/MainWindowController.h"

#include "AppTexts.h"
#include "chart/ChartViewController.h"
#include "chart/PieChartViewController.h"
#include "chart/MainWindowChart.h"
#include "mainwindow/NetworkStatusImages.h"
#include "model/ProfitLossCalculator.h"
#include "news/NewsTableController.h"
#include "positions/OpenPositionTableController.h"
#include "widgets/OrderTableView.h"
#include "positions/PositionsPanel.h"
#include "facade/AccountsFacade.h"
#include "funds/AccountsTableController.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/AccountStore.h"
#include "session/AppDelegate.h"
#include "settings/IdleTime.h"
#include "support/AppIdentity.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/SteadyClock.h"
#include "watchlist/AdvancedWatchlistModel.h"
#include "watchlist/AdvancedWatchlistTableController.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"
#include "widgets/AppTheme.h"
#include "widgets/BidiText.h"
#include "widgets/CustomDragView.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/DataLiveness.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QPalette>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <optional>

namespace {
// Tab identifiers are text keys. The open-positions pane comes first: the pie chart sits in it.
const char *const kMainTabs[] = {LanguageIds::k0103, LanguageIds::k0261, LanguageIds::k0260, LanguageIds::k0088,
                                 LanguageIds::k0019, LanguageIds::k20310, LanguageIds::k20311, LanguageIds::k20312};
// The same panes' items in the View menu, each with its mnemonic letter.
const char *const kPaneMenuTexts[] = {LanguageIds::k30542, LanguageIds::k30543, LanguageIds::k30544,
                                      LanguageIds::k30545, LanguageIds::k30546, LanguageIds::k30547,
                                      LanguageIds::k30548, LanguageIds::k30549};
static_assert(std::size(kPaneMenuTexts) == std::size(kMainTabs));
// The toolbar's shorter words for the items whose full texts would not leave every item room
// on a 1,280-pixel screen in every language; the full text is the item's tool tip.
const std::pair<const char *, const char *> kToolbarShortTexts[] = {
    {LanguageIds::k0103, LanguageIds::k30625}, {LanguageIds::k0261, LanguageIds::k30626},
    {LanguageIds::k0260, LanguageIds::k30627}, {LanguageIds::k0088, LanguageIds::k30628},
    {LanguageIds::k0109, LanguageIds::k30629}, {LanguageIds::k30523, LanguageIds::k30630},
    {LanguageIds::k30524, LanguageIds::k30631}};

qint64 toolbarTextTag(qint64 tag)
{
    for (const auto &[full, shorter] : kToolbarShortTexts)
        if (QString::fromLatin1(full).toLongLong() == tag)
            return QString::fromLatin1(shorter).toLongLong();
    return tag;
}
// The watchlist as a table, then as cards.
const char *const kWatchlistTabs[] = {LanguageIds::k20313, "20314"};
// How long the price stream may be down before the prices show as not live: long enough for the
// stream's own reconnection, short enough that a trader never takes stale prices for current.
constexpr int kPriceStreamDropGraceMsecs = 3000;

QLabel *summaryLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString labelled(const char *key, const QString &value)
{
    return QStringLiteral("%1 : %2").arg(appText(QString::fromLatin1(key)), value);
}

// The status bar's pictures and text of a network level.
struct ConnectionLook {
    const char *speed, *connection, *key;
};

std::optional<ConnectionLook> connectionLook(NetworkLevel level)
{
    switch (level) {
    case NetworkLevel::Excellent: return ConnectionLook{"Network_Speed_Excellent.png", "network-status-online.png", LanguageIds::k0051};
    case NetworkLevel::Good: return ConnectionLook{"Network_Speed_Good.png", "network-status-online.png", LanguageIds::k0051};
    case NetworkLevel::Fair: return ConnectionLook{"Network_Speed_Fair.png", "network-status-away.png", LanguageIds::k0051};
    case NetworkLevel::Poor: return ConnectionLook{"Network_Speed_Poor.png", "network-status-offline.png", LanguageIds::k1007};
    }
    return std::nullopt;
}
} // namespace

MainWindowController::MainWindowController(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    settings_ = new QSettings(this);
    serverClockTimer_.setSingleShot(true);
    serverClockTimer_.setTimerType(Qt::PreciseTimer); // a coarse one may come early or late by 5%
    connect(&serverClockTimer_, &QTimer::timeout, this, &MainWindowController::showServerTime);
    DataLiveness::shared().setLive(dataLive_); // a new login's prices start current
    buildToolbar();
    // The toolbar heads the window's content rather than the window's toolbar area: there, the
    // items that do not fit would unfold over the watchlist's tabs; here they drop down as a menu.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mainToolbar);
    column->addWidget(buildCentre(), 1);
    setCentralWidget(content);
    summaryBar_ = buildSummaryBar();
    statusBar()->addPermanentWidget(summaryBar_, 1);
    summaryBar_->installEventFilter(this);
    windowDidLoad();
}

MainWindowController::~MainWindowController() = default;

// ---- Interface ---------------------------------------------------------------------------------

void MainWindowController::buildToolbar()
{
    mainToolbar = new QToolBar(QStringLiteral("main"));
    mainToolbar->setObjectName(QStringLiteral("mainToolbar"));
    mainToolbar->setMovable(false);
    mainToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    styleToolbar();
    // The pane items carry the index of their tab as identifier and the tab's key as tag.
    for (int i = 0; i < int(std::size(kMainTabs)); ++i) {
        QAction *item = mainToolbar->addAction(QString());
        item->setProperty("tag", QString::fromLatin1(kMainTabs[i]).toLongLong());
        item->setProperty("menuTag", QString::fromLatin1(kPaneMenuTexts[i]).toLongLong());
        item->setProperty("identifier", QString::number(i));
        connect(item, &QAction::triggered, this, [this, i] { mainTabView->setCurrentIndex(i); });
    }
    mainToolbar->addSeparator();
    buildCommands();
}

QWidget *MainWindowController::buildSummaryBar()
{
    auto *bar = new QWidget;
    // As wide as the status bar, whatever its figures need: fitSummaryBar() leaves out those
    // that do not fit.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 2, 6, 2);
    notLiveTextField = summaryLabel(QStringLiteral("notLiveTextField"));
    notLiveTextField->setStyleSheet(QStringLiteral("color: rgb(230, 120, 0); font-weight: bold;"));
    notLiveTextField->hide();
    row->addWidget(notLiveTextField);
    AccountIdTextField = summaryLabel(QStringLiteral("AccountIdTextField"));
    BalanceTextField = summaryLabel(QStringLiteral("BalanceTextField"));
    equityTextField = summaryLabel(QStringLiteral("equityTextField"));
    ProfitLossTextField = summaryLabel(QStringLiteral("ProfitLossTextField"));
    UsedMarginTextField = summaryLabel(QStringLiteral("UsedMarginTextField"));
    AvailableMarginTextField = summaryLabel(QStringLiteral("AvailableMarginTextField"));
    for (QLabel *field : {AccountIdTextField, BalanceTextField, equityTextField, ProfitLossTextField,
                          UsedMarginTextField, AvailableMarginTextField})
        row->addWidget(field);
    row->addStretch(1);
    ServerTimeTextField = summaryLabel(QStringLiteral("ServerTimeTextField"));
    NetworkStatusIndicatorImage = summaryLabel(QStringLiteral("NetworkStatusIndicatorImage"));
    ConnectionStatusImage = summaryLabel(QStringLiteral("ConnectionStatusImage"));
    ConnectionStatusTextField = summaryLabel(QStringLiteral("ConnectionStatusTextField"));
    for (QLabel *field : {ServerTimeTextField, NetworkStatusIndicatorImage, ConnectionStatusImage,
                          ConnectionStatusTextField})
        row->addWidget(field);
    return bar;
}

QWidget *MainWindowController::buildCentre()
{
    watchlistTabView = new QTabWidget;
    watchlistTabView->setObjectName(QStringLiteral("watchlistTabView"));
    mainTabView = new QTabWidget;
    mainTabView->setObjectName(QStringLiteral("mainTabView"));

    watchlistTableController = new WatchlistTableController;
    addTablePane(watchlistTabView, QString::fromLatin1(kWatchlistTabs[0]), watchlistTableController);
    tableViews.append(watchlistTableController->watchlistTableView());
    advancedWatchlistTableController = new AdvancedWatchlistTableController;
    addTablePane(watchlistTabView, QString::fromLatin1(kWatchlistTabs[1]), advancedWatchlistTableController);
    openPositionSplitView = new QSplitter(Qt::Horizontal);
    openPositionSplitView->setObjectName(QString::fromLatin1(OPEN_SPLIT_IDN));
    openPositionSplitView->setChildrenCollapsible(true);
    auto *pieChartPane = new QWidget;
    pieChartPane->setObjectName(QStringLiteral("pieChartPane"));
    openPositionSplitView->addWidget(pieChartPane);
    // The positions panel's tables fill the first tabs; the open positions share their pane
    // with the pie chart.
    positionsPanel = new PositionsPanel(this);
    const QList<OrderTableController *> positionTables = positionsPanel->controllers();
    openPositionSplitView->addWidget(positionsPanel->openPositionTableController());
    for (int i = 0; i < int(std::size(kMainTabs)); ++i) {
        const QString identifier = QString::fromLatin1(kMainTabs[i]);
        if (i < positionTables.size()) {
            addTablePane(mainTabView, identifier,
                         i == 0 ? static_cast<QWidget *>(openPositionSplitView) : positionTables.at(i));
            tableViews.append(positionTables.at(i)->tableView());
        } else if (identifier == QLatin1String(LanguageIds::k20312)) {
            accountsTableController = new AccountsTableController;
            addTablePane(mainTabView, identifier, accountsTableController);
            tableViews.append(accountsTableController->accountsTableView());
            connect(accountsTableController, &AccountsTableController::accountChosen, this, [this](const AccountDetailsPtr &a) {
                setAccount(a);
                loadAccountDetails();
            });
            connect(accountsTableController, &AccountsTableController::newDepositRequest, this,
                    &MainWindowController::newDepositRequest);
            connect(accountsTableController, &AccountsTableController::newWithdrawalRequest, this,
                    &MainWindowController::newWithdrawalRequest);
        } else if (identifier == QLatin1String(LanguageIds::k20311)) {
            newsTableController = new NewsTableController;
            addTablePane(mainTabView, identifier, newsTableController);
            tableViews.append(newsTableController->themedTable());
        } else {
            tableViews.append(addTablePane(mainTabView, identifier));
        }
    }
    openPositionSplitView->setSizes({240, 760});
    // The pie chart's divider stays where the panes were laid out; only the chart collapses.
    openPositionSplitView->setCollapsible(0, true);
    openPositionSplitView->setCollapsible(1, false);
    openPositionSplitView->setHandleWidth(0);
    openPositionSplitView->handle(1)->setEnabled(false);
    mainTabView->setCornerWidget(buildPieChartToggle(), Qt::TopRightCorner);

    watchlistSplitView = new QSplitter(Qt::Horizontal);
    watchlistSplitView->setObjectName(QString::fromLatin1(WL_SPLIT_IDN));
    watchlistSplitView->addWidget(watchlistTabView);
    watchlistSplitView->addWidget(buildChartGrid());
    watchlistSplitView->setSizes({420, 860});
    // The watchlist's divider moves between 330 and 900 pixels; the charts take the rest.
    watchlistTabView->setMinimumWidth(kWatchlistMinimumWidth);
    watchlistTabView->setMaximumWidth(kWatchlistMaximumWidth);
    watchlistSplitView->setChildrenCollapsible(false);

    auto *centre = new QSplitter(Qt::Vertical);
    centre->addWidget(watchlistSplitView);
    centre->addWidget(mainTabView);
    centre->setSizes({430, 370});
    return centre;
}

QWidget *MainWindowController::buildChartGrid()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int n = 0; n < 4; ++n) {
        ChartViews[n] = new CustomDragView;
        auto *paneLayout = new QVBoxLayout(ChartViews[n]);
        paneLayout->setContentsMargins(0, 0, 0, 0);
        // The chart stays hidden, its pane empty, until it is given an instrument.
        auto *chart = new ChartViewController(ChartViews[n]);
        paneLayout->addWidget(chart);
        chart->hide();
        MainWindowCharts[n] = chart;
        layout->addWidget(ChartViews[n], n / 2, n % 2);
    }
    return grid;
}

QTableView *MainWindowController::addTablePane(QTabWidget *tabs, const QString &identifier, QWidget *content)
{
    auto *pane = new QWidget;
    pane->setObjectName(identifier);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs->addTab(pane, QString());
    if (content) {
        layout->addWidget(content);
        return nullptr;
    }
    auto *table = new QTableView;
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);
    return table;
}

// ---- Set-up ------------------------------------------------------------------------------------

void MainWindowController::windowDidLoad()
{
    setFullScreen();
    applyTheme();
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    setWindowTitle(QStringLiteral("%1 v%2 - %3")
                       .arg(AppIdentity::bundleName(), AppIdentity::version(), login ? login->userName : QString()));
    observeNotifications();
    getAccountDetails();
    followAccountStore();
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this,
            &MainWindowController::RefreshValues);
    loadAccountDetails();
    setChartViewIdentifier();
    getChartSymbolDetails();
    SetOpenPositionSplitViewDefaultSize();
    toggleLeftViewSelectedIndex(1);
    loadPieChart();
    updateLanguageStrings();
}

void MainWindowController::observeNotifications()
{
    ShellFacade &shell = SessionFacade::shared().shell();
    connect(&shell, &ShellFacade::networkSpeed, this, &MainWindowController::changeNetworkStatusimage);
    connect(&shell, &ShellFacade::chartSymbolDrag, this, &MainWindowController::ReloadDataforChart);
    connect(&shell, &ShellFacade::themeChanged, this, &MainWindowController::applyTheme);
    MarketDataFacade &market = SessionFacade::shared().market();
    connect(&market, &MarketDataFacade::priceStreamLive, this, &MainWindowController::priceStreamLiveChanged);
    priceStreamDropTimer_.setSingleShot(true);
    priceStreamDropTimer_.setInterval(kPriceStreamDropGraceMsecs);
    connect(&priceStreamDropTimer_, &QTimer::timeout, this, [this] {
        if (!connectionLost_ && !SessionFacade::shared().market().isPriceStreamLive())
            setDataLive(false, LanguageIds::k30849);
    });
    if (SessionFacade::shared().shell().hasSession() && !market.isPriceStreamLive())
        priceStreamDropTimer_.start();
}

void MainWindowController::setFullScreen()
{
    // A plain frame over the screen's room for windows, not the platform's full-screen mode. The
    // frame, title bar included, is placed at the room's corner, so that the title bar is on the
    // screen where the trader can take hold of it; its size waits for the window manager's frame
    // (fitFrameToScreen), which is known only once the window is shown.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        move(room.topLeft());
        resize(room.size());
        frameToFit_ = room.size();
    }
}

void MainWindowController::fitFrameToScreen()
{
    // Asked of the native window, which follows the window manager's frame as it changes.
    const QWindow *native = windowHandle();
    QScreen *shownOn = screen();
    if (!frameToFit_ || !isVisible() || !native || !shownOn)
        return;
    const QMargins border = native->frameMargins();
    if (border.isNull())
        return;
    // A size given since (a test's, the trader's) stays.
    const bool sizeAsOpened = size() == *frameToFit_;
    frameToFit_.reset();
    if (sizeAsOpened)
        setGeometry(shownOn->availableGeometry().marginsRemoved(border));
}

void MainWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    for (QTableView *table : std::as_const(tableViews))
        request.tableViews.append(table);
    AppTheme::applyTheme(request, AppTheme::storedTheme());
    styleToolbar();
}

void MainWindowController::styleToolbar()
{
    // No padding of its own beside each text (the style keeps its frame's margin): the nineteen
    // items share one row. A widget under a style sheet takes the application's palette rather
    // than its window's, so the sheet also gives the items the theme's text colour, else they
    // would write black on the dark theme's black.
    mainToolbar->setStyleSheet(QStringLiteral("QToolButton { padding: 1px 0px; margin: 0px; color: %1; }")
                                   .arg(palette().color(QPalette::ButtonText).name()));
}

void MainWindowController::showMenuTexts()
{
    // A tool button shows the icon text, which Qt derives by dropping the "&" markers: set it as
    // written, so "&&" stays one "&" there, and the menus show their own texts with mnemonics.
    for (QAction *item : mainToolbar->actions()) {
        const qint64 tag = item->property("tag").toLongLong();
        if (tag != 0 && tag != -1) {
            item->setIconText(menuText(appTextForTag(toolbarTextTag(tag))));
            item->setToolTip(appTextForTag(tag));
        }
    }
    for (QAction *item : findChildren<QAction *>()) {
        const qint64 menuTag = item->property("menuTag").toLongLong();
        if (menuTag != 0)
            item->setText(menuTextWithKeys(appTextForTag(menuTag), item->shortcut()));
    }
}

void MainWindowController::updateLanguageStrings()
{
    showMenuTexts();
    for (QTabWidget *tabs : {mainTabView, watchlistTabView})
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, menuText(appText(LanguageString::setLanguageKey(tabs->widget(i)->objectName()))));
}

void MainWindowController::setChartViewIdentifier()
{
    const char *const identifiers[] = {CHART_ONE, CHART_TWO, CHART_THREE, CHART_FOUR};
    for (int n = 0; n < 4; ++n)
        ChartViews[n]->setObjectName(QString::fromLatin1(identifiers[n]));
}

void MainWindowController::getChartSymbolDetails()
{
    const QStringList watchlist = SessionFacade::shared().market().watchlist();
    if (watchlist.isEmpty())
        return;
    QVariantMap record;
    record.insert(QString::fromLatin1(kItemDetails), watchlist.first());
    record.insert(QString::fromLatin1(kChartType), 3);
    for (int n = 0; n < 4; ++n) {
        record.insert(QString::fromLatin1(kChartIntervalType), n + 1);
        MainWindowCharts[n]->setValue(record, ChartViews[n]->objectName());
        MainWindowCharts[n]->view()->show();
    }
}

void MainWindowController::ReloadDataforChart(const ChartSymbolDrag &drop)
{
    for (int n = 0; n < 4; ++n) {
        if (drop.pane != ChartViews[n]->objectName())
            continue;
        MainWindowChart *chart = MainWindowCharts[n];
        const QVariantMap record{{QString::fromLatin1(kItemDetails), drop.text},
                                 {QString::fromLatin1(kChartType), QString::number(chart->chartType())},
                                 {QString::fromLatin1(kChartIntervalType), QString::number(chart->currentInterval())}};
        chart->setValue(record, drop.pane);
        chart->view()->show(); // a pane left empty at load (empty watchlist) shows its chart now
        return;
    }
}

void MainWindowController::loadPieChart()
{
    QWidget *pane = openPositionSplitView->widget(0);
    pieChartController = new PieChartViewController(pane);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pieChartController);
}

void MainWindowController::getAccountDetails()
{
    AccountsFacade &accounts = SessionFacade::shared().accounts();
    const QList<AccountDetailsPtr> shown = accounts.accounts();
    if (shown.isEmpty())
        return;
    account = shown.first();
    accounts.selectAccount(account->AccountId);
}

void MainWindowController::followAccountStore()
{
    const AccountStore *followed = SessionFacade::shared().accounts().accountStore();
    if (!followed)
        return;
    const AccountStore &store = *followed;
    connect(&store, &StoreEvents::rowsUpdated, this, [this](const QStringList &ids) {
        if (account && ids.contains(QString::number(account->AccountId)))
            loadAccountDetails();
    });
    // A reload brings new records: the shown account is its new record when it is still there.
    connect(&store, &StoreEvents::storeReset, this, [this, &store] {
        if (!account)
            return;
        if (AccountDetailsPtr reloaded = store.find(QString::number(account->AccountId)))
            account = reloaded;
        loadAccountDetails();
    });
}

// ---- Pie-chart pane ----------------------------------------------------------------------------

void MainWindowController::SetOpenPositionSplitViewDefaultSize()
{
    const QList<int> sizes = openPositionSplitView->sizes();
    leftFrameWidth = sizes.value(0);
    rightFrameWidth = sizes.value(1);
}

void MainWindowController::toggleLeftViewSelectedIndex(int index)
{
    QWidget *left = openPositionSplitView->widget(0);
    const bool collapsed = left->isHidden() || openPositionSplitView->sizes().value(0) == 0;
    if (index == 0 && !collapsed)
        collapseLeftView();
    else if (index == 1 && collapsed)
        uncollapseLeftView();
}

void MainWindowController::collapseLeftView()
{
    openPositionSplitView->widget(0)->hide();
    openPositionSplitView->setSizes({0, openPositionSplitView->width()});
}

void MainWindowController::uncollapseLeftView()
{
    openPositionSplitView->widget(0)->show();
    openPositionSplitView->setSizes({int(leftFrameWidth), int(rightFrameWidth)});
}

// ---- Refresh -----------------------------------------------------------------------------------

void MainWindowController::RefreshValues(const ClockBeat &beat)
{
    if (!account || beat.changed(account->AccountId))
        loadAccountDetails();
    positionsPanel->refreshLiveColumns(beat);
    IdleTimeChecker::startCheckingIdleTime(*settings_);
}

void MainWindowController::loadAccountDetails()
{
    const AccountDetails shown = account ? *account : AccountDetails();
    AccountIdTextField->setText(QStringLiteral("%1 : %2").arg(appText(LanguageIds::k0012)).arg(shown.AccountId));
    equityTextField->setText(labelled(LanguageIds::k0222, leftToRightRun(moneyText(shown.Equity))));
    BalanceTextField->setText(labelled(LanguageIds::k0013, leftToRightRun(moneyText(shown.Balance))));
    ProfitLossTextField->setText(labelled(LanguageIds::k0319, leftToRightRun(moneyText(shown.UnrealisedPL))));
    UsedMarginTextField->setText(labelled(LanguageIds::k0015, leftToRightRun(moneyText(shown.UsedMargin))));
    AvailableMarginTextField->setText(labelled(LanguageIds::k10966, leftToRightRun(moneyText(shown.AvailableMargin))));
    fitSummaryBar();
}

void MainWindowController::fitSummaryBar()
{
    // A figure that does not fit whole is left out, the least wanted first, rather than cut
    // mid-number at the window's edge.
    if (!summaryBar_)
        return;
    const auto *row = static_cast<QHBoxLayout *>(summaryBar_->layout());
    const QMargins margins = row->contentsMargins();
    const int spacing = std::max(row->spacing(), 0);
    int room = summaryBar_->width() - margins.left() - margins.right() - spacing; // the stretch's gap
    for (QLabel *image : {NetworkStatusIndicatorImage, ConnectionStatusImage})
        room -= image->sizeHint().width() + spacing;
    QLabel *const byNeed[] = {notLiveTextField, ConnectionStatusTextField, AccountIdTextField, equityTextField,
                              ProfitLossTextField, AvailableMarginTextField, BalanceTextField,
                              UsedMarginTextField, ServerTimeTextField};
    for (QLabel *label : byNeed) {
        const bool wanted = label != notLiveTextField || !dataLive_;
        const int width = label->sizeHint().width() + spacing;
        const bool fits = wanted && width <= room;
        if (fits)
            room -= width;
        label->setVisible(fits);
    }
}

bool MainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == summaryBar_ && event->type() == QEvent::Resize)
        fitSummaryBar();
    return QMainWindow::eventFilter(watched, event);
}

QString MainWindowController::moneyText(double value)
{
    return Formatter::formatDecimalWithString(QString::asprintf("%.2f", value));
}

// ---- Network status ----------------------------------------------------------------------------

void MainWindowController::connectionLost()
{
    connectionLost_ = true;
    priceStreamDropTimer_.stop();
    setDataLive(false, LanguageIds::k30573);
    // Nothing more comes from the server: its clock stops at the time it shows.
    serverClock_.stop(steadyMsecs());
    showServerTime();
    // The indicator says so at once, not at the next reckoning of the network's speed.
    changeNetworkStatusimage(NetworkSpeed{QString(), NetworkLevel::Poor, std::nullopt});
}

void MainWindowController::priceStreamLiveChanged(bool live)
{
    if (connectionLost_)
        return;
    if (!live) {
        priceStreamDropTimer_.start();
        return;
    }
    priceStreamDropTimer_.stop();
    if (!dataLive_)
        setDataLive(true, LanguageIds::k30849);
}

void MainWindowController::setDataLive(bool live, const char *notice)
{
    dataLive_ = live;
    DataLiveness::shared().setLive(live);
    notLiveTextField->setText(appText(notice));
    fitSummaryBar();
    // A disabled label draws its text in the theme's grey: the figures stay readable but no
    // longer look current.
    for (QLabel *field : {AccountIdTextField, BalanceTextField, equityTextField, ProfitLossTextField,
                          UsedMarginTextField, AvailableMarginTextField})
        field->setEnabled(live);
    positionsPanel->setDataLive(live);
    watchlistTableController->model()->setDataLive(live);
    advancedWatchlistTableController->model()->setDataLive(live);
}

void MainWindowController::changeNetworkStatusimage(const NetworkSpeed &speed)
{
    serverClock_.heard(speed.serverTime, steadyMsecs(), speed.pingSentAt);
    showServerTime();
    showConnectionLook(speed.level);
    // The time's text, as well as the connection's, may have changed width.
    fitSummaryBar();
}

void MainWindowController::showServerTime()
{
    const qint64 now = steadyMsecs();
    const QString shown = serverClock_.textAt(now);
    if (!shown.isEmpty() && shown != ServerTimeTextField->text()) {
        ServerTimeTextField->setText(shown);
        fitSummaryBar(); // its digits may be wider or narrower than the last ones
    }
    if (serverClock_.isRunning())
        serverClockTimer_.start(serverClock_.untilNextSecond(now));
    else
        serverClockTimer_.stop();
}

void MainWindowController::showConnectionLook(NetworkLevel level)
{
    if (!SessionFacade::shared().shell().hasSession())
        return;
    // Nothing reconnects within a run: a lost connection stays shown as lost.
    const std::optional<ConnectionLook> found = connectionLook(connectionLost_ ? NetworkLevel::Poor : level);
    if (!found)
        return;
    const ConnectionLook &look = *found;
    NetworkStatusIndicatorImage->setPixmap(NetworkStatusImages::pixmap(QString::fromLatin1(look.speed)));
    NetworkStatusIndicatorImage->setProperty("imageName", QString::fromLatin1(look.speed));
    ConnectionStatusImage->setPixmap(NetworkStatusImages::pixmap(QString::fromLatin1(look.connection)));
    ConnectionStatusImage->setProperty("imageName", QString::fromLatin1(look.connection));
    ConnectionStatusTextField->setText(appText(QString::fromLatin1(look.key)));
}

// ---- Ways out ----------------------------------------------------------------------------------

bool MainWindowController::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // The window manager frames the window around its first showing and then moves it inside
    // its frame: the showing or the first move or resize after it that finds a frame fits it
    // to the screen.
    if (frameToFit_ && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        fitFrameToScreen();
    return handled;
}

void MainWindowController::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (paneWidthsTaken_)
        return;
    paneWidthsTaken_ = true;
    // The panes have their laid-out widths once the first showing has been laid out.
    QTimer::singleShot(0, this, [this] {
        if (!openPositionSplitView->widget(0)->isHidden())
            SetOpenPositionSplitViewDefaultSize();
    });
}

void MainWindowController::closeEvent(QCloseEvent *event)
{
    // There is no way back to the login window: closing the main window ends the application.
    event->accept();
    AppDelegate::shared().terminate();
}
