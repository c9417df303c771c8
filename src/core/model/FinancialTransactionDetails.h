#pragma once
// One transaction of the funds history: the amounts, the balance after it, its ids and codes.
#include <QString>
#include <cstdint>
#include <memory>

class FinancialTransactionDetails {
public:
    virtual ~FinancialTransactionDetails() = default; // statement rows derive from it

    // Made from one answer row of the funds-history query: fields separated by 0x05, read by
    // position; missing fields keep their defaults and pieces beyond the tenth are ignored.
    // Numbers read leniently (0 when a field does not begin with one).
    static std::shared_ptr<FinancialTransactionDetails> initWithMessage(const QString &row);

    int64_t TransactionId = 0;
    QString TransactionCode;
    int64_t AccountId = 0;
    int64_t SubTransactionId = 0;   // shown as the transaction id in the funds history
    double CrAmount = 0;
    double DrAmount = 0;
    double BalAmountPostTransaction = 0;
    QString SubTransactionCode;     // shown as the transaction code in the funds history
    QString Narration;
    QString TransactionDate;        // "MM/dd/yyyy HH:mm:ss"
    int32_t TransactionType = 0;    // statement rows only
    int32_t SubTransactionType = 0; // statement rows only
};

using FinancialTransactionDetailsPtr = std::shared_ptr<FinancialTransactionDetails>;
