#pragma once
// The main trading window: toolbar, the main panes (positions, orders, journal, news,
// accounts), the watchlist panes, four mini charts, the P/L pie chart beside the open
// positions, the current account's figures refreshed every second, the server time and the
// state and speed of the connection. Made once, at the first successful login, and kept for
// the run; closing it ends the application.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "model/NetworkLevel.h"
#include "support/ServerClock.h"

#include <QMainWindow>
#include <QMap>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

class ChatWindowController;
class MessagesWindowController;
class CustomDragView;
class QAction;
class QButtonGroup;
class QMenu;
class SettingsWindowController;
class AccountStatementWindowController;
class MainWindowChart;
class NewsTableController;
class ResourcesViewController;
class PieChartViewController;
class PositionsPanel;
class QLabel;
class QSettings;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class WatchlistTableController;
class AddRemoveWindowController;
class AdvancedWatchlistTableController;
class AccountsTableController;
class DepositsWithdrawalsWindowController;
class WithdrawalRequestWindowController;
struct ChartSymbolDrag;
struct NetworkSpeed;

class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    static constexpr char CHART_ONE[] = "Chart1";
    static constexpr char CHART_TWO[] = "Chart2";
    static constexpr char CHART_THREE[] = "Chart3";
    static constexpr char CHART_FOUR[] = "Chart4";
    static constexpr char WL_SPLIT_IDN[] = "1000";
    static constexpr char OPEN_SPLIT_IDN[] = "1001";
    static constexpr char kItemDetails[] = "ItemDetails";
    static constexpr char kChartType[] = "ChartType";
    static constexpr char kChartIntervalType[] = "ChartIntervalType";

    explicit MainWindowController(QWidget *parent = nullptr);
    ~MainWindowController() override;

    // The set-up, once (the constructor runs it).
    void windowDidLoad();
    void setFullScreen();
    void applyTheme();
    void updateLanguageStrings();
    void setChartViewIdentifier();
    void getChartSymbolDetails();
    void loadPieChart();
    void getAccountDetails();
    // The summary follows the session's account store: a summary from the server for the shown
    // account, or a reload of the accounts, shows at once, not at the next one-second refresh.
    void followAccountStore();

    void ReloadDataforChart(const ChartSymbolDrag &drop);
    void changeNetworkStatusimage(const NetworkSpeed &speed);
    // After a lost connection the window keeps its last prices and figures and shows them as
    // not live: grey, without tick colours, with a notice in the status bar. Nothing
    // reconnects, so nothing here turns them live again within a run.
    void connectionLost();
    // The price stream dropped or came back. A drop shows as not live once it has lasted a
    // moment (the stream's own reconnection often mends it at once); its return turns the
    // window live again unless the connection is lost.
    void priceStreamLiveChanged(bool live);
    bool isDataLive() const { return dataLive_; }

    // The one-second refresh.
    // A beat of the price clock: the summary when it names the shown account, and the live rows.
    void RefreshValues(const ClockBeat &beat = ClockBeat::all());
    void loadAccountDetails();

    // The pie-chart pane beside the open positions.
    void SetOpenPositionSplitViewDefaultSize();

    // ---- Commands of the toolbar and the "Windows" menu (MainWindowController_commands.cpp) ----
    // Each command is one action, named after its operation ("SettingsButtonClicked"...), shared
    // by the toolbar and the menu. A command whose window is not part of the application yet is
    // present and disabled.
    QAction *command(const QString &operation) const { return commands_.value(operation); }
    QStringList commandNames() const { return commandOrder_; }

    // The ticket command (F9): opens the trade ticket on the first watchlist symbol; nothing
    // happens while the watchlist is empty.
    void TradeTicketButtonClicked();
    // Opens one more chart window on the first watched instrument.
    void ChartButtonClicked();
    // The watchlist command: the symbol chooser as a sheet over this window, made on first use
    // and kept.
    void AddRemoveSymbolstoWatchlistClicked();
    // The settings window: made once, then shown again above the main window.
    void SettingsButtonClicked();
    // The account statement window: made once (its first statement asked for then), then
    // shown again above the main window.
    void AccountStatementButtonClicked();
    // The chat window: made at first use and kept; each showing starts with no conversation open.
    void ChatButtonClicked();
    ChatWindowController *chatWindowController() const { return chatWindowController_; }
    // The messages window of the broker's notices: made at first use and kept.
    void MessagesButtonClicked();
    MessagesWindowController *messagesWindowController() const { return messagesWindowController_; }
    // The close-all command: the close-all sheet of the positions panel, when a position is open.
    void closeAllButtonClicked();
    // A new deposit window at every call (several may be open); the withdrawal window and the
    // funds history are made on first use and kept.
    void newDepositRequest();
    void newWithdrawalRequest();
    void DepositsWithdrawalsButtonClicked();
    WithdrawalRequestWindowController *withdrawalRequestWindowController() const { return withdrawalWindow_; }
    DepositsWithdrawalsWindowController *depositsWithdrawalsWindowController() const { return historyWindow_; }
    // The resources command: the popover of the broker's resource links below its toolbar item,
    // made on first use and kept.
    void resourcesButtonClicked();
    ResourcesViewController *resourcesViewController() const { return resourcesViewController_; }
    void lockConsole();
    // The lock command's key, application-wide. The application menu's lock item only shows it:
    // of two commands holding one key, Qt triggers neither.
    static constexpr QKeyCombination LockKeys{Qt::ControlModifier, Qt::Key_L};
    // Closes the application's window in front, unless that is this window.
    void closeFrontWindow();
    void aboutApplication();
    // Asks whether to log out; yes ends the session and the application.
    void logout();
    // The segmented pie-chart switch: 0 hides the chart, 1 shows it.
    void toggleLeftView(int segment);
    // The tables take the stored font sizes now.
    void applyFontSizes();
    SettingsWindowController *settingsWindowController() const { return settingsWindowController_; }
    AccountStatementWindowController *accountStatementWindowController() const { return accountStatementWindowController_; }

    void toggleLeftViewSelectedIndex(int index);
    void collapseLeftView();
    void uncollapseLeftView();

    void setAccount(const AccountDetailsPtr &value) { account = value; }

    // "%.2f" of the value in the en_US decimal style with thousands separators.
    static QString moneyText(double value);


    // Limits of the watchlist divider, in pixels from the window's left edge.
    static constexpr int kWatchlistMinimumWidth = 330;
    static constexpr int kWatchlistMaximumWidth = 900;

signals:
    // The lock and about commands; the application delegate owns those windows.
    void lockRequested();
    void aboutRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class MainWindowTestAccess; // the window tests' way to the parts below

    void buildToolbar();
    // Once the window manager has framed the window, sizes it so that its frame fills the
    // screen's room for windows, unless it was sized anew meanwhile; once only.
    void fitFrameToScreen();
    void styleToolbar();
    void fitSummaryBar();
    // The connection's images and text for the reckoned level (a lost connection wins).
    void showConnectionLook(NetworkLevel level);
    // The server's time as the clock reckons it now; the next showing at its next second.
    void showServerTime();
    QWidget *buildSummaryBar();
    QWidget *buildCentre();
    QWidget *buildChartGrid();
    QTableView *addTablePane(QTabWidget *tabs, const QString &identifier, QWidget *content = nullptr);
    void observeNotifications();
    void buildCommands();
    void showMenuTexts();
    QWidget *buildPieChartToggle();

    QButtonGroup *pieChartToggle = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *commandsMenu = nullptr;
    AccountDetailsPtr account;
    QToolBar *mainToolbar = nullptr;
    QTabWidget *mainTabView = nullptr;
    QTabWidget *watchlistTabView = nullptr;
    QLabel *NetworkStatusIndicatorImage = nullptr;
    QLabel *ConnectionStatusTextField = nullptr;
    QLabel *ConnectionStatusImage = nullptr;
    QLabel *ServerTimeTextField = nullptr;
    QLabel *AccountIdTextField = nullptr;
    QLabel *BalanceTextField = nullptr;
    QLabel *ProfitLossTextField = nullptr;
    QLabel *AvailableMarginTextField = nullptr;
    QLabel *UsedMarginTextField = nullptr;
    QLabel *equityTextField = nullptr;
    // Says that the figures are not live; shown only after a lost connection.
    QLabel *notLiveTextField = nullptr;
    std::array<MainWindowChart *, 4> MainWindowCharts{};
    std::array<CustomDragView *, 4> ChartViews{};
    QSplitter *openPositionSplitView = nullptr;
    QSplitter *watchlistSplitView = nullptr;
    PieChartViewController *pieChartController = nullptr;
    // The tables of the lower half: open positions, pending, settled, cancelled, executed, journal.
    PositionsPanel *positionsPanel = nullptr;
    // The watched instruments, in the first pane of the watchlist tabs.
    WatchlistTableController *watchlistTableController = nullptr;
    // The same instruments as cards, in the second pane.
    AdvancedWatchlistTableController *advancedWatchlistTableController = nullptr;
    AddRemoveWindowController *addremoveWindowController = nullptr;
    // The accounts pane of the main tabs.
    AccountsTableController *accountsTableController = nullptr;
    // The news panel, in the "News" pane.
    NewsTableController *newsTableController = nullptr;
    // The tables of the panes, in the theme's order: watchlist, open positions, pending orders,
    // settled positions, cancelled orders, executed positions, journal, news, accounts.
    QList<QTableView *> tableViews;
    double leftFrameWidth = 0;
    double rightFrameWidth = 0;
    QMap<QString, QAction *> commands_;
    QStringList commandOrder_;
    SettingsWindowController *settingsWindowController_ = nullptr;
    WithdrawalRequestWindowController *withdrawalWindow_ = nullptr;
    DepositsWithdrawalsWindowController *historyWindow_ = nullptr;
    ResourcesViewController *resourcesViewController_ = nullptr;
    AccountStatementWindowController *accountStatementWindowController_ = nullptr;
    ChatWindowController *chatWindowController_ = nullptr;
    MessagesWindowController *messagesWindowController_ = nullptr;
    bool paneWidthsTaken_ = false;
    // The size the window opened at, until the window manager's frame is known and fitted.
    std::optional<QSize> frameToFit_;
    void setDataLive(bool live, const char *notice);
    bool dataLive_ = true;
    bool connectionLost_ = false;
    QTimer priceStreamDropTimer_;
    // The status bar's clock: the server's time of the latest answer to a ping, run on by the
    // steady clock (steadyMsecs) between answers (they wait behind a flood), turned over at each
    // second.
    ServerClock serverClock_;
    QTimer serverClockTimer_;
    QWidget *summaryBar_ = nullptr;
    // Read on every beat of the clock (the idle limit); kept, since making one looks its file up.
    QSettings *settings_ = nullptr;
};
