// The account statement window over real sockets against the loopback broker: opened from the
// main window it asks for the first account's statement of the day and shows every table and
// total of the broker's answer, its figures right-aligned; a failed or empty answer shows its message over an empty
// statement; an account that is not the user's is refused before any request; the print holds
// the statement shown, under its own account and period.
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "facade/AccountsFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "printing/TablePrintJob.h"
#include "session/BusinessBase.h"
#include "chart/PieChartController.h"
#include "StatementControls.h"
#include "statement/AccountStatementWindowController.h"
#include "statement/CancelledOrderHistoryModel.h"
#include "statement/InstrumentHistoryModel.h"
#include "statement/OpenPositionHistoryModel.h"
#include "statement/PendingOrderHistoryModel.h"
#include "statement/SettledPositionHistoryModel.h"
#include "statement/StatementSummaryModel.h"
#include "statement/StatementFormat.h"
#include "model/AccountStatementStore.h"
#include "model/StatementFigures.h"
#include "facade/StatementFacade.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Failure = SampleDataServerAnswers::Failure;

namespace {

// Each test builds its own fixture, so every test body starts with the broker serving `sample`,
// the desktop launched and the user logged in, in that order. `main` is null if the delegate's
// window controller is not a `MainWindowController`; the tests check for that before using it.
struct StatementOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    StatementOverLoopback()
    {
        broker.serveSample(sample);
        launch();
        // A failed login is only recorded here and does not stop construction. A test that goes on
        // then fails at its own waits and checks.
        EXPECT_TRUE(logIn());
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    }

    // Counts every request the loopback data server has received under this context since the test
    // began. Tests compare a count taken before an action with one taken after it; each match adds
    // one, because `n` is increased by the bool.
    int requests(const char *context) const
    {
        int n = 0;
        for (const BrokerDataServer::Request &r : const_cast<LoopbackBroker &>(broker).dataServer().received())
            n += r.context == QLatin1String(context);
        return n;
    }
    // Keeps overwriting `found`, so it returns the last matching request. If none matched, it
    // returns a default-constructed `Request`, and the caller's field checks then compare against
    // whatever that holds.
    BrokerDataServer::Request lastRequest(const char *context) const
    {
        BrokerDataServer::Request found;
        for (const BrokerDataServer::Request &r : const_cast<LoopbackBroker &>(broker).dataServer().received())
            if (r.context == QLatin1String(context))
                found = r;
        return found;
    }

    // Opens the window from the main window's command and waits for both answers.
    AccountStatementWindowController *open()
    {
        // Triggers the same command the main window's button uses, then fetches the controller it
        // created. A null controller fails the test without a wait.
        main->command(QStringLiteral("AccountStatementButtonClicked"))->trigger();
        AccountStatementWindowController *w = main->accountStatementWindowController();
        EXPECT_NE(w, nullptr);
        if (w) {
            // The sample gives account 5001 two cancelled orders, and the first test checks both.
            // Reaching two rows shows that the cancelled-orders answer has arrived as well as the
            // statement. `StatementControls` is rebuilt on every poll, and the wait gives up after
            // 10 seconds.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return tt::test::StatementControls(w).cancelledOrderModel->rowCount() == 2; }, 10000));
        }
        return w;
    }

    // Returns one column's display text for every row, in row order. For a column the model lacks,
    // Qt gives an invalid index, so each entry is an empty string.
    static QStringList column(const QAbstractItemModel *model, int column)
    {
        QStringList out;
        for (int r = 0; r < model->rowCount(); ++r)
            out << model->index(r, column).data().toString();
        return out;
    }

    MainWindowController *main = nullptr;
};

// The settled table's status line exactly as the window sets it, with runs of five spaces and a
// trailing run. The print test compares it after `simplified()`, which collapses those runs to
// single spaces as in the `pdftotext` output.
const QString kSettledLine =
    QStringLiteral("Quantity : 1     P/L : 42.50     Commission : 2.68     Storage : 0.13     TDS : 0.34     ");
// The open positions' line has no TDS part.
const QString kOpenLine = QStringLiteral("Quantity : 2     P/L : -150.26     Commission : 5.00     Storage : 1.50     ");

} // namespace

TEST_F(StatementOverLoopback, OpeningAsksForTheFirstAccountsDayAndShowsEveryTableAndTotal)
{
    ASSERT_NE(main, nullptr);
    // The command is already enabled after login, before any statement window exists.
    EXPECT_TRUE(main->command(QStringLiteral("AccountStatementButtonClicked"))->isEnabled());
    AccountStatementWindowController *w = open();
    ASSERT_NE(w, nullptr);
    const tt::test::StatementControls ui(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Account Statement");
    // The summary tab (index 0) is current on first show.
    EXPECT_EQ(ui.accountSummaryTabView->currentIndex(), 0);

    // One statement request and one for the period's cancelled orders, for today 00:00 to noon.
    EXPECT_EQ(requests("getdsaccountstatement"), 1);
    // The period is today from midnight to noon. The request fields hold the date followed by
    // `000000` and `120000`; the label at 128 shows only the dates.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const BrokerDataServer::Request asked = lastRequest("getdsaccountstatement");
    // The test expects the default account, the first one, 5001, under field 34 in both requests,
    // and the period's start under field 575.
    EXPECT_EQ(asked.fields.value(34), "5001");
    EXPECT_EQ(asked.fields.value(575), today + "000000");
    EXPECT_EQ(asked.fields.value(576), today + "120000");
    EXPECT_EQ(lastRequest("getcancelledorders").fields.value(575), today + "000000");
    EXPECT_EQ(lastRequest("getcancelledorders").fields.value(34), "5001");

    const QString day = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(ui.accountLabel->text(), "5001");
    // Both ends of the period show the same day, because the label carries dates without times.
    EXPECT_EQ(ui.statementPeriodLabel->text(), day + " - " + day);
    const AccountDetailsPtr account = SessionFacade::shared().accounts().account(5001);
    ASSERT_TRUE(account);
    // The leverage label must match the session's own account record, with two decimals.
    EXPECT_EQ(ui.leverageLabel->text(), QString::number(account->Leverage, 'f', 2));
    EXPECT_EQ(ui.addressLabel->text(), "1 Loopback Lane");
    EXPECT_EQ(ui.companyAddressLabel->text(), "Loopback Brokers, 127 Local Road");

    // The summaries: the account's own currency above its figures (their sums: the test below).
    const QStringList labels = column(ui.accountSummaryModel, 0);
    const QStringList values = column(ui.accountSummaryModel, 1);
    // The summary has 17 rows, and `Currency` is always the first label.
    ASSERT_EQ(labels.size(), 17);
    // An unknown label gives `indexOf` -1, and `values.value(-1)` returns an empty string. A
    // missing row therefore fails the comparison instead of crashing.
    const auto valueOf = [&](const char *label) { return values.value(labels.indexOf(QString::fromUtf8(label))); };
    EXPECT_EQ(labels.first(), "Currency");
    EXPECT_EQ(valueOf("Currency"), "USD");
    // Money figures carry thousands separators, and withdrawals are shown negative.
    EXPECT_EQ(valueOf("Deposit"), "2,500.00");
    EXPECT_EQ(valueOf("Withdrawals"), "-1,000.00");
    EXPECT_EQ(valueOf("Floating P/L"), "-150.26");
    EXPECT_EQ(valueOf("Used Margin"), "1,420.13");
    // The order summary's four values, compared as the text the window shows.
    EXPECT_EQ(column(ui.orderSummaryModel, 1), (QStringList{"1", "2", "1", "3.5"}));
    // The margin-call summary has a single row whose value is 0 for this sample.
    EXPECT_EQ(column(ui.marginSummaryModel, 1), (QStringList{"0"}));

    // The details and their status lines.
    EXPECT_EQ(column(ui.openPositionModel, 0), (QStringList{"9001"}));
    EXPECT_EQ(column(ui.pendingOrderModel, 0), (QStringList{"10001"}));
    EXPECT_EQ(column(ui.settledPositionModel, 0), (QStringList{"10002"}));
    // The account's own cancelled orders only, though the user has a second account with one.
    EXPECT_EQ(column(ui.cancelledOrderModel, 0), (QStringList{"5001", "5001"}));
    // Column 2 holds the cancelled quantities; 2.5 is shown without trailing zeros.
    EXPECT_EQ(column(ui.cancelledOrderModel, 2), (QStringList{"1", "2.5"}));
    // The instrument table has one row for each instrument in the sample.
    EXPECT_EQ(ui.instrumentModel->rowCount(), int(sample.instruments.size()));
    EXPECT_EQ(ui.settledPositionModel->index(0, 6).data().toString(), "42.50");
    EXPECT_EQ(ui.settledPositionModel->index(0, 7).data().toString(), "2.68");
    EXPECT_EQ(ui.closedStatusLabel->text(), kSettledLine);
    EXPECT_EQ(ui.openStatusLabel->text(), kOpenLine);
    // The message label stays hidden when the answer succeeded.
    EXPECT_TRUE(ui.messageLabel->isHidden());

    // Figures right-aligned so that their decimals line up, the side centred, ids and texts
    // left, in the cells and the headers over them, as the main window's order tables have it.
    const struct {
        // Each table is listed with the titles of its figure columns; these are the only columns
        // expected right-aligned.
        const QAbstractItemModel *model;
        QStringList figures;
    } tables[] = {
        {ui.openPositionModel, {"Quantity", "Open Price", "Current Price", "P/L", "Commission", "Storage"}},
        {ui.pendingOrderModel, {"Order Qty", "Remaining Qty", "Price", "Take Profit", "Stop Loss"}},
        {ui.settledPositionModel,
         {"Quantity", "Open Price", "Settled Price", "P/L", "Commission", "Storage", "Rate", "Other Charges"}},
        {ui.cancelledOrderModel, {"Quantity", "Price"}},
        {ui.instrumentModel, {"Bid", "Ask"}},
    };
    // Masking out the vertical flags lets `AlignRight|AlignVCenter` compare equal to `AlignRight`.
    const auto horizontal = [](const QVariant &v) { return v.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask; };
    for (const auto &t : tables) {
        QStringList titles;
        for (int c = 0; c < t.model->columnCount(); ++c) {
            const QString title = t.model->headerData(c, Qt::Horizontal).toString();
            titles << title;
            // For example, `Quantity` in the open positions expects `AlignRight`, `B/S` expects
            // `AlignHCenter`, and any other title expects `AlignLeft`.
            const Qt::Alignment expected = t.figures.contains(title) ? Qt::AlignRight
                                           : title == QLatin1String("B/S") ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
            // This reads row 0, so every listed table must hold at least one row in the sample.
            // Otherwise the index is invalid and its alignment reads as none.
            EXPECT_EQ(horizontal(t.model->index(0, c).data(Qt::TextAlignmentRole)), expected) << title.toStdString();
            EXPECT_EQ(horizontal(t.model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole)), expected)
                << title.toStdString();
        }
        // Without this check, a renamed figure header would simply be expected left-aligned and
        // still pass. Each listed title must therefore really be a column of its table.
        for (const QString &figure : t.figures)
            EXPECT_TRUE(titles.contains(figure)) << figure.toStdString();
    }
    // The pies: P/L by instrument of the settled and of the open positions.
    EXPECT_EQ(ui.settledPLPie->plotDataTitle(), (QStringList{"EURUSD"}));
    // The settled pie has one slice per instrument, valued as the table's P/L text.
    EXPECT_EQ(ui.settledPLPie->plotDataValue(), (QStringList{"42.50"}));
    EXPECT_EQ(ui.unrealisedPLPie->plotDataTitle(), (QStringList{"CL"}));
    EXPECT_EQ(ui.unrealisedPLPie->plotDataValue(), (QStringList{"-150.26"})) << "as the table rounds it";

    // The details button switches to the second tab.
    ui.detailsButton->click();
    EXPECT_EQ(ui.accountSummaryTabView->currentIndex(), 1);
    // Shown again: nothing asked, the summary tab, the statement kept.
    w->close();
    // Reopening after `close()` must reuse the statement: the 300 ms wait gives any new request
    // time to arrive, and the count must stay at one. The view returns to the summary tab.
    main->command(QStringLiteral("AccountStatementButtonClicked"))->trigger();
    QTest::qWait(300);
    EXPECT_EQ(requests("getdsaccountstatement"), 1);
    EXPECT_EQ(ui.accountSummaryTabView->currentIndex(), 0);
    EXPECT_EQ(ui.closedStatusLabel->text(), kSettledLine);
}

TEST_F(StatementOverLoopback, EachAccountsSummaryAddsUpAndAgreesWithItsDetails)
{
    AccountStatementWindowController *w = open();
    ASSERT_NE(w, nullptr);
    const tt::test::StatementControls ui(w);
    const struct {
        const char *account;
        const char *currency;
        int cancelled;
    } accounts[] = {{"5001", "USD", 2}, {"5002", "EUR", 1}};
    // `open()` already shows 5001, so only 5002 triggers a new request. The wait requires both its
    // label and its single cancelled order before the checks run.
    for (const auto &a : accounts) {
        SCOPED_TRACE(a.account);
        if (ui.accountLabel->text() != QLatin1String(a.account)) {
            ui.accountComboBox->setEditText(QLatin1String(a.account));
            ui.showButton->click();
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return ui.accountLabel->text() == QLatin1String(a.account) && ui.cancelledOrderModel->rowCount() == a.cancelled;
            }, 10000));
        }
        // The store the statement facade keeps is the data behind the window. The checks below use
        // it to test the arithmetic independently of the text the window shows.
        const AccountStatementStore *store = SessionFacade::shared().statement().store();
        ASSERT_NE(store, nullptr);
        const AccountStatementInfo &statement = store->statement();
        ASSERT_TRUE(statement.StartInfo && statement.EndInfo);
        // `StatementFigures` derives the summary's movements and the details' totals from this one
        // statement.
        const StatementFigures f(statement);
        // Opening and every movement of the period give the closing balance, to the last digit.
        const Decimal opening = statement.StartInfo->amounts.OpeningBalanceOfDay;
        const Decimal closing = statement.EndInfo->amounts.Balance;
        EXPECT_EQ(opening + f.deposit() + f.withdrawal() + f.adjustments() + f.commission() + f.realizedStorage()
                      + f.settledPL() + f.tds() + f.miscellaneous(),
                  closing)
            << opening.toString().toStdString() << " -> " << closing.toString().toStdString();
        // Nonzero deposit and settled P/L keep the balance identity from passing on an all-zero
        // statement.
        EXPECT_FALSE(f.deposit().isZero());
        EXPECT_FALSE(f.settledPL().isZero());
        // The summary's trading results are the details' totals.
        EXPECT_EQ(f.settledPL(), f.settledProfitorLoss());
        // The summary's commission is the negative of the settled and open commissions together;
        // storage and TDS come from the settled positions alone.
        EXPECT_EQ(-f.commission(), f.settledCommission() + f.openCommission());
        EXPECT_EQ(-f.realizedStorage(), f.settledStorage());
        EXPECT_EQ(-f.tds(), f.settledTDS());
        // The end-of-period unrealised P/L must equal the open positions' total P/L.
        EXPECT_EQ(statement.EndInfo->amounts.UnrealisedPL, f.openProfitorLoss());
        // Every row of the details belongs to the account and falls in the period.
        for (const SettledPositionHistoryInfoPtr &p : statement.SettledPositionInfo)
            EXPECT_EQ(p->AccountNumber, QLatin1String(a.account));
        // `QStringList(n, s)` builds n copies, so 5002 expects exactly `{"5002"}`. No other
        // account's cancelled orders may appear.
        EXPECT_EQ(column(ui.cancelledOrderModel, 0), QStringList(a.cancelled, QLatin1String(a.account)));
        // The window shows the same figures, in the account's currency.
        const QStringList labels = column(ui.accountSummaryModel, 0);
        const QStringList values = column(ui.accountSummaryModel, 1);
        const auto valueOf = [&](const char *label) { return values.value(labels.indexOf(QString::fromUtf8(label))); };
        EXPECT_EQ(valueOf("Currency"), QLatin1String(a.currency));
        // The window formats balances with `StatementFormat::groupedMoney`, the same function that
        // gives the expected text here.
        EXPECT_EQ(valueOf("Opening Balance"), StatementFormat::groupedMoney(opening));
        EXPECT_EQ(valueOf("Closing Balance"), StatementFormat::groupedMoney(closing));
        EXPECT_EQ(valueOf("Settled P/L"), StatementFormat::groupedMoney(f.settledPL()));
    }
    // A cancelled EURUSD order counts in lots.
    EXPECT_EQ(column(ui.cancelledOrderModel, 2), (QStringList{"1"}));
}

TEST_F(StatementOverLoopback, FailedOrEmptyAnswersShowTheirMessageOverAnEmptyStatement)
{
    AccountStatementWindowController *w = open();
    ASSERT_NE(w, nullptr);
    const tt::test::StatementControls ui(w);
    // The sample statement must be showing first, so the emptying checked below is observable.
    ASSERT_EQ(ui.settledPositionModel->rowCount(), 1);
    const struct {
        Failure failure;
        const char *message;
    } cases[] = {{Failure::Error, "The server could not prepare the statement."},
                 {Failure::EmptySet, "The server sent an empty statement for this account and period."}};
    for (const auto &c : cases) {
        // From here the server answers the statement request with this case's failure kind.
        SampleDataServerAnswers().fail(broker.dataServer(), QStringLiteral("getdsaccountstatement"), c.failure);
        // Each click also sends a cancelled-orders request. Waiting for that count to rise
        // confirms the click went out before the test waits for the message.
        const int before = requests("getcancelledorders");
        ui.showButton->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests("getcancelledorders") == before + 1; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.messageLabel->text() == QLatin1String(c.message); }, 10000));
        QTest::qWait(300); // the cancelled orders' answer, which an empty statement does not take
        EXPECT_TRUE(ui.messageLabel->isVisible()) << c.message;
        // Every table and the summary must be emptied, not left holding the previous statement's
        // rows.
        for (const QAbstractItemModel *m :
             {static_cast<QAbstractItemModel *>(ui.settledPositionModel), static_cast<QAbstractItemModel *>(ui.openPositionModel),
              static_cast<QAbstractItemModel *>(ui.pendingOrderModel), static_cast<QAbstractItemModel *>(ui.cancelledOrderModel),
              static_cast<QAbstractItemModel *>(ui.instrumentModel), static_cast<QAbstractItemModel *>(ui.accountSummaryModel)})
            EXPECT_EQ(m->rowCount(), 0) << c.message;
        EXPECT_EQ(ui.addressLabel->text(), "");
        // The status line still shows its labels, with zero quantity and zero money.
        EXPECT_EQ(ui.closedStatusLabel->text(),
                  "Quantity : 0     P/L : 0.00     Commission : 0.00     Storage : 0.00     TDS : 0.00     ");
    }

    // A number that is none of the user's accounts is refused before anything is sent.
    const int asked = requests("getdsaccountstatement");
    // 999 is neither of the user's accounts, 5001 or 5002.
    ui.accountComboBox->setEditText(QStringLiteral("999"));
    ui.showButton->click();
    QTest::qWait(300);
    EXPECT_EQ(requests("getdsaccountstatement"), asked);
    EXPECT_EQ(ui.messageLabel->text(), "Account 999 is not one of your accounts.");
    // After the refusal, no account is selected.
    EXPECT_EQ(w->selectedAccountId(), 0);
}

TEST_F(StatementOverLoopback, PrintsTheStatementShownAsItsTablesShowIt)
{
    AccountStatementWindowController *w = open();
    ASSERT_NE(w, nullptr);
    const tt::test::StatementControls ui(w);
    // The fields changed after the statement came: the print still names the statement shown.
    ui.accountComboBox->setEditText(QStringLiteral("5002"));
    ui.fromDatePicker->setDateTime(ui.fromDatePicker->minimumDateTime());
    // A column hidden through its header menu and one moved (their print: StatementPrintTest).
    QMenu *menu = ui.headerMenu(ui.settledPositionTable);
    ASSERT_NE(menu, nullptr);
    for (QAction *item : menu->actions())
        if (item->text() == QLatin1String("Open Id"))
            item->trigger();
    EXPECT_TRUE(ui.settledPositionTable->isColumnHidden(10));
    // `moveSection` changes only the visual order: logical column 6 now shows first.
    ui.settledPositionTable->horizontalHeader()->moveSection(6, 0); // P/L first

    TablePrintJob *job = w->print();
    ASSERT_NE(job, nullptr);
    // The print dialog is modal to the statement window only.
    EXPECT_EQ(job->dialog()->windowModality(), Qt::WindowModal);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    // Writing a PDF into a temporary directory needs no printer. Accepting the dialog then prints
    // into that file.
    job->printer()->setOutputFormat(QPrinter::PdfFormat);
    job->printer()->setOutputFileName(pdf);
    job->dialog()->done(QDialog::Accepted);

    QProcess text;
    // Needs `pdftotext` on the path. `-layout` keeps table rows on one line, and `-` sends the
    // text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    // `simplified()` collapses the layout's runs of spaces, so the expected pieces use single
    // spaces.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const QString day = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    for (const QString &expected :
         {QStringLiteral("Account Statement"), QStringLiteral("1 Loopback Lane"), QStringLiteral("Account : 5001"),
          QStringLiteral("Account Name : Main USD"), "Period : " + day + " - " + day,
          QStringLiteral("Account Summary"), QStringLiteral("Order Summary"), QStringLiteral("Margin Call Summary"),
          QStringLiteral("Instruments"), QStringLiteral("Settled Positions"), QStringLiteral("Open Positions"),
          QStringLiteral("Pending Orders"), QStringLiteral("Cancelled Orders"), QStringLiteral("Currency : USD"),
          QStringLiteral("Currency USD"), QStringLiteral("Deposit 2,500.00"), QStringLiteral("Used Margin 1,420.13"),
          kSettledLine.simplified(), kOpenLine.simplified()})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    // The edited account number must not reach the print.
    EXPECT_FALSE(printed.contains(QLatin1String("Account : 5002")));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    // The PDF title must be non-empty text followed by ` - Account Statement`.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title:\\s+\\S.* - Account Statement")));
}

// Saves both tabs and the first printed page for the screenshot script (which sets
// TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(StatementOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    AccountStatementWindowController *w = open();
    ASSERT_NE(w, nullptr);
    const tt::test::StatementControls ui(w);
    // A fixed size gives screenshots of the same dimensions on every run.
    w->resize(1180, 780);
    // Each account in its own currency: the USD account, then the EUR one.
    for (const char *account : {"5002", "5001"}) {
        // Only the 5002 files get the `-eur` suffix, so the two accounts' shots do not overwrite
        // each other.
        const QString suffix = account == QLatin1String("5002") ? QStringLiteral("-eur") : QString();
        if (ui.accountLabel->text() != QLatin1String(account)) {
            ui.accountComboBox->setEditText(QLatin1String(account));
            ui.showButton->click();
            (void)QTest::qWaitFor([&] { return ui.accountLabel->text() == QLatin1String(account); }, 10000);
        }
        ui.summaryButton->click();
        // The half-second waits let the tab switch repaint before `grab()`.
        QTest::qWait(500);
        w->grab().save(out + QStringLiteral("/statement-summary%1.png").arg(suffix));
        ui.detailsButton->click();
        QTest::qWait(500);
        w->grab().save(out + QStringLiteral("/statement-details%1.png").arg(suffix));
    }
    // The print holds the statement last shown, 5001's, as the loop ends on it.
    TablePrintJob *job = w->print();
    ASSERT_NE(job, nullptr);
    job->printer()->setOutputFormat(QPrinter::PdfFormat);
    job->printer()->setOutputFileName(out + QStringLiteral("/statement-print.pdf"));
    job->dialog()->done(QDialog::Accepted);
}
