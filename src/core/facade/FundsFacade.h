#pragma once
// Funds for the windows: the accounts open to deposits and withdrawals, the payment gateways,
// the approval requests and the funds history; the deposit, withdrawal and history requests;
// and the server's answers to them.
#include "dataserver/SearchInfo.h"
#include "model/AccountDetails.h"
#include "model/ApprovalReq.h"
#include "model/FinancialTransactionDetails.h"
#include "model/FundsApproval.h"
#include "model/FundsRequest.h"
#include "model/FundsRequestAnswer.h"
#include "model/NewDeposit.h"
#include "model/NewWithdrawal.h"
#include "model/PayGateSetting.h"
#include "model/PayGateTransaction.h"
#include "model/TradeCurrency.h"

#include <QList>
#include <QObject>
#include <optional>

// The login settings' rules for funds requests.
struct FundsRules {
    bool canSpecifyBankDetails = false;
    bool canWithdrawFloatingPL = false;
    double minimumBalance = 0; // 0 when the settings name none
};

class FundsFacade : public QObject {
    Q_OBJECT
public:
    explicit FundsFacade(QObject *parent = nullptr);

    // ---- Queries
    // The shown accounts whose settings hold the right (FundsRights), in store order.
    QList<AccountDetailsPtr> accountsWithRight(int64_t right) const;
    // Whether the session's own record of the account holds the right.
    bool accountHasRight(int32_t accountId, int64_t right) const;
    // The gateway settings in the session's order; empty until they have arrived.
    QList<PayGateSettingPtr> payGateSettings() const;
    // The user's system currency; none when the session holds no currency of that id.
    TradeCurrencyPtr systemCurrency() const;
    QList<ApprovalReqPtr> approvalRequests() const;
    QList<FinancialTransactionDetailsPtr> financialTransactions() const;
    FundsRules rules() const;
    bool isNetworkAvailable() const;

    // ---- Commands
    FundsSendResult sendDeposit(const NewDeposit &deposit);
    FundsSendResult sendWithdrawal(const NewWithdrawal &withdrawal);
    // Asks the data server for the gateway settings when the session holds none.
    void requestPayGateSettings();
    void requestFinancialTransactions(const SearchInfo &search);
    // Empties the funds history and raises depositWithdrawalTable.
    void clearFinancialTransactions();

signals:
    // "DepositRequestNotification", "WithdrawalRequestNotification": the request the broker filed.
    void depositRequest(const FundsRequestAnswer &answer);
    void withdrawalRequest(const FundsRequestAnswer &answer);
    // "FundsApprovalNotification": a request approved or posted, which the trader is told of.
    void fundsApproval(const FundsApproval &approval);
    // "PayGateTransactionNotification".
    void payGateTransaction(const PayGateTransactionUpdate &update);
    // "DepositWithdrawalTableNotification".
    void depositWithdrawalTable();
};
