#include "login/LockWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LockWindow::LockWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LockWindow"));
    lockpasswordtitleTextField = new QLabel(this);
    lockpasswordtitleTextField->setTextFormat(Qt::PlainText);
    lockPasswordTextField = new QLineEdit(this);
    lockPasswordTextField->setEchoMode(QLineEdit::Password);
    unlockButton = new QPushButton(this);
    quitButton = new QPushButton(this);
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
    waitLabel->setObjectName(QStringLiteral("waitLabel"));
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
}

void LockWindow::reject()
{
    // Escape would hide the lock window and leave the trading windows hidden behind nothing: the
    // lock ends only by the password or by Quit.
}
