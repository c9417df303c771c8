#pragma once
// One deposit as the deposit window hands it to the session: made for one press of the send
// button and dropped once the request is built. The account and the gateway are the session's
// own records, not copies.
#include "model/AccountDetails.h"
#include "support/Decimal.h"
#include "model/PayGateSetting.h"

#include <QString>
#include <cstdint>
#include <memory>

class NewDeposit {
public:
    uint64_t requestKey = 0;        // not used
    AccountDetailsPtr accountDetail; // the account to be credited
    int64_t mode = 0;               // FinancialEnum: 3 goes through the payment gateway
    QString depositDate;            // "yyyyMMddHHmmss"
    QString bankName;
    QString bankBranch;
    QString sourceAccount;          // the bank account the money came from
    QString depositedAccount;       // the broker's bank account it went to
    Decimal amount;                 // exact, as the trader typed it
    Decimal estimatedAmount;        // the amount in the account's currency (online payments)
    QString remarks;
    QString email;                  // for the payment gateway
    PayGateSettingPtr payGate;
};

using NewDepositPtr = std::shared_ptr<NewDeposit>;
