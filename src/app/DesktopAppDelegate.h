#pragma once
// The application's delegate: it starts the application, drives the login window (live or
// demo mode, remembered logins, language, busy and idle form) and is where every window finds
// the objects of the current login. The core reaches it as AppDelegate::shared().
#include "login/PasswordVault.h"
#include "login/RememberedLogin.h"
#include "session/AppDelegate.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class AppGUIObjects;
class BusinessBase;
class LockWindow;
class LoginRegistrationWindowController;
class MainWindowController;
class Reachability;
class LoginWindow;
class QMenu;
struct Notification;

class DesktopAppDelegate : public QObject, public AppDelegate {
    Q_OBJECT
public:
    // Without a vault the desktop keyring is used.
    explicit DesktopAppDelegate(std::unique_ptr<PasswordVault> vault = nullptr, QObject *parent = nullptr);
    ~DesktopAppDelegate() override;

    void applicationDidFinishLaunching();

    LoginWindow *window() const { return window_.get(); }
    LockWindow *unLockWindow() const { return unLockWindow_.get(); }
    AppGUIObjects *appGuiObjects() const;
    QWidget *mWindowController() const { return mainWindow_.get(); }
    QMessageBox *currentAlert() const { return currentAlert_; }

    // Remembered logins of a mode ("Live", "Demo").
    void loadUserInfo(const QString &mode);
    void storeUserInfo(const QString &mode);
    void resetUserInfoDefaults(const QString &mode);

    // Fills the given (non-empty) values into the login form.
    void prefillLoginForm(const QString &server, const QString &port, const QString &userName);

    bool checkLoginValidation();
    void setDisableUIObjects();
    void SetEnableUIObjects();

    void loadLanguages();
    void setLanguage(int64_t index);
    void updateLanguageStrings();
    void applyTheme();

    // The delegate's alert: style 0 warning, 1 informational, 2 critical; as a sheet on the
    // login window or application-modal; tag 3 offers the download of a new version, and an
    // application-modal alert with tag 1 ends the application when dismissed.
    void ShowCommonAlertVieWwithMessage(const QString &message, const QString &title, int alertStyle,
                                        bool sheet, int tag);

    // Actions of the login window.
    void loginButtonClicked();
    void cancelButtonClicked();
    void ConnectionSegmentControlChanged(int segment);
    void CheckBoxStatus(bool checked);
    void resetConnectionSettingsDefault();
    void comboBoxSelectionIsChanging(int index);
    void aboutApplication();
    void menuNeedsUpdate();
    void showApplicationMenuTexts();

    void onLoginSuccess();

    // Outcomes of a login and of the connection, called by the session engine on the main thread.
    void showLoginMessages(const QVariantMap &message) override;
    void LogininAnotherLocation(const QString &address) override;
    void ConnectionFailureNotification() override;
    void demoUserCreationFailed() override;
    void reachabilityChanged(bool reachable);
    void NetworkStatusNotification();

    // Demo registration from the login window.
    void CreateDemoUserButtonClicked();
    void demoRegistrationSubmit();
    LoginRegistrationWindowController *loginRegistrationWindowController() const { return registration_; }

    // Lock screen and the other ways out.
    void lockAppMenuItemClicked();
    // A wrong password shakes the window; from the third wrong one in a row the unlock waits
    // 5 seconds, doubling with each further one up to 5 minutes.
    void unLockButtonClicked();
    static int unlockDelayMsecs(int wrongPasswordsInARow);
    bool isUnlockWaiting() const { return unlockWait_.isActive(); }
    int unlockWaitRemainingMsecs() const { return unlockWait_.remainingTime(); }
    void quitButtonClicked();
    void liveAccountRegistrationButtonClicked();
    // A click on a banner: the application-update banner's address is opened, then the
    // application ends.
    void bannerActivated(const QVariantMap &userInfo);

    // Swings the window left and right a few times; it ends where it started.
    static void shakeWindow(QWidget *window);
    static constexpr float vigourOfShake = 0.06f;
    static constexpr float durationOfShake = 0.1f;
    static constexpr int32_t numberOfShakes = 3;
    // Delay of the network-status recomputation after a drop or a loss of reachability.
    static constexpr int kNetworkStatusDelayMsecs = 3500;

    Reachability *reachability() const { return reachability_.get(); }

    QString AppName;
    QStringList languagesArray;
    QString loginConnectiontypeKey;
    bool loginSuccess = false;
    QUrl appUpdateURL;

    static const QString LIVE_ACCOUNT_INFO;
    static const QString DEMO_ACCOUNT_INFO;

protected:
    // Follows which window is active, and takes the lock's key in front of a modal window.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens the session of a login with the login settings just filled in. The session engine
    // is wired in here; the default only reports that none is available.
    virtual void startSession();
    // Opens a new session's connection in registration mode.
    virtual void startRegistrationSession();
    // Closes the connection of the login under way, if any.
    virtual void stopSession();
    // Makes the main trading window at the first successful login; null when there is none.
    virtual QWidget *makeMainWindow();
    // Opens the price-stream and data-server sockets of the session anew and subscribes its
    // instruments again (the network is back after a successful login).
    virtual void reconnectMessagingSockets();
    // Opens an address in the user's browser; false when the platform could not.
    virtual bool openInBrowser(const QUrl &address);

private:
    void connectLoginWindow();
    void buildApplicationMenu();
    void alertDidEndforUnsupportedVersion(bool download);
    void scheduleNetworkStatus();
    // Hands the address to the browser only when it is an http or https address.
    bool openWebAddress(const QUrl &address);
    void requestRememberedPassword(const QString &mode, const RememberedLogin &login);
    void fillServerFromSettings();
    RememberedLogin formLogin() const;
    // The login's password changed: a remembered password of this login follows it.
    void passwordChanged();
    void updateUnlockWait();
    // The session's shown windows are hidden while the terminal is locked and shown again at the
    // unlock in the order they were stacked in, the one in front active again; the lock window and
    // the banners are left as they are.
    void hideWindowsWhileLocked();
    void showWindowsHiddenWhileLocked();
    // "Remember me" asked for a keyring this computer does not have: the user is told on screen.
    void passwordNotRemembered();

    std::unique_ptr<PasswordVault> vault_;
    std::unique_ptr<LoginWindow> window_;
    std::unique_ptr<LockWindow> unLockWindow_;
    std::unique_ptr<QWidget> mainWindow_;
    QPointer<QMessageBox> currentAlert_;
    std::unique_ptr<QMenu> applicationMenu_;
    std::unique_ptr<Reachability> reachability_;
    // The password to remember once the server accepts the login under way.
    struct PendingRemember {
        QString mode;
        RememberedLogin login;
        QString password;
    };
    std::optional<PendingRemember> pendingRemember_;
    LoginRegistrationWindowController *registration_ = nullptr;
    int wrongUnlocksInARow_ = 0;
    QTimer unlockWait_;
    QTimer unlockWaitTick_;
    // A window hidden by the lock with its place and size on screen.
    struct HiddenWindow {
        QPointer<QWidget> window;
        QRect geometry;
    };
    // Bottom of the stack first.
    QList<HiddenWindow> hiddenWhileLocked_;
    // Of them, the one the trader was using, made active again at the unlock.
    QPointer<QWidget> activeWhileLocked_;
    // Alerts of the delegate's own that came while locked: over the lock they say only that a
    // notice arrived; at the unlock they show their own text, then end as `tag` says.
    struct HeldAlert {
        QPointer<QMessageBox> box;
        QString title;
        QString message;
        int tag = 0;
    };
    QList<HeldAlert> heldAlerts_;
    void showHeldAlerts();
    // The application's windows in the order they were last made active, the active one last: a
    // window made active is raised above the others, so where the window system does not tell
    // its stacking, this is their order on screen as far as the application knows it.
    QList<QPointer<QWidget>> windowsByActivation_;
};
