#include "funds/FundsWindowSupport.h"

#include "AppTexts.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace FundsWindowSupport {

QLineEdit *figureField(const char *objectName)
{
    auto *field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(objectName));
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    label->setProperty("tag", QString::fromLatin1(key).toLongLong());
    form->addRow(label, field);
    return label;
}

void applyTagTexts(QWidget *root)
{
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
    switch (outcome) {
    case FundsSendResult::Outcome::Sent: return;
    case FundsSendResult::Outcome::ControlCharacter: showValidationInfo(appText(LanguageIds::k31201)); return;
    case FundsSendResult::Outcome::AccountNotAllowed: showValidationInfo(appText(LanguageIds::k31202)); return;
    case FundsSendResult::Outcome::NoSession: showValidationInfo(appText(LanguageIds::k1007)); return;
    }
}

QString plain(double value)
{
    return QString::asprintf("%.2f", value);
}

} // namespace FundsWindowSupport
