// The login form: remembered logins, the checks of the four fields, busy and idle states.
#include "DesktopAppDelegate.h"

#include "AppTexts.h"
#include "login/LoginWindow.h"
#include "login/PasswordVault.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "widgets/CustomTextField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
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
    return RememberedLogin{window_->usernameTextField->text(), window_->serverTextField->text(),
                           window_->portTextField->text()};
}

void DesktopAppDelegate::loadUserInfo(const QString &mode)
{
    loginConnectiontypeKey = mode;
    const auto remembered = RememberedLogin::decode(QSettings().value(mode).toString());
    if (remembered) {
        window_->usernameTextField->setText(remembered->userName);
        window_->passwordTextField->clear();
        window_->serverTextField->setText(remembered->server);
        window_->portTextField->setText(remembered->port);
        window_->CheckBox->setChecked(true);
        requestRememberedPassword(mode, *remembered);
        return;
    }
    if (mode == LIVE_ACCOUNT_INFO)
        logindata()->loadLiveSettings();
    else
        logindata()->loadDemoSettings();
    window_->usernameTextField->clear();
    window_->passwordTextField->clear();
    fillServerFromSettings();
    window_->CheckBox->setChecked(false);
}

void DesktopAppDelegate::requestRememberedPassword(const QString &mode, const RememberedLogin &login)
{
    vault_->read(mode, this, [this, mode, login](std::optional<QString> secret) {
        // The answer comes later: the form must still show the login it belongs to.
        if (!secret || loginConnectiontypeKey != mode || formLogin() != login
            || !window_->passwordTextField->text().isEmpty())
            return;
        if (const auto password = login.passwordFromSecret(*secret))
            window_->passwordTextField->setText(*password);
    });
}

void DesktopAppDelegate::fillServerFromSettings()
{
    window_->serverTextField->setText(logindata()->IPAddress);
    window_->portTextField->setText(QString::number(logindata()->PortNo));
}

void DesktopAppDelegate::storeUserInfo(const QString &mode)
{
    if (!window_->CheckBox->isChecked()) {
        pendingRemember_.reset();
        return;
    }
    const RememberedLogin login = formLogin();
    QSettings settings;
    settings.setValue(mode, login.encode());
    settings.sync();
    // The password waits for the server to accept the login before it goes to the keyring.
    pendingRemember_ = PendingRemember{mode, login, window_->passwordTextField->text()};
}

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
        window_->serverTextField->setText(server);
    if (!port.isEmpty())
        window_->portTextField->setText(port);
    if (!userName.isEmpty()) {
        window_->usernameTextField->setText(userName);
        window_->passwordTextField->setFocus(); // what is left to type
    }
}

bool DesktopAppDelegate::checkLoginValidation()
{
    QString key;
    if (window_->serverTextField->text().isEmpty())
        key = LanguageIds::k0004;
    else if (!isPortInRange(window_->portTextField->text()))
        key = LanguageIds::k0005;
    else if (window_->usernameTextField->text().isEmpty())
        key = LanguageIds::k0002;
    else if (window_->passwordTextField->text().isEmpty())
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
    logindata()->userName = window_->usernameTextField->text();
    logindata()->password = window_->passwordTextField->text();
    logindata()->IPAddress = window_->serverTextField->text();
    logindata()->PortNo = window_->portTextField->text().toInt();
    storeUserInfo(loginConnectiontypeKey);
    // Busy before the connection starts, so that an immediate failure leaves the form idle.
    setDisableUIObjects();
    startSession();
}

void DesktopAppDelegate::cancelButtonClicked()
{
    SetEnableUIObjects();
    pendingRemember_.reset();
    stopSession();
}

namespace {
void setFormEnabled(LoginWindow *w, bool enabled)
{
    w->loginButton->setVisible(enabled);
    w->cancelButton->setVisible(!enabled);
    for (QWidget *control : std::initializer_list<QWidget *>{
             w->demouserCreationButton, w->openliveaccountButton, w->usernameTextField, w->passwordTextField,
             w->serverTextField, w->portTextField, w->liveSegment, w->demoSegment, w->CheckBox,
             w->languagesComboBox})
        control->setEnabled(enabled);
    w->loginProgressIndicator->setVisible(!enabled);
}
} // namespace

void DesktopAppDelegate::setDisableUIObjects()
{
    setFormEnabled(window_.get(), false);
}

void DesktopAppDelegate::SetEnableUIObjects()
{
    setFormEnabled(window_.get(), true);
}

void DesktopAppDelegate::ConnectionSegmentControlChanged(int segment)
{
    loadUserInfo(segment == 0 ? LIVE_ACCOUNT_INFO : DEMO_ACCOUNT_INFO);
}

void DesktopAppDelegate::CheckBoxStatus(bool checked)
{
    if (!checked)
        resetUserInfoDefaults(loginConnectiontypeKey);
}

void DesktopAppDelegate::resetConnectionSettingsDefault()
{
    if (window_->selectedSegment() == 0)
        logindata()->loadLiveSettings();
    else
        logindata()->loadDemoSettings();
    fillServerFromSettings();
}

void DesktopAppDelegate::toggleRightDrawer()
{
    window_->setDrawerOpen(!window_->isDrawerOpen());
}
