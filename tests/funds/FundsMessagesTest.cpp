// The server's funds messages: approval actions (694) keep the session's approval requests and
// announce new requests and approvals; the payment-gateway master (94), status (98) and
// result (96) messages keep one record per payment, reach the windows and journal the outcome.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "FundsSessionTestAccess.h"
#include "TestWait.h"
#include "NotificationRecorder.h"

#include "../support/QStringPrinting.h"
#include "model/AccountDetails.h"
#include "model/FundsApproval.h"
#include "model/FundsRequest.h"
#include "model/FundsRequestAnswer.h"
#include "model/NewDeposit.h"
#include "model/PayGateTransaction.h"
#include "model/TradeCurrency.h"
#include "model/UserInfo.h"
#include "support/NotificationNames.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

using namespace tt::test;

namespace {

// Turns the readable '|' and '#' into the 0x05 field and 0x06 record separators the messages use,
// so the records below can be written on one line.
QString rec(const char *readable)
{
    QString s = QString::fromUtf8(readable);
    s.replace(u'|', QChar(0x05));
    s.replace(u'#', QChar(0x06));
    return s;
}

// Request 55 for account 1001 in the third field, with bank, branch and both bank accounts filled.
// The withdrawal record below has its account in the fourth field and its bank fields "(null)",
// and the answers still read 1001 from each.
const QString kDepositRecord = rec("55|0|1001|(null)|500.00|0.00|1|0|2|20251103091500|First Bank|Main|S-1|D-9#");
const QString kWithdrawalRecord = rec("56|0|(null)|1001|300.00|0.00|2|0|0|(null)|(null)|(null)|(null)|(null)#");

// The recorder keeps only notifications posted under these three names; any other name never
// reaches recorder.posted.
struct FundsMessages : ::testing::Test {
    FundsMessages()
        : recorder({NotificationNames::DepositRequestNotification, NotificationNames::WithdrawalRequestNotification,
                    NotificationNames::PayGateTransactionNotification})
    {
    }

    // Lets the hand-overs to the main thread run.
    void settle() { spinFor(20); }

    // Returns the first recorded notification with that name, read as a FundsRequestAnswer, or
    // nullopt when there is none, so a test can assert it was posted before reading its fields.
    std::optional<FundsRequestAnswer> answerOf(const char *name) const
    {
        for (const Notification &n : recorder.posted)
            if (n.name == QLatin1String(name))
                return n.objectAs<FundsRequestAnswer>();
        return std::nullopt;
    }

    // Googletest builds the fixture anew for each test, so every test starts with an empty session
    // and recorder.
    TestSession s;
    NotificationRecorder recorder;
};

} // namespace

TEST_F(FundsMessages, ANewRequestIsKeptOnceAndAnnouncedAsItsRecord)
{
    // The account must be in the store with a trade currency: the answers report USD, and only
    // this account carries it.
    auto held = std::make_shared<AccountDetails>();
    held->AccountId = 1001;
    held->tradeCurrency = std::make_shared<TradeCurrency>();
    held->tradeCurrency->currencyCode = QStringLiteral("USD");
    tt::test::inside(*s).accountStore().insert(QStringLiteral("1001"), held);

    // The new request is stored as open with sub type 1. Its information is the same pointer as
    // the record in financialApprovals. The request time comes from 20251103101500 (10:15), and
    // the transfer time from the record's 20251103091500 (09:15).
    s.feed({{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, kDepositRecord}, {1060, "0"}, {1063, "1"},
            {1040, "9"}, {1058, "20251103101500"}, {535, "salary"}, {1055, "1"}});
    settle();
    const auto &requests = s->dataServerResults().approvalRequests();
    ASSERT_TRUE(requests.contains(55));
    EXPECT_EQ(requests[55]->approvalSubType, 1);
    EXPECT_TRUE(requests[55]->isOpen);
    EXPECT_EQ(requests[55]->information, s->dataServerResults().financialApprovals().value(55));
    const std::optional<FundsRequestAnswer> deposit = answerOf(NotificationNames::DepositRequestNotification);
    ASSERT_TRUE(deposit);
    EXPECT_EQ(deposit->requestId, 55u);
    EXPECT_EQ(deposit->accountId, 1001u);
    EXPECT_EQ(deposit->requestedAt, QDateTime(QDate(2025, 11, 3), QTime(10, 15)));
    EXPECT_EQ(deposit->transferMode, 2);
    EXPECT_EQ(deposit->transferredAt, QDateTime(QDate(2025, 11, 3), QTime(9, 15)));
    EXPECT_DOUBLE_EQ(deposit->amount, 500);
    EXPECT_EQ(deposit->currency, QStringLiteral("USD"));
    EXPECT_EQ(deposit->bankName, QStringLiteral("First Bank"));
    EXPECT_EQ(deposit->branch, QStringLiteral("Main"));
    EXPECT_EQ(deposit->sourceBankAccount, QStringLiteral("S-1"));
    EXPECT_EQ(deposit->destinationBankAccount, QStringLiteral("D-9"));
    EXPECT_EQ(deposit->remarks, QStringLiteral("salary"));

    // The same announcement again changes nothing and shows nothing.
    recorder.posted.clear();
    // The request already exists, so repeating it leaves it open even with another value and posts
    // no notification.
    s.feed({{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, kDepositRecord}, {1055, "0"}});
    settle();
    EXPECT_TRUE(requests[55]->isOpen);
    EXPECT_TRUE(recorder.posted.empty());

    // A withdrawal's answer leaves remarks and bank name empty, because its record holds "(null)"
    // there and no remark is sent.
    s.feed({{10, "694"}, {1035, "802"}, {1054, "56"}, {1059, kWithdrawalRecord}, {1058, "20251104000000"}, {147, "9"}});
    settle();
    EXPECT_EQ(requests[56]->approvalSubType, 2);
    const std::optional<FundsRequestAnswer> withdrawal = answerOf(NotificationNames::WithdrawalRequestNotification);
    ASSERT_TRUE(withdrawal);
    EXPECT_EQ(withdrawal->requestId, 56u);
    EXPECT_EQ(withdrawal->accountId, 1001u);
    EXPECT_EQ(withdrawal->requestedAt, QDateTime(QDate(2025, 11, 4), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(withdrawal->amount, 300);
    EXPECT_EQ(withdrawal->currency, QStringLiteral("USD"));
    EXPECT_TRUE(withdrawal->remarks.isEmpty());
    EXPECT_TRUE(withdrawal->bankName.isEmpty());
}

TEST_F(FundsMessages, ApprovalActionsChangeOnlyWhatTheyName)
{
    struct Case {
        const char *name;
        tt::test::Fields message;
        bool kept;       // request 55 exists afterwards
        int notices;     // notifications posted
        int approvals;   // approvals announced
        bool open;       // request 55's flag afterwards (when kept)
        double approved; // request 55's approved amount afterwards (when kept)
    };
    // Every case here is refused, except the first, which is kept with no notice. That happens
    // when the request carries a gateway payment, when its record names another id or an account
    // of 0, when the id or the action is missing, or when a later action names a request nobody
    // stored.
    const Case cases[] = {
        {"801 for a gateway payment is kept and not shown",
         {{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, kDepositRecord}, {147, "9"}, {1055, "1"}}, true, 0, 0, true, 0},
        {"801 whose record names another id", {{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, rec("56|0|1001#")}},
         false, 0, 0, false, 0},
        {"801 without its account", {{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, rec("55|0|0|0|1|1|1#")}}, false,
         0, 0, false, 0},
        {"801 without an id", {{10, "694"}, {1035, "801"}, {1059, kDepositRecord}}, false, 0, 0, false, 0},
        {"no action", {{10, "694"}, {1054, "55"}, {1059, kDepositRecord}}, false, 0, 0, false, 0},
        {"927 for an unknown id", {{10, "694"}, {1035, "927"}, {1054, "55"}, {1055, "0"}}, false, 0, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh session and a fresh listener, so no case sees a request or notice
        // from the one before.
        TestSession fresh;
        NotificationRecorder heard({NotificationNames::DepositRequestNotification, NotificationNames::FundsApprovalNotification});
        fresh.feed(c.message);
        settle();
        const ApprovalReqPtr r = fresh->dataServerResults().approvalRequests().value(55);
        EXPECT_EQ(bool(r), c.kept);
        EXPECT_EQ(heard.count(NotificationNames::DepositRequestNotification), c.notices);
        EXPECT_EQ(heard.count(NotificationNames::FundsApprovalNotification), c.approvals);
        // Open flag and approved amount are checked only when the request was kept.
        if (r) {
            EXPECT_EQ(r->isOpen, c.open);
            EXPECT_DOUBLE_EQ(r->information->approvedAmount, c.approved);
        }
    }
}

TEST_F(FundsMessages, LaterActionsFollowAKnownRequestAndApprovalsAreAnnouncedAsTheirRecords)
{
    NotificationRecorder approvals({NotificationNames::FundsApprovalNotification});
    const auto approvalAt = [&](std::size_t i) { return approvals.posted.at(i).objectAs<FundsApproval>(); };
    auto held = std::make_shared<AccountDetails>();
    held->AccountId = 1001;
    held->tradeCurrency = std::make_shared<TradeCurrency>();
    held->tradeCurrency->currencyCode = QStringLiteral("USD");
    tt::test::inside(*s).accountStore().insert(QStringLiteral("1001"), held);

    s.feed({{10, "694"}, {1035, "801"}, {1054, "55"}, {1059, kDepositRecord}, {1055, "1"}});
    // Store changes take effect while the message is fed: these checks pass without settle(),
    // which only the notifications need.
    s.feed({{10, "694"}, {1035, "927"}, {1054, "55"}, {1055, "0"}, {1057, "Y"}, {1064, "12"}});
    const ApprovalReqPtr r = s->dataServerResults().approvalRequests().value(55);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isOpen);
    EXPECT_TRUE(r->isReadyToPost);
    EXPECT_EQ(r->refRequestId, 12u);

    // 929 takes both amounts of a short record.
    s.feed({{10, "694"}, {1035, "929"}, {1054, "55"}, {1059, rec("55|0|1001|0|500|450|1#")}, {1060, "1"}});
    // The short record updates both amounts but leaves the fields it does not carry, such as the
    // bank name from the first record.
    EXPECT_DOUBLE_EQ(r->information->requestedAmount, 500);
    EXPECT_DOUBLE_EQ(r->information->approvedAmount, 450);
    EXPECT_EQ(r->information->bankName, QStringLiteral("First Bank")); // the short form carries no bank

    // Only this action posts an approval here. It is an Approved deposit, with the approved amount
    // 450 and the account's currency.
    s.feed({{10, "694"}, {1035, "930"}, {1054, "55"}, {1059, rec("55|0|1001|0|500|450|1#")}, {1060, "1"}});
    settle();
    ASSERT_EQ(approvals.posted.size(), 1u);
    EXPECT_EQ(approvalAt(0).kind, FundsApproval::Kind::Deposit);
    EXPECT_EQ(approvalAt(0).stage, FundsApproval::Stage::Approved);
    EXPECT_EQ(approvalAt(0).requestId, 55u);
    EXPECT_EQ(approvalAt(0).accountId, 1001u);
    EXPECT_DOUBLE_EQ(approvalAt(0).amount, 450);
    EXPECT_EQ(approvalAt(0).currency, QStringLiteral("USD"));

    // A withdrawal posted (931) is announced as such; a request loaded with another sub type
    // is announced with nothing of its details.
    s.feed({{10, "694"}, {1035, "802"}, {1054, "56"}, {1059, kWithdrawalRecord}});
    s.feed({{10, "694"}, {1035, "931"}, {1054, "56"}, {1059, rec("56|0|0|1001|300|300|2#")}, {1060, "1"}});
    // A request put into the store directly has no details. Its approval is announced as
    // Kind::Other with account 0, and its empty record goes into financialApprovals under 57.
    auto odd = std::make_shared<ApprovalReq>();
    odd->approvalRequestId = 57;
    tt::test::inside(*s).dataServerResults().insertApprovalRequest(odd);
    s.feed({{10, "694"}, {1035, "930"}, {1054, "57"}});
    settle();
    ASSERT_EQ(approvals.posted.size(), 3u);
    EXPECT_EQ(approvalAt(1).kind, FundsApproval::Kind::Withdrawal);
    EXPECT_EQ(approvalAt(1).stage, FundsApproval::Stage::Posted);
    EXPECT_EQ(approvalAt(1).requestId, 56u);
    EXPECT_EQ(approvalAt(1).accountId, 1001u);
    EXPECT_DOUBLE_EQ(approvalAt(1).amount, 300);
    EXPECT_EQ(approvalAt(2).kind, FundsApproval::Kind::Other);
    EXPECT_EQ(approvalAt(2).requestId, 57u);
    EXPECT_EQ(approvalAt(2).accountId, 0u);
    // The request without details got the (empty) record under its own id.
    EXPECT_EQ(s->dataServerResults().financialApprovals().value(57), odd->information);
}

TEST_F(FundsMessages, AGatewayPaymentIsKeptFromItsMasterThroughItsResult)
{
    auto gateway = std::make_shared<PayGateSetting>();
    gateway->payGateId = 4;
    // The master names gateway 4, so storing this setting first lets the kept payment point at it.
    tt::test::inside(*s).dataServerResults().insertPayGateSetting(gateway);
    s.receiveServerTime(QStringLiteral("20251103101500"));
    // Collects the gateway updates in posting order, again on each call, so an index counts every
    // update since the test began.
    const auto updates = [&] {
        QList<PayGateTransactionUpdate> u;
        for (const Notification &n : recorder.posted)
            if (n.name == QLatin1String(NotificationNames::PayGateTransactionNotification))
                u << n.objectAs<PayGateTransactionUpdate>();
        return u;
    };

    // Of these four masters, only the first keeps a record and posts an update. The repeated id,
    // the refused message and the one with no id leave nothing.
    s.feed({{10, "94"}, {147, "77"}, {145, "4"}, {572, "1"}, {34, "1001"}, {1038, "150.25"}, {551, "k=1"}});
    s.feed({{10, "94"}, {147, "77"}, {145, "4"}, {572, "2"}}); // the same id again: nothing
    s.feed({{10, "94"}, {147, "78"}, {1015, "5"}});            // refused: nothing kept
    s.feed({{10, "94"}, {572, "1"}});                          // no id: nothing
    settle();
    ASSERT_EQ(updates().size(), 1);
    const PayGateTransactionPtr t = tt::test::inside(s.funds()).payGateRequests().value("77");
    ASSERT_TRUE(t);
    EXPECT_EQ(updates()[0].state, 1);
    EXPECT_EQ(updates()[0].data, t);
    EXPECT_EQ(t->payGate, gateway);
    EXPECT_EQ(t->status, 1);
    EXPECT_EQ(t->transactionKey, QStringLiteral("k=1"));
    EXPECT_FALSE(tt::test::inside(s.funds()).payGateRequests().contains("78"));

    // Preset times show the status message setting only the redirected time, and leaving the
    // initiated and notified times as they were.
    t->initiatedTime = QStringLiteral("old");
    t->notifiedTime = QStringLiteral("kept");
    s.feed({{10, "98"}, {147, "77"}, {572, "9"}, {150, "3"}, {49, "1"}, {146, ""}, {148, "20251103101600"}});
    s.feed({{10, "98"}, {147, "79"}, {572, "9"}}); // not kept: nothing
    settle();
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].state, 2);
    EXPECT_EQ(t->status, 9);
    EXPECT_EQ(t->apiStatus, 3);
    EXPECT_TRUE(t->isClosed);
    EXPECT_EQ(t->initiatedTime, QStringLiteral("old"));
    EXPECT_EQ(t->redirectedTime, QStringLiteral("20251103101600"));
    EXPECT_EQ(t->notifiedTime, QStringLiteral("kept"));

    // Counts the journal first, because the short result must add no line while the full results
    // below each add one.
    const int journalBefore = s->journalStore().size();
    t->resultDesc = QStringLiteral("earlier");
    // The three-field result posts state 3 with error 0, sets the payment id and approved amount,
    // and empties resultDesc.
    s.feed({{10, "96"}, {1062, "1"}, {1061, rec("77|P7|150.25")}});
    settle();
    ASSERT_EQ(updates().size(), 3);
    EXPECT_EQ(updates()[2].state, 3);
    EXPECT_EQ(updates()[2].error, 0);
    EXPECT_EQ(t->payTransactionId, QStringLiteral("P7"));
    EXPECT_DOUBLE_EQ(t->payApprovedAmount, 150.25);
    EXPECT_EQ(t->transStatus, 0);
    EXPECT_EQ(t->resultDesc, QString()); // a short result empties the texts it does not carry
    EXPECT_EQ(s->journalStore().size(), journalBefore);

    // The first full result journals "Payment completed". The second differs in its last field and
    // carries error 2, and journals "Payment failed". The empty record and the message without a
    // record post nothing, so updates go from 3 to 5.
    const QString paid = rec("1|77|PR|150.25|20251103|1|0|A|USD|ok|P8|low|card|visa|0|3#");
    s.feed({{10, "96"}, {1061, paid}});
    s.feed({{10, "96"}, {1061, rec("1|77|PR|150.25|20251103|1|0|A|USD|ok|P8|low|card|visa|0|1#")}, {1015, "2"}});
    s.feed({{10, "96"}, {1061, ""}});
    s.feed({{10, "96"}});
    settle();
    ASSERT_EQ(updates().size(), 5);
    EXPECT_EQ(updates()[4].error, 2);
    ASSERT_EQ(s->journalStore().size(), journalBefore + 2);
    const QStringList lines = s->journalStore().rows().mid(journalBefore);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("#$#Payment completed. Transaction id P8"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("#$#Request Id : 77 Payment failed"))) << lines[1].toStdString();

    // A result for a payment no master announced is kept with its result alone.
    s.feed({{10, "96"}, {1061, rec("2|88|PR|10|d|1|0|A|USD|ok|P9|low|card|visa|0|3#")}});
    s.feed({{10, "94"}, {147, "88"}, {572, "1"}});
    settle();
    ASSERT_TRUE(tt::test::inside(s.funds()).payGateRequests().contains("88"));
    EXPECT_EQ(tt::test::inside(s.funds()).payGateRequests()["88"]->status, 0);
    EXPECT_EQ(updates().size(), 6);
}

TEST_F(FundsMessages, TheMasterAnswerCarriesTheTicketOfTheRequestItAnswers)
{
    s.editLoginData([](LoginDataCollections &ld) { ld.userInfo = std::make_shared<UserInfo>(); });
    for (int32_t id : {1001, 1002}) {
        auto a = std::make_shared<AccountDetails>();
        a->AccountId = id;
        a->tradingStatus = 1;
        a->accountaccessType = 1;
        a->accountSettings = 0x110;
        tt::test::inside(*s).accountStore().insert(QString::number(id), a);
    }
    // Two deposit requests for different accounts get distinct nonzero tickets. The test then
    // checks that each master answer is matched to a request by account.
    NewDeposit d;
    d.mode = 3;
    d.accountDetail = s->accountStore().find("1001");
    const uint64_t first = s.funds().sendDepositRequest(d).ticket;
    d.accountDetail = s->accountStore().find("1002");
    const uint64_t second = s.funds().sendDepositRequest(d).ticket;
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);

    // The answer for 1002 carries the second ticket and the first answer for 1001 the first. A
    // further answer for 1001 finds no request left and carries 0.
    s.feed({{10, "94"}, {147, "5"}, {34, "1002"}, {572, "1"}});
    s.feed({{10, "94"}, {147, "6"}, {34, "1001"}, {572, "1"}});
    s.feed({{10, "94"}, {147, "7"}, {34, "1001"}, {572, "1"}}); // no request left for it
    settle();
    QList<uint64_t> tickets;
    for (const Notification &n : recorder.posted)
        tickets << n.objectAs<PayGateTransactionUpdate>().ticket;
    EXPECT_EQ(tickets, (QList<uint64_t>{second, first, 0}));
}
