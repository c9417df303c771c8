// The funds requests: deposits (through the payment gateway, 93, or as approval requests, 693
// action 801), withdrawals (693 action 802) and the gateway settings query. Each fills the one
// request builder and builds its frame at once; nothing waits for the answer, which comes back
// as message 94 or 694 (FundsSession_inbound.cpp).
#include "funds/FundsSession.h"

#include "model/AccountDetails.h"
#include "model/FinancialApproval.h"
#include "model/FundsRequest.h"
#include "model/NewDeposit.h"
#include "model/NewWithdrawal.h"
#include "model/PayGateSetting.h"
#include "model/UserInfo.h"
#include "protocol/MessageBase.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"
#include "session/BusinessBase.h"
#include "session/InboundRoutes.h"
#include "support/LenientText.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// Sent as the ApprovalType field of both deposit and withdrawal approval requests.
constexpr int64_t kApprovalType = 1;

// A text the user typed that could add a field or a record to the frame if it went out: any
// control character at all, the frame's own separators among them.
bool holdsControlCharacter(std::initializer_list<const QString *> texts)
{
    // Stops at the first offending character, and empty texts pass. A remark holding a tab (0x09)
    // or DEL (0x7F) is refused, while letters outside ASCII pass.
    for (const QString *text : texts)
        for (QChar c : *text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return true;
    return false;
}

// The record keeps amounts as doubles and writes them to the cent; the windows send at most
// fourteen significant digits, which a double holds to the cent.
double recordAmount(const Decimal &amount)
{
    // Goes through the decimal's text, so 250.5 becomes the double 250.5. A NaN amount is recorded
    // as 0 rather than carried on as NaN.
    return amount.isNaN() ? 0 : amount.toString().toDouble();
}

// A ticket of 0 means no payment-gateway ticket, which is what every result except an online
// deposit carries.
FundsSendResult outcome(FundsSendResult::Outcome o, uint64_t ticket = 0)
{
    FundsSendResult r;
    r.outcome = o;
    r.ticket = ticket;
    return r;
}

} // namespace

FundsSession &FundsSession::attach(BusinessBase &session)
{
    // Repeated calls return the same part, so its handlers are registered only once per session.
    if (FundsSession *kept = of(session))
        return *kept;
    // The part is made on the heap, so the reference taken before the move still names it after
    // the session takes ownership.
    auto made = std::make_unique<FundsSession>(session);
    FundsSession &funds = *made;
    session.addPart(std::move(made));
    return funds;
}

FundsSession *FundsSession::of(const BusinessBase &session)
{
    return session.part<FundsSession>();
}

// Each handler captures this and forwards to this part. The approval handler only reads the action
// number and leaves the choice of work to createApprovalAction.
FundsSession::FundsSession(BusinessBase &session) : session_(session)
{
    using M = const InboundMessage &;
    session.setInboundHandler(WireMessage::PayGateMasterResponse, [this](M m) { payGateMasterReceived(m); });
    session.setInboundHandler(WireMessage::PayGateTransactionResponse, [this](M m) { payGateTransactionReceived(m); });
    session.setInboundHandler(WireMessage::PayGateStatusResponse, [this](M m) { payGateStatusReceived(m); });
    session.setInboundHandler(WireMessage::ApprovalResponse, [this](M m) {
        createApprovalAction(LenientText::longLongValue(m.value(WireTag::ApprovalAction)), m);
    });
}

QList<std::shared_ptr<AccountDetails>> FundsSession::fundsAccounts(int64_t right) const
{
    QList<std::shared_ptr<AccountDetails>> open;
    // Every bit must be present: with right = Deposit | OnlinePayment, an account holding only
    // Deposit is left out.
    for (const std::shared_ptr<AccountDetails> &a : session_.getAccountCollection())
        if ((a->accountSettings & right) == right)
            open.append(a);
    return open;
}

bool FundsSession::mayUseFundsAccount(const AccountDetails *account, int64_t right) const
{
    if (!account)
        return false;
    // The session's own record decides, not the figures of the record the window holds.
    const std::shared_ptr<AccountDetails> own = session_.accountStore().find(QString::number(account->AccountId));
    // Only the window record's AccountId is used. A number the session does not know, or an
    // account it would not show, is refused.
    return own && session_.canShowAccount(*own) && (own->accountSettings & right) == right;
}

std::shared_ptr<FinancialApproval> FundsSession::createFinancialApprovalForDeposit(const NewDeposit &deposit)
{
    auto approval = std::make_shared<FinancialApproval>();
    approval->financialTransactionTypeId = FinancialApproval::kDeposit;
    // A deposit without an account gets beneficiary 0.
    approval->beneficiaryAccount = deposit.accountDetail ? uint64_t(deposit.accountDetail->AccountId) : 0;
    approval->requestedAmount = recordAmount(deposit.amount);
    approval->isCollateral = false;
    // A negative mode is clamped to 0 before the unsigned cast, so -1 is recorded as 0 instead of
    // wrapping to a huge number.
    approval->transferMode = uint64_t(std::max<int64_t>(deposit.mode, 0));
    approval->dateOfTransaction = deposit.depositDate;
    approval->bankName = deposit.bankName;
    approval->branch = deposit.bankBranch;
    approval->sourceBankAccount = deposit.sourceAccount;
    approval->destinationBankAccount = deposit.depositedAccount;
    return approval;
}

// Only the type, the paying account and the amount are set; every other field keeps
// FinancialApproval's defaults.
std::shared_ptr<FinancialApproval> FundsSession::createFinancialApprovalForWithdrawal(const NewWithdrawal &withdrawal)
{
    auto approval = std::make_shared<FinancialApproval>();
    approval->financialTransactionTypeId = FinancialApproval::kWithdrawal;
    approval->benefactorAccount = withdrawal.accountDetail ? uint64_t(withdrawal.accountDetail->AccountId) : 0;
    approval->requestedAmount = recordAmount(withdrawal.amount);
    return approval;
}

MessageBase &FundsSession::createDepositPayGateRequest(const NewDeposit &deposit)
{
    // Every request reuses the session's one builder, and clearing its dictionary keeps fields of
    // the previous request out of this frame. The builder is returned so the caller can add the
    // fields all funds requests share before building.
    MessageBase &b = *session_.requestBuilder();
    b.messagetype = WireMessage::PayGateMaster;
    b.messageDataDictionary.clear();
    b.messageDataDictionary[WireTag::MessageType] = WireMessage::PayGateMaster;
    // A missing gateway or account goes out as 0.
    b.messageDataDictionary[WireTag::PayGateId] = deposit.payGate ? deposit.payGate->payGateId : uint64_t(0);
    b.messageDataDictionary[WireTag::PayGateEmail] = deposit.email;
    b.messageDataDictionary[WireTag::Account] = deposit.accountDetail ? deposit.accountDetail->AccountId : 0;
    // As typed, never through a binary double: "250.5" goes as 250.5, "100" as 100.
    b.messageDataDictionary[WireTag::DepositAmount] = deposit.amount.toString();
    b.messageDataDictionary[WireTag::EstimatedAmount] = deposit.estimatedAmount.toString();
    return b;
}

MessageBase &FundsSession::createDepositApprovalRequest(const NewDeposit &deposit)
{
    MessageBase &b = *session_.requestBuilder();
    b.messagetype = WireMessage::Approval;
    b.messageDataDictionary.clear();
    b.messageDataDictionary[WireTag::MessageType] = WireMessage::Approval;
    b.messageDataDictionary[WireTag::ApprovalType] = kApprovalType;
    b.messageDataDictionary[WireTag::ApprovalAction] = numberOf(ApprovalActionType::NewDeposit);
    // A missing account or text goes out as an empty field, as everywhere else in the protocol.
    b.messageDataDictionary[WireTag::ApprovalRecord] =
        createFinancialApprovalForDeposit(deposit)->getString(0, FinancialApproval::Absent::EmptyField);
    // This 0 matches the first argument given to getString above.
    b.messageDataDictionary[WireTag::ApprovalRecordForm] = 0;
    return b;
}

FundsSendResult FundsSession::sendDepositRequest(const NewDeposit &deposit)
{
    // Mode 3 picks the payment gateway, and then the online-payment right is needed as well.
    const bool online = deposit.mode == 3;
    const int64_t right = online ? FundsRights::Deposit | FundsRights::OnlinePayment : FundsRights::Deposit;
    // Both checks run before the builder is touched, so a refused request leaves the builder as it
    // was.
    if (!mayUseFundsAccount(deposit.accountDetail.get(), right))
        return outcome(FundsSendResult::Outcome::AccountNotAllowed);
    if (holdsControlCharacter({&deposit.remarks, &deposit.email, &deposit.bankName, &deposit.bankBranch,
                               &deposit.sourceAccount, &deposit.depositedAccount, &deposit.depositDate}))
        return outcome(FundsSendResult::Outcome::ControlCharacter);
    // accountDetail is known to be non-null from here on, because mayUseFundsAccount refuses a
    // null account.
    MessageBase &b = online ? createDepositPayGateRequest(deposit) : createDepositApprovalRequest(deposit);
    b.messageDataDictionary[WireTag::Remarks] = deposit.remarks;
    b.messageDataDictionary[WireTag::RequestId] = session_.nextRequestId();
    b.messageDataDictionary[WireTag::FundsUserId] = session_.user() ? session_.user()->UserId : 0;
    // Session properties are set after every field is in, just before BuildMessage turns the
    // dictionary into the frame.
    session_.setMessageProperties(b);
    b.BuildMessage();
    if (!online)
        return outcome(FundsSendResult::Outcome::Sent);
    // Pre-increment makes the first ticket 1, keeping 0 free for no ticket. The pending entry lets
    // the later master response for this account hand the same ticket back.
    const uint64_t ticket = ++nextPayGateTicket_;
    pendingPayGateRequests_.append({ticket, uint64_t(deposit.accountDetail->AccountId)});
    return outcome(FundsSendResult::Outcome::Sent, ticket);
}

FundsSendResult FundsSession::sendWithdrawalRequest(const NewWithdrawal &withdrawal)
{
    if (!mayUseFundsAccount(withdrawal.accountDetail.get(), FundsRights::Withdrawal))
        return outcome(FundsSendResult::Outcome::AccountNotAllowed);
    // Only remarks is text here; the account and the amount are numbers.
    if (holdsControlCharacter({&withdrawal.remarks}))
        return outcome(FundsSendResult::Outcome::ControlCharacter);
    MessageBase &b = *session_.requestBuilder();
    b.messagetype = WireMessage::Approval;
    b.messageDataDictionary.clear();
    b.messageDataDictionary[WireTag::MessageType] = WireMessage::Approval;
    b.messageDataDictionary[WireTag::ApprovalType] = kApprovalType;
    b.messageDataDictionary[WireTag::ApprovalAction] = numberOf(ApprovalActionType::NewWithdrawal);
    b.messageDataDictionary[WireTag::Remarks] = withdrawal.remarks;
    b.messageDataDictionary[WireTag::RequestId] = session_.nextRequestId();
    b.messageDataDictionary[WireTag::FundsUserId] = session_.user() ? session_.user()->UserId : 0;
    b.messageDataDictionary[WireTag::ApprovalRecord] =
        createFinancialApprovalForWithdrawal(withdrawal)->getString(0, FinancialApproval::Absent::EmptyField);
    b.messageDataDictionary[WireTag::ApprovalRecordForm] = 0;
    session_.setMessageProperties(b);
    b.BuildMessage();
    return outcome(FundsSendResult::Outcome::Sent);
}

// Values come in the map's key order.
QList<std::shared_ptr<PayGateSetting>> FundsSession::getAllPayGateSettings() const
{
    return session_.dataServerResults().payGateSettings().values();
}

uint64_t FundsSession::takePayGateTicket(uint64_t accountId)
{
    // Entries are appended as sent, so the first match is the oldest request for the account, and
    // it is removed. With tickets 1 and 2 pending for account 7, the first answer for 7 gets 1,
    // the second gets 2 and a third gets 0.
    for (qsizetype i = 0; i < pendingPayGateRequests_.size(); ++i) {
        if (pendingPayGateRequests_[i].accountId == accountId)
            return pendingPayGateRequests_.takeAt(i).ticket;
    }
    return 0;
}
