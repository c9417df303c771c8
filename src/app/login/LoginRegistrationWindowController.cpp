/*
 * Runs the demo-account registration dialog. Its form of name, e-mail, phone, country and deposit
 * is checked locally, and Register emits submitted only when every check passes. The shell's
 * sendLoginRegistrationRequest signal makes the dialog read the form into a DemoRegistration and
 * send it. Its demoUserCreation signal brings back credentials, which are emitted as
 * credentialsReceived and shown once; closing that message then closes the dialog. onWindowLoad
 * connects to the shell only while initiated is false, and closeModal and the destructor drop
 * those connections. Deposit amounts and countries are reloaded from property lists at every load.
 */
#include "login/LoginRegistrationWindowController.h"

#include "AppTexts.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/PropertyList.h"
#include "widgets/AppTheme.h"
#include "widgets/DecimalTextField.h"
#include "widgets/ObjectNames.h"
#include "widgets/PlainMessageBox.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// These limits serve both as the fields' maximum lengths and inside the validators.
constexpr int kNameLimit = 100;
constexpr int kEmailLimit = 254;
constexpr int kPhoneLimit = 24;

QLabel *taggedLabel(QWidget *parent, const char *key)
{
    auto *label = new QLabel(parent);
    // Keeps the language key as a numeric tag, from which updateLanguageStrings looks up the
    // label's text.
    label->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return label;
}

bool fullMatch(const QString &pattern, const QString &text)
{
    // anchoredPattern makes the whole text match, not just a part of it.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}
} // namespace

LoginRegistrationWindowController::LoginRegistrationWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginRegistrationWindowController"));
    createdemouserBox = new QGroupBox(this);
    NameTextField = new QLineEdit(createdemouserBox);
    EmailTextField = new QLineEdit(createdemouserBox);
    PhoneTextField = new DecimalTextField(createdemouserBox);
    CountryComboBox = new QComboBox(createdemouserBox);
    DepositComboBox = new QComboBox(createdemouserBox);
    SubNewsLetterCheckBox = new QCheckBox(createdemouserBox);
    NameTextField->setMaxLength(kNameLimit);
    EmailTextField->setMaxLength(kEmailLimit);
    PhoneTextField->setMaxLength(kPhoneLimit);
    CountryComboBox->setMaxVisibleItems(20);
    for (QWidget *field : std::initializer_list<QWidget *>{NameTextField, EmailTextField, PhoneTextField,
                                                           CountryComboBox, DepositComboBox})
        field->setMinimumWidth(260);
    auto *form = new QFormLayout(createdemouserBox);
    form->addRow(taggedLabel(createdemouserBox, LanguageIds::k30513), NameTextField);
    form->addRow(taggedLabel(createdemouserBox, LanguageIds::k30517), EmailTextField);
    form->addRow(taggedLabel(createdemouserBox, LanguageIds::k30518), PhoneTextField);
    form->addRow(taggedLabel(createdemouserBox, LanguageIds::k30519), CountryComboBox);
    form->addRow(taggedLabel(createdemouserBox, LanguageIds::k30520), DepositComboBox);
    // The checkbox row has no label; the checkbox's own text is set in updateLanguageStrings.
    form->addRow(QString(), SubNewsLetterCheckBox);

    statusLabel = new QLabel(this);
    submitButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    submitButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel, 1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(submitButton);
    // Tab follows the buttons as they stand: Cancel, then Register.
    setTabOrder(SubNewsLetterCheckBox, cancelButton);
    setTabOrder(cancelButton, submitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createdemouserBox);
    layout->addLayout(buttons);

    nameObjects({{NameTextField, "NameTextField"},
                 {PhoneTextField, "PhoneTextField"},
                 {EmailTextField, "EmailTextField"},
                 {DepositComboBox, "DepositComboBox"},
                 {CountryComboBox, "CountryComboBox"},
                 {SubNewsLetterCheckBox, "SubNewsLetterCheckBox"},
                 {createdemouserBox, "createdemouserBox"},
                 {submitButton, "submitButton"},
                 {cancelButton, "cancelButton"},
                 {statusLabel, "statusLabel"}});
    connect(submitButton, &QPushButton::clicked, this, &LoginRegistrationWindowController::registerButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &LoginRegistrationWindowController::closeModal);
    // The theme is applied once here. onWindowLoad also makes the shell connections for this first
    // opening.
    applyTheme();
    onWindowLoad();
}

LoginRegistrationWindowController::~LoginRegistrationWindowController()
{
    stopListening();
}

void LoginRegistrationWindowController::stopListening()
{
    // Disconnects only the shell connections this dialog made, held in sessionEvents_.
    for (const QMetaObject::Connection &c : std::as_const(sessionEvents_))
        disconnect(c);
    sessionEvents_.clear();
}

void LoginRegistrationWindowController::onWindowLoad()
{
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // initiated keeps the signals from being connected twice. closeModal clears it, so the next
    // load connects again.
    if (!initiated) {
        ShellFacade &shell = SessionFacade::shared().shell();
        sessionEvents_ << connect(&shell, &ShellFacade::sendLoginRegistrationRequest, this,
                                  &LoginRegistrationWindowController::DemoUserCreationRequest)
                       << connect(&shell, &ShellFacade::demoUserCreation, this,
                                  &LoginRegistrationWindowController::requestDone);
        initiated = true;
    }
    // The form starts empty at every load, with Register enabled again.
    NameTextField->clear();
    PhoneTextField->clear();
    EmailTextField->clear();
    SubNewsLetterCheckBox->setChecked(false);
    statusLabel->clear();
    submitButton->setEnabled(true);
    LoadDepositData();
    LoadCountriesData();
    updateLanguageStrings();
}

void LoginRegistrationWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k0313));
    createdemouserBox->setTitle(appText(LanguageIds::k0313));
    SubNewsLetterCheckBox->setText(appText(LanguageIds::k0395));
    submitButton->setText(appText(LanguageIds::k0396));
    cancelButton->setText(appText(LanguageIds::k0060));
    // Only direct children of the group box are looked at, which are the tagged form labels. A tag
    // of 0 or less is skipped.
    for (QLabel *label : createdemouserBox->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (const qint64 tag = label->property("tag").toLongLong(); tag > 0)
            label->setText(appTextForTag(tag));
}

void LoginRegistrationWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {NameTextField, PhoneTextField, EmailTextField, CountryComboBox, DepositComboBox};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

QStringList LoginRegistrationWindowController::getDepositAmounts()
{
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    // Without login settings, or with an empty list name, there are no amounts and the deposit box
    // stays empty.
    const QString list = login ? login->depositAmountListType : QString();
    QStringList amounts;
    if (list.isEmpty())
        return amounts;
    const QJsonValue value = PropertyList::load(QStringLiteral("DepositAmountPropertyList")).value(list);
    for (const QJsonValue &amount : value.toArray()) {
        // A number is printed without decimals, so 5000.0 becomes "5000". A string is taken as it
        // is, and any other entry is skipped.
        if (amount.isDouble())
            amounts.append(QString::number(amount.toDouble(), 'f', 0));
        else if (amount.isString())
            amounts.append(amount.toString());
    }
    return amounts;
}

void LoginRegistrationWindowController::LoadDepositData()
{
    DepositComboBox->clear();
    DepositComboBox->addItems(getDepositAmounts());
    // The first amount is preselected; with none, the box has no current item.
    DepositComboBox->setCurrentIndex(DepositComboBox->count() > 0 ? 0 : -1);
}

QList<QPair<QString, QString>> LoginRegistrationWindowController::territories()
{
    QList<QPair<QString, QString>> table;
    for (const QJsonValue &row : PropertyList::load(QStringLiteral("Territories")).value(QStringLiteral("Territories")).toArray()) {
        const QJsonArray entry = row.toArray();
        // Only entries of exactly two strings, a code then a name, are kept; any other row is
        // dropped.
        if (entry.size() == 2 && entry.at(0).isString() && entry.at(1).isString())
            table.append({entry.at(0).toString(), entry.at(1).toString()});
    }
    return table;
}

void LoginRegistrationWindowController::LoadCountriesData()
{
    CountryComboBox->clear();
    // A customer looks for a country by its name, not by its code.
    QList<QPair<QString, QString>> byName = territories();
    // Sorted by name in the user's locale. stable_sort keeps equal names in their order in the
    // list.
    std::stable_sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });
    for (const auto &[code, name] : std::as_const(byName))
        CountryComboBox->addItem(name, code);
    // No country is chosen until the customer picks one.
    CountryComboBox->setCurrentIndex(-1);
}

bool LoginRegistrationWindowController::validateEmailWithString(const QString &text)
{
    return text.size() <= kEmailLimit
           && fullMatch(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})"), text);
}

bool LoginRegistrationWindowController::validateName(const QString &text)
{
    // Printable characters only (they travel inside the request's fields), at least one not blank.
    return text.size() <= kNameLimit && fullMatch(QStringLiteral(R"([^\x00-\x1f\x7f]*[^\s\x00-\x1f\x7f][^\x00-\x1f\x7f]*)"), text);
}

bool LoginRegistrationWindowController::validatePhone(const QString &text)
{
    // Digits with at most one dot that has digits after it: "12345" and "1.5" pass, while "+44 1"
    // and "1." fail.
    return text.size() <= kPhoneLimit && fullMatch(QStringLiteral(R"([0-9]+(\.[0-9]+)?)"), text);
}

bool LoginRegistrationWindowController::validationsBeforeRegister()
{
    // Only the first failing check is reported, in the order name, e-mail, phone, country.
    const char *failure = nullptr;
    if (!validateName(NameTextField->text()))
        failure = LanguageIds::k20225;
    else if (!validateEmailWithString(EmailTextField->text()))
        failure = LanguageIds::k1047;
    else if (!validatePhone(PhoneTextField->text()))
        failure = LanguageIds::k20226;
    else if (CountryComboBox->currentIndex() < 0)
        failure = LanguageIds::k20224;
    if (!failure)
        return true;
    ValidationAlert(appText(QString::fromLatin1(failure)));
    return false;
}

void LoginRegistrationWindowController::ValidationAlert(const QString &message)
{
    CommonAlert::ShowCommonAlertVieWwithMessage(message, appText(LanguageIds::k10980));
}

void LoginRegistrationWindowController::registerButtonClicked()
{
    if (!validationsBeforeRegister())
        return;
    // The status text stays until requestDone or registrationEnded clears it.
    statusLabel->setText(appText(LanguageIds::k30535));
    emit submitted();
}

void LoginRegistrationWindowController::DemoUserCreationRequest()
{
    ShellFacade &shell = SessionFacade::shared().shell();
    // A shell request that arrives without a session, or while the dialog is hidden, sends
    // nothing.
    if (!shell.hasSession() || !isVisible())
        return;
    DemoRegistration form;
    form.name = NameTextField->text();
    form.email = EmailTextField->text();
    form.telephone = PhoneTextField->text();
    // The country is sent as its shown name, not as the code kept as item data. The deposit is
    // sent as the amount text.
    form.country = CountryComboBox->currentText();
    form.deposit = DepositComboBox->currentText();
    form.newsletter = SubNewsLetterCheckBox->isChecked();
    shell.requestDemoRegistration(form);
}

void LoginRegistrationWindowController::requestDone(const DemoUserCreation &login)
{
    const QString &userName = login.userName;
    const QString &password = login.password;
    statusLabel->clear();
    // The password is shown here once and written into the login form; it is never logged.
    const QString message = QStringLiteral("%1 : %2\n%3 : %4\n%5")
                                .arg(appText(LanguageIds::k0037), userName, appText(LanguageIds::k0078), password,
                                     appText(LanguageIds::k0316));
    // The credentials are emitted before the message box opens.
    emit credentialsReceived(userName, password);
    auto *box = new PlainMessageBox(QMessageBox::Information, appText(LanguageIds::k0315), message, this);
    box->setObjectName(QStringLiteral("demoResultAlert"));
    // The box deletes itself once closed. Its finished signal fires however it is closed, and it
    // always ends in closeModal.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *ok = box->addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setWindowModality(Qt::WindowModal);
    connect(box, &QMessageBox::finished, this, [this] { closeModal(); });
    box->open();
}

void LoginRegistrationWindowController::registrationEnded()
{
    statusLabel->clear();
}

void LoginRegistrationWindowController::reject()
{
    // Escape and the window's close button both come here, so the shell connections are dropped on
    // every way out.
    closeModal();
}

void LoginRegistrationWindowController::closeModal()
{
    stopListening();
    // Cleared, so the next onWindowLoad connects to the shell again.
    initiated = false;
    QDialog::reject();
}
