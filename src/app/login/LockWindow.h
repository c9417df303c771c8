#pragma once
// The lock window: it hides the trading windows behind the login password. Its buttons take
// their texts from the language keys given as their tags.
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

    QLabel *lockpasswordtitleTextField = nullptr;
    QLineEdit *lockPasswordTextField = nullptr;
    QPushButton *unlockButton = nullptr;
    QPushButton *quitButton = nullptr;
    // Says that the password was wrong, and how long the unlock waits after repeated wrong
    // passwords; hidden until a wrong password.
    QLabel *waitLabel = nullptr;

public slots:
    void reject() override;
};
