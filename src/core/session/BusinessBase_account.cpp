// Account summaries (1045), the answer to a change of password (38) and to a demo registration
// (1027).
#include "session/BusinessBase.h"

#include "model/AccountDetails.h"
#include "session/AppDelegate.h"
#include "support/LenientText.h"
#include "support/LoginInputdata.h"
#include "support/LenientText.h"
#include "transport/ConnectionBase.h"

#include <QLocale>
#include <QMetaObject>

namespace {

constexpr int32_t kMarginCall = 2;

struct Field {
    int64_t tag;
    QString value;
};

// "tag=value" read as the handlers read it: the tag before the first "=", all after it.
std::optional<Field> splitField(const QString &field)
{
    const qsizetype eq = field.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return Field{LenientText::longLongValue(QStringView(field).first(eq)), field.mid(eq + 1)};
}

// The longest leading decimal number, point as separator; 0 when there is none.
double moneyValue(const QString &text)
{
    return LenientText::doubleValue(text);
}

// Trading-status codes of the account summary and the status each stands for; 0 for any other.
int32_t tradingStatusOf(int64_t code)
{
    switch (code) {
    case 814: return 1; // Normal
    case 815: return 2; // View Only
    case 816: return 3; // Suspended
    case 817: return 4; // Close Position Only
    case 825: return 5; // Equity Hit
    case 819: return 6; // Closed
    default: return 0;
    }
}

} // namespace

void BusinessBase::UpdateAccountDetails(const QStringList &fields, const QString &accountId)
{
    const std::shared_ptr<AccountDetails> account = AccountDetailCollection.value(accountId);
    if (!account)
        return;
    for (const QString &text : fields) {
        const std::optional<Field> f = splitField(text);
        if (!f)
            continue;
        switch (f->tag) {
        case 24: applyTradingStatus(*account, tradingStatusOf(LenientText::longLongValue(QStringView(f->value)))); break;
        case 34: account->AccountId = LenientText::intValue(QStringView(f->value)); break;
        case 84: account->UsedMargin = moneyValue(f->value); break;
        case 85: account->AvailableMargin = moneyValue(f->value); break;
        case 120: account->oneSideMargin = moneyValue(f->value); break;
        case 129: applyMarginStatus(*account, LenientText::intValue(QStringView(f->value))); break;
        case 130: account->Equity = moneyValue(f->value); break;
        case 132: account->LeverageOnPositions = moneyValue(f->value); break;
        case 141: account->AccumulatingStorage = moneyValue(f->value); break;
        case 144: account->CollateralSecurity = moneyValue(f->value); break;
        case 560: account->Balance = moneyValue(f->value); break;
        default: break;
        }
    }
}

void BusinessBase::applyTradingStatus(AccountDetails &account, int32_t status)
{
    account.tradingStatus = status;
    // An unknown code (0) runs nothing and is not remembered, so returning to the earlier
    // status later runs no action either.
    if (status == 0 || account.previoustradingStatus == status)
        return;
    account.previoustradingStatus = status;
    const bool onlyAccount = AccountDetailCollection.size() == 1;
    switch (status) {
    case 1:
    case 2:
    case 4:
        conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
        break;
    case 3:
    case 6:
        if (onlyAccount)
            conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), false);
        break;
    case 5:
        requestEquityPriceinfo(account.AccountId);
        break;
    default:
        break;
    }
}

void BusinessBase::applyMarginStatus(AccountDetails &account, int32_t status)
{
    account.MarginStatus = status;
    account.accountMarginStatus = status;
    if (account.previousaccountMarginStatus == status)
        return;
    account.previousaccountMarginStatus = status;
    if (status == kMarginCall)
        QMetaObject::invokeMethod(
            this, [this, id = QString::number(account.AccountId)] { MarginCallNotification(id); },
            Qt::QueuedConnection);
}

void BusinessBase::UpdateUserInfo(const QStringList &fields)
{
    bool accepted = false;
    QString newPassword;
    for (const QString &text : fields) {
        const std::optional<Field> f = splitField(text);
        if (f && f->tag == 17)
            accepted = f->value.toLower() == u"success";
        else if (f && f->tag == 103)
            newPassword = f->value;
    }
    // A refused change leaves the password the next login needs as it was.
    if (!accepted)
        return;
    if (!newPassword.isNull())
        logindata->password = newPassword;
    QMetaObject::invokeMethod(this, [this] { passwordChangeNotification(); }, Qt::QueuedConnection);
}

void BusinessBase::DemoUserCreationResponse(const QStringList &fields)
{
    QString userName;
    QString password;
    for (const QString &text : fields) {
        const std::optional<Field> f = splitField(text);
        if (f && f->tag == 23)
            userName = f->value;
        else if (f && f->tag == 18)
            password = f->value;
    }
    if (userName.isNull() || password.isNull()) {
        QMetaObject::invokeMethod(this, [this] { demoUserCreationFailureNotification(); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, login = userName + u'/' + password] { demoUserCreationNotification(login); },
        Qt::QueuedConnection);
}
