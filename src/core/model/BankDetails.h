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
    // Stamped by the session from the query this record answers: the trading account it was
    // asked for and the serial number of that query. The record itself names neither.
    int32_t requestedAccountId = 0;
    uint64_t requestSerial = 0;
};

using BankDetailsPtr = std::shared_ptr<BankDetails>;
