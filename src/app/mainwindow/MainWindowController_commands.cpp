// The commands of the main window: the toolbar items and the "Windows" menu that open the other
// windows of a login, the lock, about and logout commands, and the pie-chart switch.
#include "mainwindow/MainWindowController.h"

#include "AppTexts.h"
#include "chart/ChartWindowController.h"
#include "chat/ChatWindowController.h"
#include "notices/MessagesWindowController.h"
#include "positions/PositionsPanel.h"
#include "resources/ResourcesViewController.h"
#include "session/AppDelegate.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "funds/DepositRequestWindowController.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "funds/WithdrawalRequestWindowController.h"
#include "mainwindow/CommandKeys.h"
#include "settings/SettingsWindowController.h"
#include "statement/AccountStatementWindowController.h"
#include "support/LanguageIds.h"
#include "watchlist/WatchlistTableController.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <utility>

namespace {

// One command: its operation's name, the key of its text on the toolbar, the key of its menu
// text (the same words with the menu's mnemonic letter marked in each language's own text),
// where it shows, and what it runs. A command without an operation to run is shown disabled:
// its window is not built yet. The feature that brings the window gives the command its member
// function here.
struct CommandSpec {
    const char *operation;
    const char *textKey;
    const char *menuKey;
    bool onToolbar;
    void (MainWindowController::*run)();
    QKeyCombination keys = QKeyCombination(Qt::Key(0)); // else
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
};

constexpr QKeyCombination ctrlShift(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, key);
}

// The windows traders open most have keys of their own; settings and quitting take the
// platform's standard keys.
const CommandSpec kCommands[] = {
    {"TradeTicketButtonClicked", LanguageIds::k0109, LanguageIds::k30550, true,
     &MainWindowController::TradeTicketButtonClicked, QKeyCombination(Qt::Key_F9)},
    {"AddRemoveSymbolstoWatchlistClicked", LanguageIds::k30522, LanguageIds::k30551, true,
     &MainWindowController::AddRemoveSymbolstoWatchlistClicked},
    {"ChartButtonClicked", LanguageIds::k30521, LanguageIds::k30552, true, &MainWindowController::ChartButtonClicked,
     ctrlShift(Qt::Key_G)},
    {"AccountStatementButtonClicked", LanguageIds::k30523, LanguageIds::k30553, true,
     &MainWindowController::AccountStatementButtonClicked, ctrlShift(Qt::Key_S)},
    {"DepositsWithdrawalsButtonClicked", LanguageIds::k30524, LanguageIds::k30554, true,
     &MainWindowController::DepositsWithdrawalsButtonClicked, ctrlShift(Qt::Key_D)},
    {"newDepositRequest", LanguageIds::k30527, LanguageIds::k30555, false, &MainWindowController::newDepositRequest},
    {"newWithdrawalRequest", LanguageIds::k30528, LanguageIds::k30556, false,
     &MainWindowController::newWithdrawalRequest},
    {"closeAllButtonClicked", LanguageIds::k0243, LanguageIds::k30557, false,
     &MainWindowController::closeAllButtonClicked},
    {"ChatButtonClicked", LanguageIds::k30525, LanguageIds::k30558, true, &MainWindowController::ChatButtonClicked,
     ctrlShift(Qt::Key_C)},
    {"MessagesButtonClicked", LanguageIds::k30526, LanguageIds::k30559, true,
     &MainWindowController::MessagesButtonClicked, ctrlShift(Qt::Key_M)},
    {"resourcesButtonClicked", LanguageIds::k30529, LanguageIds::k30560, true,
     &MainWindowController::resourcesButtonClicked},
    {"SettingsButtonClicked", LanguageIds::k10992, LanguageIds::k30561, true,
     &MainWindowController::SettingsButtonClicked, QKeyCombination(Qt::Key(0)), QKeySequence::Preferences},
    {"lockConsole", LanguageIds::k20322, LanguageIds::k30562, true, &MainWindowController::lockConsole,
     MainWindowController::LockKeys},
    {"aboutApplication", LanguageIds::k30530, LanguageIds::k30563, false, &MainWindowController::aboutApplication},
    {"logout", LanguageIds::k0038, LanguageIds::k30564, true, &MainWindowController::logout},
    {"closeFrontWindow", LanguageIds::k0246, LanguageIds::k30565, false, &MainWindowController::closeFrontWindow,
     QKeyCombination(Qt::Key(0)), QKeySequence::Close},
};

// The platform's keys for a standard command, and where it has none (Preferences outside a few
// desktops) the key most desktops use for it.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty() && key == QKeySequence::Preferences)
        keys << QKeySequence(Qt::CTRL | Qt::Key_Comma);
    return keys;
}

// Shows a kept window above the main window (it moves and stays with it) and makes it key.
void showAsChildWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void MainWindowController::buildCommands()
{
    // The panes' toolbar items, with their menu texts, make the View menu.
    viewMenu = menuBar()->addMenu(appText(LanguageIds::k30540));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    viewMenu->menuAction()->setProperty("menuTag", QString::fromLatin1(LanguageIds::k30540).toLongLong());
    for (QAction *pane : mainToolbar->actions())
        if (pane->property("menuTag").isValid())
            viewMenu->addAction(pane);
    commandsMenu = menuBar()->addMenu(appText(LanguageIds::k30541));
    commandsMenu->setObjectName(QStringLiteral("commandsMenu"));
    commandsMenu->menuAction()->setProperty("menuTag", QString::fromLatin1(LanguageIds::k30541).toLongLong());
    for (const CommandSpec &spec : kCommands) {
        const QString operation = QString::fromLatin1(spec.operation);
        auto *action = new QAction(this);
        action->setObjectName(operation);
        action->setProperty("tag", QString::fromLatin1(spec.textKey).toLongLong());
        action->setProperty("menuTag", QString::fromLatin1(spec.menuKey).toLongLong());
        if (spec.keys.key() != Qt::Key(0))
            action->setShortcut(QKeySequence(spec.keys));
        else if (spec.standardKey != QKeySequence::UnknownKey)
            action->setShortcuts(standardKeys(spec.standardKey));
        action->setEnabled(spec.run != nullptr);
        if (spec.run)
            connect(action, &QAction::triggered, this, spec.run);
        if (spec.onToolbar)
            mainToolbar->addAction(action);
        commandsMenu->addAction(action);
        // Added to the window too, so that its keys work while a pane item or the menu bar has
        // the focus and whether or not the toolbar shows the item.
        addAction(action);
        commands_.insert(operation, action);
        commandOrder_.append(operation);
    }
    // The menu's keys work from every window, as a menu bar's do: F9 over a chart opens the
    // ticket. The front window is any of the application's windows, so its key works in all of
    // them, modal ones too; and a trader who leaves the desk with a chart, the ticket or a question
    // in front locks it with the same key.
    for (const QString &operation : std::as_const(commandOrder_)) {
        QAction *action = command(operation);
        if (operation == QLatin1String("closeFrontWindow") || operation == QLatin1String("lockConsole"))
            action->setShortcutContext(Qt::ApplicationShortcut);
        else if (!action->shortcuts().isEmpty())
            CommandKeys::applicationWide(action);
    }
    showMenuTexts();
}

void MainWindowController::ChartButtonClicked()
{
    // Each click opens one more chart window; it lives until the user closes it.
    auto *window = new ChartWindowController(this);
    window->NeedReload();
    showAsChildWindow(window);
}

QWidget *MainWindowController::buildPieChartToggle()
{
    auto *toggle = new QWidget;
    toggle->setObjectName(QStringLiteral("pieChartToggle"));
    auto *row = new QHBoxLayout(toggle);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    pieChartToggle = new QButtonGroup(toggle);
    pieChartToggle->setExclusive(true);
    const char *const keys[] = {LanguageIds::k30532, LanguageIds::k30533};
    for (int segment = 0; segment < 2; ++segment) {
        auto *button = new QPushButton(appText(QString::fromLatin1(keys[segment])));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        pieChartToggle->addButton(button, segment);
        row->addWidget(button);
    }
    pieChartToggle->button(1)->setChecked(true);
    connect(pieChartToggle, &QButtonGroup::idClicked, this, &MainWindowController::toggleLeftView);
    return toggle;
}

void MainWindowController::toggleLeftView(int segment)
{
    toggleLeftViewSelectedIndex(segment);
}

void MainWindowController::TradeTicketButtonClicked()
{
    WindowOpener *opener = WindowOpener::current();
    if (!SessionFacade::shared().shell().hasSession() || SessionFacade::shared().market().watchlist().isEmpty() || !opener)
        return;
    opener->openTradeTicket();
}

void MainWindowController::closeAllButtonClicked()
{
    if (positionsPanel)
        positionsPanel->closeAllPositions();
}

void MainWindowController::newDepositRequest()
{
    // Each opening is a window of its own, deleted when it closes.
    auto *window = new DepositRequestWindowController(this);
    window->windowDidAppear();
    showAsChildWindow(window);
}

void MainWindowController::newWithdrawalRequest()
{
    if (!withdrawalWindow_)
        withdrawalWindow_ = new WithdrawalRequestWindowController(this);
    if (withdrawalWindow_->isVisible())
        return;
    withdrawalWindow_->windowDidAppear();
    showAsChildWindow(withdrawalWindow_);
}

void MainWindowController::DepositsWithdrawalsButtonClicked()
{
    if (!historyWindow_)
        historyWindow_ = new DepositsWithdrawalsWindowController(this);
    historyWindow_->onWindowLoad();
    showAsChildWindow(historyWindow_);
}

void MainWindowController::resourcesButtonClicked()
{
    if (!resourcesViewController_)
        resourcesViewController_ = new ResourcesViewController(this);
    QWidget *item = mainToolbar->widgetForAction(command(QStringLiteral("resourcesButtonClicked")));
    const QPoint below = item && item->isVisible() ? item->mapToGlobal(QPoint(0, item->height()))
                                                   : mapToGlobal(QPoint(width() / 2, mainToolbar->height()));
    resourcesViewController_->popUpAt(below);
}

void MainWindowController::SettingsButtonClicked()
{
    if (!settingsWindowController_) {
        settingsWindowController_ = new SettingsWindowController(this);
        connect(settingsWindowController_, &SettingsWindowController::fontSizesChanged, this,
                &MainWindowController::applyFontSizes);
    }
    showAsChildWindow(settingsWindowController_);
}

void MainWindowController::AccountStatementButtonClicked()
{
    if (!SessionFacade::shared().shell().hasSession())
        return;
    const bool first = !accountStatementWindowController_;
    if (first)
        accountStatementWindowController_ = new AccountStatementWindowController(this);
    accountStatementWindowController_->windowDidAppear();
    showAsChildWindow(accountStatementWindowController_);
    // The first opening asks at once for the first account's statement of the day.
    if (first)
        accountStatementWindowController_->showAccountStatement();
}

void MainWindowController::ChatButtonClicked()
{
    if (!chatWindowController_)
        chatWindowController_ = new ChatWindowController(this);
    chatWindowController_->showWindow();
    showAsChildWindow(chatWindowController_);
}

void MainWindowController::MessagesButtonClicked()
{
    if (!messagesWindowController_)
        messagesWindowController_ = new MessagesWindowController(this);
    messagesWindowController_->showWindow();
    showAsChildWindow(messagesWindowController_);
}

void MainWindowController::applyFontSizes()
{
    positionsPanel->applyFontSize();
    watchlistTableController->setTableFontSize(WatchlistTableController::storedFontSize());
}

void MainWindowController::closeFrontWindow()
{
    // The main window is left by Logout or Quit, never by the key that closes its own windows.
    QWidget *front = QApplication::activeWindow();
    if (front && front != this)
        front->close();
}

void MainWindowController::lockConsole()
{
    emit lockRequested();
}

void MainWindowController::aboutApplication()
{
    emit aboutRequested();
}

void MainWindowController::logout()
{
    // The question is the alert's own text, with nothing under it: kept on one line, it sizes
    // the dialog instead of wrapping in the narrow column left for an informative text.
    auto *box = new PlainMessageBox(QMessageBox::Warning, appText(LanguageIds::k20209), QString(), this);
    box->setObjectName(QStringLiteral("logoutQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *yes = box->addButton(appText(LanguageIds::k0038), QMessageBox::AcceptRole);
    box->addButton(appText(LanguageIds::k0060), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::buttonClicked, this, [this, yes](QAbstractButton *b) {
        if (b != yes)
            return;
        // The session ends with the application; the server sees the connection close first, and
        // the trader learns what became of the orders it had not answered. From here nothing more
        // is taken from the server: the window says so while that alert stands.
        connectionLost();
        SessionFacade::shared().shell().logOut([] { AppDelegate::shared().terminate(); });
    });
    box->open();
}
