/*
 * Holds a reference to one FundsSession and forwards a fixed set of calls to it. Two macros
 * generate each forwarder as a variadic template that perfect-forwards its arguments: member
 * forwarders go through the held reference, static ones call FundsSession directly.
 * tt::test::inside() builds one on the spot, e.g. inside(funds).payGateRequests().
 */
#pragma once
// The tests' way into the funds session: its request builders and the handlers of the approval
// and gateway messages, so that a unit test can drive one step alone. Only tests include it.
#include "funds/FundsSession.h"

#include <utility>

class FundsSessionTestAccess {
public:
    explicit FundsSessionTestAccess(FundsSession &funds) : f_(funds) {}

// decltype(auto) keeps the callee's exact return type, so a member that returns a reference hands
// back that reference rather than a copy.
#define TT_FUNDS_MEMBER(name)                                                                      \
    template <typename... Args>                                                                    \
    decltype(auto) name(Args &&...args)                                                            \
    {                                                                                              \
        return f_.name(std::forward<Args>(args)...);                                               \
    }
#define TT_FUNDS_STATIC(name)                                                                      \
    template <typename... Args>                                                                    \
    static decltype(auto) name(Args &&...args)                                                     \
    {                                                                                              \
        return FundsSession::name(std::forward<Args>(args)...);                                    \
    }

    // Each name here becomes a forwarder of the same name; both macros are undefined right after
    // the list so they stay local to this header.
    TT_FUNDS_MEMBER(addOrUpdatePayGateTransaction)
    TT_FUNDS_MEMBER(createApprovalAction)
    TT_FUNDS_MEMBER(createDepositApprovalRequest)
    TT_FUNDS_MEMBER(createDepositPayGateRequest)
    TT_FUNDS_MEMBER(payGateRequests)
    TT_FUNDS_MEMBER(processPayGateStatusResponse)
    TT_FUNDS_MEMBER(processPayGateTransMasterResponse)
    TT_FUNDS_MEMBER(processPayGateTransactionResponse)

    TT_FUNDS_STATIC(createFinancialApprovalForDeposit)
    TT_FUNDS_STATIC(createFinancialApprovalForWithdrawal)
    TT_FUNDS_STATIC(getWirePayGateTransaction)

#undef TT_FUNDS_MEMBER
#undef TT_FUNDS_STATIC

private:
    // Only a reference is held, so the access object must not outlive the session it was made on.
    FundsSession &f_;
};

namespace tt::test {
inline FundsSessionTestAccess inside(FundsSession &funds)
{
    return FundsSessionTestAccess(funds);
}
} // namespace tt::test
