#pragma once
// The demo-registration sheet of the login window: name, e-mail address, phone number,
// country, initial deposit and the newsletter choice. The application delegate opens a
// connection of its own for it; once that is up the sheet sends the demo-user request, and the
// server's answer (the new user name and password) is shown once and written into the login
// form (the alert is named "demoResultAlert"). The countries are a table shipped with the
// application (ISO 3166 codes, English names).
#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

class DecimalTextField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct DemoUserCreation;

class LoginRegistrationWindowController : public QDialog {
    Q_OBJECT
public:
    explicit LoginRegistrationWindowController(QWidget *parent = nullptr);
    ~LoginRegistrationWindowController() override;

    // Every opening: no focus, the two answers observed (once), an empty form, the lists.
    void onWindowLoad();
    void updateLanguageStrings();
    void applyTheme();
    void LoadDepositData();
    static QStringList getDepositAmounts();
    void LoadCountriesData();
    // The shipped territory table: (ISO 3166 code, name) by code.
    static QList<QPair<QString, QString>> territories();

    void registerButtonClicked();
    // The checks in order: name, e-mail, phone, country; the first failure is shown.
    bool validationsBeforeRegister();
    static bool validateEmailWithString(const QString &text);
    static bool validateName(const QString &text);
    static bool validatePhone(const QString &text);
    void ValidationAlert(const QString &message);
    // "SendLoginRegistrationRequest": the registration connection is up.
    void DemoUserCreationRequest();
    // The new demo login is in.
    void requestDone(const DemoUserCreation &login);
    void closeModal();
    // The registration ended without a login (refused, or no connection): the form waits no more.
    void registrationEnded();

signals:
    // The form passed its checks: the delegate opens the registration connection.
    void submitted();
    // The server's answer: the delegate writes them into the login form.
    void credentialsReceived(const QString &userName, const QString &password);

protected:
    void reject() override;

private:
    void stopListening();

    QLineEdit *NameTextField = nullptr;
    DecimalTextField *PhoneTextField = nullptr;
    QLineEdit *EmailTextField = nullptr;
    QComboBox *DepositComboBox = nullptr;
    QComboBox *CountryComboBox = nullptr;
    QCheckBox *SubNewsLetterCheckBox = nullptr;
    bool initiated = false;
    QGroupBox *createdemouserBox = nullptr;
    QPushButton *submitButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *statusLabel = nullptr;
    QList<QMetaObject::Connection> sessionEvents_;
};
