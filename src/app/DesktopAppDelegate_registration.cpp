// Demo registration from the login window, and the remembered password that follows a change
// of password.
#include "DesktopAppDelegate.h"

#include "login/LoginRegistrationWindowController.h"
#include "login/LoginWindow.h"
#include "support/LoginInputdata.h"

#include <QSettings>

void DesktopAppDelegate::CreateDemoUserButtonClicked()
{
    if (window_->selectedSegment() == 0) {
        window_->setSelectedSegment(1);
        ConnectionSegmentControlChanged(1);
    }
    if (!registration_) {
        registration_ = new LoginRegistrationWindowController(window_.get());
        connect(registration_, &LoginRegistrationWindowController::submitted, this,
                &DesktopAppDelegate::demoRegistrationSubmit);
        connect(registration_, &LoginRegistrationWindowController::credentialsReceived, this,
                [this](const QString &userName, const QString &password) {
                    window_->setUserName(userName);
                    window_->setPassword(password);
                });
    } else {
        registration_->onWindowLoad();
    }
    // A sheet of the login window.
    registration_->setWindowModality(Qt::WindowModal);
    registration_->open();
    registration_->raise();
    registration_->activateWindow();
}

void DesktopAppDelegate::demoRegistrationSubmit()
{
    logindata()->IPAddress = window_->server();
    logindata()->PortNo = window_->port().toInt();
    startRegistrationSession();
}

void DesktopAppDelegate::demoUserCreationFailed()
{
    if (registration_)
        registration_->registrationEnded();
}

void DesktopAppDelegate::passwordChanged()
{
    // The keyring holds the password of a remembered login; it follows only an accepted change
    // of that same login.
    if (!logindata() || !vault_)
        return;
    const QString mode = loginConnectiontypeKey;
    const auto remembered = RememberedLogin::decode(QSettings().value(mode).toString());
    if (!remembered || remembered->userName != logindata()->userName || remembered->server != logindata()->IPAddress
        || remembered->port.toInt() != logindata()->PortNo)
        return;
    vault_->write(mode, remembered->encodeSecret(logindata()->password), this, [this](bool written) {
        if (!written)
            passwordNotRemembered();
    });
}
