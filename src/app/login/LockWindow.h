#pragma once
// The lock window: it hides the trading windows behind the login password. Its buttons take
// their texts from the language keys given as their tags. The application delegate decides
// whether a password unlocks and how long a wrong one makes the next try wait.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class LockWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int UnlockButtonTag = 10858;
    static constexpr int QuitButtonTag = 10857;

    explicit LockWindow(QWidget *parent = nullptr);

    // The password typed.
    QString password() const;
    void clearPassword();
    void focusPassword();
    // The texts of the language chosen; the title names the application.
    void updateLanguageStrings(const QString &appName);
    void applyTheme(int theme);

    // Says that the password was wrong.
    void tellWrongPassword();
    // The unlock waits `seconds` more after repeated wrong passwords: the field and the unlock
    // button are off and the wait is told.
    void showUnlockWait(int seconds);
    // The wait is over: the field takes a password again.
    void endUnlockWait();
    // Nothing to tell: the message under the field goes.
    void hideNotice();

signals:
    void unlockRequested();
    void quitRequested();

public slots:
    void reject() override;

private:
    QLabel *lockpasswordtitleTextField = nullptr;
    QLineEdit *lockPasswordTextField = nullptr;
    QPushButton *unlockButton = nullptr;
    QPushButton *quitButton = nullptr;
    // Says that the password was wrong, and how long the unlock waits after repeated wrong
    // passwords; hidden until a wrong password.
    QLabel *waitLabel = nullptr;
};
