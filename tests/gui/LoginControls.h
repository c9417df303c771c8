/*
 * Each struct takes its window in the constructor and fills every control pointer once, in the
 * default member initializers, by calling namedChild with a parent and the control's object name.
 * Members are initialized in declaration order, so window must stay declared ahead of every lookup
 * that reads it. The pointers are const and never refreshed, so a control replaced after
 * construction needs a new struct. resultAlert() is the one lookup done at each call, for an alert
 * that comes and goes.
 */
#pragma once
// The login, lock and demo-registration windows' controls as the window tests reach them: by
// their object names, each the member's name in its window, so a test reads as before and the
// windows keep them private.
#include "NamedChild.h"
#include "login/LockWindow.h"
#include "login/LoginRegistrationWindowController.h"
#include "login/LoginWindow.h"
#include "widgets/CustomTextField.h"
#include "widgets/DecimalTextField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QString>

namespace tt::test {

// Cheap enough to build on the spot, as tests do with LoginControls(w).loginButton, each time
// taking the window's current children.
struct LoginControls {
    explicit LoginControls(LoginWindow *login) : window(login) {}

    LoginWindow *const window;
    QLineEdit *const usernameTextField = namedChild<QLineEdit>(window, "usernameTextField");
    QLineEdit *const passwordTextField = namedChild<QLineEdit>(window, "passwordTextField");
    QLineEdit *const serverTextField = namedChild<QLineEdit>(window, "serverTextField");
    CustomTextField *const portTextField = namedChild<CustomTextField>(window, "portTextField");
    QButtonGroup *const connectionModeSegmentedControl = namedChild<QButtonGroup>(window, "connectionModeSegmentedControl");
    QPushButton *const liveSegment = namedChild<QPushButton>(window, "liveSegment");
    QPushButton *const demoSegment = namedChild<QPushButton>(window, "demoSegment");
    QCheckBox *const CheckBox = namedChild<QCheckBox>(window, "CheckBox");
    QProgressBar *const loginProgressIndicator = namedChild<QProgressBar>(window, "loginProgressIndicator");
    QGroupBox *const loginBox = namedChild<QGroupBox>(window, "loginBox");
    // This button and cancelButton are sought inside loginBox, which is declared above them so it
    // is set before they read it.
    QPushButton *const loginButton = namedChild<QPushButton>(loginBox, "loginButton");
    // Within the login box: the registration sheet, a child of the window, has a cancel button too.
    QPushButton *const cancelButton = namedChild<QPushButton>(loginBox, "cancelButton");
    QPushButton *const demouserCreationButton = namedChild<QPushButton>(window, "demouserCreationButton");
    QPushButton *const openliveaccountButton = namedChild<QPushButton>(window, "openliveaccountButton");
    QPushButton *const resetdefaultsButton = namedChild<QPushButton>(window, "resetdefaultsButton");
    QPushButton *const drawerButton = namedChild<QPushButton>(window, "drawerButton");
    QComboBox *const languagesComboBox = namedChild<QComboBox>(window, "languagesComboBox");
    QGroupBox *const connectionsettingsBox = namedChild<QGroupBox>(window, "connectionsettingsBox");
    QFrame *const rightDrawer = namedChild<QFrame>(window, "rightDrawer");
};

// The tests type the password into lockPasswordTextField and press Return, and click quitButton to
// leave from the lock.
struct LockControls {
    explicit LockControls(LockWindow *lock) : window(lock) {}

    LockWindow *const window;
    QLabel *const lockpasswordtitleTextField = namedChild<QLabel>(window, "lockpasswordtitleTextField");
    QLineEdit *const lockPasswordTextField = namedChild<QLineEdit>(window, "lockPasswordTextField");
    QPushButton *const unlockButton = namedChild<QPushButton>(window, "unlockButton");
    QPushButton *const quitButton = namedChild<QPushButton>(window, "quitButton");
    QLabel *const waitLabel = namedChild<QLabel>(window, "waitLabel");
};

// The sheet pointer may be null; resultAlert() checks it before searching.
struct RegistrationControls {
    explicit RegistrationControls(LoginRegistrationWindowController *sheet) : window(sheet) {}

    // The alert that shows the new login; null when none is up.
    QMessageBox *resultAlert() const
    {
        // findChildren searches all descendants for the object name. When several match, the last
        // in its list is taken, and a null sheet yields an empty list and so null.
        const QList<QMessageBox *> alerts =
            window ? window->findChildren<QMessageBox *>(QStringLiteral("demoResultAlert")) : QList<QMessageBox *>();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    LoginRegistrationWindowController *const window;
    QLineEdit *const NameTextField = namedChild<QLineEdit>(window, "NameTextField");
    DecimalTextField *const PhoneTextField = namedChild<DecimalTextField>(window, "PhoneTextField");
    QLineEdit *const EmailTextField = namedChild<QLineEdit>(window, "EmailTextField");
    QComboBox *const DepositComboBox = namedChild<QComboBox>(window, "DepositComboBox");
    QComboBox *const CountryComboBox = namedChild<QComboBox>(window, "CountryComboBox");
    QCheckBox *const SubNewsLetterCheckBox = namedChild<QCheckBox>(window, "SubNewsLetterCheckBox");
    QGroupBox *const createdemouserBox = namedChild<QGroupBox>(window, "createdemouserBox");
    QPushButton *const submitButton = namedChild<QPushButton>(window, "submitButton");
    // Sought in the sheet itself, unlike LoginControls' cancelButton, which is narrowed to its
    // login box.
    QPushButton *const cancelButton = namedChild<QPushButton>(window, "cancelButton");
    QLabel *const statusLabel = namedChild<QLabel>(window, "statusLabel");
};

} // namespace tt::test
