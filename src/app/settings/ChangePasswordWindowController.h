#pragma once
// The change-password sheet of the settings window. The three entries are checked against each
// other and against the password of the login; a change that passes goes to the server, and the
// sheet waits for the answer, for a limited time: an acceptance is confirmed and closes the
// sheet, a refusal or no answer in time is shown and the sheet stays open, the password of the
// login unchanged. Only the session engine changes that password, on an acceptance.
#include <QDialog>
#include <QList>
#include <QTimer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ChangePasswordWindowController : public QDialog {
    Q_OBJECT
public:
    // How long the sheet waits for the server's answer.
    static constexpr int kAnswerTimeLimitMs = 15000;

    explicit ChangePasswordWindowController(QWidget *parent = nullptr);
    ~ChangePasswordWindowController() override;

    // Every opening: texts, theme, no focus, the answers observed, empty fields.
    void onWindowLoad();
    void updateLanguageStrings();
    void applyTheme();
    void ChangePasswordButtonClicked();
    // True when the entries may be sent; else the text of the first failed check is shown.
    bool CheckPasswordValidation(const QString &oldPassword, const QString &newPassword, const QString &confirm);
    void ValidationAlert(const QString &text);
    void closeModal();

    bool isWaitingForAnswer() const { return answerTimer_.isActive(); }
    void setAnswerTimeLimit(int msecs) { answerTimer_.setInterval(msecs); }

protected:
    void reject() override;

private:
    QLineEdit *OldPasswordTextField = nullptr;
    QLineEdit *NewPasswordField = nullptr;
    QLineEdit *ConfirmPasswordField = nullptr;
    QGroupBox *changePasswordBox = nullptr;
    QPushButton *changeButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *statusLabel = nullptr;
    bool initiated = false;

    void stopListening();
    QList<QMetaObject::Connection> sessionEvents_;
    void passwordChanged();
    void passwordChangeRefused();
    void answerTimedOut();
    void setWaiting(bool waiting);

    QTimer answerTimer_;
};
