/*
 * Files accounts in a map keyed by id text, and chooses between an insert signal and an update
 * signal by whether the id was already present.
 */
#include "model/AccountStore.h"

void AccountStore::insert(const AccountDetailsPtr &account)
{
    // A null account is filed under an empty id.
    insert(account ? QString::number(account->AccountId) : QString(), account);
}

void AccountStore::insert(const QString &id, const AccountDetailsPtr &account)
{
    // The check comes before the insert, which would otherwise always find the id.
    const bool replaces = accounts_.contains(id);
    accounts_.insert(id, account);
    if (replaces)
        emit rowsUpdated({id});
    else
        emit rowsInserted({id});
}

void AccountStore::updated(const QString &id)
{
    if (accounts_.contains(id))
        emit rowsUpdated({id});
}

void AccountStore::reset(AccountMap accounts)
{
    accounts_ = std::move(accounts);
    emit storeReset();
}
