/*
 * Builds the widgets the funds windows share and fills in their texts. Labels and buttons carry a
 * numeric "tag" property holding their text key, so applyTagTexts can relabel a whole window at
 * each opening without knowing its fields. Refusals and validation messages all go through the one
 * common alert, and figures are written either grouped through MoneyFormat or plain with two
 * decimals.
 */
#include "funds/FundsWindowSupport.h"

#include "AppTexts.h"
#include "funds/FundsAmount.h"
#include "support/CommonAlert.h"
#include "support/Formatter.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"
#include "support/MessageConstants.h"
#include "support/MoneyFormat.h"
#include "widgets/DetailTable.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace FundsWindowSupport {

QLineEdit *figureField(const char *objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(objectName));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A figure reads from the left in every language: read from the right, a field holding
    // "-30.00" alone would show its minus sign behind the number.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setMinimumWidth(180);
    return field;
}

QLineEdit *inputField(const char *objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(objectName));
    field->setMinimumWidth(180);
    return field;
}

QLabel *addRow(QFormLayout *form, const char *key, QWidget *field)
{
    auto *label = new QLabel;
    // The key string becomes a number; a key that is not all digits converts to 0, and
    // applyTagTexts skips a tag of 0, leaving that label's text unset.
    label->setProperty("tag", QString::fromLatin1(key).toLongLong());
    form->addRow(label, field);
    return label;
}

QPushButton *taggedButton(const char *objectName, const char *key)
{
    auto *button = new QPushButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return button;
}

RequestButtons requestButtons()
{
    auto *noAccountLabel = new QLabel;
    noAccountLabel->setObjectName(QStringLiteral("noAccountLabel"));
    noAccountLabel->setProperty("tag", QString::fromLatin1(LanguageIds::k31208).toLongLong());
    // Hidden from the start; a window shows it only once it finds no eligible account.
    noAccountLabel->hide();
    QPushButton *sendRequestButton = taggedButton("sendRequestButton", LanguageIds::k0719);
    // As the default button of its dialog, it is pressed by Enter in a form field.
    sendRequestButton->setDefault(true);
    QPushButton *notNowButton = taggedButton("notNowButton", LanguageIds::k0249);
    auto *row = new QHBoxLayout;
    row->addWidget(noAccountLabel, 1);
    row->addStretch();
    row->addWidget(notNowButton);
    row->addWidget(sendRequestButton);
    return {noAccountLabel, notNowButton, sendRequestButton, row};
}

ConfirmationPage confirmationPage(QWidget *owner, QLabel *header, QWidget *footer)
{
    auto *page = new QWidget;
    auto *table = new QTableView;
    table->setObjectName(QStringLiteral("detailTableView"));
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Parented to the owner rather than to the page, so the owner's object tree holds the detail
    // table.
    auto *details = new DetailTable(owner);
    details->setView(table);
    QPushButton *okButton = taggedButton("okButton", LanguageIds::k0167);
    auto *column = new QVBoxLayout(page);
    if (header)
        column->addWidget(header);
    column->addWidget(table, 1);
    if (footer)
        column->addWidget(footer);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    column->addLayout(buttons);
    return {page, table, details, okButton};
}

void applyTagTexts(QWidget *root)
{
    // findChildren searches every descendant, not just direct children, so labels inside nested
    // layouts and tab pages are relabelled too.
    for (QLabel *label : root->findChildren<QLabel *>())
        if (const qint64 tag = label->property("tag").toLongLong(); tag > 0)
            label->setText(appTextForTag(tag));
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        if (const qint64 tag = button->property("tag").toLongLong(); tag > 0)
            button->setText(menuText(appTextForTag(tag)));
}

void showValidationInfo(const QString &message)
{
    CommonAlert::ShowCommonAlertVieWwithMessage(message, appText(LanguageIds::k10980));
}

void showRefusal(FundsSendResult::Outcome outcome)
{
    // Sent shows nothing; each refusal maps to its own message under the same title.
    switch (outcome) {
    case FundsSendResult::Outcome::Sent: return;
    case FundsSendResult::Outcome::ControlCharacter: showValidationInfo(appText(LanguageIds::k31201)); return;
    case FundsSendResult::Outcome::AccountNotAllowed: showValidationInfo(appText(LanguageIds::k31202)); return;
    case FundsSendResult::Outcome::NoSession: showValidationInfo(appText(LanguageIds::k1007)); return;
    }
}

QString amountBeyondFieldText()
{
    // The limit is formatted from the same constant that FundsAmount::money checks against, so the
    // message always names the amount the check uses.
    return appText(LanguageIds::k31214, {Formatter::formatDecimalWithString(QLatin1String(FundsAmount::kLargestAmount))});
}

QString money(double value)
{
    return MoneyFormat::money(value);
}

QString twoDecimals(double value)
{
    QString text = QString::asprintf("%.2f", value);
    // "%.2f" writes a small negative such as -0.001 as "-0.00"; dropping the sign keeps a zero
    // figure from showing a minus.
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

QString confirmationLine(const char *key, const QString &value)
{
    // The value is appended as given after the separator, with no spaces on either side.
    return appText(QString::fromLatin1(key)) + QChar(MessageTagSeperator) + value;
}

} // namespace FundsWindowSupport
