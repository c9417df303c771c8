#pragma once
// Accounts for the windows: the account store, the user, the account chosen in the main window,
// the password and who else may use the user's accounts.
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class AccountStore;
class ItemDetails;

class AccountsFacade : public QObject {
    Q_OBJECT
public:
    explicit AccountsFacade(QObject *parent = nullptr);

    // ---- Queries
    const AccountStore *accountStore() const; // null before a login
    // The accounts the user may see, in store order.
    QList<AccountDetailsPtr> accounts() const;
    AccountDetailsPtr account(int32_t accountId) const;
    AccountDetailsPtr account(const QString &accountId) const;
    bool canShowAccount(const AccountDetails &account) const;
    // The account's group and the group's settings for an instrument; null when absent.
    GroupDetailsPtr groupOf(const AccountDetails &account) const;
    GroupDetailsPtr group(const QString &groupId) const;
    GroupInstrumentsPtr groupInstrument(const ItemDetails &item, int32_t accountId) const;
    // The logged-in user; null before the login data.
    std::shared_ptr<const UserInfo> user() const;
    uint64_t userId() const;
    bool canChangePassword() const;
    // The account chosen in the main window's account list (0: none yet).
    int32_t selectedAccount() const;
    // Who else may use the user's accounts.
    bool canShowAERights() const;
    bool isUserMappedWithAccount(uint64_t accountId) const;
    QList<UserAccountMapsPtr> userMapsOf(uint64_t accountId) const;

    // ---- Commands
    void selectAccount(int32_t accountId);
    // Message 37; the answer raises passwordChange or passwordChangeFailure.
    void changePassword(const QString &oldPassword, const QString &newPassword);
    // Asks who may use the account; the answer raises userAccountMap.
    void requestUserMaps(int32_t accountId);
    // Sends an edited access; the answer raises editUserAccountAccessSucess or
    // editUserAccountAccessFailure. An accepted edit is then kept with keepAccountAccess.
    void editAccountAccess(const UserAccountMaps &edited);
    void keepAccountAccess(const UserAccountMaps &edited);

signals:
    void passwordChange();
    void passwordChangeFailure();
    void userAccountMap();
    void editUserAccountAccessSucess();
    void editUserAccountAccessFailure();
};
