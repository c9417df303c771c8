#pragma once
// The funds side of one session: the deposit and withdrawal requests, and the server's approval
// (694) and payment-gateway (94, 96, 98) messages, which it registers for with the session. It
// sits above the session and works through the session's public face; the session owns it.
#include "model/FundsRequest.h"
#include "session/SessionPart.h"

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <memory>

class AccountDetails;
class BusinessBase;
class FinancialApproval;
class MessageBase;
class NewDeposit;
class NewWithdrawal;
class PayGateSetting;
class PayGateTransaction;
class WirePayGateTransaction;
struct InboundMessage;
struct PayGateTransactionUpdate;

class FundsSession : public SessionPart {
    friend class FundsSessionTestAccess;

public:
    // The session's funds part, made and registered on first use; every session that takes funds
    // messages gets it when it is made.
    static FundsSession &attach(BusinessBase &session);
    // The part when the session has one, else null.
    static FundsSession *of(const BusinessBase &session);

    explicit FundsSession(BusinessBase &session);

    // A deposit goes out as a payment-gateway request (93) for mode 3, else as an approval request
    // (693, action 801); a withdrawal as an approval request (action 802). Nothing is sent for an
    // account that is not one of the session's shown accounts with the right to the request, or
    // when a text the user typed holds a control character.
    FundsSendResult sendDepositRequest(const NewDeposit &deposit);
    FundsSendResult sendWithdrawalRequest(const NewWithdrawal &withdrawal);
    // The gateway settings in the map's order (the same order while the map does not change).
    QList<std::shared_ptr<PayGateSetting>> getAllPayGateSettings() const;
    // The shown accounts whose settings hold every bit of the right (FundsRights), in order.
    QList<std::shared_ptr<AccountDetails>> fundsAccounts(int64_t right) const;

private:
    // ---- Requests (FundsSession.cpp) -----------------------------------------------------------
    MessageBase &createDepositPayGateRequest(const NewDeposit &deposit);
    MessageBase &createDepositApprovalRequest(const NewDeposit &deposit);
    static std::shared_ptr<FinancialApproval> createFinancialApprovalForDeposit(const NewDeposit &deposit);
    static std::shared_ptr<FinancialApproval> createFinancialApprovalForWithdrawal(const NewWithdrawal &withdrawal);
    // True when the account is one of fundsAccounts(right).
    bool mayUseFundsAccount(const AccountDetails *account, int64_t right) const;
    uint64_t takePayGateTicket(uint64_t accountId);

    // ---- Approval and payment-gateway messages (FundsSession_inbound.cpp) ------------------------
    void createApprovalAction(int64_t actionType, const InboundMessage &m);          // 694
    void payGateMasterReceived(const InboundMessage &m);                              // 94
    void payGateStatusReceived(const InboundMessage &m);                              // 98
    void payGateTransactionReceived(const InboundMessage &m);                         // 96
    std::shared_ptr<PayGateTransaction> processPayGateTransMasterResponse(const MessageBase &message, bool *isAdded);
    std::shared_ptr<PayGateTransaction> processPayGateStatusResponse(const MessageBase &message);
    std::shared_ptr<PayGateTransaction> processPayGateTransactionResponse(const MessageBase &message,
                                                                          int32_t *serverError);
    // Keeps the record under its request id unless one is kept already; returns the kept one
    // (none for a missing record or request id 0).
    std::shared_ptr<PayGateTransaction> addOrUpdatePayGateTransaction(const std::shared_ptr<PayGateTransaction> &t);
    static WirePayGateTransaction getWirePayGateTransaction(const MessageBase &message);
    // "PayGateTransactionNotification" on the main thread.
    static void payGateTransactionResponseNotification(const PayGateTransactionUpdate &update);
    // The session's payment-gateway requests by request id as decimal text; never emptied.
    const QMap<QString, std::shared_ptr<PayGateTransaction>> &payGateRequests() const { return payGateTransactions; }

    BusinessBase &session_;
    QMap<QString, std::shared_ptr<PayGateTransaction>> payGateTransactions;
    // Payment-gateway requests sent and not yet answered by a master response, oldest first:
    // the answer for an account takes the ticket of the oldest request for it.
    struct PendingPayGateRequest {
        uint64_t ticket = 0;
        uint64_t accountId = 0;
    };
    QList<PendingPayGateRequest> pendingPayGateRequests_;
    uint64_t nextPayGateTicket_ = 0;
};
