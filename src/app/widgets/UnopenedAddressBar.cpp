#include "widgets/UnopenedAddressBar.h"

#include "AppTexts.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

UnopenedAddressBar::UnopenedAddressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unopenedAddressBar"));
    messageLabel_ = new QLabel;
    messageLabel_->setObjectName(QStringLiteral("unopenedAddressLabel"));
    messageLabel_->setWordWrap(true);
    copyButton_ = new QPushButton;
    copyButton_->setObjectName(QStringLiteral("copyAddressButton"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(messageLabel_, 1);
    row->addWidget(copyButton_);
    connect(copyButton_, &QPushButton::clicked, this, &UnopenedAddressBar::copyAddress);
    hide();
}

void UnopenedAddressBar::showFor(const QUrl &address)
{
    address_ = address;
    messageLabel_->setText(appText(LanguageIds::k31216));
    copyButton_->setText(menuText(appText(LanguageIds::k31217)));
    show();
}

void UnopenedAddressBar::copyAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address_.toString(QUrl::FullyEncoded));
    messageLabel_->setText(appText(LanguageIds::k31219));
}
