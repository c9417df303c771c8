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
    unlockButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(lockpasswordtitleTextField);
    row->addWidget(lockPasswordTextField);
    layout->addLayout(row);
    waitLabel = new QLabel(this);
    waitLabel->setObjectName(QStringLiteral("waitLabel"));
    waitLabel->setTextFormat(Qt::PlainText);
    waitLabel->setWordWrap(true);
    waitLabel->hide();
    layout->addWidget(waitLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(quitButton);
    buttons->addWidget(unlockButton);
    layout->addLayout(buttons);
}
