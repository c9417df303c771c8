// The server's funds messages: the approval messages (694) that create and follow the session's
// approval requests and announce new requests and approvals, and the payment-gateway
// master (94), status (98) and result (96) messages that keep one record per online payment.
#include "funds/FundsSession.h"

#include "model/AccountDetails.h"
#include "model/ApprovalReq.h"
#include "model/DataServerResultStore.h"
#include "model/FinancialApproval.h"
#include "model/FundsApproval.h"
#include "model/FundsRequestAnswer.h"
#include "model/JournalData.h"
#include "model/PayGateSetting.h"
#include "model/PayGateTransaction.h"
#include "model/WirePayGateTransaction.h"
#include "protocol/MessageBase.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"
#include "session/BusinessBase.h"
#include "session/InboundRoutes.h"
#include "support/DateFormatter.h"
#include "support/LenientText.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

namespace {

using Set = DataServerResultStore::ResultSet;

// Set on each request made from a NewDeposit or NewWithdrawal action, and read back by approvalOf
// to tell deposits from withdrawals; any other sub type is neither.
constexpr int64_t kDepositSubType = 1;
constexpr int64_t kWithdrawalSubType = 2;

QDateTime wireDate(const QString &wireTime)
{
    // Parses wire times written as fourteen digits, year first, down to the second.
    return DateFormatter(QStringLiteral("yyyyMMddHHmmss")).dateFromString(wireTime);
}

// Reads the tag leniently as an unsigned number.
uint64_t whole(const InboundMessage &m, int64_t tag) { return LenientText::unsignedValue(m.value(tag)); }

// The status fields every action that finds or makes a request sets, from the tags present.
void setApprovalStatus(ApprovalReq &request, const InboundMessage &m)
{
    // Only tags present in the message change a field, so a partial update keeps the earlier
    // values. A tag that is present but empty still counts as present.
    if (const QString v = m.value(WireTag::ApprovalIsOpen); !v.isNull())
        request.isOpen = LenientText::boolValue(v);
    if (const QString v = m.value(WireTag::ApprovalReadyToPost); !v.isNull())
        request.isReadyToPost = LenientText::boolValue(v);
    if (const QString v = m.value(WireTag::ApprovalSentToCMS); !v.isNull())
        request.isRequestSentToCMS = LenientText::boolValue(v);
    if (const QString v = m.value(WireTag::ApprovalRefRequestId); !v.isNull())
        request.refRequestId = LenientText::unsignedValue(v);
}

// Reloads the record in place from tag 1059 in the form of tag 1060; nothing without 1059.
void updateFinancialApproval(FinancialApproval &approval, const InboundMessage &m)
{
    const QString record = m.value(WireTag::ApprovalRecord);
    if (record.isNull())
        return;
    approval.loadFromString(record, LenientText::longLongValue(m.value(WireTag::ApprovalRecordForm)));
}

// Always returns a record. Without tag 1059 the record keeps FinancialApproval's defaults, which
// is why callers check its request id.
FinancialApprovalPtr getFinancialApproval(const InboundMessage &m)
{
    auto approval = std::make_shared<FinancialApproval>();
    updateFinancialApproval(*approval, m);
    return approval;
}

// Sub type, record and status are left for the caller to set.
ApprovalReqPtr createNewApprovalRequest(const InboundMessage &m)
{
    auto request = std::make_shared<ApprovalReq>();
    request->approvalRequestId = whole(m, WireTag::ApprovalRequestId);
    request->approvalType = LenientText::longLongValue(m.value(WireTag::ApprovalType));
    request->requestedByUserId = whole(m, WireTag::FundsUserId);
    request->requestedDateTime = m.value(WireTag::ApprovalRequestTime);
    request->remarks = m.value(WireTag::Remarks);
    request->transMasterId = whole(m, WireTag::ApprovalTransMasterId);
    return request;
}

// Dereferences r.information, so the request must already carry its record; the callers here set
// it first.
FundsRequestAnswer requestAnswer(const ApprovalReq &r, uint64_t accountId)
{
    FundsRequestAnswer answer;
    answer.requestId = r.approvalRequestId;
    answer.accountId = accountId;
    answer.requestedAt = wireDate(r.requestedDateTime);
    answer.amount = r.information->requestedAmount;
    answer.remarks = r.remarks;
    return answer;
}

FundsRequestAnswer depositAnswer(const ApprovalReq &r)
{
    const FinancialApproval &i = *r.information;
    // A deposit answer names the receiving account, while a withdrawal uses the paying one (see
    // filedAnswer).
    FundsRequestAnswer answer = requestAnswer(r, i.beneficiaryAccount);
    answer.transferMode = int64_t(i.transferMode);
    answer.transferredAt = wireDate(i.dateOfTransaction);
    answer.bankName = i.bankName;
    answer.branch = i.branch;
    answer.sourceBankAccount = i.sourceBankAccount;
    answer.destinationBankAccount = i.destinationBankAccount;
    return answer;
}

// The request as its window confirms it, in the currency of the session's record of the account.
FundsRequestAnswer filedAnswer(const ApprovalReq &r, bool deposit, const AccountDetailsPtr &account)
{
    FundsRequestAnswer answer = deposit ? depositAnswer(r) : requestAnswer(r, r.information->benefactorAccount);
    // Without a known account or trade currency, the currency stays at its default.
    if (account && account->tradeCurrency)
        answer.currency = account->tradeCurrency->currencyCode;
    return answer;
}

// Actions 930 and 931: the approval of a deposit or withdrawal as the trader is told of it. A
// request loaded with another sub type is told as such, with nothing of its details.
FundsApproval approvalOf(ApprovalActionType action, const ApprovalReq &r, const BusinessBase &session)
{
    FundsApproval approval;
    approval.requestId = r.approvalRequestId;
    // This is called only for Approved and Posted, so anything not Approved is Posted.
    approval.stage = action == ApprovalActionType::Approved ? FundsApproval::Stage::Approved : FundsApproval::Stage::Posted;
    const bool deposit = r.approvalSubType == kDepositSubType;
    // For an unknown sub type only the id and the stage are filled; kind, account, amount and
    // currency stay at their defaults.
    if (!deposit && r.approvalSubType != kWithdrawalSubType)
        return approval;
    approval.kind = deposit ? FundsApproval::Kind::Deposit : FundsApproval::Kind::Withdrawal;
    const FinancialApproval empty;
    // A request with no record is read from a default one instead of dereferencing null.
    const FinancialApproval &i = r.information ? *r.information : empty;
    approval.accountId = deposit ? i.beneficiaryAccount : i.benefactorAccount;
    approval.amount = i.approvedAmount;
    const AccountDetailsPtr account = session.accountStore().find(QString::number(approval.accountId));
    if (account && account->tradeCurrency)
        approval.currency = account->tradeCurrency->currencyCode;
    return approval;
}

// The record is copied into the task, so it outlives the caller. The notification is posted on the
// main thread, not on the thread that read the message.
template <typename Record> void post(const char *name, const Record &record)
{
    MainThread::post([name, record] { NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), record); });
}

} // namespace

void FundsSession::createApprovalAction(int64_t actionType, const InboundMessage &m)
{
    // Requests and records are changed in place in the session's store, and the store is told of
    // each change.
    DataServerResultStore &results = session_.editableDataServerResults();
    // Any number converts; values not listed in the switch return without effect.
    const auto action = ApprovalActionType(actionType);
    switch (action) {
    case ApprovalActionType::NewDeposit:
    case ApprovalActionType::NewWithdrawal: {
        const bool deposit = action == ApprovalActionType::NewDeposit;
        const uint64_t id = whole(m, WireTag::ApprovalRequestId);
        const FinancialApprovalPtr information = getFinancialApproval(m);
        // The tag's id and the record's id must agree and be non-zero: a message saying 42 whose
        // record says 41 is ignored.
        if (id == 0 || information->approvalRequestId != id)
            return;
        const uint64_t account = deposit ? information->beneficiaryAccount : information->benefactorAccount;
        // A request already known is not changed by a second announcement.
        if (account == 0 || results.approvalRequests().contains(id))
            return;
        const ApprovalReqPtr request = createNewApprovalRequest(m);
        // approvalOf later uses this sub type to tell the kind.
        request->approvalSubType = deposit ? kDepositSubType : kWithdrawalSubType;
        request->information = information;
        setApprovalStatus(*request, m);
        // The request and its record go into two separate sets of the store.
        results.insertApprovalRequest(request);
        results.insertFinancialApproval(information);
        // The currency comes from the session's own record of the account named in the approval
        // record.
        const FundsRequestAnswer answer =
            filedAnswer(*request, deposit, session_.accountStore().find(QString::number(account)));
        // A deposit paid online is shown from its gateway messages instead.
        if (!deposit)
            post(NotificationNames::WithdrawalRequestNotification, answer);
        else if (request->transMasterId == 0)
            post(NotificationNames::DepositRequestNotification, answer);
        return;
    }
    // These five actions fall through to update a request already known; every other action is
    // ignored.
    case ApprovalActionType::Update:
    case ApprovalActionType::Update2:
    case ApprovalActionType::AmountChange:
    case ApprovalActionType::Approved:
    case ApprovalActionType::Posted: break;
    default: return;
    }

    const uint64_t id = whole(m, WireTag::ApprovalRequestId);
    // Id 0 is never looked up, and an update for a request the store does not hold does nothing.
    const ApprovalReqPtr request = id == 0 ? nullptr : results.approvalRequests().value(id);
    if (!request)
        return;
    setApprovalStatus(*request, m);
    // AmountChange copies only the requested and approved amounts from a parsed copy, leaving the
    // rest of the record. Without a record it changes nothing beyond the status. Update and
    // Update2 change only the status.
    if (action == ApprovalActionType::AmountChange && request->information) {
        const FinancialApprovalPtr amounts = getFinancialApproval(m);
        request->information->requestedAmount = amounts->requestedAmount;
        request->information->approvedAmount = amounts->approvedAmount;
    } else if (action == ApprovalActionType::Approved || action == ApprovalActionType::Posted) {
        // A request first seen at approval gets its record from this message.
        if (!request->information) {
            const FinancialApprovalPtr information = getFinancialApproval(m);
            request->information = information;
            // Filed under the request's id; a record naming another request is not filed there.
            if (information->approvalRequestId == 0)
                information->approvalRequestId = request->approvalRequestId;
            // With request 42, a record naming 0 becomes 42 and is filed, while one naming 41
            // stays on the request but is not filed.
            if (information->approvalRequestId == request->approvalRequestId)
                results.insertFinancialApproval(information);
        } else if (const FinancialApprovalPtr kept = results.financialApprovals().value(request->approvalRequestId)) {
            updateFinancialApproval(*kept, m);
            results.updated(Set::FinancialApprovals, QString::number(request->approvalRequestId));
        } else {
            // Otherwise the request's own record is reloaded without telling the records set.
            updateFinancialApproval(*request->information, m);
        }
        // Each Approved or Posted message raises a notification, even when its record changed
        // nothing.
        post(NotificationNames::FundsApprovalNotification, approvalOf(action, *request, session_));
    }
    // Every update path that found a request ends here, so the requests set is told once per
    // message.
    results.updated(Set::ApprovalRequests, QString::number(request->approvalRequestId));
}

// ---- Payment gateway ---------------------------------------------------------------------------

std::shared_ptr<PayGateTransaction> FundsSession::addOrUpdatePayGateTransaction(const std::shared_ptr<PayGateTransaction> &t)
{
    // A missing record or request id 0 is never kept. The first record kept under an id wins: a
    // later one is not merged, and the kept one is returned so the caller can see it was not
    // added.
    if (!t || t->requestId == 0)
        return nullptr;
    const QString key = QString::number(t->requestId);
    if (const PayGateTransactionPtr kept = payGateTransactions.value(key))
        return kept;
    payGateTransactions.insert(key, t);
    return t;
}

std::shared_ptr<PayGateTransaction> FundsSession::processPayGateTransMasterResponse(const MessageBase &message,
                                                                                   bool *isAdded)
{
    // Reset first, so that every early return reports not added.
    if (isAdded)
        *isAdded = false;
    const auto num = [&message](int64_t tag) { return LenientText::unsignedValue(message.textValue(tag)); };
    auto t = std::make_shared<PayGateTransaction>();
    t->requestId = num(WireTag::PayGateRequestId);
    t->clientSessionId = num(WireTag::PayGateClientSessionId);
    t->accountId = num(WireTag::Account);
    t->payGateId = num(WireTag::PayGateId);
    // Null when the gateway setting is not in the store.
    t->payGate = session_.dataServerResults().payGateSettings().value(QString::number(t->payGateId));
    t->remarks = message.textValue(WireTag::Remarks);
    t->email = message.textValue(WireTag::PayGateEmail);
    t->transactionKey = message.textValue(WireTag::PayGateTransactionKey);
    t->payRequestAmount = LenientText::doubleValue(message.textValue(WireTag::DepositAmount));
    t->requestedByUserId = num(WireTag::FundsUserId);
    t->status = LenientText::longLongValue(message.textValue(WireTag::PayGateStatus));
    t->requestTime = message.textValue(WireTag::PayGateRequestTime);
    // A refused master response is returned but never kept, and isAdded stays false, so no
    // notification follows.
    if (LenientText::longLongValue(message.textValue(WireTag::PayGateServerError)) != 0)
        return t;
    const PayGateTransactionPtr kept = addOrUpdatePayGateTransaction(t);
    // Added only when this message's record is the one now kept. If a result for request 5 already
    // made a record, a later master response for 5 returns that record and is not added.
    if (kept && kept == t && isAdded)
        *isAdded = true;
    return kept;
}

std::shared_ptr<PayGateTransaction> FundsSession::processPayGateStatusResponse(const MessageBase &message)
{
    // Status messages only update a known request; one for an id not yet kept is dropped.
    const PayGateTransactionPtr t =
        payGateTransactions.value(QString::number(LenientText::unsignedValue(message.textValue(WireTag::PayGateRequestId))));
    if (!t)
        return nullptr;
    // Status, API status and the closed flag are always overwritten; the three times change only
    // when the message carries a non-empty one.
    t->status = LenientText::longLongValue(message.textValue(WireTag::PayGateStatus));
    t->apiStatus = LenientText::longLongValue(message.textValue(WireTag::PayGateApiStatus));
    t->isClosed = LenientText::boolValue(message.textValue(WireTag::PayGateClosed));
    const auto keepUnlessEmpty = [&message](QString &field, int64_t tag) {
        const QString v = message.textValue(tag);
        if (!v.isEmpty())
            field = v;
    };
    keepUnlessEmpty(t->initiatedTime, WireTag::PayGateInitiatedTime);
    keepUnlessEmpty(t->redirectedTime, WireTag::PayGateRedirectedTime);
    keepUnlessEmpty(t->notifiedTime, WireTag::PayGateNotifiedTime);
    return t;
}

WirePayGateTransaction FundsSession::getWirePayGateTransaction(const MessageBase &message)
{
    WirePayGateTransaction result;
    const QString payload = message.textValue(WireTag::PayGateResult);
    // An empty payload leaves the result at its defaults.
    if (!payload.isEmpty())
        result.loadFromString(payload, LenientText::longLongValue(message.textValue(WireTag::PayGateResultForm)));
    return result;
}

std::shared_ptr<PayGateTransaction> FundsSession::processPayGateTransactionResponse(const MessageBase &message,
                                                                                   int32_t *serverError)
{
    if (serverError)
        *serverError = 0;
    const WirePayGateTransaction result = getWirePayGateTransaction(message);
    auto fresh = std::make_shared<PayGateTransaction>();
    // Keyed by the result's refRequestId: a kept record is updated; otherwise this fresh record,
    // holding only the id, is kept and then filled.
    fresh->requestId = result.refRequestId;
    const PayGateTransactionPtr t = addOrUpdatePayGateTransaction(fresh);
    if (!t)
        return nullptr;
    t->transactionId = result.transId;
    t->payRequestId = result.payRequestId;
    t->payTransactionId = result.payTransactionId;
    t->transactionDate = result.transactionDate;
    t->payApprovedAmount = result.payApprovedAmount;
    t->authCode = result.authCode;
    t->resultCode = result.resultCode;
    t->resultDesc = result.resultDesc;
    t->currency = result.currency;
    t->riskIndicator = result.riskIndicator;
    t->payMethod = result.payMethod;
    t->payMethodDetail = result.payMethodDetail;
    t->transStatus = int64_t(result.transStatus);
    // A server error is reported to the caller, but the record has already been updated.
    const int32_t error = LenientText::intValue(message.textValue(WireTag::PayGateServerError));
    if (serverError && error != 0)
        *serverError = error;
    return t;
}

void FundsSession::payGateTransactionResponseNotification(const PayGateTransactionUpdate &update)
{
    // The update is copied into the task and posted on the main thread.
    MainThread::post([update] {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(NotificationNames::PayGateTransactionNotification), update);
    });
}

void FundsSession::payGateMasterReceived(const InboundMessage &m)
{
    bool added = false;
    const PayGateTransactionPtr t = processPayGateTransMasterResponse(m.message, &added);
    // The oldest request sent for the account is the one answered, refused or not.
    const uint64_t ticket = takePayGateTicket(LenientText::unsignedValue(m.value(WireTag::Account)));
    // The ticket is taken even when nothing is notified, and it is 0 when no request for the
    // account is pending.
    if (!t || !added)
        return;
    PayGateTransactionUpdate update;
    update.state = PayGateTransactionUpdate::Master;
    update.data = t;
    update.ticket = ticket;
    payGateTransactionResponseNotification(update);
}

void FundsSession::payGateStatusReceived(const InboundMessage &m)
{
    // A status for an unknown request raises no notification.
    const PayGateTransactionPtr t = processPayGateStatusResponse(m.message);
    if (!t)
        return;
    PayGateTransactionUpdate update;
    update.state = PayGateTransactionUpdate::Status;
    update.data = t;
    payGateTransactionResponseNotification(update);
}

void FundsSession::payGateTransactionReceived(const InboundMessage &m)
{
    int32_t error = 0;
    const PayGateTransactionPtr t = processPayGateTransactionResponse(m.message, &error);
    if (!t)
        return;
    PayGateTransactionUpdate update;
    update.state = PayGateTransactionUpdate::Result;
    update.data = t;
    update.error = error;
    payGateTransactionResponseNotification(update);
    // The result is notified first, then journaled with the session's last message time; an empty
    // journal line is not added.
    const QString line = JournalData::getPaymentTransactionJournalData(*t, error, session_.lastMessageTime());
    if (!line.isEmpty())
        session_.addJournalLine(line);
}
