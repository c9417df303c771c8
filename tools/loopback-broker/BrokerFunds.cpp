/*
 * Plays the funds desk of the loopback broker. attach registers responders for messages 93 and
 * 693, each of which records a Payment or an Approval and answers with a sealed 94 or 694. The
 * lists approvals_ and payments_ and the two id counters are the state the test-facing calls then
 * work on. sendStatus and sendResult speak about a payment by its request id, while approve,
 * reject and the optional timed decide close an approval. Every send goes through tcp_, so attach
 * must come before any request or test call.
 */
#include "BrokerFunds.h"

#include "LoopbackBroker.h"
#include "protocol/WireTags.h"

#include <QTimer>

namespace {

// Records are fields joined by 0x05, each record closed by 0x06.
const QChar kField(0x05);
const QChar kRecord(0x06);

// Two fixed decimals, so 1234.5 becomes "1234.50".
QString amountText(double amount) { return QString::number(amount, 'f', 2); }

} // namespace

void BrokerFunds::attach(BrokerTcpServer &tcp)
{
    // The responders capture this, so the desk has to outlive the server's use of them.
    tcp_ = &tcp;
    tcp.setResponder(93, [this](const BrokerTcpMessage &m) { payGateRequest(m); });
    tcp.setResponder(693, [this](const BrokerTcpMessage &m) { approvalRequest(m); });
}

void BrokerFunds::payGateRequest(const BrokerTcpMessage &m)
{
    Payment p;
    // The first payment gets 501, and its transaction key is the prefix followed by "501".
    p.requestId = nextPayment_++;
    p.account = m.value(WireTag::Account);
    p.gatewayId = m.value(WireTag::PayGateId);
    // Text that does not parse as a number is stored as 0; the 94 echoes the amount text as sent,
    // not this value.
    p.amount = m.value(WireTag::DepositAmount).toDouble();
    p.transactionKey = transactionKeyPrefix + QString::number(p.requestId);
    payments_.append(p);
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("94")},
                      {WireTag::PayGateRequestId, QString::number(p.requestId)},
                      {WireTag::PayGateClientSessionId, QStringLiteral("77")},
                      {WireTag::Account, p.account},
                      {WireTag::PayGateId, p.gatewayId},
                      {WireTag::Remarks, m.value(WireTag::Remarks)},
                      {WireTag::PayGateEmail, m.value(WireTag::PayGateEmail)},
                      {WireTag::PayGateTransactionKey, p.transactionKey},
                      {WireTag::DepositAmount, m.value(WireTag::DepositAmount)},
                      {WireTag::FundsUserId, userId},
                      {WireTag::PayGateStatus, QString::number(masterStatus)},
                      {WireTag::PayGateRequestTime, LoopbackBroker::wireTimeNow()},
                      {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
}

void BrokerFunds::approvalRequest(const BrokerTcpMessage &m)
{
    // Any action other than 801 is handled as a withdrawal and announced as 802.
    const bool deposit = m.value(WireTag::ApprovalAction) == u"801";
    // The record as the terminal sent it, with the id the desk gives the request in front.
    QStringList fields = m.value(WireTag::ApprovalRecord).section(kRecord, 0, 0).split(kField);
    // A record with fewer than seven fields is dropped without an answer and without taking an
    // approval id; approve later writes field 5, which this check keeps in range.
    if (fields.size() < 7)
        return;
    Approval a;
    a.id = nextApproval_++;
    a.deposit = deposit;
    // The account sits in field 2 of a deposit record and field 3 of a withdrawal; field 4 holds
    // the requested amount.
    a.account = fields[deposit ? 2 : 3];
    a.amount = fields[4].toDouble();
    // For the first approval field 0 becomes "61"; the rebuilt record ends with 0x06, so approve
    // can split it the same way.
    fields[0] = QString::number(a.id);
    a.record = fields.join(kField) + kRecord;
    approvals_.append(a);
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("694")},
                      {WireTag::ApprovalAction, deposit ? QStringLiteral("801") : QStringLiteral("802")},
                      {WireTag::ApprovalRequestId, QString::number(a.id)},
                      {WireTag::ApprovalRecord, a.record},
                      {WireTag::ApprovalRecordForm, QStringLiteral("0")},
                      {WireTag::ApprovalType, m.value(WireTag::ApprovalType)},
                      {WireTag::FundsUserId, userId},
                      {WireTag::ApprovalRequestTime, LoopbackBroker::wireTimeNow()},
                      {WireTag::Remarks, m.value(WireTag::Remarks)},
                      {WireTag::ApprovalIsOpen, QStringLiteral("1")},
                      {WireTag::ApprovalSentToCMS, QStringLiteral("0")},
                      {WireTag::ApprovalReadyToPost, QStringLiteral("0")},
                      {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
    // Only the id is captured, and decide looks the approval up again, so a request that approve
    // or reject closed before the timer fires is left alone. A delay of 0 still runs only once
    // control returns to the event loop, after the 694 above went out.
    if (decisionDelayMs >= 0) {
        const uint64_t id = a.id;
        QTimer::singleShot(decisionDelayMs, timers_.get(), [this, id] { decide(id); });
    }
}

void BrokerFunds::decide(uint64_t approvalId)
{
    // Only the first open approval with that id is decided; with no mayApprove set, every request
    // is approved for its full requested amount with action 930.
    for (const Approval &a : std::as_const(approvals_)) {
        if (a.id != approvalId || !a.open)
            continue;
        if (!mayApprove || mayApprove(a))
            approve(a.id, a.amount);
        else
            reject(a.id);
        return;
    }
}

void BrokerFunds::reject(uint64_t approvalId)
{
    // Unlike decide, this does not check open, so calling it twice sends two 694 messages.
    for (Approval &a : approvals_) {
        if (a.id != approvalId)
            continue;
        a.open = false;
        tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("694")},
                          {WireTag::ApprovalAction, QStringLiteral("927")},
                          {WireTag::ApprovalRequestId, QString::number(a.id)},
                          {WireTag::ApprovalIsOpen, QStringLiteral("0")},
                          {WireTag::ApprovalReadyToPost, QStringLiteral("0")},
                          {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
        return;
    }
}

// The payment list is not consulted; the closed flag is 0 only for status 1, so any other status,
// 2 for example, sends closed 1.
void BrokerFunds::sendStatus(uint64_t requestId, int64_t status)
{
    tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("98")},
                      {WireTag::PayGateRequestId, QString::number(requestId)},
                      {WireTag::PayGateStatus, QString::number(status)},
                      {WireTag::PayGateApiStatus, QStringLiteral("1")},
                      {WireTag::PayGateClosed, status == 1 ? QStringLiteral("0") : QStringLiteral("1")},
                      {WireTag::PayGateInitiatedTime, LoopbackBroker::wireTimeNow()},
                      {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
}

void BrokerFunds::sendResult(uint64_t requestId, const QString &payTransactionId, int64_t transStatus, int64_t error)
{
    // The amount comes from the last payment with this id; an unknown id gives 0.00.
    double amount = 0;
    for (const Payment &p : payments_)
        if (p.requestId == requestId)
            amount = p.amount;
    // Request id 501 gives a first field "9501" and a reference "PR-501"; the last field carries
    // the transaction status.
    const QStringList result{QStringLiteral("9") + QString::number(requestId), QString::number(requestId),
                             QStringLiteral("PR-%1").arg(requestId), amountText(amount),
                             LoopbackBroker::wireTimeNow(), QStringLiteral("1"), QStringLiteral("0"),
                             QStringLiteral("AUTH1"), QStringLiteral("USD"), QStringLiteral("Approved"),
                             payTransactionId, QStringLiteral("low"), QStringLiteral("card"),
                             QStringLiteral("**** 4242"), QStringLiteral("0"), QString::number(transStatus)};
    BrokerFields fields{{WireTag::MessageType, QStringLiteral("96")},
                        {WireTag::PayGateResult, result.join(kField) + kRecord},
                        {WireTag::PayGateResultForm, QStringLiteral("0")},
                        {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}};
    // A zero error leaves the error tag out entirely rather than sending 0.
    if (error != 0)
        fields.append({WireTag::PayGateServerError, QString::number(error)});
    tcp_->sendSealed(fields);
}

void BrokerFunds::approve(uint64_t approvalId, double approvedAmount, int64_t action)
{
    // Closed and open requests alike are rewritten and resent.
    for (Approval &a : approvals_) {
        if (a.id != approvalId)
            continue;
        // Field 5 takes the approved amount, so approving 250 writes "250.00" there while field 4
        // keeps the requested amount.
        QStringList fields = a.record.section(kRecord, 0, 0).split(kField);
        fields[5] = amountText(approvedAmount);
        a.record = fields.join(kField) + kRecord;
        a.open = false;
        tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("694")},
                          {WireTag::ApprovalAction, QString::number(action)},
                          {WireTag::ApprovalRequestId, QString::number(a.id)},
                          {WireTag::ApprovalRecord, a.record},
                          {WireTag::ApprovalRecordForm, QStringLiteral("0")},
                          {WireTag::ApprovalIsOpen, QStringLiteral("0")},
                          {WireTag::ApprovalReadyToPost, QStringLiteral("1")},
                          {WireTag::MessageTime, LoopbackBroker::wireTimeNow()}});
        // Only action 930 reaches approved; posting with 931 sends the 694 without notifying.
        if (approved && action == 930)
            approved(a);
        return;
    }
}
