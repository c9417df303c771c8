#pragma once
// One online-payment request of the session, kept under its request id from the gateway's
// first answer to the end of the session: the master response (94) fills the request, status
// responses (98) its state and times, the transaction response (96) the gateway's result.
#include "model/PayGateSetting.h"
#include "support/EnumNumber.h"

#include <QString>
#include <cstdint>
#include <memory>

// PayGateTransaction::status, the server's state of the request as the deposit window tells it
// apart: ready for the gateway's page, or one of the three states that end the request, which the
// server does not name further.
enum class PayGateRequestStatus : int64_t { ReadyForGateway = 1, FinalFirst = 2, FinalSecond = 4, FinalThird = 9 };

class PayGateTransaction {
public:
    // transStatus values the windows and the journal tell apart.
    static constexpr int64_t kStatusPending = 1;
    static constexpr int64_t kStatusPaid = 3;
    static constexpr int64_t kStatusFailed = 4;

    uint64_t requestId = 0;
    uint64_t payGateId = 0;
    PayGateSettingPtr payGate;
    uint64_t accountId = 0;
    double payRequestAmount = 0;
    QString requestTime;            // "yyyyMMddHHmmss"
    int64_t status = 0;             // a PayGateRequestStatus
    QString email;
    QString transactionKey;         // the payment's key at the gateway
    uint64_t clientSessionId = 0;
    QString remarks;
    uint64_t requestedByUserId = 0;
    double amountInAccountCurrency = 0;
    QString initiatedTime;
    QString redirectedTime;
    QString notifiedTime;
    int64_t apiStatus = 0;
    bool isClosed = false;
    uint64_t transactionId = 0;
    QString payRequestId;
    QString payTransactionId;
    QString transactionDate;
    double payApprovedAmount = 0;
    uint64_t payStatus = 0;
    uint64_t resultCode = 0;
    QString authCode;
    QString currency;
    QString resultDesc;
    QString riskIndicator;
    QString payMethod;
    QString payMethodDetail;
    uint64_t approvalRequestId = 0;
    int64_t transStatus = 0;

    bool isReadyForGateway() const { return numberIs(status, PayGateRequestStatus::ReadyForGateway); }
    bool isFinal() const
    {
        using S = PayGateRequestStatus;
        return numberIs(status, S::FinalFirst) || numberIs(status, S::FinalSecond) || numberIs(status, S::FinalThird);
    }
};

using PayGateTransactionPtr = std::shared_ptr<PayGateTransaction>;

// "PayGateTransactionNotification": one step of a payment-gateway request. The record is the
// one the session keeps (later messages change it in place).
struct PayGateTransactionUpdate {
    enum State { Master = 1, Status = 2, Result = 3 };
    int32_t state = 0;
    PayGateTransactionPtr data;
    int64_t error = 0;    // the server's error of a result (State 3); 0 for none
    // The number sendDepositRequest gave the request this master response answers; 0 when the
    // request was not sent from this run (or for a status or result message).
    uint64_t ticket = 0;
};
