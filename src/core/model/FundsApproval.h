#pragma once
// A deposit or withdrawal request the broker approved (approval action 930) or posted (931), as
// the trader is told of it: the figures as numbers. The application writes the texts.
#include <QString>
#include <cstdint>

struct FundsApproval {
    enum class Kind { Deposit, Withdrawal, Other }; // Other: a request of a sub type the session does not file
    enum class Stage { Approved, Posted };

    Kind kind = Kind::Other;
    Stage stage = Stage::Approved;
    uint64_t requestId = 0; // the approval request's id
    uint64_t accountId = 0; // the account paid into, or drawn on; 0 when the request holds no details
    double amount = 0;      // the approved amount
    QString currency;       // the account's currency code; empty when the session knows none
};
