/*
 * Builds the lock dialog: a password row, a notice label hidden at first, and Quit and Unlock
 * buttons whose clicks become unlockRequested and quitRequested. The owner reads password() and
 * reports a wrong one with tellWrongPassword. It brackets a forced pause with showUnlockWait and
 * endUnlockWait, which switch the field and the Unlock button off and on again. Button texts are
 * looked up from their tag properties in updateLanguageStrings. reject does nothing, so Escape
 * cannot close the window.
 */
#include "login/LockWindow.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LockWindow::LockWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LockWindow"));
    lockpasswordtitleTextField = new QLabel(this);
    // Plain text, so whatever text is set on the label is never taken as rich text.
    lockpasswordtitleTextField->setTextFormat(Qt::PlainText);
    lockPasswordTextField = new QLineEdit(this);
    lockPasswordTextField->setEchoMode(QLineEdit::Password);
    unlockButton = new QPushButton(this);
    quitButton = new QPushButton(this);
    // These tags are what updateLanguageStrings reads to look up the button texts.
    unlockButton->setProperty("tag", UnlockButtonTag);
    quitButton->setProperty("tag", QuitButtonTag);
    // Enter unlocks and never quits: while the unlock waits, a dialog would hand the default to
    // the next button, which is Quit.
    unlockButton->setDefault(true);
    unlockButton->setAutoDefault(false);
    quitButton->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(lockpasswordtitleTextField);
    row->addWidget(lockPasswordTextField);
    layout->addLayout(row);
    waitLabel = new QLabel(this);
    waitLabel->setTextFormat(Qt::PlainText);
    waitLabel->hide();
    layout->addWidget(waitLabel);
    // The window grows to what its texts need, so that a message shown later is never cut off.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quitButton);
    buttons->addWidget(unlockButton);
    layout->addLayout(buttons);

    nameObjects({{lockpasswordtitleTextField, "lockpasswordtitleTextField"},
                 {lockPasswordTextField, "lockPasswordTextField"},
                 {unlockButton, "unlockButton"},
                 {quitButton, "quitButton"},
                 {waitLabel, "waitLabel"}});
    connect(unlockButton, &QPushButton::clicked, this, &LockWindow::unlockRequested);
    connect(quitButton, &QPushButton::clicked, this, &LockWindow::quitRequested);
}

QString LockWindow::password() const
{
    return lockPasswordTextField->text();
}

void LockWindow::clearPassword()
{
    lockPasswordTextField->clear();
}

void LockWindow::focusPassword()
{
    lockPasswordTextField->setFocus();
}

void LockWindow::updateLanguageStrings(const QString &appName)
{
    setWindowTitle(QStringLiteral("%1 %2").arg(appText(LanguageIds::k10855), appName));
    lockPasswordTextField->setPlaceholderText(appText(LanguageIds::k0078));
    lockpasswordtitleTextField->setText(QStringLiteral("%1 :").arg(appText(LanguageIds::k0467)));
    // Every child button with a non-zero tag gets its text. An untagged button reads as tag 0 and
    // is left alone.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        const qint64 tag = button->property("tag").toLongLong();
        if (tag != 0)
            button->setText(appTextForTag(tag));
    }
}

void LockWindow::applyTheme(int theme)
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {lockPasswordTextField};
    AppTheme::applyTheme(request, theme);
}

void LockWindow::tellWrongPassword()
{
    waitLabel->setText(appText(LanguageIds::k30570));
    waitLabel->show();
}

// Leaves Quit enabled, so the user can still leave during the wait.
void LockWindow::showUnlockWait(int seconds)
{
    unlockButton->setEnabled(false);
    lockPasswordTextField->setEnabled(false);
    // The "{0}" placeholder in the localized text is replaced by the seconds, so 30 puts "30" into
    // the sentence.
    waitLabel->setText(appText(LanguageIds::k30534).replace(QStringLiteral("{0}"), QString::number(seconds)));
    waitLabel->show();
}

void LockWindow::endUnlockWait()
{
    unlockButton->setEnabled(true);
    lockPasswordTextField->setEnabled(true);
    // Also removes any wrong-password message and gives focus back to the field for the next try.
    waitLabel->clear();
    waitLabel->hide();
    lockPasswordTextField->setFocus();
}

void LockWindow::hideNotice()
{
    // Only hides the label. Its text stays until tellWrongPassword, showUnlockWait or
    // endUnlockWait sets or clears it.
    waitLabel->hide();
}

void LockWindow::reject()
{
    // Escape would hide the lock window and leave the trading windows hidden behind nothing: the
    // lock ends only by the password or by Quit.
}
