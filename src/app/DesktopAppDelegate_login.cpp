// The login form: remembered logins, the checks of the four fields, busy and idle states.
#include "DesktopAppDelegate.h"

#include "AppTexts.h"
#include "login/LoginWindow.h"
#include "login/PasswordVault.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"

#include <QSettings>

namespace {
constexpr int kHighestPort = 65535;

bool isPortInRange(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= kHighestPort;
}
} // namespace

RememberedLogin DesktopAppDelegate::formLogin() const
{
    return RememberedLogin{window_->userName(), window_->server(), window_->port()};
}

void DesktopAppDelegate::loadUserInfo(const QString &mode)
{
    loginConnectiontypeKey = mode;
    const auto remembered = RememberedLogin::decode(QSettings().value(mode).toString());
    if (remembered) {
        window_->setUserName(remembered->userName);
        // Cleared so that the keyring's answer can fill it: the callback below only writes into an
        // empty password field.
        window_->setPassword(QString());
        window_->setServer(remembered->server);
        window_->setPort(remembered->port);
        window_->setRemembersLogin(true);
        requestRememberedPassword(mode, *remembered);
        return;
    }
    // No remembered login for this mode: the form gets the mode's default server and port and an
    // empty user name and password.
    if (mode == LIVE_ACCOUNT_INFO)
        logindata()->loadLiveSettings();
    else
        logindata()->loadDemoSettings();
    window_->setUserName(QString());
    window_->setPassword(QString());
    fillServerFromSettings();
    window_->setRemembersLogin(false);
}

void DesktopAppDelegate::requestRememberedPassword(const QString &mode, const RememberedLogin &login)
{
    // The vault answers asynchronously, so the callback checks that the mode, user name, server
    // and port still match the request and that the user has not typed a password meanwhile. If
    // any check fails, the answer is dropped.
    vault_->read(mode, this, [this, mode, login](std::optional<QString> secret) {
        // The answer comes later: the form must still show the login it belongs to.
        if (!secret || loginConnectiontypeKey != mode || formLogin() != login
            || !window_->password().isEmpty())
            return;
        if (const auto password = login.passwordFromSecret(*secret))
            window_->setPassword(*password);
    });
}

void DesktopAppDelegate::fillServerFromSettings()
{
    window_->setServer(logindata()->IPAddress);
    window_->setPort(QString::number(logindata()->PortNo));
}

void DesktopAppDelegate::storeUserInfo(const QString &mode)
{
    // With "remember" off, a password pending from an earlier attempt is dropped, so it never
    // reaches the keyring.
    if (!window_->remembersLogin()) {
        pendingRemember_.reset();
        return;
    }
    const RememberedLogin login = formLogin();
    QSettings settings;
    // The login details are written now; the password is held back until the server accepts it.
    settings.setValue(mode, login.encode());
    settings.sync();
    // The password waits for the server to accept the login before it goes to the keyring.
    pendingRemember_ = PendingRemember{mode, login, window_->password()};
}

// Removes this mode's remembered login from the settings and the keyring, and drops any pending
// password of the same mode; other modes keep theirs.
void DesktopAppDelegate::resetUserInfoDefaults(const QString &mode)
{
    QSettings settings;
    settings.remove(mode);
    settings.sync();
    vault_->remove(mode);
    if (pendingRemember_ && pendingRemember_->mode == mode)
        pendingRemember_.reset();
}

void DesktopAppDelegate::prefillLoginForm(const QString &server, const QString &port, const QString &userName)
{
    if (!server.isEmpty())
        window_->setServer(server);
    if (!port.isEmpty())
        window_->setPort(port);
    if (!userName.isEmpty()) {
        window_->setUserName(userName);
        // The user name is filled, so focus moves to the password field.
        window_->focusPassword(); // what is left to type
    }
}

// The fields are checked in the form's order, and only the first failure is reported. For example,
// an empty server together with port "0" shows only the server message, as a critical sheet with
// tag 0.
bool DesktopAppDelegate::checkLoginValidation()
{
    QString key;
    if (window_->server().isEmpty())
        key = LanguageIds::k0004;
    else if (!isPortInRange(window_->port()))
        key = LanguageIds::k0005;
    else if (window_->userName().isEmpty())
        key = LanguageIds::k0002;
    else if (window_->password().isEmpty())
        key = LanguageIds::k0003;
    if (key.isEmpty())
        return true;
    ShowCommonAlertVieWwithMessage(appText(key), AppName, 2, true, 0);
    return false;
}

void DesktopAppDelegate::loginButtonClicked()
{
    if (!checkLoginValidation())
        return;
    logindata()->userName = window_->userName();
    logindata()->password = window_->password();
    logindata()->IPAddress = window_->server();
    // Safe to convert here: checkLoginValidation already required 1 to 65535.
    logindata()->PortNo = window_->port().toInt();
    storeUserInfo(loginConnectiontypeKey);
    // Busy before the connection starts, so that an immediate failure leaves the form idle.
    setDisableUIObjects();
    startSession();
}

void DesktopAppDelegate::cancelButtonClicked()
{
    SetEnableUIObjects();
    // A cancelled login is never accepted, so its password must not be stored later.
    pendingRemember_.reset();
    stopSession();
}

void DesktopAppDelegate::setDisableUIObjects()
{
    window_->setBusy(true);
}

void DesktopAppDelegate::SetEnableUIObjects()
{
    window_->setBusy(false);
}

void DesktopAppDelegate::ConnectionSegmentControlChanged(int segment)
{
    // Segment 0 is live; any other index is demo.
    loadUserInfo(segment == 0 ? LIVE_ACCOUNT_INFO : DEMO_ACCOUNT_INFO);
}

void DesktopAppDelegate::CheckBoxStatus(bool checked)
{
    // Unchecking forgets at once. Checking stores nothing until the login button is clicked.
    if (!checked)
        resetUserInfoDefaults(loginConnectiontypeKey);
}

// Only the server and port go back to the defaults of the selected segment; the user name and
// password stay as typed.
void DesktopAppDelegate::resetConnectionSettingsDefault()
{
    if (window_->selectedSegment() == 0)
        logindata()->loadLiveSettings();
    else
        logindata()->loadDemoSettings();
    fillServerFromSettings();
}
