#pragma once
// What tells the trader that the broker approved or posted a deposit or withdrawal request: a
// banner and a system notification, titled with what happened to which kind of request.
#include "model/FundsApproval.h"

#include <QString>

class FundsApprovalBanner {
public:
    struct Texts {
        QString title; // "Deposit request approved", "Withdrawal request posted"...
        QString text;  // the account and the approved amount, one line each
    };
    // Both empty for a request of neither kind.
    static Texts textsOf(const FundsApproval &approval);
    static void show(const FundsApproval &approval);
};
