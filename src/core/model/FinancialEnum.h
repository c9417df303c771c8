#pragma once
// How a deposit reached the broker: a copy of a telegraphic transfer, a bank transfer (both asked
// for as approval requests) or an online payment through a payment gateway.
#include <QString>
#include <cstdint>

class FinancialEnum {
public:
    static constexpr int64_t kTTCopy = 1;
    static constexpr int64_t kBankTransfer = 2;
    static constexpr int64_t kOnlinePayment = 3;

    static constexpr char TTCOPY[] = "TTCopy";
    static constexpr char BANKTRANSFER[] = "BankTransfer";
    static constexpr char ONLINEPAYMENT[] = "OnlinePayment";

    // The mode's name as shown to the user (not a text key); "Unknown" for any other mode.
    static QString getFinancialTransferMode(int64_t mode);
    // The mode of an exact name; 0 for any other text, "Unknown" included.
    static int64_t getFinancialTransferModeValue(const QString &name);
};
