/*
 * Builds a bar that starts hidden, holding a message label above a read-only address field and a
 * copy button. openOrOffer asks UrlOpener to open the address and shows the bar only when a web
 * address failed to open. Copying puts the same fully encoded text shown in the field onto the
 * clipboard and changes the message.
 */
#include "widgets/UnopenedAddressBar.h"

#include "AppTexts.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"
#include "widgets/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UnopenedAddressBar::UnopenedAddressBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("unopenedAddressBar"));
    messageLabel_ = new QLabel;
    messageLabel_->setObjectName(QStringLiteral("unopenedAddressLabel"));
    messageLabel_->setWordWrap(true);
    // Read-only but selectable, and read from the left in every language as an address is.
    addressField_ = new QLineEdit;
    addressField_->setObjectName(QStringLiteral("unopenedAddressField"));
    addressField_->setReadOnly(true);
    addressField_->setLayoutDirection(Qt::LeftToRight);
    copyButton_ = new QPushButton;
    copyButton_->setObjectName(QStringLiteral("copyAddressButton"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(messageLabel_);
    auto *row = new QHBoxLayout;
    row->addWidget(addressField_, 1);
    row->addWidget(copyButton_);
    column->addLayout(row);
    connect(copyButton_, &QPushButton::clicked, this, &UnopenedAddressBar::copyAddress);
    // The bar stays hidden until showFor.
    hide();
}

void UnopenedAddressBar::showFor(const QUrl &address)
{
    address_ = address;
    // Both texts are set again on every showFor, so the first message returns after an earlier
    // copy replaced it.
    messageLabel_->setText(appText(LanguageIds::k31216));
    // The very text Copy Address puts on the clipboard.
    addressField_->setText(address.toString(QUrl::FullyEncoded));
    // Moving the cursor to the start keeps the scheme and host in view when the address is wider
    // than the field.
    addressField_->setCursorPosition(0);
    copyButton_->setText(menuText(appText(LanguageIds::k31217)));
    show();
}

bool UnopenedAddressBar::openOrOffer(const QUrl &address)
{
    // A successful open also hides a bar left over from an earlier failure.
    if (UrlOpener::openWebAddress(address)) {
        hide();
        return true;
    }
    // An address that is not a web address returns false without changing the bar.
    if (UrlOpener::isWebAddress(address))
        showFor(address);
    return false;
}

void UnopenedAddressBar::copyAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(address_.toString(QUrl::FullyEncoded));
    messageLabel_->setText(appText(LanguageIds::k31219));
}
