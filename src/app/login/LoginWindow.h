#pragma once
// The login window's controls: live or demo mode, user name, password, the box that
// remembers the login, the language choice, and a connection drawer on the right edge with
// server, port and the reset button. The application delegate drives it.
#include <QMainWindow>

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

signals:
    void segmentChanged(int segment);

private:
    QWidget *buildLoginBox();
    QWidget *buildDrawer();
    QWidget *buildSegments();
};
