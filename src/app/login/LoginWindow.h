#pragma once
// The login window's controls: live or demo mode, user name, password, the box that
// remembers the login, the language choice, and a connection drawer on the right edge with
// server, port and the reset button. The application delegate drives it: the window tells what
// the user asked for through its signals and shows what the delegate gives it.
#include <QMainWindow>
#include <QString>
#include <QStringList>

class CustomTextField;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class LoginWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

    int selectedSegment() const;
    void setSelectedSegment(int segment);
    bool isDrawerOpen() const;
    void setDrawerOpen(bool open);

    // The form's fields as typed.
    QString userName() const;
    QString password() const;
    QString server() const;
    QString port() const;
    void setUserName(const QString &userName);
    void setPassword(const QString &password);
    void setServer(const QString &server);
    void setPort(const QString &port);
    void focusPassword();
    // The box that remembers the login.
    bool remembersLogin() const;
    void setRemembersLogin(bool remember);

    // Busy while a login is under way: the fields and choices are off, cancel stands in for
    // the login button and the progress bar runs.
    void setBusy(bool busy);
    // The languages offered, and the one shown as chosen (without telling of a choice).
    void setLanguages(const QStringList &names);
    void showLanguage(int index);
    void updateLanguageStrings();
    void applyTheme(int theme);
    // Presses the login button as the user would.
    void submit();

signals:
    void segmentChanged(int segment);
    void loginRequested();
    void cancelRequested();
    // The remember box was clicked into the given state.
    void rememberLoginClicked(bool remember);
    void resetDefaultsRequested();
    void languageChosen(int index);
    void demoAccountRequested();
    void liveAccountRequested();

private:
    QWidget *buildLoginBox();
    QWidget *buildDrawer();
    QWidget *buildSegments();
    void connectControls();

    QLineEdit *usernameTextField = nullptr;
    QLineEdit *passwordTextField = nullptr;
    QLineEdit *serverTextField = nullptr;
    CustomTextField *portTextField = nullptr;
    QButtonGroup *connectionModeSegmentedControl = nullptr;
    QPushButton *liveSegment = nullptr;
    QPushButton *demoSegment = nullptr;
    QCheckBox *CheckBox = nullptr;
    QProgressBar *loginProgressIndicator = nullptr;
    QPushButton *loginButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *demouserCreationButton = nullptr;
    QPushButton *openliveaccountButton = nullptr;
    QPushButton *resetdefaultsButton = nullptr;
    QPushButton *drawerButton = nullptr;
    QComboBox *languagesComboBox = nullptr;
    QGroupBox *loginBox = nullptr;
    QGroupBox *connectionsettingsBox = nullptr;
    QFrame *rightDrawer = nullptr;
};
