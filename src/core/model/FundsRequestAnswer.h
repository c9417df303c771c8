#pragma once
// A deposit or withdrawal request the broker has filed (approval actions 801 and 802), as the
// request windows confirm it: the figures as numbers, the times as times, the transfer mode as
// FinancialEnum's number. The windows write the texts.
#include <QDateTime>
#include <QString>
#include <cstdint>

struct FundsRequestAnswer {
    uint64_t requestId = 0;     // the approval request's id
    uint64_t accountId = 0;     // the account paid into, or drawn on
    QDateTime requestedAt;      // invalid when the server's time cannot be read
    double amount = 0;          // what the trader asked for; nothing is approved yet
    QString currency;           // the account's currency code; empty when the session knows none
    QString remarks;

    // A deposit's transfer: how, when and between which bank accounts.
    int64_t transferMode = 0;
    QDateTime transferredAt;
    QString bankName;
    QString branch;
    QString sourceBankAccount;
    QString destinationBankAccount;
};
