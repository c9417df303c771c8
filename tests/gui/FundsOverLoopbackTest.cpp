// The funds windows against the loopback broker over real sockets: a deposit by bank transfer
// checked field by field at the broker and its approval turning into a notice and a banner; an
// online payment through its states to the gateway page; a withdrawal refused above the limit
// and accepted at it; the accounts table following a tick and choosing the current account; the
// funds history listed and printed.
#include "BrokerFunds.h"
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleLoginData.h"
#include "AppTexts.h"
#include "funds/AccountsTableController.h"
#include "funds/AccountsTableModel.h"
#include "funds/DepositRequestWindowController.h"
#include "funds/DepositWithdrawalTableModel.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "funds/WithdrawalRequestWindowController.h"
#include "mainwindow/MainWindowController.h"
#include "printing/TablePrintJob.h"
#include "session/BusinessBase.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/Presenter.h"
#include "widgets/UrlOpener.h"
#include "FundsWindowControls.h"
#include "MainWindowTestAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using tt::test::mainParts;
using tt::test::namedChild;

namespace {

// Turns readable record text into the wire form: each '|' becomes the control character 0x05 and
// each '#' becomes 0x06, so "a|b#" yields a, 0x05, b, 0x06; the withdrawal test splits a record on
// 0x06 first and then on 0x05 in the same way.
QString rec(const char *readable)
{
    QString s = QString::fromUtf8(readable);
    s.replace(u'|', QChar(0x05));
    s.replace(u'#', QChar(0x06));
    return s;
}

// Installed by the fixture in place of the real presenter: it shows nothing and records alerts as
// "title | message", banners as "subtitle | text" and local notifications as "title | subtitle",
// the strings the tests compare with.
struct ShownToUser : Presenter {
    void showAlert(const QString &message, const QString &title) override { alerts << title + " | " + message; }
    void showBanner(const BannerSpec &banner) override { banners << banner.subtitle + " | " + banner.text; }
    void showLocalNotification(const QString &title, const QString &subtitle) override { locals << title + " | " + subtitle; }
    QStringList alerts, banners, locals;
};

// The rows of a two-column detail table as "label=value".
QStringList detailRows(const QTableView *table)
{
    QStringList rows;
    const QAbstractItemModel *m = table->model();
    // Reads columns 0 and 1 only; a model without rows gives an empty list, which the size checks
    // then report.
    for (int r = 0; r < m->rowCount(); ++r)
        rows << m->index(r, 0).data().toString() + u'=' + m->index(r, 1).data().toString();
    return rows;
}

// Each test starts its own loopback broker and desktop, logs in and waits until the session has
// loaded, so every test begins from the same sample data.
struct FundsOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    FundsOverLoopback()
    {
        // The settings are set before the market is served; the two accounts differ only in 0x100,
        // and the deposit test expects three transfer modes for the first account.
        sample.accounts[0].accountSettings = 0x10 | 0x20 | 0x100;
        sample.accounts[1].accountSettings = 0x10 | 0x20;
        serveSampleMarket();
        // The funds side is attached to the broker's socket before launch, so requests sent after
        // login reach it.
        funds.attach(broker.tcp());
        // The opener records each address and reports success without starting a browser; the
        // destructor empties it again.
        UrlOpener::install([this](const QUrl &address) {
            opened << address;
            return true;
        });
        launch();
        // A failed login is reported but does not stop the constructor, so the waits below still
        // run and report on their own.
        EXPECT_TRUE(logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        // Each wait allows up to ten seconds: three open positions and a non-empty server clock
        // mean the session has its portfolio and time before any window opens.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->openPositionStore().size() == 3; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        // The recording presenter goes in only after login, so shown holds only what the test
        // itself causes.
        Presenter::install(&shown);
    }
    ~FundsOverLoopback() override
    {
        // Removes both replacements, the presenter with null and the opener with an empty
        // function, so nothing recorded outlives the fixture.
        Presenter::install(nullptr);
        UrlOpener::install({});
    }

    DepositRequestWindowController *openDeposit()
    {
        // The menu command creates a window as a child of the main window; the last one
        // findChildren returns is taken as the one just opened, and null is returned when none is
        // found.
        main->newDepositRequest();
        const QList<DepositRequestWindowController *> open = main->findChildren<DepositRequestWindowController *>();
        return open.isEmpty() ? nullptr : open.last();
    }

    bool received(int64_t type, int count = 1)
    {
        // Polls up to eight seconds until the broker has received at least count messages of that
        // type; a count of 2 waits for a second request after one already sent.
        return QTest::qWaitFor([&] { return broker.tcp().receivedCount(type) >= count; }, 8000);
    }

    BrokerFunds funds;
    ShownToUser shown;
    // Every address handed to the opener, in order; the online payment tests check that exactly
    // one arrives.
    QList<QUrl> opened;
    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
};

// Prints the job to a PDF and reads its text back, on one line; empty when it cannot be read.
QString printedToPdf(TablePrintJob &job)
{
    // The temporary directory and its PDF are removed when the function returns, after pdftotext
    // has read the file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("history.pdf"));
    // With the output set to a PDF file, accepting the print dialog from code writes that file
    // instead of printing on paper.
    job.printer()->setOutputFormat(QPrinter::PdfFormat);
    job.printer()->setOutputFileName(pdf);
    job.dialog()->done(QDialog::Accepted);
    QProcess text;
    // "-layout" keeps columns apart and "-" sends the text to standard output; if the process
    // cannot start or takes over ten seconds the result is empty, which callers assert against.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(10000))
        return {};
    // simplified() folds the layout's runs of spaces and line breaks into single spaces, so a
    // check can look for a phrase without knowing the page layout.
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

// Puts the application back into English when a test that switched the language ends.
struct EnglishAfterwards {
    DesktopAppDelegate *delegate;
    // Language 0 is taken as English; the object is declared at the top of a test so its
    // destructor runs even when an ASSERT returns early.
    ~EnglishAfterwards() { delegate->setLanguage(0); }
};

} // namespace

TEST_F(FundsOverLoopback, ABankTransferIsSentFieldByFieldAndItsApprovalIsShown)
{
    DepositRequestWindowController *w = openDeposit();
    ASSERT_NE(w, nullptr);
    const tt::test::DepositControls c(w);
    ASSERT_TRUE(w->isVisible());
    // Both sample accounts are offered.
    EXPECT_EQ(c.accountComboBox->count(), 2);
    ASSERT_EQ(c.depositModeComboBox->count(), 3) << "the first account may pay online";
    // The modes read as words; the request carries their names.
    const QStringList shownModes = {c.depositModeComboBox->itemText(0), c.depositModeComboBox->itemText(1),
                                    c.depositModeComboBox->itemText(2)};
    EXPECT_EQ(shownModes, QStringList({"TT Copy", "Bank Transfer", "Online Payment"}));
    c.depositModeComboBox->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it to run the window's handling of the new mode.
    emit c.depositModeComboBox->activated(1);
    // The item's data carries the name sent in the request, while its text is the words shown.
    EXPECT_EQ(c.depositModeComboBox->currentData().toString(), QStringLiteral("BankTransfer"));
    c.depositDatePicker->setDateTime(QDateTime(QDate(2025, 11, 3), QTime(9, 15)));
    // keyClicks types through the field's key handling, which setText would bypass.
    QTest::keyClicks(c.amountTextField, QStringLiteral("1500"));
    c.sourceBankNameTextField->setText(QStringLiteral("First Bank"));
    c.sourceBankBranchTextField->setText(QStringLiteral("Main"));
    c.sourceBankAccountTextField->setText(QStringLiteral("S-1"));
    c.depositedBankAccountTextField->setText(QStringLiteral("D-9"));
    c.remarksTextField->setText(QStringLiteral("salary"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    // The alerts are joined into the failure message, so a request the window refused shows why
    // nothing reached the broker.
    ASSERT_TRUE(received(693)) << shown.alerts.join('\n').toStdString();
    // The button is off once the request has gone.
    EXPECT_FALSE(c.sendRequestButton->isEnabled());

    const BrokerTcpMessage m = *broker.tcp().lastReceived(693);
    // The tags are compared as a list, so their order in the message is checked as well as their
    // presence.
    EXPECT_EQ(m.tags(), (QList<int64_t>{10, 1063, 1035, 535, 20, 1040, 1059, 1060, 23, 19, 21}));
    EXPECT_EQ(m.value(1063), QStringLiteral("1"));
    EXPECT_EQ(m.value(1035), QStringLiteral("801"));
    EXPECT_EQ(m.value(535), QStringLiteral("salary"));
    EXPECT_EQ(m.value(1040), QStringLiteral("1001"));
    EXPECT_EQ(m.value(1060), QStringLiteral("0"));
    // In the record the amount typed as "1500" goes with two decimals, and the picked date and
    // time become one run of digits, year first; rec turns the readable separators into the wire
    // ones.
    EXPECT_EQ(m.value(1059), rec("0|0|5001||1500.00|0.00|1|0|2|20251103091500|First Bank|Main|S-1|D-9#"));

    // The broker's 694 (801) fills the confirmation tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.depositRequestTabView->currentIndex() == 1; }, 8000));
    // The confirmation rows come from the broker's answer; id 61 is the one the broker gives the
    // first request of a test.
    const QStringList rows = detailRows(c.detailTableView);
    ASSERT_EQ(rows.size(), 11);
    EXPECT_EQ(rows[0], QStringLiteral("Approval Request Id=61"));
    EXPECT_EQ(rows[1], QStringLiteral("Account=5001"));
    EXPECT_EQ(rows[3], QStringLiteral("Transfer Mode=Bank Transfer"));
    EXPECT_EQ(rows[5], QStringLiteral("Amount=1500.00"));
    // Rows are checked by index; the transfer date is shown month first, unlike the digits in the
    // record.
    EXPECT_EQ(rows[4], QStringLiteral("Date of Transfer=11/03/2025"));

    // The approval arrives unasked and must yield a banner, a local notification and a closed
    // request in the session.
    funds.approve(61, 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.banners.isEmpty(); }, 8000));
    // The banner's subtitle comes first, then its text on two lines: the account and the approved
    // amount with two decimals.
    EXPECT_EQ(shown.banners.first(), QStringLiteral("Deposit request approved | Account : 5001\nApproved Amount : 1500.00"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.locals.isEmpty(); }, 8000));
    EXPECT_FALSE(session->dataServerResults().approvalRequests().value(61)->isOpen);
    w->close();
}

TEST_F(FundsOverLoopback, AnOnlinePaymentGoesThroughItsStatesToTheGatewayPageOnce)
{
    DepositRequestWindowController *w = openDeposit();
    ASSERT_NE(w, nullptr);
    const tt::test::DepositControls c(w);
    c.depositModeComboBox->setCurrentIndex(2);
    emit c.depositModeComboBox->activated(2);
    // Mode 2 shows the gateway pane, hides the bank pane and disables the date picker.
    ASSERT_TRUE(c.isOnlinePayment());
    EXPECT_TRUE(c.payGateView->isVisible());
    EXPECT_FALSE(c.bankView->isVisible());
    EXPECT_FALSE(c.depositDatePicker->isEnabled());
    // The gateway list comes from the broker after the mode is chosen, so the test waits until its
    // one entry is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.paymentGatewayComboBox->count() == 1; }, 8000));
    c.paymentGatewayComboBox->setCurrentIndex(0);
    emit c.paymentGatewayComboBox->activated(0);
    // Choosing the gateway puts its currency into the amount's title.
    EXPECT_EQ(c.amounTitleLabel->text(), QStringLiteral("Amount (USD)"));
    QTest::keyClicks(c.amountTextField, QStringLiteral("250"));
    EXPECT_EQ(c.depositTextField->text(), QStringLiteral("250")); // same currency: a copy
    c.emailTextField->setText(QStringLiteral("not-an-address"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    // The bad address is caught before anything is sent: one alert, and the next click with a good
    // address files the first request.
    ASSERT_EQ(shown.alerts.size(), 1);
    EXPECT_EQ(shown.alerts[0], QStringLiteral("Message | Please enter a valid e-mail address."));
    c.emailTextField->setText(QStringLiteral("trader@example.org"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    ASSERT_TRUE(received(93));
    const BrokerTcpMessage m = *broker.tcp().lastReceived(93);
    // Message type 93, not the 693 of a bank transfer, with its own tag order.
    EXPECT_EQ(m.tags(), (QList<int64_t>{10, 145, 1152, 34, 1038, 564, 535, 20, 1040, 23, 19, 21}));
    EXPECT_EQ(m.value(145), QStringLiteral("3"));
    EXPECT_EQ(m.value(1152), QStringLiteral("trader@example.org"));
    EXPECT_EQ(m.value(34), QStringLiteral("5001"));
    // Both the amount and its estimate go as typed, "250", where the bank transfer's record gave
    // "1500.00".
    EXPECT_EQ(m.value(1038), QStringLiteral("250"));
    EXPECT_EQ(m.value(564), QStringLiteral("250"));

    // The master answer (status 1): waiting, and the gateway page opens once over https.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 8000));
    EXPECT_EQ(c.headerLabel->text(), QStringLiteral("WAITING FOR PAYMENT"));
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    // Compared fully encoded, so the query's '+', '=' and '&' must reach the opener escaped.
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://pay.loopback.invalid/start?p1=501&p2=1001&p3=k%2By%3D%26/?501"));
    // The window has moved to its confirmation tab, lists the gateway's name there, and keeps OK
    // off while it waits for the payment.
    EXPECT_EQ(c.depositRequestTabView->currentIndex(), 1);
    EXPECT_TRUE(detailRows(c.detailTableView).contains(QStringLiteral("Payment Gateway=Card payments")));
    EXPECT_FALSE(c.okButton->isEnabled());

    funds.sendStatus(501, 1); // ready again: the page is not opened a second time
    // A result with a transaction id and state 3 completes the payment: OK turns on and the header
    // names the id.
    funds.sendResult(501, QStringLiteral("PAY-9"), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.okButton->isEnabled(); }, 8000));
    EXPECT_EQ(c.headerLabel->text(), QStringLiteral("Payment completed. Transaction id PAY-9"));
    // Still one address, though a status 1 arrived again before the result.
    EXPECT_EQ(opened.size(), 1);

    // Another deposit window did not ask: it shows the lines but opens nothing.
    DepositRequestWindowController *other = openDeposit();
    ASSERT_NE(other, w);
    const tt::test::DepositControls otherControls(other);
    // The broker's master status is set to 1 before it pushes an unasked 94 for request 777 of the
    // same account.
    funds.masterStatus = 1;
    broker.tcp().sendSealed({{10, "94"}, {147, "777"}, {34, "5001"}, {145, "3"}, {551, "key"}, {572, "1"}});
    // Reaching the tab proves the second window handled the answer; the address count then shows
    // nothing more was opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return otherControls.depositRequestTabView->currentIndex() == 1; }, 8000));
    EXPECT_EQ(opened.size(), 1);
    other->close();
    w->close();
}

TEST_F(FundsOverLoopback, AWithdrawalIsRefusedAboveTheLimitAndSentAtIt)
{
    main->newWithdrawalRequest();
    // Unlike deposit windows, the withdrawal window is one the main window keeps and hands back.
    WithdrawalRequestWindowController *w = main->withdrawalRequestWindowController();
    ASSERT_NE(w, nullptr);
    const tt::test::WithdrawalControls c(w);
    ASSERT_TRUE(w->isVisible());
    // The window refreshes its figures while open; closing it stops that.
    EXPECT_TRUE(w->isRefreshing());
    ASSERT_NE(c.accountDetail(), nullptr);
    EXPECT_EQ(c.accountComboBox->count(), 2);
    // The field shows the limit as the trader types it ("24989.00").
    const QString limit = c.withdrawableFundTextField->text();
    // The limit is read back from the field and must be positive, or the refusals below would test
    // nothing.
    const double limitValue = limit.toDouble();
    ASSERT_GT(limitValue, 1);

    // One cent above the limit, and texts that are no amount: refused, nothing sent.
    for (const QString &amount : {QString::number(limitValue + 0.01, 'f', 2), QStringLiteral("5abc"),
                                  QStringLiteral("0"), QStringLiteral("-1")}) {
        // Each refused amount is set and sent in turn: one cent over the limit, text with letters,
        // zero, and a negative.
        c.amountTextField->setText(amount);
        QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    }
    // All four get the same alert and no request of type 693 reaches the broker.
    EXPECT_EQ(shown.alerts.size(), 4);
    for (const QString &alert : std::as_const(shown.alerts))
        EXPECT_EQ(alert, QStringLiteral("Message | Please enter an amount above 0 and not more than the withdrawable funds."));
    EXPECT_EQ(broker.tcp().receivedCount(693), 0);

    c.amountTextField->setText(limit);
    // The preview takes the amount and the withdrawals already pending from the balance: with a
    // balance of 25000.00, 1000.00 pending and a limit of L it shows 24000 − L to the cent.
    EXPECT_EQ(c.resultingBalanceTextField->text(),
              QString::asprintf("%.2f", c.accountDetail()->Balance - limitValue - w->existingWithdrawalAmount()));
    c.remarksTextField->setText(QStringLiteral("to my bank"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    ASSERT_TRUE(received(693));
    const BrokerTcpMessage m = *broker.tcp().lastReceived(693);
    // Tag 1035 holds 802 here where the bank deposit held 801.
    EXPECT_EQ(m.value(1035), QStringLiteral("802"));
    EXPECT_EQ(m.value(535), QStringLiteral("to my bank"));
    // Only the first record, up to 0x06, is split on 0x05; it has 14 fields: the third empty, the
    // fourth the account id and the fifth the amount as the field showed it.
    const QStringList record = m.value(1059).section(QChar(0x06), 0, 0).split(QChar(0x05));
    ASSERT_EQ(record.size(), 14);
    EXPECT_EQ(record[2], QString());
    EXPECT_EQ(record[3], QString::number(c.accountDetail()->AccountId));
    EXPECT_EQ(record[4], limit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.withdrawalRequestTabView->currentIndex() == 1; }, 8000));
    // The first request of the test gets id 61 from the broker, as the deposit did.
    EXPECT_EQ(detailRows(c.detailTableView).first(), QStringLiteral("Approval Request Id=61"));
    // The new open request now counts as pending.
    w->close();
    // Closing stops the refresh that ran while the window was open.
    EXPECT_FALSE(w->isRefreshing());
}

TEST_F(FundsOverLoopback, TheWithdrawalFiguresFollowRequestsOpenedApprovedAndRejectedWhileNoPriceMoves)
{
    main->newWithdrawalRequest();
    WithdrawalRequestWindowController *w = main->withdrawalRequestWindowController();
    ASSERT_NE(w, nullptr);
    const tt::test::WithdrawalControls c(w);
    // Neither field is among the WithdrawalControls, so both are found by object name.
    auto *pending = namedChild<QLineEdit>(w, "pendingWithdrawalsTextField");
    auto *balance = namedChild<QLineEdit>(w, "balanceTextField");
    // No price moves in this test, so no beat of the price clock names the account: what changes
    // is only what the broker does with the requests.
    const auto shown = [&] {
        return QStringList{pending->text(), c.withdrawableFundTextField->text(), c.resultingBalanceTextField->text()};
    };
    // Sets the amount, sends it, and waits for the count-th request of type 693 and for the
    // confirmation tab; false if either does not come.
    const auto send = [&](const QString &amount, int count) {
        c.amountTextField->setText(amount);
        QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
        return received(693, count) && QTest::qWaitFor([&] { return c.withdrawalRequestTabView->currentIndex() == 1; }, 8000);
    };
    // The sample's open request of 1000 counts from the start.
    ASSERT_EQ(pending->text(), QStringLiteral("1000.00"));
    // The balance text and the limit are taken before any request, to compute every later figure
    // from.
    const QString fullBalance = balance->text();
    const QString withdrawable = c.withdrawableFundTextField->text();
    const double limit = withdrawable.toDouble();
    const auto two = [](double v) { return QString::asprintf("%.2f", v); };

    // The request opens: 100 more pending, 100 less to withdraw, and the 100 typed still counted.
    ASSERT_TRUE(send(QStringLiteral("100"), 1));
    // With a balance of 25000.00 and 100 typed, pending becomes 1000 + 100 = 1100.00 and the
    // result 25000 − 1100 − 100 = 23800.00, the typed amount still counting.
    const QStringList open{QStringLiteral("1100.00"), two(limit - 100), two(fullBalance.toDouble() - 1200)};
    // The figures follow the broker's answers, so each list is waited for; a timeout prints the
    // three texts last shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == open; }, 8000)) << shown().join(u' ').toStdString();
    // Approved: the request closes and stops counting, though the broker has booked nothing yet.
    funds.approve(61, 100);
    // After approval pending is back to 1000.00, the limit as at first, and the result 25000 −
    // 1000 − 100 = 23900.00, since 100 is still typed.
    const QStringList closed{QStringLiteral("1000.00"), withdrawable, two(fullBalance.toDouble() - 1100)};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == closed; }, 8000)) << shown().join(u' ').toStdString();
    // The balance field is untouched by the approval.
    EXPECT_EQ(balance->text(), fullBalance);

    // A second opening, a request of 250, then the broker rejects it.
    w->close();
    main->newWithdrawalRequest();
    // A count of 2 waits for the test's second request, the one of 250, which the broker numbers
    // 62.
    ASSERT_TRUE(send(QStringLiteral("250"), 2));
    // 1000 + 250 pending gives 1250.00, and the result drops by 1250 pending plus 250 typed, 1500
    // in all.
    const QStringList second{QStringLiteral("1250.00"), two(limit - 250), two(fullBalance.toDouble() - 1500)};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == second; }, 8000)) << shown().join(u' ').toStdString();
    funds.reject(62);
    // After the rejection pending is 1000.00 again and the result lies 1000 + 250 below the
    // balance, the 250 still typed.
    const QStringList rejected{QStringLiteral("1000.00"), withdrawable, two(fullBalance.toDouble() - 1250)};
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == rejected; }, 8000)) << shown().join(u' ').toStdString();
    w->close();
}

TEST_F(FundsOverLoopback, TheAccountsTableFollowsATickAndChoosesTheCurrentAccount)
{
    AccountsTableController *table = mainParts(main).accountsTableController;
    ASSERT_NE(table, nullptr);
    AccountsTableModel *model = table->model();
    // One row for each of the two sample accounts.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(namedChild<QPushButton>(table, "newDepositButton")->isVisibleTo(table));
    EXPECT_TRUE(namedChild<QPushButton>(table, "newWithdrawalButton")->isVisibleTo(table));
    // Columns are found by key, so the check does not rest on their order.
    const int plColumn = int(AccountsTableModel::columnKeys().indexOf(AccountsTableModel::UNREALIZEDPL_AC));
    const QString before = model->index(0, plColumn).data().toString();
    // A tick for CL moves the first account's unrealised P/L; the test only waits for the shown
    // text to differ from before.
    broker.priceStream().publish(BrokerPriceStream::priceText(QStringLiteral("CL"), LoopbackBroker::wireTimeNow(),
                                                              QStringLiteral("75.00"), {"0", "0", "5", "", "", "", ""}, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(0, plColumn).data().toString() != before; }, 8000));
    const AccountDetailsPtr first = model->accountAt(0);
    // The expected text is the account's own figure to two decimals, passed through the same
    // Formatter the table uses.
    const auto accountPL = [&] { return Formatter::formatDecimalWithString(QString::asprintf("%.2f", first->UnrealisedPL)); };
    // The account's figure may move again between the table's refresh and this look: the table
    // catches up at its next one.
    (void)QTest::qWaitFor([&] { return model->index(0, plColumn).data().toString() == accountPL(); }, 3000);
    // The wait above may time out without failing; this check is the one that reports.
    EXPECT_EQ(model->index(0, plColumn).data().toString(), accountPL());

    // A click on the second row makes its account the current one, in the status bar too.
    mainParts(main).mainTabView->setCurrentWidget(mainParts(main).mainTabView->findChild<QWidget *>(QStringLiteral("20312")));
    QTableView *view = namedChild<QTableView>(table, "accountsTableView");
    QTest::qWait(50); // the pane is laid out
    const QRect cell = view->visualRect(model->index(1, 0));
    // An invalid rectangle would mean the row is not laid out and the click would hit nothing.
    ASSERT_TRUE(cell.isValid());
    // The click goes to the viewport at the centre of row 1, column 0, as a mouse would reach the
    // cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    const AccountDetailsPtr second = model->accountAt(1);
    // One click sets the main window's account, the session's selected account id and the status
    // bar text alike.
    EXPECT_EQ(mainParts(main).account, second);
    EXPECT_EQ(session->selectedAccount(), second->AccountId);
    EXPECT_EQ(mainParts(main).AccountIdTextField->text(), QStringLiteral("Account : %1").arg(second->AccountId));
}

TEST_F(FundsOverLoopback, TheHistoryListsAndPrintsTheBrokersTransactions)
{
    main->DepositsWithdrawalsButtonClicked();
    DepositsWithdrawalsWindowController *w = main->depositsWithdrawalsWindowController();
    ASSERT_NE(w, nullptr);
    const tt::test::HistoryControls c(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Deposits & Withdrawals"));
    // Eleven choices with none selected at opening; a search without a choice asks for the code
    // "#DWR".
    EXPECT_EQ(c.transactioncodeComboBox->count(), 11);
    EXPECT_EQ(c.transactioncodeComboBox->currentText(), QString());
    // The period defaults from 00:00 to 12:00.
    EXPECT_EQ(c.fromDatePicker->time(), QTime(0, 0));
    EXPECT_EQ(c.toDatePicker->time(), QTime(12, 0));
    EXPECT_EQ(w->transactionCode(), QStringLiteral("#DWR"));
    c.transactioncodeComboBox->setCurrentIndex(10);
    // Index 10 gives "TRM"; the choice is then undone by index -1 and an empty edit text, so the
    // search runs without a chosen code.
    EXPECT_EQ(w->transactionCode(), QStringLiteral("TRM"));
    c.transactioncodeComboBox->setCurrentIndex(-1);
    c.transactioncodeComboBox->setEditText(QString());

    QTest::mouseClick(c.searchButton, Qt::LeftButton);
    // The broker's ledger of the first account for today's morning: a deposit, then a withdrawal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.model->rowCount() == 2; }, 8000));
    // Reads a cell by column key, so the check does not rest on column order.
    const auto cell = [&](int row, const char *key) {
        return c.model->index(row, int(DepositWithdrawalTableModel::columnKeys().indexOf(key))).data().toString();
    };
    // Amounts are grouped in thousands with two decimals; the deposit sits on the credit side, the
    // withdrawal on the debit side.
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::CRAMOUNT_DW), QStringLiteral("2,500.00"));
    EXPECT_EQ(cell(1, DepositWithdrawalTableModel::DRAMOUNT_DW), QStringLiteral("1,000.00"));
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::NARRATION_DW), QStringLiteral("Bank transfer"));
    // The broker books balances to a tenth of a cent (25963.135): shown with that tenth, on
    // screen and in print.
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::BALAMOUNTPOSTTRANSACTION_DW), QStringLiteral("25,963.135"));
    // The balance after the withdrawal is 25,963.135 − 1,000.00, its third decimal kept.
    EXPECT_EQ(cell(1, DepositWithdrawalTableModel::BALAMOUNTPOSTTRANSACTION_DW), QStringLiteral("24,963.135"));

    TablePrintJob *job = w->print();
    ASSERT_NE(job, nullptr);
    // An empty text means the PDF could not be read, and the test stops there.
    const QString printed = printedToPdf(*job);
    ASSERT_FALSE(printed.isEmpty());
    // The print must carry the column title, both narrations, both amounts and both balances with
    // their third decimal.
    for (const char *expected : {"Narration", "Bank transfer", "Withdrawal to bank", "2,500.00", "1,000.00",
                                 "25,963.135", "24,963.135"})
        EXPECT_TRUE(printed.contains(QLatin1String(expected))) << expected << "\n" << printed.toStdString();

    // Clear empties the list and the code but keeps the account.
    const QString account = c.accountComboBox->currentText();
    QTest::mouseClick(c.clearButton, Qt::LeftButton);
    // Clear leaves no rows while the chosen account stays.
    EXPECT_EQ(c.model->rowCount(), 0);
    EXPECT_EQ(c.accountComboBox->currentText(), account);
    w->close();
}

TEST_F(FundsOverLoopback, InArabicEveryFundsFigureStaysOneLeftToRightRun)
{
    // Restores English when the test ends, also after an early ASSERT.
    const EnglishAfterwards restore{delegate.get()};
    delegate->setLanguage(5);
    // Language 5 must turn the whole application right to left, or the checks below would prove
    // nothing.
    ASSERT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    // Read from the right, "-30.00" would show as "30.00-" and a figure would drift towards its
    // neighbour's currency: each figure is isolated, its sign in front.
    static const QRegularExpression isolated(QStringLiteral("^\u2066-?[0-9][0-9,]*\\.[0-9]+\u2069$"));
    const auto expectIsolated = [](const QString &text) {
        EXPECT_TRUE(isolated.match(text).hasMatch()) << text.toStdString();
    };

    const QAbstractItemModel *accounts =
        main->findChild<QTableView *>(QStringLiteral("accountsTableView"))->model();
    ASSERT_GT(accounts->rowCount(), 0);
    // Balance, unrealised P/L and equity of the first account.
    for (const char *key : {AccountsTableModel::BALANCE_AC, AccountsTableModel::UNREALIZEDPL_AC, AccountsTableModel::EQUITY_AC})
        expectIsolated(accounts->index(0, int(AccountsTableModel::columnKeys().indexOf(key))).data().toString());

    // The history's amounts, on screen and in print.
    main->DepositsWithdrawalsButtonClicked();
    // QPointer becomes null if the window is deleted.
    QPointer<DepositsWithdrawalsWindowController> history = main->depositsWithdrawalsWindowController();
    ASSERT_NE(history, nullptr);
    QTest::mouseClick(history->findChild<QPushButton *>(QStringLiteral("searchButton")), Qt::LeftButton);
    const QAbstractItemModel *rows = history->findChild<QTableView *>(QStringLiteral("depositwithdrawalTableView"))->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 2; }, 10000));
    const auto cell = [&](int row, const char *key) {
        return rows->index(row, int(DepositWithdrawalTableModel::columnKeys().indexOf(key))).data().toString();
    };
    // Each amount on screen is one isolate; the printed text is searched only for the digits.
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::CRAMOUNT_DW), QStringLiteral("\u20662,500.00\u2069"));
    EXPECT_EQ(cell(1, DepositWithdrawalTableModel::DRAMOUNT_DW), QStringLiteral("\u20661,000.00\u2069"));
    expectIsolated(cell(1, DepositWithdrawalTableModel::BALAMOUNTPOSTTRANSACTION_DW));
    TablePrintJob *job = history->print();
    ASSERT_NE(job, nullptr);
    const QString printed = printedToPdf(*job);
    for (const char *figure : {"2,500.00", "1,000.00"})
        EXPECT_TRUE(printed.contains(QLatin1String(figure))) << figure << "\n" << printed.toStdString();
    history->close();

    // A figure field reads from the left inside a window that reads from the right.
    main->newWithdrawalRequest();
    QPointer<WithdrawalRequestWindowController> withdrawal = main->withdrawalRequestWindowController();
    ASSERT_NE(withdrawal, nullptr);
    EXPECT_EQ(withdrawal->layoutDirection(), Qt::RightToLeft);
    // The window reads right to left while each of these figures keeps a left-to-right direction.
    for (const char *name : {"balanceTextField", "equityTextField", "resultingBalanceTextField"})
        EXPECT_EQ(withdrawal->findChild<QLineEdit *>(QLatin1String(name))->layoutDirection(), Qt::LeftToRight) << name;
    withdrawal->close();

    // The confirmation of a filed deposit keeps its amount whole.
    QPointer<DepositRequestWindowController> deposit = openDeposit();
    ASSERT_NE(deposit, nullptr);
    auto *modes = deposit->findChild<QComboBox *>(QStringLiteral("depositModeComboBox"));
    modes->setCurrentIndex(1);
    emit modes->activated(1);
    // The same bank transfer as in the English test, with no bank details filled in.
    deposit->findChild<QDateTimeEdit *>(QStringLiteral("depositDatePicker"))->setDateTime(QDateTime(QDate(2025, 11, 3), QTime(9, 15)));
    QTest::keyClicks(deposit->findChild<QLineEdit *>(QStringLiteral("amountTextField")), QStringLiteral("1500"));
    QTest::mouseClick(deposit->findChild<QPushButton *>(QStringLiteral("sendRequestButton")), Qt::LeftButton);
    auto *tabs = deposit->findChild<QTabWidget *>(QStringLiteral("depositRequestTabView"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->currentIndex() == 1; }, 10000)) << shown.alerts.join('\n').toStdString();
    const QStringList confirmed = detailRows(deposit->findChild<QTableView *>(QStringLiteral("detailTableView")));
    ASSERT_EQ(confirmed.size(), 11);
    // Row 5 holds the amount, isolated whole, so the right-to-left layout cannot split "1500.00".
    EXPECT_TRUE(confirmed[5].endsWith(QStringLiteral("=\u20661500.00\u2069"))) << confirmed[5].toStdString();
    deposit->close();
}

TEST_F(FundsOverLoopback, InRussianEveryTransferModeShowsWholeInTheDepositWindow)
{
    const EnglishAfterwards restore{delegate.get()};
    delegate->setLanguage(6);
    QPointer<DepositRequestWindowController> w = openDeposit();
    ASSERT_NE(w, nullptr);
    // The measurements below need the window shown with its real fonts and style.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QComboBox *modes = tt::test::DepositControls(w).depositModeComboBox;
    ASSERT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(0), QString::fromUtf8("Копия телеграфного перевода"));
    for (int i = 0; i < modes->count(); ++i) {
        // The room the box leaves its text, beside its arrow and inside its frame.
        QStyleOptionComboBox option;
        option.initFrom(modes);
        option.currentText = modes->itemText(i);
        // The style's edit-field rectangle is the room left for text once the arrow and frame are
        // taken out, computed for each item's text in turn.
        const QRect room = modes->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, modes);
        // Two pixels are kept spare; a text wider than that room would be cut short.
        EXPECT_GE(room.width() - 2, modes->fontMetrics().horizontalAdvance(modes->itemText(i)))
            << modes->itemText(i).toStdString();
    }
    w->close();
}

TEST_F(FundsOverLoopback, TheDepositWindowIsCalledAsTheMenuCommandThatOpensItInEveryLanguage)
{
    const EnglishAfterwards restore{delegate.get()};
    // Every language from 0 to 6 in turn, each with a new window.
    for (int language = 0; language < 7; ++language) {
        delegate->setLanguage(language);
        QPointer<DepositRequestWindowController> w = openDeposit();
        ASSERT_NE(w, nullptr);
        // The command's text, and its menu text without the mnemonic: "(&N)" after a text in
        // Chinese, Nepali, Dari, Pashto and Arabic, "&" before a letter in English and Russian.
        QString menu = appText(LanguageIds::k30555);
        // Drops an optional space and "(&X)" at the end, then every '&': "Deposit(&N)" becomes
        // "Deposit" and "&New" becomes "New".
        menu.remove(QRegularExpression(QStringLiteral(" ?\\(&.\\)$"))).remove(u'&');
        EXPECT_EQ(w->windowTitle(), appText(LanguageIds::k30527)) << language;
        EXPECT_EQ(w->windowTitle(), menu) << language;
        // Two languages are also checked against literal titles, so one wrong text shared by both
        // sources still fails.
        if (language == 1) {
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("新建入金申请"));
        } else if (language == 6) {
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Новая заявка на пополнение"));
        }
        w->close();
    }
}

TEST_F(FundsOverLoopback, TheToolbarShowsTheAmpersandOfItsText)
{
    // The action is looked up by its command name and must be enabled.
    QAction *action = main->command(QStringLiteral("DepositsWithdrawalsButtonClicked"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // The toolbar's widget for the action must be a QToolButton.
    auto *button = qobject_cast<QToolButton *>(mainParts(main).mainToolbar->widgetForAction(action));
    ASSERT_NE(button, nullptr);
    // "&&" is how a tool button shows one "&"; a single "&" would underline the next letter.
    EXPECT_EQ(button->text(), QStringLiteral("Deposits && Withdrawals"));
    // The menu's text marks its mnemonic letter as well.
    EXPECT_EQ(action->text(), QStringLiteral("De&posits && Withdrawals"));
}

TEST_F(FundsOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    // Runs only when the variable names a directory; otherwise the test is skipped.
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    DepositRequestWindowController *bank = openDeposit();
    const tt::test::DepositControls bankControls(bank);
    bankControls.depositModeComboBox->setCurrentIndex(1);
    emit bankControls.depositModeComboBox->activated(1);
    bankControls.amountTextField->setText(QStringLiteral("1500"));
    bankControls.sourceBankNameTextField->setText(QStringLiteral("First Bank"));
    bankControls.sourceBankBranchTextField->setText(QStringLiteral("Main Street"));
    bankControls.sourceBankAccountTextField->setText(QStringLiteral("DE44 5001 0517 5407 3249 31"));
    bankControls.depositedBankAccountTextField->setText(QStringLiteral("LB001"));
    bankControls.remarksTextField->setText(QStringLiteral("November salary"));
    // Each wait before a grab lets the window repaint what was just set.
    QTest::qWait(300);
    bank->grab().save(out + QStringLiteral("/deposit-request.png"));
    QTest::mouseClick(bankControls.sendRequestButton, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return bankControls.depositRequestTabView->currentIndex() == 1; }, 8000);
    // The waits here are not asserted: a timeout still yields a picture.
    QTest::qWait(300);
    bank->grab().save(out + QStringLiteral("/deposit-confirmation.png"));
    bank->close();

    DepositRequestWindowController *online = openDeposit();
    const tt::test::DepositControls onlineControls(online);
    onlineControls.depositModeComboBox->setCurrentIndex(2);
    emit onlineControls.depositModeComboBox->activated(2);
    (void)QTest::qWaitFor([&] { return onlineControls.paymentGatewayComboBox->count() == 1; }, 8000);
    onlineControls.paymentGatewayComboBox->setCurrentIndex(0);
    emit onlineControls.paymentGatewayComboBox->activated(0);
    onlineControls.amountTextField->setText(QStringLiteral("250"));
    onlineControls.emailTextField->setText(QStringLiteral("trader@example.org"));
    QTest::qWait(300);
    online->grab().save(out + QStringLiteral("/deposit-online-payment.png"));
    QTest::mouseClick(onlineControls.sendRequestButton, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return opened.size() == 1; }, 8000);
    // The result completes the payment, so the next picture shows the completed state.
    funds.sendResult(501, QStringLiteral("PAY-9"), 3);
    (void)QTest::qWaitFor([&] { return onlineControls.okButton->isEnabled(); }, 8000);
    QTest::qWait(300);
    online->grab().save(out + QStringLiteral("/deposit-online-payment-result.png"));
    online->close();

    main->newWithdrawalRequest();
    WithdrawalRequestWindowController *withdrawal = main->withdrawalRequestWindowController();
    const tt::test::WithdrawalControls withdrawalControls(withdrawal);
    withdrawalControls.amountTextField->setText(QStringLiteral("1000"));
    withdrawalControls.remarksTextField->setText(QStringLiteral("To my bank account"));
    QTest::qWait(1200);
    withdrawal->grab().save(out + QStringLiteral("/withdrawal-request.png"));
    QTest::mouseClick(withdrawalControls.sendRequestButton, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return withdrawalControls.withdrawalRequestTabView->currentIndex() == 1; }, 8000);
    QTest::qWait(300);
    withdrawal->grab().save(out + QStringLiteral("/withdrawal-confirmation.png"));
    withdrawal->close();

    main->DepositsWithdrawalsButtonClicked();
    DepositsWithdrawalsWindowController *history = main->depositsWithdrawalsWindowController();
    const tt::test::HistoryControls historyControls(history);
    QTest::mouseClick(historyControls.searchButton, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return historyControls.model->rowCount() == 2; }, 8000);
    QTest::qWait(300);
    history->grab().save(out + QStringLiteral("/deposits-withdrawals.png"));
    history->close();

    // The accounts tab is brought forward and the window given a fixed size before the picture.
    mainParts(main).mainTabView->setCurrentWidget(mainParts(main).mainTabView->findChild<QWidget *>(QStringLiteral("20312")));
    main->resize(1280, 800);
    QTest::qWait(1500);
    main->grab().save(out + QStringLiteral("/accounts-table.png"));
}

TEST_F(FundsOverLoopback, AmountsGoAsTypedAndOnesBeyondTheFieldAreRefused)
{
    // The alert for amounts with more than two decimals or above 999,999,999,999.99.
    const QString beyond =
        QStringLiteral("Message | Please enter an amount with at most two decimals, not above 999,999,999,999.99.");
    DepositRequestWindowController *bank = openDeposit();
    ASSERT_NE(bank, nullptr);
    const tt::test::DepositControls bankControls(bank);
    auto *mode = bank->findChild<QComboBox *>(QStringLiteral("depositModeComboBox"));
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    auto *amount = bank->findChild<QLineEdit *>(QStringLiteral("amountTextField"));
    auto *send = bank->findChild<QPushButton *>(QStringLiteral("sendRequestButton"));
    // Every bank field empty, as the bank fields are optional.
    for (const char *text : {"99999999999999999999", "1000000000000", "10.005"}) {
        // Twenty digits, 1000000000000 which is one cent above the ceiling, and three decimals:
        // each gets the same alert.
        amount->setText(QLatin1String(text));
        QTest::mouseClick(send, Qt::LeftButton);
    }
    // Three identical alerts and no request: none of the three leaves the window.
    EXPECT_EQ(shown.alerts, QStringList(3, beyond));
    EXPECT_EQ(broker.tcp().receivedCount(693), 0);
    amount->setText(QStringLiteral("250.50"));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(received(693));
    // The fifth field of the record holds the amount as typed, "250.50".
    EXPECT_EQ(broker.tcp().lastReceived(693)->value(1059).split(QChar(0x05)).value(4), QStringLiteral("250.50"));
    // The confirmation shows what was asked for; nothing is approved yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bankControls.depositRequestTabView->currentIndex() == 1; }, 8000));
    EXPECT_TRUE(detailRows(bank->findChild<QTableView *>(QStringLiteral("detailTableView"))).contains("Amount=250.50"));
    bank->close();

    // An online payment carries the amount and its estimate exactly as typed.
    DepositRequestWindowController *online = openDeposit();
    ASSERT_NE(online, nullptr);
    const tt::test::DepositControls onlineControls(online);
    onlineControls.depositModeComboBox->setCurrentIndex(2);
    emit onlineControls.depositModeComboBox->activated(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlineControls.paymentGatewayComboBox->count() == 1; }, 8000));
    onlineControls.paymentGatewayComboBox->setCurrentIndex(0);
    emit onlineControls.paymentGatewayComboBox->activated(0);
    onlineControls.emailTextField->setText(QStringLiteral("trader@example.org"));
    onlineControls.amountTextField->setText(QStringLiteral("99999999999999999999"));
    QTest::mouseClick(onlineControls.sendRequestButton, Qt::LeftButton);
    // The online mode keeps the same rule: a fourth alert with the same text.
    EXPECT_EQ(shown.alerts.size(), 4);
    EXPECT_EQ(shown.alerts.last(), beyond);
    onlineControls.amountTextField->setText(QStringLiteral("1234567.89"));
    QTest::mouseClick(onlineControls.sendRequestButton, Qt::LeftButton);
    ASSERT_TRUE(received(93));
    // Both fields carry "1234567.89" as typed, without grouping or rounding.
    EXPECT_EQ(broker.tcp().lastReceived(93)->value(1038), QStringLiteral("1234567.89"));
    EXPECT_EQ(broker.tcp().lastReceived(93)->value(564), QStringLiteral("1234567.89"));
    // An accepted amount adds no alert.
    EXPECT_EQ(shown.alerts.size(), 4);
    online->close();
}

TEST_F(FundsOverLoopback, TheWithdrawalPreviewShowsOnlyAmountsSendWouldTakeWithTwoDecimals)
{
    main->newWithdrawalRequest();
    WithdrawalRequestWindowController *w = main->withdrawalRequestWindowController();
    ASSERT_NE(w, nullptr);
    const tt::test::WithdrawalControls c(w);
    const auto field = [&](const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
    // Every figure to the cent with no grouping of thousands.
    static const QRegularExpression money(QStringLiteral(R"(^-?\d+\.\d\d$)"));
    // Every figure of the window is checked against the pattern, its name in the failure message.
    for (const char *name : {"balanceTextField", "unrealisedPLTextField", "equityTextField", "marginTextField",
                             "availableMarginTextField", "pendingWithdrawalsTextField", "minimumBalanceTextField",
                             "withdrawableFundTextField", "resultingBalanceTextField"})
        EXPECT_TRUE(money.match(field(name)->text()).hasMatch()) << name << " " << field(name)->text().toStdString();
    // The sample account's balance, 25000, shown without a group separator.
    EXPECT_EQ(field("balanceTextField")->text(), QStringLiteral("25000.00"));

    QLineEdit *amount = field("amountTextField");
    QLineEdit *resulting = field("resultingBalanceTextField");
    const double balance = c.accountDetail()->Balance;
    const double pending = w->existingWithdrawalAmount();
    // For each amount send would refuse, the preview stays empty instead of showing a figure.
    for (const char *refused : {"-5", "99999999999999999999", "abc", "0", "10.005"}) {
        amount->setText(QLatin1String(refused));
        EXPECT_EQ(resulting->text(), QString()) << refused;
    }
    amount->setText(QStringLiteral("100"));
    // 100 gives the balance less 100 and the pending withdrawals: 25000 − 100 − 1000 = 23900.00
    // with the sample's 1000 pending.
    EXPECT_EQ(resulting->text(), QString::asprintf("%.2f", balance - 100 - pending));

    amount->setText(QStringLiteral("99999999999999999999"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    // The refusal is the only alert of this test.
    EXPECT_EQ(shown.alerts,
              QStringList{"Message | Please enter an amount with at most two decimals, not above 999,999,999,999.99."});
    amount->setText(QStringLiteral("100"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    ASSERT_TRUE(received(693));
    // The typed "100" goes as "100.00", unlike the online payment's amount, which goes as typed.
    EXPECT_EQ(broker.tcp().lastReceived(693)->value(1059).split(QChar(0x05)).value(4), QStringLiteral("100.00"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.withdrawalRequestTabView->currentIndex() == 1; }, 8000));
    EXPECT_TRUE(detailRows(w->findChild<QTableView *>(QStringLiteral("detailTableView"))).contains("Amount=100.00"));
    w->close();
}

TEST_F(FundsOverLoopback, AnOnlinePaymentNoBrowserOpensLetsTheTraderCopyTheAddressAndClose)
{
    // This opener records the address but reports failure, which makes the window show the bar.
    UrlOpener::install([this](const QUrl &address) {
        opened << address;
        return false;
    });
    DepositRequestWindowController *w = openDeposit();
    ASSERT_NE(w, nullptr);
    const tt::test::DepositControls c(w);
    c.depositModeComboBox->setCurrentIndex(2);
    emit c.depositModeComboBox->activated(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.paymentGatewayComboBox->count() == 1; }, 8000));
    c.paymentGatewayComboBox->setCurrentIndex(0);
    emit c.paymentGatewayComboBox->activated(0);
    c.amountTextField->setText(QStringLiteral("250"));
    c.emailTextField->setText(QStringLiteral("trader@example.org"));
    QTest::mouseClick(c.sendRequestButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 8000));
    auto *bar = w->findChild<QWidget *>(QStringLiteral("unopenedAddressBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const auto *message = bar->findChild<QLabel *>(QStringLiteral("unopenedAddressLabel"));
    EXPECT_EQ(message->text(),
              QStringLiteral("The browser could not be opened. Copy the address below and open it in a browser."));
    // The address the message speaks of, below it.
    const auto *address = tt::test::namedChild<QLineEdit>(bar, "unopenedAddressField");
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(QUrl(address->text()), opened.first());
    // In the bar's coordinates the field's top edge is not above the label's bottom, so the
    // address sits below the message.
    EXPECT_GE(address->mapTo(bar, QPoint(0, 0)).y(), message->mapTo(bar, QPoint(0, message->height())).y());
    // The clipboard is cleared first, so the check cannot pass on text left by an earlier step.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("copyAddressButton")), Qt::LeftButton);
    EXPECT_EQ(QUrl(QGuiApplication::clipboard()->text()), opened.first());
    // The trader need not wait for a payment nobody can make.
    auto *ok = w->findChild<QPushButton *>(QStringLiteral("okButton"));
    // OK is on at once, and a click on it closes the window.
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FundsOverLoopback, TheHistoryShowsWholeHeadersBeforeAnySearchAndPrintsWhatItIs)
{
    main->DepositsWithdrawalsButtonClicked();
    DepositsWithdrawalsWindowController *w = main->depositsWithdrawalsWindowController();
    ASSERT_NE(w, nullptr);
    const tt::test::HistoryControls controls(w);
    // A short wait lets the window lay out its header before the widths are read.
    QTest::qWait(100);
    auto *table = w->findChild<QTableView *>(QStringLiteral("depositwithdrawalTableView"));
    QHeaderView *header = table->horizontalHeader();
    ASSERT_EQ(table->model()->rowCount(), 0);
    // With no rows yet, each section is at least as wide as its title's text and its own size
    // hint.
    for (int c = 0; c < header->count(); ++c) {
        const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
    }

    // "Withdraw Money" lists the withdrawals of the period only.
    controls.transactioncodeComboBox->setCurrentIndex(2);
    QTest::mouseClick(controls.searchButton, Qt::LeftButton);
    // Index 2 yields one row, the withdrawal with code "WID".
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls.model->rowCount() == 1; }, 8000));
    const auto cell = [&](int row, const char *key) {
        return controls.model->index(row, int(DepositWithdrawalTableModel::columnKeys().indexOf(key))).data().toString();
    };
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::TRANSACTIONCODE_DW), QStringLiteral("WID"));
    EXPECT_EQ(cell(0, DepositWithdrawalTableModel::DRAMOUNT_DW), QStringLiteral("1,000.00"));

    TablePrintJob *job = w->print();
    ASSERT_NE(job, nullptr);
    const QString printed = printedToPdf(*job);
    ASSERT_FALSE(printed.isEmpty());
    // Today's date month first; the period runs from this day to this day.
    const QString day = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    // The print carries the title, the account, the period, the print date and the row.
    for (const QString &expected : {QStringLiteral("Deposits & Withdrawals"), QStringLiteral("Account : 5001"),
                                    "Period : " + day + " - " + day, "Printed on " + day,
                                    QStringLiteral("Withdrawal to bank"), QStringLiteral("1,000.00")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    w->close();
}

TEST_F(FundsOverLoopback, TabFromAFreshDepositWindowReachesTheAmountFieldInReadingOrderAndShowsTheFocus)
{
    DepositRequestWindowController *w = openDeposit();
    ASSERT_NE(w, nullptr);
    // The window must be active, or Tab would go elsewhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 5000));
    const tt::test::DepositControls c(w);
    // No field has the focus at opening.
    EXPECT_TRUE(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == w)
        << QApplication::focusWidget()->objectName().toStdString();
    // The amount field's top edge, where a focus frame shows.
    const auto topEdge = [&] {
        // Grabs the amount field and keeps its first row of pixels.
        const QImage image = c.amountTextField->grab().toImage();
        return image.copy(0, 0, image.width(), 1);
    };
    const QImage unfocused = topEdge();

    // Tab goes from field to field down the form (a date's parts one after another); the figures
    // shown beside them take no focus.
    QList<QWidget *> reached;
    // At most twelve presses; each goes to the focused widget, or to the window when none has
    // focus.
    for (int press = 0; press < 12 && !c.amountTextField->hasFocus(); ++press) {
        QWidget *focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : w, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "after Tab " << press + 1;
        // A widget is added only when focus moves to a different one, so several presses inside
        // the date picker count once.
        if (reached.isEmpty() || reached.last() != QApplication::focusWidget())
            reached << QApplication::focusWidget();
    }
    // Account, mode, date, then amount; nothing else takes the focus on the way.
    EXPECT_EQ(reached, (QList<QWidget *>{c.accountComboBox, c.depositModeComboBox, c.depositDatePicker, c.amountTextField}));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
    EXPECT_EQ(c.amountTextField->text(), QStringLiteral("250"));
    // The field's top row of pixels must change once it has the focus.
    EXPECT_NE(topEdge(), unfocused) << "the focused field looks as it did without the focus";
    w->close();
}
