#pragma once
// One withdrawal as the withdrawal window hands it to the session.
#include "model/AccountDetails.h"
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <memory>

class NewWithdrawal {
public:
    uint64_t requestKey = 0;         // not used
    AccountDetailsPtr accountDetail; // the account to be debited
    Decimal amount;                  // exact, as the trader typed it
    QString remarks;
};

using NewWithdrawalPtr = std::shared_ptr<NewWithdrawal>;
