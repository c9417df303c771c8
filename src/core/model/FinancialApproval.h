#pragma once
// The money details of one deposit or withdrawal request, with the delimited form in which they
// travel inside approval requests and data-server answers.
#include <QString>
#include <cstdint>
#include <memory>

class FinancialApproval {
public:
    // The two financial transaction types.
    static constexpr uint64_t kDeposit = 1;
    static constexpr uint64_t kWithdrawal = 2;

    // How an absent value is written: the record form read back from the data server writes
    // the word "(null)"; a request sent to the server leaves the field empty.
    enum class Absent { NullWord, EmptyField };

    // Mode 0 is the full form (14 fields), any other mode the short form (the first 7).
    // A null text when a text field holds a framing byte and cannot be encoded.
    QString getString(int64_t mode, Absent absent = Absent::NullWord) const;
    // Reads the first record of the text. A short text stops at its first missing field: the
    // fields before it take the new values, the rest keep theirs. Numbers read leniently (0 when
    // a field does not begin with one; negative ids read 0).
    void loadFromString(const QString &text, int64_t mode);

    uint64_t approvalRequestId = 0;
    uint64_t approvalFinancialId = 0;
    uint64_t beneficiaryAccount = 0;  // receives the money (deposits)
    uint64_t benefactorAccount = 0;   // pays the money (withdrawals)
    double requestedAmount = 0;
    double approvedAmount = 0;
    bool isCollateral = false;
    uint64_t financialTransactionTypeId = 0; // kDeposit or kWithdrawal
    uint64_t transferMode = 0;        // 1 TT copy, 2 bank transfer, 3 online payment
    QString dateOfTransaction;        // "yyyyMMddHHmmss"
    QString bankName;
    QString branch;
    QString sourceBankAccount;
    QString destinationBankAccount;
};

using FinancialApprovalPtr = std::shared_ptr<FinancialApproval>;
