// What follows a login and the connection: refusals, a login elsewhere, a lost connection,
// reachability changes, the lock screen, banner clicks and the ways the application ends.
#include "DesktopAppDelegate.h"

#include "AppGUIObjects.h"
#include "AppTexts.h"
#include "login/LockWindow.h"
#include "login/LoginRegistrationWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/Presenter.h"
#include "support/Reachability.h"
#include "support/SoundNotification.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/BannerWidget.h"
#include "widgets/UrlOpener.h"
#include "widgets/WindowStacking.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {
QUrl addressFrom(const QVariant &value)
{
    const QUrl url(value.toString().trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}

// The window that the window system keeps the given one over, as a dialog over the window it
// belongs to; null for a window of its own.
QWidget *keptOver(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Sheet && type != Qt::Tool)
        return nullptr;
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// Moves each window kept over another right after it, from the bottom up: shown before it, the
// window system would take it for a window of its own, and the other one, shown after, would
// cover it for good.
void keepOverTheirWindows(QList<QWidget *> &bottomToTop)
{
    for (qsizetype i = 0; i < bottomToTop.size();) {
        const QWidget *over = keptOver(bottomToTop.at(i));
        const qsizetype at = over ? bottomToTop.indexOf(over) : -1;
        if (at > i)
            bottomToTop.move(i, at);
        else
            ++i;
    }
}
} // namespace

// ---- Login outcomes ----------------------------------------------------------------------------

void DesktopAppDelegate::showLoginMessages(const QVariantMap &message)
{
    appUpdateURL = addressFrom(message.value(QStringLiteral("URL")));
    shakeWindow(window_.get());
    SetEnableUIObjects();
    ShowCommonAlertVieWwithMessage(message.value(QStringLiteral("Message")).toString(), AppName, 2, true,
                                   message.value(QStringLiteral("Tag")).toString().toInt());
}

void DesktopAppDelegate::LogininAnotherLocation(const QString &address)
{
    // The session closed the connection on its own side, which reports nothing; the main window
    // must not pass for connected and live while the alert waits for its OK.
    if (auto *main = qobject_cast<MainWindowController *>(mainWindow_.get()))
        main->connectionLost();
    const QString text = QStringLiteral("%1 : %2 !").arg(appText(LanguageIds::k0008), address);
    ShowCommonAlertVieWwithMessage(text, AppName, 2, false, 1); // ends the application when dismissed
}

void DesktopAppDelegate::ConnectionFailureNotification()
{
    SoundNotification::playSoundNamed(QStringLiteral("connectionLost"));
    // The main window keeps its last data; it must not pass for live while the alert is up or
    // after it.
    if (auto *main = qobject_cast<MainWindowController *>(mainWindow_.get()))
        main->connectionLost();
    SetEnableUIObjects();
    if (registration_)
        registration_->registrationEnded();
    scheduleNetworkStatus();
    ShowCommonAlertVieWwithMessage(appText(LanguageIds::k20251), appText(LanguageIds::k0052), 2, false, 2);
}

void DesktopAppDelegate::scheduleNetworkStatus()
{
    // The recomputation runs on the session it was asked of, kept alive until then.
    std::shared_ptr<BusinessBase> session = businessbase();
    if (!session)
        return;
    QTimer::singleShot(kNetworkStatusDelayMsecs, this, [session] { session->calculateNetworkSpeed(session->serverClock()); });
}

void DesktopAppDelegate::reachabilityChanged(bool reachable)
{
    ShellFacade &shell = SessionFacade::shared().shell();
    shell.setNetworkReachable(reachable);
    if (reachable) {
        qInfo() << "Notification Says Reachable";
        if (loginSuccess && shell.hasSession())
            reconnectMessagingSockets();
        return;
    }
    qInfo() << "Notification Says Unreachable";
    if (loginSuccess && shell.isConnected())
        scheduleNetworkStatus();
    NetworkStatusNotification();
}

void DesktopAppDelegate::reconnectMessagingSockets()
{
    SessionFacade::shared().shell().reconnectPriceStream();
}

void DesktopAppDelegate::passwordNotRemembered()
{
    BannerSpec banner;
    banner.title = AppName;
    banner.text = appText(LanguageIds::k30571);
    banner.dismissAfterSeconds = 10.0;
    banner.showsWholeWhenLocked = true;
    Presenter::current().showBanner(banner);
}

void DesktopAppDelegate::NetworkStatusNotification()
{
    BannerSpec banner;
    banner.title = AppName;
    banner.subtitle = appText(LanguageIds::k1078);
    banner.text = appText(LanguageIds::k1074);
    banner.dismissAfterSeconds = 5.0;
    // The network's state is the desk's, not the session's: it shows over the lock too.
    banner.showsWholeWhenLocked = true;
    Presenter::current().showBanner(banner);
}

void DesktopAppDelegate::shakeWindow(QWidget *window)
{
    if (!window)
        return;
    // A second shake while one runs would take the swung position as its start.
    if (window->findChild<QPropertyAnimation *>(QStringLiteral("shakeAnimation")))
        return;
    const QPoint start = window->pos();
    const int swing = int(window->width() * vigourOfShake);
    auto *shake = new QPropertyAnimation(window, "pos", window);
    shake->setObjectName(QStringLiteral("shakeAnimation"));
    shake->setKeyValueAt(0, start - QPoint(swing, 0));
    shake->setKeyValueAt(1, start + QPoint(swing, 0));
    shake->setDuration(int(durationOfShake * 1000));
    shake->setLoopCount(numberOfShakes);
    QObject::connect(shake, &QPropertyAnimation::finished, window, [window, start, shake] {
        window->move(start);
        shake->deleteLater();
        shake->setObjectName(QString());
    });
    shake->start();
}

// ---- Lock screen -------------------------------------------------------------------------------

void DesktopAppDelegate::lockAppMenuItemClicked()
{
    if (mainWindow_ && mainWindow_->isVisible()) {
        hideWindowsWhileLocked();
        // The banners stay over the lock window: none may tell what someone wrote.
        Presenter::current().setLocked(true);
        unLockWindow_->clearPassword();
        if (!unlockWait_.isActive())
            unLockWindow_->hideNotice();
        unLockWindow_->show();
        unLockWindow_->raise();
        unLockWindow_->activateWindow();
    }
    // The ticket is not shown again at the unlock: an order is begun afresh. Nor is a question or
    // an alert of its own, which would stand for an order no longer on screen.
    AppGUIObjects *gui = appGuiObjects();
    if (TradeTicketWindowController *ticket = gui ? gui->tradeTicketWindowController() : nullptr) {
        if (ticket->isVisible())
            ticket->hide();
        hiddenWhileLocked_.removeIf([ticket](const HiddenWindow &hidden) {
            for (const QWidget *window = hidden.window; window; window = window->parentWidget())
                if (window == ticket)
                    return true;
            return false;
        });
    }
    unLockWindow_->setWindowTitle(QStringLiteral("%1 %2").arg(appText(LanguageIds::k10855), logindata()->userName));
}

bool DesktopAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Each widget of a window made active hears of it; the window is noted once.
    if (event->type() == QEvent::WindowActivate) {
        if (QWidget *active = QApplication::activeWindow(); active && watched == active) {
            windowsByActivation_.removeAll(nullptr);
            windowsByActivation_.removeAll(active);
            windowsByActivation_.append(active);
        }
        return false;
    }
    // A modal window blocks the shortcuts of the windows behind it, the main window's lock
    // command's too: the key then comes to the modal window as a key press, and locks from there.
    const bool lockKey = event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->keyCombination() == MainWindowController::LockKeys;
    if (lockKey && QApplication::activeModalWidget() && mainWindow_ && mainWindow_->isVisible()) {
        lockAppMenuItemClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Every window of the session goes while the terminal is locked (a statement, a chart, a funds
// window left open would be there for anyone at the desk to read or use), modal ones too, which
// would otherwise block the lock window; the banners stay, being notices that go by themselves.
void DesktopAppDelegate::hideWindowsWhileLocked()
{
    hiddenWhileLocked_.clear();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (!window->isVisible() || window == unLockWindow_.get() || qobject_cast<BannerWidget *>(window)
            || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        // Where the user dragged or sized a window by its frame is the window system's to know,
        // not the window's: shown again, it would be placed and sized anew.
        hiddenWhileLocked_.append({window, window->geometry()});
    }
    // They come back as they were stacked, with the window the trader was using on top. The
    // window manager knows the stacking: a window never clicked into may stand over the one in
    // use, or under it, by its rules. Where it does not tell, the order of activation is the
    // nearest known, a window made active being raised over the others.
    QList<QWidget *> windows;
    for (const HiddenWindow &hidden : std::as_const(hiddenWhileLocked_))
        windows.append(hidden.window);
    QList<QWidget *> stacked = WindowStacking::bottomToTop(windows);
    if (stacked.isEmpty()) {
        stacked = windows;
        // A window never active goes below those that were.
        std::stable_sort(stacked.begin(), stacked.end(), [this](QWidget *a, QWidget *b) {
            return windowsByActivation_.indexOf(a) < windowsByActivation_.indexOf(b);
        });
    }
    activeWhileLocked_ = nullptr;
    if (QWidget *active = QApplication::activeWindow(); active && stacked.removeAll(active) > 0) {
        stacked.append(active);
        activeWhileLocked_ = active;
    }
    keepOverTheirWindows(stacked);
    std::stable_sort(hiddenWhileLocked_.begin(), hiddenWhileLocked_.end(),
                     [&stacked](const HiddenWindow &a, const HiddenWindow &b) {
                         return stacked.indexOf(a.window) < stacked.indexOf(b.window);
                     });
    for (const HiddenWindow &hidden : std::as_const(hiddenWhileLocked_))
        hidden.window->hide();
}

void DesktopAppDelegate::showWindowsHiddenWhileLocked()
{
    const QList<HiddenWindow> hidden = std::exchange(hiddenWhileLocked_, {});
    QWidget *front = nullptr;
    for (const HiddenWindow &each : hidden) {
        if (!each.window)
            continue;
        // A maximised or full-screen window is placed by its state, which its showing keeps.
        // Any other gets its place through its native window too. A window manager places a
        // window shown anew by its own rules unless the program gave it a place (under X11 the
        // position Qt then hints), and the widget passes on no place it already holds, as a
        // window holds the place the user dragged it to.
        if (!(each.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            each.window->setGeometry(each.geometry);
            if (QWindow *native = each.window->windowHandle())
                native->setGeometry(each.geometry);
        }
        // From the bottom up, each over those before it.
        each.window->show();
        each.window->raise();
        front = each.window;
    }
    // The window the trader was using before the lock, or the top one if that one is gone.
    if (QWidget *active = std::exchange(activeWhileLocked_, nullptr); active && active->isVisible())
        front = active;
    if (front)
        front->activateWindow();
}

int DesktopAppDelegate::unlockDelayMsecs(int wrongPasswordsInARow)
{
    constexpr int kFreeAttempts = 2;
    constexpr int kFirstDelayMsecs = 5000;
    constexpr int kLongestDelayMsecs = 300000;
    if (wrongPasswordsInARow <= kFreeAttempts)
        return 0;
    int delay = kFirstDelayMsecs;
    for (int n = kFreeAttempts + 1; n < wrongPasswordsInARow && delay < kLongestDelayMsecs; ++n)
        delay *= 2;
    return std::min(delay, kLongestDelayMsecs);
}

void DesktopAppDelegate::updateUnlockWait()
{
    if (!unlockWait_.isActive()) {
        unlockWaitTick_.stop();
        unLockWindow_->endUnlockWait();
        return;
    }
    unLockWindow_->showUnlockWait((unlockWait_.remainingTime() + 999) / 1000);
}

void DesktopAppDelegate::unLockButtonClicked()
{
    // Guessing the password takes longer with every wrong one.
    if (unlockWait_.isActive())
        return;
    LockWindow *lock = unLockWindow_.get();
    if (lock->password() != logindata()->password) {
        // Left in the field, the refused password would be prefixed to the next one typed, which
        // is refused in turn and lengthens the wait.
        lock->clearPassword();
        lock->focusPassword();
        shakeWindow(unLockWindow_.get());
        const int delay = unlockDelayMsecs(++wrongUnlocksInARow_);
        if (delay > 0) {
            unlockWait_.start(delay);
            unlockWaitTick_.start();
            updateUnlockWait();
        } else {
            // A shake alone is easily missed: every wrong password says so.
            lock->tellWrongPassword();
        }
        return;
    }
    wrongUnlocksInARow_ = 0;
    lock->hideNotice();
    lock->clearPassword();
    lock->hide();
    Presenter::current().setLocked(false);
    showWindowsHiddenWhileLocked();
    showHeldAlerts();
}

void DesktopAppDelegate::quitButtonClicked()
{
    terminate();
}

// ---- Web addresses -----------------------------------------------------------------------------

bool DesktopAppDelegate::openWebAddress(const QUrl &address)
{
    // Addresses from the server or a banner reach the browser only as web addresses.
    return UrlOpener::isWebAddress(address) && openInBrowser(address);
}

bool DesktopAppDelegate::openInBrowser(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

void DesktopAppDelegate::liveAccountRegistrationButtonClicked()
{
    if (!openInBrowser(QUrl(logindata()->liveAccountRegistrationURL)))
        qWarning() << "Failed to open url";
}

void DesktopAppDelegate::bannerActivated(const QVariantMap &userInfo)
{
    const QString address = userInfo.value(QStringLiteral("AppDownloadURL")).toString();
    if (address.isEmpty())
        return;
    if (!openWebAddress(addressFrom(address)))
        qWarning().noquote() << "Failed to open url:" << address;
    terminate();
}
