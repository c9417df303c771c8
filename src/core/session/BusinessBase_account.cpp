// Account summaries (1045), the answer to a change of password (38) and to a demo registration
// (1027).
#include "session/BusinessBase.h"

#include "model/AccountDetails.h"
#include "protocol/TagField.h"
#include "protocol/WireTags.h"
#include "session/AppDelegate.h"
#include "support/LenientText.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "transport/ConnectionBase.h"

#include <utility>

namespace {

// The margin status code on which applyMarginStatus posts a margin-call notification; any other
// code is only stored.
constexpr int32_t kMarginCall = 2;

// The longest leading decimal number, point as separator; 0 when there is none.
double moneyValue(QStringView text)
{
    // Every money field of a summary goes through this parse, so malformed text stores 0 over the
    // old amount instead of leaving the field untouched.
    return LenientText::doubleValue(text);
}

// The record's trading status for the code an account summary sends; none for any other code.
int32_t tradingStatusOf(int64_t code)
{
    using W = TradingStatusCode;
    // Any code that matches none of the six statuses, including out-of-range values, falls to the
    // default and yields NoTradingStatus.
    switch (W{code}) {
    case W::Normal: return AccountDetails::Normal;
    case W::ViewOnly: return AccountDetails::ViewOnly;
    case W::Suspended: return AccountDetails::Suspended;
    case W::ClosePositionOnly: return AccountDetails::ClosePositionOnly;
    case W::EquityHit: return AccountDetails::EquityHit;
    case W::Closed: return AccountDetails::Closed;
    default: return AccountDetails::NoTradingStatus;
    }
}

} // namespace

// A summary for an account the store does not know is ignored whole. For a known account, each
// tag=value field overwrites its member in place, in the order received, and the store is told
// once at the end.
void BusinessBase::UpdateAccountDetails(const QStringList &fields, const QString &accountId)
{
    const std::shared_ptr<AccountDetails> account = accounts_.find(accountId);
    if (!account)
        return;
    for (const QString &text : fields) {
        // Text that does not split into a tag and a value is skipped, and unknown tags fall to the
        // default, so one bad field never stops the rest.
        const auto f = TagField::split(text);
        if (!f)
            continue;
        const auto [tag, value] = *f;
        switch (tag) {
        // Trading and margin status go through their apply helpers rather than a plain assignment,
        // because a change of either can subscribe, unsubscribe, query or notify.
        case WireTag::TradingStatus: applyTradingStatus(*account, tradingStatusOf(LenientText::longLongValue(value))); break;
        // This overwrites the record's numeric id, while updated() below still uses the accountId
        // string the summary was looked up by.
        case WireTag::Account: account->AccountId = LenientText::intValue(value); break;
        case WireTag::UsedMargin: account->UsedMargin = moneyValue(value); break;
        case WireTag::AvailableMargin: account->AvailableMargin = moneyValue(value); break;
        case WireTag::OneSideMargin: account->oneSideMargin = moneyValue(value); break;
        case WireTag::MarginStatus: applyMarginStatus(*account, LenientText::intValue(value)); break;
        case WireTag::Equity: account->Equity = moneyValue(value); break;
        case WireTag::LeverageOnPositions: account->LeverageOnPositions = moneyValue(value); break;
        case WireTag::AccumulatingStorage: account->AccumulatingStorage = moneyValue(value); break;
        case WireTag::CollateralSecurity: account->CollateralSecurity = moneyValue(value); break;
        case WireTag::Balance: account->Balance = moneyValue(value); break;
        default: break;
        }
    }
    // Called once per summary, even when no field matched.
    accounts_.updated(accountId);
}

// tradingStatus always holds the latest code, while previoustradingStatus holds the last known
// status an action ran for. A repeat of the same status therefore acts only once.
void BusinessBase::applyTradingStatus(AccountDetails &account, int32_t status)
{
    account.tradingStatus = status;
    // An unknown code runs nothing and is not remembered, so returning to the earlier status
    // later runs no action either.
    if (status == AccountDetails::NoTradingStatus || account.previoustradingStatus == status)
        return;
    account.previoustradingStatus = status;
    // Suspended and Closed unsubscribe every item only when the store holds exactly one account;
    // with several accounts the subscriptions stay.
    const bool onlyAccount = accounts_.size() == 1;
    switch (status) {
    case AccountDetails::Normal:
    case AccountDetails::ViewOnly:
    case AccountDetails::ClosePositionOnly:
        // true subscribes every item from getAllItems(), and the Suspended/Closed branch passes
        // false to unsubscribe them.
        conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
        break;
    case AccountDetails::Suspended:
    case AccountDetails::Closed:
        if (onlyAccount)
            conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), false);
        break;
    case AccountDetails::EquityHit:
        requestEquityPriceinfo(account.AccountId);
        break;
    default:
        break;
    }
}

// Both status fields take the code, and the previous one makes the notification fire on changes
// only. For example, statuses 2, 2, 0, 2 post the margin call twice: on the first 2 and on the
// last.
void BusinessBase::applyMarginStatus(AccountDetails &account, int32_t status)
{
    account.MarginStatus = status;
    account.accountMarginStatus = status;
    if (account.previousaccountMarginStatus == status)
        return;
    account.previousaccountMarginStatus = status;
    // The id is captured as text now, so the posted call does not read the account record later on
    // the main thread.
    if (status == kMarginCall)
        MainThread::post(this, [this, id = QString::number(account.AccountId)] { MarginCallNotification(id); });
}

// The change counts as accepted only when the response text reads success in any letter case; an
// answer with no response text counts as refused.
void BusinessBase::UpdateUserInfo(const QStringList &fields)
{
    bool accepted = false;
    QString newPassword;
    for (const QString &text : fields) {
        const auto f = TagField::split(text);
        if (f && f->first == WireTag::ResponseText)
            accepted = f->second.toString().toLower() == u"success";
        else if (f && f->first == WireTag::NewPassword)
            newPassword = f->second.toString();
    }
    // The pending request is cleared on every answer, accepted or refused, so a later answer
    // cannot reuse it.
    const std::optional<QString> requested = std::exchange(requestedPassword_, std::nullopt);
    // A refused change leaves the password the next login needs as it was, and says so.
    if (!accepted) {
        MainThread::post(this, [this] { passwordChangeFailureNotification(); });
        return;
    }
    // A password echoed by the server wins over the requested one; with neither, the login data
    // keeps its old password.
    if (!newPassword.isNull())
        logindata->password = newPassword;
    else if (requested)
        logindata->password = *requested;
    MainThread::post(this, [this] { passwordChangeNotification(); });
}

// Both a user name field and a password field must be present, or failure is reported; on success
// the login is handed on as name/password.
void BusinessBase::DemoUserCreationResponse(const QStringList &fields)
{
    QString userName;
    QString password;
    for (const QString &text : fields) {
        const auto f = TagField::split(text);
        if (f && f->first == WireTag::UserName)
            userName = f->second.toString();
        else if (f && f->first == WireTag::Password)
            password = f->second.toString();
    }
    if (userName.isNull() || password.isNull()) {
        MainThread::post(this, [this] { demoUserCreationFailureNotification(); });
        return;
    }
    MainThread::post(this, [this, login = userName + u'/' + password] { demoUserCreationNotification(login); });
}
