/*
 * Every query and command looks up the current session through facade::session() at the moment of
 * the call and hands the work to it, so nothing is kept between logins. Without a session the
 * queries give null, 0, false or an empty list, and the commands do nothing. The constructor turns
 * five named notifications into the class's signals. The commands only send; their outcome comes
 * back later through those signals.
 */
#include "facade/AccountsFacade.h"

#include "facade/FacadeSupport.h"
#include "model/AccountStore.h"
#include "model/ItemDetails.h"
#include "support/NotificationNames.h"

using namespace NotificationNames;
using facade::session;

AccountsFacade::AccountsFacade(QObject *parent) : QObject(parent)
{
    // The handlers drop the notification's object, so the signals carry nothing and the changed
    // state has to be read back through the queries.
    facade::bridge(this, PasswordChangeNotification, [this](const Notification &) { emit passwordChange(); });
    facade::bridge(this, PasswordChangeFailureNotification, [this](const Notification &) { emit passwordChangeFailure(); });
    facade::bridge(this, UserAccountMapNotification, [this](const Notification &) { emit userAccountMap(); });
    facade::bridge(this, EditUserAccountAccessSucessNotification,
                   [this](const Notification &) { emit editUserAccountAccessSucess(); });
    facade::bridge(this, EditUserAccountAccessFailureNotification,
                   [this](const Notification &) { emit editUserAccountAccessFailure(); });
}

const AccountStore *AccountsFacade::accountStore() const
{
    const BusinessBase *s = session();
    return s ? &s->accountStore() : nullptr;
}

QList<AccountDetailsPtr> AccountsFacade::accounts() const
{
    const BusinessBase *s = session();
    return s ? s->getAccountCollection() : QList<AccountDetailsPtr>();
}

AccountDetailsPtr AccountsFacade::account(int32_t accountId) const
{
    // The store is keyed by text, so the id goes in as its decimal form: 1024 is looked up as
    // "1024" and -5 as "-5".
    return account(QString::number(accountId));
}

AccountDetailsPtr AccountsFacade::account(const QString &accountId) const
{
    const BusinessBase *s = session();
    return s ? s->accountStore().find(accountId) : nullptr;
}

bool AccountsFacade::canShowAccount(const AccountDetails &account) const
{
    const BusinessBase *s = session();
    return s && s->canShowAccount(account);
}

GroupDetailsPtr AccountsFacade::groupOf(const AccountDetails &account) const
{
    // Goes through group(), so a group id the session does not hold gives a null pointer from
    // value() rather than any default group.
    return group(account.GroupId);
}

GroupDetailsPtr AccountsFacade::group(const QString &groupId) const
{
    const BusinessBase *s = session();
    return s ? s->groups().value(groupId) : nullptr;
}

GroupInstrumentsPtr AccountsFacade::groupInstrument(const ItemDetails &item, int32_t accountId) const
{
    // A chain of three lookups: the account by id, then its group, then the group's entry for
    // item.InstrumentId. A missing link at any step ends in null.
    const AccountDetailsPtr found = account(accountId);
    const GroupDetailsPtr g = found ? groupOf(*found) : nullptr;
    return g ? g->GroupInstrumentCollection.value(item.InstrumentId) : nullptr;
}

std::shared_ptr<const UserInfo> AccountsFacade::user() const
{
    const BusinessBase *s = session();
    return s ? s->user() : nullptr;
}

uint64_t AccountsFacade::userId() const
{
    const auto u = user();
    // 0 when no user is held yet, as before the login data arrives.
    return u ? uint64_t(u->UserId) : 0;
}

bool AccountsFacade::canChangePassword() const
{
    const auto u = user();
    return u && u->CanChangePassword;
}

int32_t AccountsFacade::selectedAccount() const
{
    const BusinessBase *s = session();
    // 0 both without a session and when no account has been chosen.
    return s ? s->selectedAccount() : 0;
}

bool AccountsFacade::canShowAERights() const
{
    const BusinessBase *s = session();
    return s && s->canShowAERights();
}

bool AccountsFacade::isUserMappedWithAccount(uint64_t accountId) const
{
    const BusinessBase *s = session();
    return s && s->isUserMappedWithAccount(accountId);
}

QList<UserAccountMapsPtr> AccountsFacade::userMapsOf(uint64_t accountId) const
{
    const BusinessBase *s = session();
    return s ? s->getUserMappedWithAccount(accountId) : QList<UserAccountMapsPtr>();
}

void AccountsFacade::selectAccount(int32_t accountId)
{
    if (BusinessBase *s = session())
        s->selectAccount(accountId);
}

void AccountsFacade::changePassword(const QString &oldPassword, const QString &newPassword)
{
    // Without a session no message goes out, so neither passwordChange nor passwordChangeFailure
    // is raised for this call.
    if (BusinessBase *s = session())
        s->changeMyPassword(oldPassword, newPassword);
}

void AccountsFacade::requestUserMaps(int32_t accountId)
{
    if (BusinessBase *s = session())
        s->requestUserMapWithMyAccount(accountId);
}

void AccountsFacade::editAccountAccess(const UserAccountMaps &edited)
{
    // Only sends the edit. The outcome arrives as editUserAccountAccessSucess or
    // editUserAccountAccessFailure.
    if (BusinessBase *s = session())
        s->requestEditUserAccountAccessByClient(edited);
}

void AccountsFacade::keepAccountAccess(const UserAccountMaps &edited)
{
    // Writes the edit into the session's own maps without sending anything. Per the header it
    // follows an accepted edit, so calling it earlier records an access the server has not
    // accepted.
    if (BusinessBase *s = session())
        s->updateUserAccountMaps(edited);
}
