#pragma once
// A financial transaction of an account statement ("Table4"): only the amounts, the account and
// the transaction and sub-transaction types are filled.
#include "model/FinancialTransactionDetails.h"
#include "support/Decimal.h"

#include <memory>

class FinancialTransactionHistoryInfo : public FinancialTransactionDetails {
public:
    // The amounts exactly as the answer wrote them.
    struct Amounts {
        Decimal DrAmount;
        Decimal CrAmount;
    } amounts;
};

using FinancialTransactionHistoryInfoPtr = std::shared_ptr<FinancialTransactionHistoryInfo>;
