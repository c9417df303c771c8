#pragma once
// The account's row of an account statement ("Table"): the account's figures on one day. The
// statement keeps the first day's row as its start and the last day's as its end.
#include "model/AccountDetails.h"
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <memory>

class AccountHistoryInfo : public AccountDetails {
public:
    uint64_t TAHId = 0;
    QString TAHDate;                 // as sent; orders the rows of the period
    QString TAHEntryDateTime;
    bool TradingEnabled = false;
    bool Enabled = false;
    uint64_t OrganizationId = 0;
    double OpeningBalanceOfDay = 0;
    QString Remarks;
    QString InterestWaiveoffExpiryDate;
    uint64_t StorageWaiveoffDays = 0;
    uint64_t StorageWaiveOffModeId = 0;
    double UnrealisedCharges = 0;
    uint64_t AgentAccountId = 0;
    uint64_t CreditRating = 0;
    uint64_t TradingPatternId = 0;

    // The money figures the statement shows, exactly as the answer wrote them.
    struct Amounts {
        Decimal OpeningBalanceOfDay;
        Decimal Balance;
        Decimal AccumulatingStorage;
        Decimal UnrealisedPL;
        Decimal Equity;
        Decimal CollateralSecurity;
        Decimal UsedMargin;
        Decimal AvailableMargin;
    } amounts;
};

using AccountHistoryInfoPtr = std::shared_ptr<AccountHistoryInfo>;
