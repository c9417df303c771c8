#pragma once
// One bank account of the broker, as shown on delivery receipts.
#include <QString>
#include <cstdint>
#include <memory>

class BankDetails {
public:
    uint64_t BankAccountId = 0;
    uint64_t BankAccountNumber = 0;
    uint64_t BankBranchId = 0;
    QString AccountName;
    uint64_t CurrencyId = 0;
    QString Remarks;
    QString BankName;
};

using BankDetailsPtr = std::shared_ptr<BankDetails>;
