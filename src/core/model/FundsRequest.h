#pragma once
// What became of a deposit or withdrawal handed to the session, and the session's account
// rights that allow one.
#include <cstdint>

struct FundsSendResult {
    enum class Outcome {
        Sent,
        NoSession,          // no login, or the connection is down
        AccountNotAllowed,  // not one of the session's own accounts, or without the right
        ControlCharacter,   // a text the user typed holds a control character
    };
    Outcome outcome = Outcome::NoSession;
    // The number the session gave a payment-gateway request; its gateway answers carry it
    // (PayGateTransactionUpdate::ticket), so only the window that asked acts on them. 0 otherwise.
    uint64_t ticket = 0;

    bool sent() const { return outcome == Outcome::Sent; }
};

// The bits of AccountDetails::accountSettings that open an account to the funds requests.
namespace FundsRights {
inline constexpr int64_t Deposit = 0x10;
inline constexpr int64_t Withdrawal = 0x20;
inline constexpr int64_t OnlinePayment = 0x100;
} // namespace FundsRights
