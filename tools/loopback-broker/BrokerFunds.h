#pragma once
// The loopback broker's funds desk: it takes the terminal's deposit and withdrawal requests and
// answers as a trading server does. A payment-gateway deposit (93) is registered with a master
// response (94) whose status 1 sends the user to the gateway; a deposit by bank transfer or a
// withdrawal (693) becomes an approval request, announced with message 694 action 801 or 802.
// Tests then move a payment through its status (98) and result (96) messages and approve
// requests (694 action 930) through the calls below. Request ids count from 501 for payments
// and 61 for approvals. All calls on one thread.
#include "BrokerTcpServer.h"

#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class BrokerFunds {
public:
    // An approval request as the desk keeps it.
    struct Approval {
        uint64_t id = 0;
        bool deposit = true;
        QString account;
        double amount = 0;
        QString record; // tag 1059 as announced (full form)
        bool open = true;
    };
    // A payment-gateway request as the desk keeps it.
    struct Payment {
        uint64_t requestId = 0;
        QString account;
        QString gatewayId;
        double amount = 0;
        QString transactionKey;
    };

    // Answers 93 and 693 on the server from now on; answers are sealed.
    void attach(BrokerTcpServer &tcp);

    // The master response's status: 1 (the default) sends the user to the gateway page.
    int64_t masterStatus = 1;
    // The transaction key of the next payment; its request id is appended.
    QString transactionKeyPrefix = QStringLiteral("k+y=&/?");
    // The user id the answers name (tag 1040).
    QString userId = QStringLiteral("1001");

    // Message 98 for the payment: its status and times.
    void sendStatus(uint64_t requestId, int64_t status);
    // Message 96 for the payment, full form, with its payment id and state; error goes in 1015.
    void sendResult(uint64_t requestId, const QString &payTransactionId, int64_t transStatus, int64_t error = 0);
    // Message 694 action 930 (approved) or 931 (posted) with the approved amount; the request
    // closes on approval.
    void approve(uint64_t approvalId, double approvedAmount, int64_t action = 930);
    // Message 694 action 927 closing the request unapproved: nothing is booked.
    void reject(uint64_t approvalId);

    // A broker setting: each new approval request is decided this many milliseconds after it
    // came, approved in full unless `mayApprove` refuses it (then rejected). Below 0, the
    // default, requests wait for approve() or reject().
    int decisionDelayMs = -1;
    std::function<bool(const Approval &)> mayApprove;
    // Told of every request approved, once its 694 went out.
    std::function<void(const Approval &)> approved;

    QList<Approval> approvals() const { return approvals_; }
    QList<Payment> payments() const { return payments_; }

private:
    void payGateRequest(const BrokerTcpMessage &m);
    void approvalRequest(const BrokerTcpMessage &m);

    void decide(uint64_t approvalId);

    BrokerTcpServer *tcp_ = nullptr;
    // Owns the pending decisions' timers, so none fires after the desk is gone.
    std::unique_ptr<QObject> timers_ = std::make_unique<QObject>();
    QList<Approval> approvals_;
    QList<Payment> payments_;
    uint64_t nextPayment_ = 501;
    uint64_t nextApproval_ = 61;
};
