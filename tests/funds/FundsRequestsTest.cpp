// The funds requests as they leave the session: the payment-gateway deposit (93), the approval
// requests of deposits and withdrawals (693) with their record, the gateway settings query, and
// the requests the session refuses before any frame is built.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"

#include "../support/QStringPrinting.h"

#include "model/AccountDetails.h"
#include "model/FundsRequest.h"
#include "model/NewDeposit.h"
#include "model/NewWithdrawal.h"
#include "model/PayGateSetting.h"
#include "model/UserInfo.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Writes a record with '|' for 0x05 and '#' for 0x06.
QString rec(const char *readable)
{
    QString s = QString::fromUtf8(readable);
    // The record's separators are control characters that cannot be typed into a literal, so they
    // are spelled '|' and '#': rec("0|0|1001||") gives "0", 0x05, "0", 0x05, "1001", 0x05, 0x05.
    s.replace(u'|', QChar(0x05));
    s.replace(u'#', QChar(0x06));
    return s;
}

// Each test starts from a session whose last server request id is 41, user id 9 and reference id
// 7301, so every request below carries 20=42, 1040=9 (115=9 in the gateway query) and 19=7301.
struct FundsDesk : ::testing::Test {
    FundsDesk()
    {
        s.receiveRequestId(41);
        s.editLoginData([](LoginDataCollections &ld) {
            ld.userInfo = std::make_shared<UserInfo>();
            ld.userInfo->UserId = 9;
        });
        s.receiveReferenceId(QStringLiteral("7301"));
        // With these three bits account 1001 may make every request here. The refusals test shows
        // that 0x10 alone allows a bank transfer but neither an online deposit nor a withdrawal,
        // and that 0 allows no deposit.
        account = addAccount(1001, 0x10 | 0x20 | 0x100);
    }

    AccountDetailsPtr addAccount(int32_t id, int64_t settings)
    {
        // Trading status 1 and access type 1 make the account usable. Status 3 is refused, as the
        // hidden account shows, and an account not inserted into the store is refused too.
        auto a = std::make_shared<AccountDetails>();
        a->AccountId = id;
        a->tradingStatus = 1;
        a->accountaccessType = 1;
        a->accountSettings = settings;
        tt::test::inside(*s).accountStore().insert(QString::number(id), a);
        return a;
    }

    // The fields of the last request, without the time of tag 21 (its value varies).
    QStringList lastFields() const
    {
        QStringList fields = s.lastRequestFields();
        // Tag 21 is blanked only when it is the last field, so a request that places it elsewhere
        // fails the comparison instead of passing unnoticed.
        if (!fields.isEmpty() && fields.last().startsWith(u"21="))
            fields.last() = QStringLiteral("21=");
        return fields;
    }

    TestSession s;
    AccountDetailsPtr account;
};

// Mode 3 sends the gateway deposit (10=93). Modes 0 and 2 send the approval request (10=693) with
// the deposit packed into tag 1059.
NewDeposit deposit(const AccountDetailsPtr &account, int64_t mode)
{
    NewDeposit d;
    d.accountDetail = account;
    d.mode = mode;
    return d;
}

} // namespace

TEST_F(FundsDesk, RequestsGoOutInTheirWireOrderWithPlainNumbers)
{
    auto gateway = std::make_shared<PayGateSetting>();
    gateway->payGateId = 7;

    NewDeposit online = deposit(account, 3);
    online.payGate = gateway;
    online.email = QStringLiteral("e@x.io");
    // The same amount is written differently on the two roads. Tag 1038 of frame 93 drops trailing
    // zeros (250.5), while the 693 record writes two decimals: 100 becomes "100.00" and 0.1
    // becomes "0.10".
    online.amount = *Decimal::parse(u"250.5");
    online.estimatedAmount = 500;

    NewDeposit bank = deposit(account, 2);
    bank.amount = 100;
    bank.depositDate = QStringLiteral("20251103091500");
    bank.bankName = QStringLiteral("First Bank");
    bank.remarks = QStringLiteral("salary");

    NewDeposit unknownMode = deposit(account, 0);
    unknownMode.amount = *Decimal::parse(u"0.1");

    NewWithdrawal withdrawal;
    withdrawal.accountDetail = account;
    withdrawal.amount = 300;

    // Each send is a lambda so that the cases run one after another inside the loop and lastFields
    // sees only that case's frame.
    const struct {
        const char *name;
        std::function<FundsSendResult()> send;
        QStringList fields;
    } cases[] = {
        {"online deposit",
         [&] { return s.funds().sendDepositRequest(online); },
         {"10=93", "145=7", "1152=e@x.io", "34=1001", "1038=250.5", "564=500", "535=", "20=42", "1040=9",
          "23=trader01", "19=7301", "21="}},
        {"bank transfer: missing texts are empty fields, never \"(null)\"",
         [&] { return s.funds().sendDepositRequest(bank); },
         {"10=693", "1063=1", "1035=801", "535=salary", "20=42", "1040=9",
          "1059=" + rec("0|0|1001||100.00|0.00|1|0|2|20251103091500|First Bank|||#"), "1060=0", "23=trader01",
          "19=7301", "21="}},
        {"mode 0 takes the approval road",
         [&] { return s.funds().sendDepositRequest(unknownMode); },
         {"10=693", "1063=1", "1035=801", "535=", "20=42", "1040=9",
          "1059=" + rec("0|0|1001||0.10|0.00|1|0|0|||||#"), "1060=0", "23=trader01", "19=7301", "21="}},
        {"withdrawal",
         [&] { return s.funds().sendWithdrawalRequest(withdrawal); },
         {"10=693", "1063=1", "1035=802", "535=", "20=42", "1040=9", "1059=" + rec("0|0||1001|300.00|0.00|2|0|0|||||#"),
          "1060=0", "23=trader01", "19=7301", "21="}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.send().sent());
        EXPECT_EQ(lastFields(), c.fields);
    }
    // Tag 20 does not move until the server sends an id.
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 41);
}

TEST_F(FundsDesk, AnAmountIsWrittenWithoutTrailingZeros)
{
    // The largest amount has 14 significant digits, so it shows that the written text keeps every
    // digit rather than a rounded form.
    for (const auto &[amount, text] : {std::pair{u"100", "1038=100"}, {u"0.1", "1038=0.1"}, {u"1234.56", "1038=1234.56"},
                                       {u"999999999999.99", "1038=999999999999.99"}}) {
        NewDeposit d = deposit(account, 3);
        d.amount = *Decimal::parse(amount);
        // ASSERT ends the loop at the first refusal, so a later amount is never checked against an
        // earlier frame.
        ASSERT_TRUE(s.funds().sendDepositRequest(d).sent());
        EXPECT_TRUE(s.lastRequestFields().contains(QString::fromLatin1(text))) << text;
    }
}

TEST_F(FundsDesk, RequestsThatMayNotGoOutAreRefusedBeforeAnyFrame)
{
    const AccountDetailsPtr noRights = addAccount(1002, 0);
    const AccountDetailsPtr bankOnly = addAccount(1003, 0x10);
    auto stranger = std::make_shared<AccountDetails>(*account); // not the session's own record
    stranger->AccountId = 4242;
    // 0x130 is 0x10 | 0x20 | 0x100, the same rights as account 1001, so only the trading status
    // set below makes this account refused.
    auto hidden = addAccount(1004, 0x130);
    hidden->tradingStatus = 3; // suspended: not shown, so not usable

    NewDeposit controlInRemarks = deposit(account, 2);
    // The literal is split so that the hex escape ends at 0x03; written as one literal, "\x0335"
    // would read the digits 35 into the escape.
    controlInRemarks.remarks = QStringLiteral("a\x03" "35=1");
    NewDeposit controlInBank = deposit(account, 1);
    controlInBank.bankName = QStringLiteral("Bank\nTwo");
    NewDeposit controlInEmail = deposit(account, 3);
    // rec puts 0x05, the record's field separator, into the e-mail.
    controlInEmail.email = rec("a|b@c.io");
    NewWithdrawal controlInWithdrawal;
    controlInWithdrawal.accountDetail = account;
    controlInWithdrawal.remarks = QStringLiteral("x\x01");
    NewWithdrawal noWithdrawalRight;
    noWithdrawalRight.accountDetail = bankOnly;

    using O = FundsSendResult::Outcome;
    const struct {
        const char *name;
        std::function<FundsSendResult()> send;
        O outcome;
    } cases[] = {
        {"no deposit right", [&] { return s.funds().sendDepositRequest(deposit(noRights, 2)); }, O::AccountNotAllowed},
        {"online without its right", [&] { return s.funds().sendDepositRequest(deposit(bankOnly, 3)); }, O::AccountNotAllowed},
        {"not the session's account", [&] { return s.funds().sendDepositRequest(deposit(stranger, 2)); }, O::AccountNotAllowed},
        {"an account not shown", [&] { return s.funds().sendDepositRequest(deposit(hidden, 2)); }, O::AccountNotAllowed},
        {"no account", [&] { return s.funds().sendDepositRequest(deposit(nullptr, 2)); }, O::AccountNotAllowed},
        {"no withdrawal right", [&] { return s.funds().sendWithdrawalRequest(noWithdrawalRight); }, O::AccountNotAllowed},
        {"control byte in remarks", [&] { return s.funds().sendDepositRequest(controlInRemarks); }, O::ControlCharacter},
        {"line feed in a bank field", [&] { return s.funds().sendDepositRequest(controlInBank); }, O::ControlCharacter},
        {"separator in the e-mail", [&] { return s.funds().sendDepositRequest(controlInEmail); }, O::ControlCharacter},
        {"control byte in withdrawal remarks", [&] { return s.funds().sendWithdrawalRequest(controlInWithdrawal); },
         O::ControlCharacter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send().outcome, c.outcome);
    }
    // No case may leave even part of a frame behind, so the refusal must come before any building
    // starts.
    EXPECT_TRUE(s.sent.empty());
    // The bank-only account is open to a bank transfer.
    EXPECT_TRUE(s.funds().sendDepositRequest(deposit(bankOnly, 2)).sent());
}

TEST_F(FundsDesk, GatewaySettingsAreAskedForAndListedInOneOrder)
{
    EXPECT_TRUE(s.funds().getAllPayGateSettings().isEmpty());
    s->requestGetAllPayGateSettings();
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_TRUE(s.sent.back().isZMQ);
    QStringList fields = s.lastRequestFields();
    fields.last() = QStringLiteral("21=");
    EXPECT_EQ(fields, (QStringList{"10=1023", "151=paygategetsettings", "152=1000", "153=1", "20=42", "115=9",
                                   "23=trader01", "19=7301", "21="}));

    // The ids are inserted out of numeric order, so comparing a second call with the first shows
    // the listing order is stable, whatever that order is.
    for (uint64_t id : {12u, 3u, 7u}) {
        auto g = std::make_shared<PayGateSetting>();
        g->payGateId = id;
        tt::test::inside(*s).dataServerResults().insertPayGateSetting(g);
    }
    const QList<PayGateSettingPtr> first = s.funds().getAllPayGateSettings();
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(s.funds().getAllPayGateSettings(), first);
}
