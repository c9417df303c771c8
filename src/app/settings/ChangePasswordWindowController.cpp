/*
 * Builds the change-password dialog and runs one request at a time against the accounts facade.
 * onWindowLoad runs from the constructor and on every opening, and connects the acceptance and
 * refusal signals once per opening. ChangePasswordButtonClicked checks the entries locally, sends
 * the old password and the confirmation, then starts a single-shot timer. While that timer is
 * active the dialog counts as waiting: the fields and Change are disabled and only then are
 * answers acted on. An answer, a refusal or the timeout ends the wait. closeModal drops the
 * connections and clears initiated so that the next opening connects again.
 */
#include "settings/ChangePasswordWindowController.h"

#include "AppTexts.h"
#include "facade/AccountsFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit *passwordField(QWidget *parent, const char *name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setMinimumWidth(200);
    return field;
}

// A label or button takes its text from the key given as its tag.
template <typename W>
W *tagged(W *widget, const char *key)
{
    // The key is stored as a number. A key that does not parse gives 0, and updateLanguageStrings
    // sets text only for tags above 0.
    widget->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return widget;
}
} // namespace

ChangePasswordWindowController::ChangePasswordWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangePasswordWindowController"));
    changePasswordBox = new QGroupBox(this);
    OldPasswordTextField = passwordField(changePasswordBox, "OldPasswordTextField");
    NewPasswordField = passwordField(changePasswordBox, "NewPasswordField");
    ConfirmPasswordField = passwordField(changePasswordBox, "ConfirmPasswordField");
    auto *form = new QFormLayout(changePasswordBox);
    form->addRow(tagged(new QLabel(changePasswordBox), LanguageIds::k30504), OldPasswordTextField);
    form->addRow(tagged(new QLabel(changePasswordBox), LanguageIds::k30505), NewPasswordField);
    form->addRow(tagged(new QLabel(changePasswordBox), LanguageIds::k30506), ConfirmPasswordField);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    changeButton = tagged(new QPushButton(this), LanguageIds::k30507);
    cancelButton = tagged(new QPushButton(this), LanguageIds::k0060);
    changeButton->setDefault(true);
    nameObjects({{changePasswordBox, "changePasswordBox"}, {changeButton, "changeButton"}, {cancelButton, "cancelButton"}});
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(statusLabel, 1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(changeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(changePasswordBox);
    layout->addLayout(buttons);

    // Single-shot, so the timer stays active only until the limit of 15000 ms has passed; that
    // active state is what isWaitingForAnswer reports.
    answerTimer_.setSingleShot(true);
    answerTimer_.setInterval(kAnswerTimeLimitMs);
    connect(&answerTimer_, &QTimer::timeout, this, &ChangePasswordWindowController::answerTimedOut);
    connect(changeButton, &QPushButton::clicked, this, &ChangePasswordWindowController::ChangePasswordButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ChangePasswordWindowController::closeModal);
    // Running it here readies texts, theme, connections and empty fields before the first show.
    onWindowLoad();
}

ChangePasswordWindowController::~ChangePasswordWindowController()
{
    stopListening();
}

void ChangePasswordWindowController::stopListening()
{
    for (const QMetaObject::Connection &c : std::as_const(sessionEvents_))
        disconnect(c);
    sessionEvents_.clear();
}

void ChangePasswordWindowController::onWindowLoad()
{
    updateLanguageStrings();
    applyTheme();
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // Without this guard, a second opening without closeModal would connect each signal again, and
    // each answer would reach its handler twice.
    if (!initiated) {
        AccountsFacade &accounts = SessionFacade::shared().accounts();
        sessionEvents_ << connect(&accounts, &AccountsFacade::passwordChange, this,
                                  &ChangePasswordWindowController::passwordChanged)
                       << connect(&accounts, &AccountsFacade::passwordChangeFailure, this,
                                  &ChangePasswordWindowController::passwordChangeRefused);
        initiated = true;
    }
    // Stops any wait left over from an earlier opening, re-enables the controls and clears the
    // status text.
    setWaiting(false);
    for (QLineEdit *field : {OldPasswordTextField, NewPasswordField, ConfirmPasswordField})
        field->clear();
}

void ChangePasswordWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k0405));
    changePasswordBox->setTitle(appText(LanguageIds::k0405));
    // Only the box's direct child labels are searched, which are the three form labels; the
    // buttons are searched as direct children of the dialog.
    for (QLabel *label : changePasswordBox->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (const qint64 tag = label->property("tag").toLongLong(); tag > 0)
            label->setText(appTextForTag(tag));
    for (QPushButton *button : findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (const qint64 tag = button->property("tag").toLongLong(); tag > 0)
            button->setText(appTextForTag(tag));
}

void ChangePasswordWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {OldPasswordTextField, NewPasswordField, ConfirmPasswordField};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

bool ChangePasswordWindowController::CheckPasswordValidation(const QString &oldPassword, const QString &newPassword,
                                                             const QString &confirm)
{
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    // With no login settings the current password is empty, so any non-empty old entry fails the
    // second check.
    const QString current = login ? login->password : QString();
    const char *failure = nullptr;
    // The first failing check picks the message. For example, with login password "a" and entries
    // "a", "b", "c", the fields are filled and the old password matches, so it stops at the
    // mismatch of new and confirm.
    if (oldPassword.isEmpty() || newPassword.isEmpty() || confirm.isEmpty())
        failure = LanguageIds::k20245;
    else if (current != oldPassword)
        failure = LanguageIds::k20246;
    else if (newPassword != confirm)
        failure = LanguageIds::k20244;
    else if (current == newPassword)
        failure = LanguageIds::k20247;
    if (!failure)
        return true;
    ValidationAlert(appText(QString::fromLatin1(failure)));
    return false;
}

void ChangePasswordWindowController::ValidationAlert(const QString &text)
{
    CommonAlert::ShowCommonAlertVieWwithMessage(text, appText(LanguageIds::k10980));
}

void ChangePasswordWindowController::ChangePasswordButtonClicked()
{
    if (isWaitingForAnswer())
        return;
    const QString oldPassword = OldPasswordTextField->text();
    const QString confirm = ConfirmPasswordField->text();
    if (!CheckPasswordValidation(oldPassword, NewPasswordField->text(), confirm))
        return;
    // Without a session nothing is sent and no wait begins; no message is shown.
    if (!SessionFacade::shared().shell().hasSession())
        return;
    // After validation the confirmation equals the new entry, so either one could be sent as the
    // new password.
    SessionFacade::shared().accounts().changePassword(oldPassword, confirm);
    setWaiting(true);
}

void ChangePasswordWindowController::setWaiting(bool waiting)
{
    if (waiting)
        answerTimer_.start();
    else
        answerTimer_.stop();
    for (QWidget *control : std::initializer_list<QWidget *>{OldPasswordTextField, NewPasswordField,
                                                             ConfirmPasswordField, changeButton})
        control->setEnabled(!waiting);
    statusLabel->setText(waiting ? appText(LanguageIds::k30510) : QString());
}

void ChangePasswordWindowController::passwordChanged()
{
    // An answer that arrives after a timeout or cancel finds no wait and is ignored, so a late
    // acceptance neither confirms nor closes.
    if (!isWaitingForAnswer())
        return;
    setWaiting(false);
    ValidationAlert(appText(LanguageIds::k0369));
    // Closing also drops the connections.
    closeModal();
}

void ChangePasswordWindowController::passwordChangeRefused()
{
    if (!isWaitingForAnswer())
        return;
    setWaiting(false);
    ValidationAlert(appText(LanguageIds::k30508));
}

void ChangePasswordWindowController::answerTimedOut()
{
    // The timer has already stopped by itself; this call re-enables the fields so the user can
    // retry.
    setWaiting(false);
    ValidationAlert(appText(LanguageIds::k30509));
}

void ChangePasswordWindowController::reject()
{
    // Escape and the window's close route through closeModal so the connections and the wait are
    // cleared.
    closeModal();
}

void ChangePasswordWindowController::closeModal()
{
    stopListening();
    // Reset so that the next onWindowLoad connects the answer signals again.
    initiated = false;
    setWaiting(false);
    QDialog::reject();
}
