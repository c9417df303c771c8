#pragma once
// One access right of a user on an account, as the data server lists it and the account-access
// window edits it.
#include <QString>
#include <cstdint>
#include <memory>

class UserAccountMaps {
public:
    uint64_t userId = 0;
    uint64_t accountId = 0;
    uint64_t accountAccessTypeId = 0; // AccountDetails::AccessType values
    QString userName;
};

using UserAccountMapsPtr = std::shared_ptr<UserAccountMaps>;
