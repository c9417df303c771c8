#include "DesktopAppDelegate.h"

#include "AppGUIObjects.h"
#include "AppMenu.h"
#include "AppTexts.h"
#include "MenuBarKeys.h"
#include "about/AboutWindowController.h"
#include "chat/ChatSession.h"
#include "login/LockWindow.h"
#include "login/LoginWindow.h"
#include "login/PasswordVault.h"
#include "facade/AccountsFacade.h"
#include "facade/FundsFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "funds/FundsApprovalBanner.h"
#include "funds/FundsSession.h"
#include "mainwindow/CommandKeys.h"
#include "mainwindow/MainWindowController.h"
#include "orders/OrderMananger.h"
#include "session/BusinessBase.h"
#include "support/AppIdentity.h"
#include "support/DefaultsKeys.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/PreferenceManager.h"
#include "support/Presenter.h"
#include "support/Reachability.h"
#include "support/ThemeManager.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/WindowOpener.h"
#include "widgets/BidiText.h"
#include "widgets/FirstField.h"

#include <QApplication>
#include <QDebug>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QWindow>

const QString DesktopAppDelegate::LIVE_ACCOUNT_INFO = QString::fromLatin1(DefaultsKeys::LIVE_ACCOUNT_INFO);
const QString DesktopAppDelegate::DEMO_ACCOUNT_INFO = QString::fromLatin1(DefaultsKeys::DEMO_ACCOUNT_INFO);

namespace {
// Each language is named in its own script and as its speakers write it at the head of a menu
// item, so a user who reads only that one finds it.
const QStringList kLanguageNames = {
    QStringLiteral("English"),
    QStringLiteral("中文"),
    QStringLiteral("नेपाली"),
    QStringLiteral("دری"),
    QStringLiteral("پښتو"),
    QStringLiteral("العربية"),
    QStringLiteral("Русский"),
};

// Dari, Pashto and Arabic are written from the right.
bool isRightToLeftLanguage(int64_t index)
{
    return index == 3 || index == 4 || index == 5;
}

void centreOnScreen(QWidget *w)
{
    w->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

QMessageBox::Icon iconForStyle(int style)
{
    switch (style) {
    case 0: return QMessageBox::Warning;
    case 1: return QMessageBox::Information;
    default: return QMessageBox::Critical;
    }
}
} // namespace

DesktopAppDelegate::DesktopAppDelegate(std::unique_ptr<PasswordVault> vault, QObject *parent)
    : QObject(parent), vault_(std::move(vault))
{
    if (!vault_)
        vault_ = std::make_unique<KeychainPasswordVault>(AppIdentity::applicationName());
    window_ = std::make_unique<LoginWindow>();
    unLockWindow_ = std::make_unique<LockWindow>();
    connectLoginWindow();
}

DesktopAppDelegate::~DesktopAppDelegate()
{
    setGuiObjects(nullptr); // its windows go before the application does
}

AppGUIObjects *DesktopAppDelegate::appGuiObjects() const
{
    return dynamic_cast<AppGUIObjects *>(guiObjects().get());
}

void DesktopAppDelegate::connectLoginWindow()
{
    LoginWindow *w = window_.get();
    connect(w, &LoginWindow::loginRequested, this, &DesktopAppDelegate::loginButtonClicked);
    connect(w, &LoginWindow::cancelRequested, this, &DesktopAppDelegate::cancelButtonClicked);
    connect(w, &LoginWindow::segmentChanged, this, &DesktopAppDelegate::ConnectionSegmentControlChanged);
    connect(w, &LoginWindow::rememberLoginClicked, this, &DesktopAppDelegate::CheckBoxStatus);
    connect(w, &LoginWindow::resetDefaultsRequested, this, &DesktopAppDelegate::resetConnectionSettingsDefault);
    connect(w, &LoginWindow::languageChosen, this, &DesktopAppDelegate::comboBoxSelectionIsChanging);
    connect(w, &LoginWindow::liveAccountRequested, this, &DesktopAppDelegate::liveAccountRegistrationButtonClicked);
    LockWindow *lock = unLockWindow_.get();
    connect(lock, &LockWindow::unlockRequested, this, &DesktopAppDelegate::unLockButtonClicked);
    connect(lock, &LockWindow::quitRequested, this, &DesktopAppDelegate::quitButtonClicked);
    connect(w, &LoginWindow::demoAccountRequested, this, &DesktopAppDelegate::CreateDemoUserButtonClicked);
    unlockWait_.setSingleShot(true);
    connect(&unlockWait_, &QTimer::timeout, this, &DesktopAppDelegate::updateUnlockWait);
    unlockWaitTick_.setInterval(1000);
    connect(&unlockWaitTick_, &QTimer::timeout, this, &DesktopAppDelegate::updateUnlockWait);
}

void DesktopAppDelegate::applicationDidFinishLaunching()
{
    MenuBarKeys::install();
    qApp->installEventFilter(this);
    centreOnScreen(window_.get());
    applyTheme();
    PreferenceManager::setDefaultFontSize();
    AppName = AppIdentity::bundleName();
    languagesArray = kLanguageNames;
    loadLanguages();
    reachability_ = std::make_unique<Reachability>();
    const SessionFacade &desk = SessionFacade::shared();
    connect(&desk.shell(), &ShellFacade::reachabilityChanged, this, &DesktopAppDelegate::reachabilityChanged);
    reachability_->startNotifier();
    connect(&desk.shell(), &ShellFacade::loginSuccess, this, &DesktopAppDelegate::onLoginSuccess);
    connect(&desk.accounts(), &AccountsFacade::passwordChange, this, &DesktopAppDelegate::passwordChanged);
    connect(&desk.funds(), &FundsFacade::fundsApproval, this, &FundsApprovalBanner::show);
    setGuiObjects(std::make_shared<AppGUIObjects>());
    appGuiObjects()->setMainWindowSource([this] { return mWindowController(); });
    WindowOpener::setCurrent(appGuiObjects());
    setLogindata(std::make_shared<LoginInputdata>());
    loadUserInfo(LIVE_ACCOUNT_INFO);
    buildApplicationMenu();
    AppMenu::SetEnableAppMenuItem(false, AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    focusFirstField(window_.get());
    window_->show();
}

void DesktopAppDelegate::buildApplicationMenu()
{
    // The application's name is the same in every language: its first letter is the mnemonic.
    applicationMenu_ = std::make_unique<QMenu>(QLatin1Char('&') + menuText(AppName));
    AppMenu::registerMenu(applicationMenu_.get(), AppMenu::ApplicationMenuTag);
    QAction *about = AppMenu::addItem(applicationMenu_.get(), 0, QString());
    about->setProperty("menuTag", QString::fromLatin1(LanguageIds::k30566));
    connect(about, &QAction::triggered, this, &DesktopAppDelegate::aboutApplication);
    QAction *lock = AppMenu::addItem(applicationMenu_.get(), AppMenu::LockItemTag, QString());
    lock->setProperty("menuTag", QString::fromLatin1(LanguageIds::k30567));
    connect(lock, &QAction::triggered, this, &DesktopAppDelegate::lockAppMenuItemClicked);
    applicationMenu_->addSeparator();
    QAction *quit = AppMenu::addItem(applicationMenu_.get(), 0, QString());
    quit->setProperty("menuTag", QString::fromLatin1(LanguageIds::k30568));
    quit->setShortcut(QKeySequence::Quit);
    CommandKeys::applicationWide(quit);
    showApplicationMenuTexts();
    connect(quit, &QAction::triggered, this, [this] { terminate(); });
    connect(applicationMenu_.get(), &QMenu::aboutToShow, this, &DesktopAppDelegate::menuNeedsUpdate);
    AppMenu::installOn(window_->menuBar());
}

void DesktopAppDelegate::showApplicationMenuTexts()
{
    if (!applicationMenu_)
        return;
    const QAction *lock = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    // Read from the right, the Latin name would join the Latin mnemonic after it, "(A)", into one
    // left-to-right run, drawing the letter between the words; as an isolate of its own the name
    // leaves the letter at the end of the text, where the other menus show theirs.
    const QString name = ownDirectionRun(menuText(AppName));
    for (QAction *item : applicationMenu_->actions()) {
        const QString key = item->property("menuTag").toString();
        if (key.isEmpty())
            continue;
        const QString text = appText(key, {name});
        item->setText(item == lock ? menuTextShowingKeys(text, QKeySequence(MainWindowController::LockKeys))
                                   : menuTextWithKeys(text, item->shortcut()));
    }
}

void DesktopAppDelegate::menuNeedsUpdate()
{
    QWidget *main = mainWindow_.get();
    bool enabled = false;
    if (main && main->isVisible()) {
        // A sheet is a window-modal dialog of the main window.
        const auto dialogs = main->findChildren<QDialog *>();
        enabled = std::none_of(dialogs.begin(), dialogs.end(), [](QDialog *d) {
            return d->isVisible() && d->windowModality() == Qt::WindowModal;
        });
    }
    AppMenu::SetEnableAppMenuItem(enabled, AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
}

void DesktopAppDelegate::aboutApplication()
{
    AboutWindowController *about = appGuiObjects()->getAboutWindowController();
    if (about->isVisible())
        return;
    // Over the window in use: the main window once the login has opened it.
    QWidget *parent = window_.get();
    if (mainWindow_ && mainWindow_->isVisible())
        parent = mainWindow_.get();
    parent->winId();
    about->winId();
    if (about->windowHandle() && parent->windowHandle())
        about->windowHandle()->setTransientParent(parent->windowHandle());
    about->windowDidAppear();
    about->show();
    about->raise();
    about->activateWindow();
}

void DesktopAppDelegate::applyTheme()
{
    const QString themeKey = QString::fromLatin1(DefaultsKeys::kTheme);
    if (!ThemeManager::isThemeAppliedForKey(themeKey))
        ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    const int theme = int(ThemeManager::getThemeForKey(themeKey));
    window_->applyTheme(theme);
    unLockWindow_->applyTheme(theme);
}

void DesktopAppDelegate::loadLanguages()
{
    window_->setLanguages(languagesArray);
    setLanguage(QSettings().value(DefaultsKeys::kLanguageKey, 0).toLongLong());
}

void DesktopAppDelegate::setLanguage(int64_t index)
{
    // A stored index outside the list falls back to English.
    if (index < 0 || index >= kLanguageNames.size())
        index = 0;
    window_->showLanguage(int(index));
    setSelectedLanguage(index);
    // Forms, tables and toolbars then read from the right, as the language does.
    QApplication::setLayoutDirection(isRightToLeftLanguage(index) ? Qt::RightToLeft : Qt::LeftToRight);
    QSettings settings;
    settings.setValue(DefaultsKeys::kLanguageKey, qlonglong(index));
    settings.sync();
    updateLanguageStrings();
}

void DesktopAppDelegate::comboBoxSelectionIsChanging(int index)
{
    if (index >= 0)
        setLanguage(index);
}

void DesktopAppDelegate::updateLanguageStrings()
{
    window_->updateLanguageStrings();
    showApplicationMenuTexts();
    unLockWindow_->updateLanguageStrings(AppName);
}

void DesktopAppDelegate::ShowCommonAlertVieWwithMessage(const QString &message, const QString &title,
                                                        int alertStyle, bool sheet, int tag)
{
    // One of the whole application that comes while locked says over the lock window only that a
    // notice arrived (a login elsewhere names the other login's address); answered there it is
    // only put away, and what it has to say, and its ending, wait for the unlock.
    const bool held = !sheet && Presenter::current().isLocked();
    auto *box = held ? new PlainMessageBox(iconForStyle(alertStyle), Presenter::arrivedWhileLockedText(), QString())
                     : new PlainMessageBox(iconForStyle(alertStyle), title, message, sheet ? window_.get() : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose, !held);
    QPushButton *defaultButton = nullptr;
    if (tag == 3) {
        defaultButton = box->addButton(appText(LanguageIds::k10852), QMessageBox::AcceptRole);
        box->addButton(appText(LanguageIds::k0064), QMessageBox::RejectRole);
    } else {
        defaultButton = box->addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole);
    }
    box->setDefaultButton(defaultButton);
    currentAlert_ = box;
    if (sheet) {
        box->setWindowModality(Qt::WindowModal);
        connect(box, &QMessageBox::buttonClicked, this, [this, defaultButton, tag](QAbstractButton *b) {
            if (tag == 3)
                alertDidEndforUnsupportedVersion(b == defaultButton);
        });
        box->open();
        return;
    }
    // Shown, not run in an event loop of its own: the lock hides it, which would end such a loop
    // (and the application with a login elsewhere), and the unlock shows it again.
    box->makeApplicationModal();
    if (held) {
        heldAlerts_.append({box, title, message, tag});
        box->show();
        return;
    }
    if (tag == 1)
        connect(box, &QDialog::finished, this, [this] { terminate(); });
    box->show();
}

void DesktopAppDelegate::showHeldAlerts()
{
    for (const HeldAlert &held : std::exchange(heldAlerts_, {})) {
        auto *box = qobject_cast<PlainMessageBox *>(held.box.data());
        if (!box)
            continue;
        box->setText(held.title);
        box->setMessage(held.message);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (held.tag == 1)
            connect(box, &QDialog::finished, this, [this] { terminate(); });
        box->show();
        box->raise();
        box->activateWindow();
    }
}

void DesktopAppDelegate::alertDidEndforUnsupportedVersion(bool download)
{
    if (!download)
        return;
    if (!openWebAddress(appUpdateURL))
        qWarning().noquote() << "Failed to open url:" << appUpdateURL.toString();
    terminate();
}

void DesktopAppDelegate::onLoginSuccess()
{
    loginSuccess = true;
    SetEnableUIObjects();
    if (pendingRemember_) {
        const PendingRemember pending = *pendingRemember_;
        pendingRemember_.reset();
        vault_->write(pending.mode, pending.login.encodeSecret(pending.password), this, [this](bool written) {
            if (!written)
                passwordNotRemembered();
        });
    }
    if (!mainWindow_) {
        mainWindow_.reset(makeMainWindow());
        if (auto *main = qobject_cast<MainWindowController *>(mainWindow_.get())) {
            connect(main, &MainWindowController::lockRequested, this, &DesktopAppDelegate::lockAppMenuItemClicked);
            connect(main, &MainWindowController::aboutRequested, this, &DesktopAppDelegate::aboutApplication);
            AppMenu::installOn(main->menuBar());
        }
    }
    if (!mainWindow_)
        return; // nothing to trade in yet: the login window stays
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
    window_->setDrawerOpen(false);
    window_->close();
}

void DesktopAppDelegate::startSession()
{
    // A new login gets a new session; an earlier attempt's goes without a call on it.
    // The earlier order manager goes before the session it worked on.
    auto session = std::make_shared<BusinessBase>(logindata());
    FundsSession::attach(*session);
    ChatSession::of(*session);
    setOrderMananger(std::make_shared<OrderMananger>(session.get()));
    setBusinessbase(std::move(session));
    businessbase()->StreamingConnection(true, false);
}

void DesktopAppDelegate::startRegistrationSession()
{
    // The registration gets a session of its own; an earlier one goes without a call on it.
    setBusinessbase(std::make_shared<BusinessBase>(logindata()));
    businessbase()->StreamingConnection(true, true);
}

void DesktopAppDelegate::stopSession()
{
    if (businessbase())
        businessbase()->disconnectServer();
}

QWidget *DesktopAppDelegate::makeMainWindow()
{
    return new MainWindowController;
}
