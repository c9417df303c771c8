// The funds windows' rules without a widget: the withdrawable funds and what an amount may be,
// the estimate of an online payment and the check of its currencies, the e-mail address, and the
// gateway page's address.
#include "funds/DepositForm.h"
#include "funds/FundsAmount.h"
#include "funds/WithdrawalForm.h"
#include "model/FundsRequestAnswer.h"
#include "model/PayGateSetting.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The base figures every withdrawable case starts from. The expected values fit 1050 equity less
// 100 margin, 50 pending, 20 collateral and 30 leverage, which makes 850. That is held to 1000
// balance less 50 pending less the 200 minimum, which makes 750, and the smaller of the two is
// expected.
WithdrawalFigures workedExample()
{
    WithdrawalFigures f;
    f.balance = 1000;
    f.equity = 1050;
    f.collateral = 20;
    f.oneSideMargin = 100;
    f.pending = 50;
    f.leverage = 30;
    f.canWithdrawFloatingPL = false;
    f.minimumBalance = 200;
    return f;
}

// A currency with the given id, deposit rate and direct flag; its code is empty unless one is
// given.
TradeCurrencyPtr currency(uint64_t id, double rate, bool direct, const char *code = "")
{
    auto c = std::make_shared<TradeCurrency>();
    c->currencyID = id;
    c->depositRate = rate;
    c->isDirect = direct;
    c->currencyCode = QString::fromLatin1(code);
    return c;
}

} // namespace

TEST(WithdrawalForm, WithdrawableFundsFollowTheWorkedExampleAndItsBoundaries)
{
    const struct {
        const char *name;
        std::function<void(WithdrawalFigures &)> change;
        double withdrawable;
        const char *shown;
    } cases[] = {
        {"worked example", [](WithdrawalFigures &) {}, 750, "750.00"},
        // Without the minimum balance, which otherwise pins what remains at 200.
        {"no minimum balance", [](WithdrawalFigures &f) { f.minimumBalance = 0; }, 850, "850.00"},
        {"floating profit withdrawable",
         [](WithdrawalFigures &f) {
             f.minimumBalance = 0;
             f.canWithdrawFloatingPL = true;
         },
         880, "880.00"},
        {"floating loss, withdrawable or not",
         [](WithdrawalFigures &f) {
             f.minimumBalance = 0;
             f.leverage = -30;
         },
         880, "880.00"},
        {"floating loss, withdrawable",
         [](WithdrawalFigures &f) {
             f.minimumBalance = 0;
             f.leverage = -30;
             f.canWithdrawFloatingPL = true;
         },
         880, "880.00"},
        {"minimum equal to what remains", [](WithdrawalFigures &f) { f.minimumBalance = 100; }, 850, "850.00"},
        {"a cent above what remains", [](WithdrawalFigures &f) { f.minimumBalance = 100.01; }, 849.99, "849.99"},
        {"minimum above the balance", [](WithdrawalFigures &f) { f.minimumBalance = 2000; }, -1050, "0.00"},
        {"nothing left", [](WithdrawalFigures &f) { f.equity = 170; }, -30, "0.00"},
        {"thousands written without grouping",
         [](WithdrawalFigures &f) {
             f.minimumBalance = 0;
             f.equity = 25050;
         },
         24850, "24850.00"},
        {"a part of a cent rounds as shown",
         [](WithdrawalFigures &f) {
             f.minimumBalance = 0;
             f.equity = 1050.006;
         },
         850.006, "850.01"},
    };
    // Each case changes a fresh copy of the worked example, so no change leaks into the next row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WithdrawalFigures f = workedExample();
        c.change(f);
        const double w = WithdrawalForm::withdrawableFunds(f);
        EXPECT_NEAR(w, c.withdrawable, 1e-9);
        // The text never shows a negative amount, since -1050 and -30 both read 0.00. It rounds to
        // the cent, so 850.006 reads 850.01, and it has no thousands separator.
        EXPECT_EQ(WithdrawalForm::withdrawableText(w), QString::fromLatin1(c.shown));
    }
    // An amount of 750 leaves the minimum balance.
    EXPECT_DOUBLE_EQ(WithdrawalForm::resultingBalance(1000, 750, 50), 200);
    // 1000 less 1200 less 50 pending gives -250, so the result is not clamped at zero.
    EXPECT_DOUBLE_EQ(WithdrawalForm::resultingBalance(1000, 1200, 50), -250);
}

TEST(WithdrawalForm, AnAmountMustBeAWholeNumberAboveZeroAndWithinTheShownLimit)
{
    const struct {
        const char *amount;
        double limit;
        bool allowed;
    } cases[] = {
        {"750", 750, true},       {"750.00", 750, true},   {"750.01", 750, false}, {"0.01", 750, true},
        {"0", 750, false},        {"-1", 750, false},      {"abc", 750, false},    {"5abc", 750, false},
        {"", 750, false},         {"1e2", 750, false},     {"7 50", 750, false},   {" 750 ", 750, true},
        {"750.00", 750.004, true}, {"750.01", 750.004, false}, {"750.00", 749.996, true}, {"850.01", 850.006, true},
        {"850.02", 850.006, false},
        {"1", -30, false},
    };
    // By these cases, surrounding spaces are trimmed before reading, while an exponent or an inner
    // space is refused. The limit is taken to the cent: 750.00 passes against 749.996, which
    // rounds to 750.00, and 850.01 passes against 850.006. A negative limit refuses every amount.
    for (const auto &c : cases)
        EXPECT_EQ(WithdrawalForm::amountAllowed(QString::fromLatin1(c.amount), c.limit), c.allowed)
            << c.amount << " within " << c.limit;
}

TEST(FundsAmount, MoneyIsReadExactlyToTheCentAndUpToTheLargestAmount)
{
    using Check = FundsAmount::MoneyCheck;
    const struct {
        const char *text;
        Check check;
        const char *exact; // the amount read, when valid
    } cases[] = {
        {"250.50", Check::Valid, "250.5"},
        {" 100 ", Check::Valid, "100"},
        {"0.01", Check::Valid, "0.01"},
        {"999999999999.99", Check::Valid, "999999999999.99"},
        {"0.1", Check::Valid, "0.1"},
        {"1000000000000", Check::BeyondField, nullptr},
        {"999999999999.995", Check::BeyondField, nullptr},
        {"99999999999999999999", Check::BeyondField, nullptr},
        {"123456789012345678901234567890123456789012345", Check::BeyondField, nullptr},
        {"10.005", Check::BeyondField, nullptr},
        {"0", Check::NotPositive, nullptr},
        {"0.00", Check::NotPositive, nullptr},
        {"-5", Check::NotPositive, nullptr},
        {"-99999999999999999999999999999999999999999", Check::NotPositive, nullptr},
        {"abc", Check::NotPositive, nullptr},
        {"1e3", Check::NotPositive, nullptr},
        {"", Check::NotPositive, nullptr},
    };
    // Text with more than two decimals, like 10.005, or above 999999999999.99 is BeyondField.
    // Anything unreadable, empty, zero or negative, however long, is NotPositive.
    for (const auto &c : cases) {
        const FundsAmount::Money m = FundsAmount::money(QString::fromLatin1(c.text));
        EXPECT_EQ(m.check, c.check) << c.text;
        if (c.exact) {
            // The exact amount prints without trailing zeros, so 250.50 reads back as 250.5.
            EXPECT_EQ(m.amount.toString(), QString::fromLatin1(c.exact)) << c.text;
        }
    }
    // Beyond what the field carries is never within the withdrawable funds either.
    EXPECT_FALSE(WithdrawalForm::amountAllowed(QStringLiteral("99999999999999999999"), 1e30));
    EXPECT_FALSE(WithdrawalForm::amountAllowed(QStringLiteral("10.005"), 750));
}

TEST(WithdrawalForm, OpenRequestsOfTheAccountCountWithTheirApprovedOrAskedAmount)
{
    const auto request = [](uint64_t account, bool open, double requested, double approved) {
        auto r = std::make_shared<ApprovalReq>();
        r->isOpen = open;
        r->information = std::make_shared<FinancialApproval>();
        r->information->benefactorAccount = account;
        r->information->requestedAmount = requested;
        r->information->approvedAmount = approved;
        return r;
    };
    const QList<ApprovalReqPtr> requests{request(5001, true, 100, 0), request(5001, true, 300, 250),
                                         request(5001, false, 999, 0), request(5002, true, 77, 0),
                                         std::make_shared<ApprovalReq>()};
    // For 5001 the open requests give 100 (asked, with nothing approved) plus 250 (approved, of
    // 300 asked). The closed 999 is left out, and the request with no information is skipped
    // without failing.
    EXPECT_DOUBLE_EQ(WithdrawalForm::pendingWithdrawals(requests, 5001), 350);
    EXPECT_DOUBLE_EQ(WithdrawalForm::pendingWithdrawals(requests, 5002), 77);
}

TEST(DepositForm, TheEstimateConvertsThroughTheSystemCurrencyOrCopiesTheAmount)
{
    // The system currency has id 1 and rate 1; the other side's rate and direct flag decide the
    // conversion.
    const TradeCurrencyPtr system = currency(1, 1, false);
    const struct {
        const char *name;
        TradeCurrencyPtr account, gateway, system;
        bool online;
        const char *amount, *estimate;
    } cases[] = {
        {"account is the system currency, gateway not direct", system, currency(2, 4, false), system, true, "100", "25.00"},
        {"account is the system currency, gateway direct", system, currency(2, 4, true), system, true, "100", "400.00"},
        {"gateway is the system currency, account direct", currency(2, 4, true), system, system, true, "100", "25.00"},
        {"gateway is the system currency, account not direct", currency(2, 4, false), system, system, true, "100",
         "400.00"},
        {"division by a rate of 0", system, currency(2, 0, false), system, true, "100", "100.00"},
        {"multiplication by a rate of 0", currency(2, 0, false), system, system, true, "100", "0.00"},
        {"same currency: a copy as typed", currency(2, 4, false), currency(2, 9, false), system, true, "100", "100"},
        {"not online: a copy", system, currency(2, 4, false), system, false, "100", "100"},
        {"no system currency: a copy", currency(3, 4, false), currency(2, 4, false), nullptr, true, "100", "100"},
        {"system currency neither: a copy", currency(3, 4, false), currency(2, 4, false), system, true, "100", "100"},
        {"no gateway: a copy", system, nullptr, system, true, "12.5", "12.5"},
    };
    // From the system currency to a gateway at rate 4, 100 becomes 100 / 4 = 25.00 when the
    // gateway is not direct and 100 × 4 = 400.00 when it is. With the account on the other side, a
    // direct account divides and one not direct multiplies. A zero divisor leaves 100.00, while a
    // zero factor gives 0.00. Every copy case returns the typed text unformatted, so 12.5 stays
    // 12.5.
    for (const auto &c : cases)
        EXPECT_EQ(DepositForm::estimatedDeposit(QString::fromLatin1(c.amount), c.online, c.account, c.gateway, c.system),
                  QString::fromLatin1(c.estimate))
            << c.name;
}

TEST(DepositForm, TheCurrencyCheckRefusesExactlyWhereTheEstimateCannotConvert)
{
    const TradeCurrencyPtr system = currency(1, 1, false);
    const TradeCurrencyPtr other = currency(2, 4, false);
    const TradeCurrencyPtr third = currency(3, 4, false);
    // A missing account currency and a missing gateway currency each have their own refusal,
    // checked before the system currency matters.
    EXPECT_EQ(DepositForm::currencyRefusal(nullptr, other, system), 10001);
    EXPECT_EQ(DepositForm::currencyRefusal(other, nullptr, system), 10002);
    // Equal ids need no conversion, so a missing system currency is no refusal here, matching the
    // estimate's same-currency copy.
    EXPECT_EQ(DepositForm::currencyRefusal(other, currency(2, 9, true), nullptr), std::nullopt);
    EXPECT_EQ(DepositForm::currencyRefusal(third, other, nullptr), 10000);
    // Distinct ids where neither is the system currency are refused, with a different value when
    // there is no system currency at all.
    EXPECT_EQ(DepositForm::currencyRefusal(third, other, system), 10003);
    EXPECT_EQ(DepositForm::currencyRefusal(system, other, system), std::nullopt);
    EXPECT_EQ(DepositForm::currencyRefusal(other, system, system), std::nullopt);
}

TEST(DepositForm, EmailAddressesMatchAsAWhole)
{
    // The whole string must match, upper case included.
    for (const char *good : {"a@b.io", "first.last+tag@mail.example.com", "x_1%y@sub-1.host2.info", "A@B.CO"})
        EXPECT_TRUE(DepositForm::validateEmail(QString::fromLatin1(good))) << good;
    // A trailing space, a one-letter or six-letter last part, a digit in that part, a missing part
    // before the at sign and a host without a dot are all refused.
    for (const char *bad : {"", "no-at-sign.com", "a@.com", "a@b", "a b@c.io", "a@b.c", "a@b.museum", "a@b.io ",
                            "a@b.i0", "@b.io"})
        EXPECT_FALSE(DepositForm::validateEmail(QString::fromLatin1(bad))) << bad;
}

TEST(DepositForm, TheGatewayPageIsAnHttpsAddressWithTheKeyEncoded)
{
    PayGateTransaction t;
    t.requestId = 77;
    t.requestedByUserId = 9;
    t.transactionKey = QStringLiteral("a+b=c&d/e?f g");
    t.payGate = std::make_shared<PayGateSetting>();
    t.payGate->systemWebURL = QStringLiteral("https://pay.example.com/start");
    // The three query values are the request id, the user id and the key. In the key, +, =, & and
    // the space are percent-encoded, while / and ? are left as written.
    EXPECT_EQ(DepositForm::gatewayPage(t).toString(QUrl::FullyEncoded),
              QStringLiteral("https://pay.example.com/start?p1=77&p2=9&p3=a%2Bb%3Dc%26d/e?f%20g"));
    // Only an https address with a host is accepted; anything else gives an invalid QUrl, as does
    // a missing gateway setting below.
    for (const char *refused : {"http://pay.example.com/start", "javascript:alert(1)", "file:///etc/passwd",
                                "https:///nohost", "", "pay.example.com"}) {
        t.payGate->systemWebURL = QString::fromLatin1(refused);
        EXPECT_FALSE(DepositForm::gatewayPage(t).isValid()) << refused;
    }
    t.payGate.reset();
    EXPECT_FALSE(DepositForm::gatewayPage(t).isValid());
}

TEST(DepositForm, OnlinePaymentIsOfferedOnlyWithItsRight)
{
    AccountDetails a;
    // Online payment is added only when the flag is true, and with no account the list is empty.
    EXPECT_EQ(DepositForm::transferModes(&a, false), (QStringList{"TTCopy", "BankTransfer"}));
    EXPECT_EQ(DepositForm::transferModes(&a, true), (QStringList{"TTCopy", "BankTransfer", "OnlinePayment"}));
    EXPECT_TRUE(DepositForm::transferModes(nullptr, true).isEmpty());
}

TEST(FundsConfirmation, AFiledRequestIsShownAsItsLines)
{
    FundsRequestAnswer deposit;
    deposit.requestId = 55;
    deposit.accountId = 1001;
    deposit.requestedAt = QDateTime(QDate(2025, 11, 3), QTime(10, 15));
    deposit.transferMode = 2;
    deposit.transferredAt = QDateTime(QDate(2025, 11, 3), QTime(9, 15));
    deposit.amount = -1500;
    deposit.currency = QStringLiteral("USD");
    deposit.bankName = QStringLiteral("First Bank");
    deposit.branch = QStringLiteral("Main");
    deposit.sourceBankAccount = QStringLiteral("S-1");
    deposit.destinationBankAccount = QStringLiteral("D-9");
    deposit.remarks = QStringLiteral("salary");
    FundsRequestAnswer withdrawal;
    withdrawal.requestId = 56;
    withdrawal.accountId = 1001;
    withdrawal.amount = 2500;

    // Each expected line is a label and a value joined by QChar(0x03).
    const auto line = [](const char *label, const char *value) {
        return QString::fromUtf8(label) + QChar(0x03) + QString::fromUtf8(value);
    };
    // The deposit shows eleven lines, with dates written month first and the negative amount kept
    // with two decimals; mode 2 reads Bank Transfer.
    EXPECT_EQ(DepositForm::requestLines(deposit),
              (QStringList{line("Approval Request Id", "55"), line("Account", "1001"), line("Requested On", "11/03/2025"),
                           line("Transfer Mode", "Bank Transfer"), line("Date of Transfer", "11/03/2025"),
                           line("Amount", "-1500.00"), line("Bank Name", "First Bank"), line("Branch", "Main"),
                           line("Source Bank Account", "S-1"), line("Deposited to Bank Account", "D-9"),
                           line("Remarks", "salary")}));
    // A time the server sent unreadable shows as nothing, never as a made-up date.
    EXPECT_EQ(WithdrawalForm::requestLines(withdrawal),
              (QStringList{line("Approval Request Id", "56"), line("Account", "1001"), line("Requested On", ""),
                           line("Amount", "2500.00"), line("Remarks", "")}));
    // Every transfer mode reads in words, one the broker names that is none of the three too.
    for (const auto &[mode, words] : {std::pair{1, "TT Copy"}, {3, "Online Payment"}, {0, "Unknown"}, {7, "Unknown"}}) {
        // value(3) is the fourth line, the transfer mode.
        deposit.transferMode = mode;
        EXPECT_EQ(DepositForm::requestLines(deposit).value(3), line("Transfer Mode", words)) << mode;
    }
    // A payment's amount as its confirmation writes it.
    PayGateTransaction payment;
    payment.payRequestAmount = 2500;
    // value(2) is the confirmation's third line, its amount, written with two decimals.
    EXPECT_EQ(DepositForm::confirmationLines(payment).value(2), line("Amount", "2500.00"));
}
