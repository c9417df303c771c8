#pragma once
// The session's trading accounts, by id: the account id as plain decimal text ("1001"). Rows come
// in the order of their ids as texts, the order the login data's map has always given them.
//
// The login data replaces the whole set (storeReset); an account summary from the server
// updates one account (rowsUpdated). The one-second P/L refresh changes the figures in place and
// tells no one: windows refresh their figures from their own one-second timer.
#include "model/AccountDetails.h"
#include "model/StoreEvents.h"

#include <QList>
#include <QMap>
#include <QString>

class AccountStore : public StoreEvents {
    Q_OBJECT
public:
    using AccountMap = QMap<QString, AccountDetailsPtr>;

    explicit AccountStore(QObject *parent = nullptr) : StoreEvents(parent) {}

    const AccountMap &map() const { return accounts_; }
    QList<AccountDetailsPtr> rows() const { return accounts_.values(); }
    AccountDetailsPtr find(const QString &id) const { return accounts_.value(id); }
    bool contains(const QString &id) const { return accounts_.contains(id); }
    int size() const { return int(accounts_.size()); }
    bool isEmpty() const { return accounts_.isEmpty(); }

    // Files the account under its AccountId (or the given id): rowsInserted, or rowsUpdated
    // when it replaces one with the same id.
    void insert(const AccountDetailsPtr &account);
    void insert(const QString &id, const AccountDetailsPtr &account);
    // An account edited in place (a summary, a status): rowsUpdated.
    void updated(const QString &id);
    void reset(AccountMap accounts);
    void clear() { reset({}); }

private:
    AccountMap accounts_;
};
