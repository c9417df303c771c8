// The instrument detail window and the delivery receipt against the loopback broker over real
// sockets: a real login, the detail window's tables with the schedule the data server gives,
// the bounded schedule requests that stop with the window, receipts that show only the bank
// account fetched for their own account, and a receipt printed to a PDF file.
#include "AppGUIObjects.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "instrumentdetail/DetailWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "positions/ExecutedPositionTableController.h"
#include "widgets/OrderTableView.h"
#include "positions/PositionsPanel.h"
#include "model/ItemDetails.h"
#include "printing/TablePrintJob.h"
#include "session/BusinessBase.h"
#include "widgets/CustomTextField.h"
#include "chart/ChartController.h"
#include "MainWindowTestAccess.h"
#include "NamedChild.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

// Each test gets a broker serving the sample data, a launched desktop and a logged-in session, and
// starts only once CL's market and all three open orders are held.
struct DetailOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    DetailOverLoopback()
    {
        // The answers are set up before launch, so the first requests the desktop makes find them.
        broker.serveSample(sample);
        launch();
        // A failed login is recorded here and the wait below then times out, failing the fixture.
        EXPECT_TRUE(logIn());
        // A non-owning pointer into the delegate's session, valid while the desktop runs.
        session = delegate->businessbase().get();
        // The instruments' markets come with the advanced instrument answer, positions with theirs.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const ItemDetailsPtr cl = session->instrumentStore().find(QStringLiteral("CL"));
                // Three open orders show that the positions answer has also been handled, not only
                // the instruments' markets.
                return cl && cl->marketID == 1 && session->getOpenOrderCollection().size() == 3;
            },
            10000));
    }

    // Counts the requests the data server received with this context, adding 1 for each match.
    // dataServer() is called through a non-const broker, which is why the const_cast is needed.
    int requests(const char *context) const
    {
        int n = 0;
        for (const BrokerDataServer::Request &r : const_cast<LoopbackBroker &>(broker).dataServer().received())
            n += r.context == QLatin1String(context);
        return n;
    }
    // Pairs each row name with the value at the same index as "name=value", so the value list must
    // be at least as long as the name list.
    static QStringList rows(const DetailWindowController *c)
    {
        QStringList out;
        for (int i = 0; i < c->DetailList().size(); ++i)
            out << c->DetailList().at(i) + u'=' + c->DetailValueArray().at(i);
        return out;
    }
    // Rows 2 and 3, the bank name and bank account number in the receipt tests; a shorter table
    // gives fewer rows.
    static QStringList bankRows(const DetailWindowController *c) { return rows(c).mid(2, 2); }
    // One of the detail window's tables, by its name.
    static DetailWindowController *table(const QObject *window, const char *name)
    {
        return tt::test::namedChild<DetailWindowController>(window, name);
    }
    static ChartController *chartOf(const QObject *window)
    {
        return tt::test::namedChild<ChartController>(window, "chartController");
    }

    BusinessBase *session = nullptr;
};

} // namespace

// The schedule request is timed so that none is made in the first 1.5 s and one is made within the
// next 5 s; after that, exactly one request has gone out.
TEST_F(DetailOverLoopback, DetailWindowShowsTheInstrumentAndAsksForItsScheduleTwoSecondsLater)
{
    AdvancedDetailWindowController *window = delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("CL"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "CL");
    EXPECT_EQ(rows(table(window, "symbolSpecificationsDetail")), (QStringList{"Name=Crude Oil", "Exchange=LBX"}));
    EXPECT_EQ(rows(table(window, "dailyPriceLimitDetail")), (QStringList{"Upper limit=78.38", "Lower limit=64.13"}));
    EXPECT_EQ(tt::test::namedChild<QLabel>(window, "descriptionLabel")->text(), "Crude Oil futures");
    EXPECT_EQ(chartOf(window)->itemCode(), "CL");
    EXPECT_EQ(chartOf(window)->chartType(), 4u);
    EXPECT_EQ(window->findChild<QGroupBox *>(QStringLiteral("0744"))->title(), "Trading Sessions");

    // No schedule held yet: the table is empty and the request goes out two seconds later.
    EXPECT_TRUE(rows(table(window, "marketSessionDetail")).isEmpty());
    // 1.5 s is short of the 2 s delay, so no request may have gone out yet.
    QTest::qWait(1500);
    EXPECT_EQ(requests("getsessionschedule"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows(table(window, "marketSessionDetail")).isEmpty(); }, 5000));
    EXPECT_EQ(requests("getsessionschedule"), 1);
    EXPECT_EQ(broker.dataServer().received().last().fields.value(581), "1");
    EXPECT_EQ(rows(table(window, "marketSessionDetail")).first(), "Monday=08:00 - 09:00\n09:00 - 17:30");
    // Five rows come from the schedule the data server gives, the first with two sessions on two
    // lines.
    EXPECT_EQ(rows(table(window, "marketSessionDetail")).size(), 5);

    // Re-opened for another instrument of a market already held: everything shows it at once.
    window = delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("NG"));
    EXPECT_EQ(window->windowTitle(), "NG");
    EXPECT_EQ(rows(table(window, "symbolSpecificationsDetail")).first(), "Name=Natural Gas");
    EXPECT_EQ(rows(table(window, "marketSessionDetail")).size(), 5);
    EXPECT_EQ(chartOf(window)->itemCode(), "NG");
    // An unknown symbol opens nothing and returns null.
    EXPECT_EQ(delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("NOPE")), nullptr);
}

TEST_F(DetailOverLoopback, ScheduleRequestsStopAfterFiveTriesAndWhenTheWindowCloses)
{
    // Every schedule request is now answered with an empty set, so the table keeps asking.
    SampleDataServerAnswers().fail(broker.dataServer(), QStringLiteral("getsessionschedule"),
                                   SampleDataServerAnswers::Failure::EmptySet);
    AdvancedDetailWindowController *window =
        delegate->appGuiObjects()->getAdvancedDetailWindowController();
    // A 20 ms delay lets all five tries fit in the wait; it is set on the window's table before
    // the window is shown.
    table(window, "marketSessionDetail")->setScheduleRequestDelay(20);
    delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("XAUUSD"));
    // Each empty answer brings another request, up to five for the market; then none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("getsessionschedule") == 5; }, 5000));
    // 400 ms is many times the 20 ms delay, long enough for a sixth request to show if one were
    // made.
    QTest::qWait(400);
    EXPECT_EQ(requests("getsessionschedule"), 5);
    EXPECT_FALSE(table(window, "marketSessionDetail")->isScheduleRequestPending());

    // A new opening tries again; closing the window cancels the request waiting to go out.
    table(window, "marketSessionDetail")->setScheduleRequestDelay(300);
    delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("XAUUSD"));
    EXPECT_TRUE(table(window, "marketSessionDetail")->isScheduleRequestPending());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(table(window, "marketSessionDetail")->isScheduleRequestPending());
    // 700 ms is past the 300 ms delay, so a cancelled request that still fired would raise the
    // count to 6.
    QTest::qWait(700);
    EXPECT_EQ(requests("getsessionschedule"), 5);
}

TEST_F(DetailOverLoopback, ReceiptShowsOnlyTheBankAccountFetchedForItsOwnAccount)
{
    // Position 9001 of account 5001: 2 CL at 71.1, contract size 1000.
    DetailWindowController *receipt = delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("9001"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_TRUE(receipt->window()->isVisible());
    EXPECT_EQ(tt::test::namedChild<QLabel>(receipt->window(), "titleTextField")->text(), "Delivery Receipt:");
    EXPECT_TRUE(tt::test::namedChild<QPushButton>(receipt->window(), "printButton")->isVisible());
    // Trace: 2 contracts × 71.1 × 1000 = 142200, shown with the amount in words.
    EXPECT_EQ(rows(receipt).at(9), "Total Cost=142200 (one hundred forty-two thousand two hundred)");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bankRows(receipt) == QStringList{"Bank Name=First Loopback Bank", "Bank Account Number=3456789"}; },
        5000));
    // The first bank-account request found; if there is none, a default Request is used and the
    // field checks below fail.
    const BrokerDataServer::Request query = [&] {
        for (const BrokerDataServer::Request &r : broker.dataServer().received())
            if (r.context == QLatin1String("getbankaccounts"))
                return r;
        return BrokerDataServer::Request();
    }();
    // The query carries the receipt's own account, 5001.
    EXPECT_EQ(query.fields.value(34), "5001");
    EXPECT_EQ(query.fields.value(1132), "1");
    tt::test::namedChild<QPushButton>(receipt->window(), "closeButton")->click();
    EXPECT_FALSE(receipt->window()->isVisible());

    // Position 9003 of account 5002: account 5001's bank account, still held, never shows.
    receipt = delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("9003"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(rows(receipt).at(0), "Account=5002");
    // Checked right after opening, before any wait: account 5001's held record must not fill
    // account 5002's rows.
    EXPECT_EQ(bankRows(receipt), (QStringList{"Bank Name=", "Bank Account Number="}));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bankRows(receipt) == QStringList{"Bank Name=Second Loopback Bank", "Bank Account Number=7654321"}; },
        5000));
    receipt->closeModal();

    // An "ERROR" answer clears the held record; the receipt's bank rows stay empty.
    SampleDataServerAnswers().fail(broker.dataServer(), QStringLiteral("getbankaccounts"),
                                   SampleDataServerAnswers::Failure::Error);
    // Counted before opening, so the wait below sees exactly the one new request this opening
    // makes.
    const int asked = requests("getbankaccounts");
    receipt = delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("9001"));
    // Waits both for the new request and for the held bank record to be cleared by the error
    // answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("getbankaccounts") == asked + 1 && !session->dataServerResults().bankDetails(); }, 5000));
    // Gives the receipt a moment to refresh after the record is cleared, before its rows are read.
    QTest::qWait(100);
    EXPECT_EQ(bankRows(receipt), (QStringList{"Bank Name=", "Bank Account Number="}));
    // The error text must not appear in any row.
    EXPECT_FALSE(rows(receipt).join(u'|').contains("ERROR"));
    // An unknown position opens no receipt and returns null.
    EXPECT_EQ(delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("nope")), nullptr);
    receipt->closeModal();
}

TEST_F(DetailOverLoopback, ReceiptPrintsToAPdfHoldingItsRowsAndTheTotalInWords)
{
    DetailWindowController *receipt = delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("9001"));
    ASSERT_NE(receipt, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bankRows(receipt).first() == "Bank Name=First Loopback Bank"; }, 5000));
    TablePrintJob *job = receipt->print();
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->dialog(), nullptr);
    EXPECT_TRUE(job->dialog()->isVisible());
    // The print dialog must be window-modal and must not block the test's thread.
    EXPECT_EQ(job->dialog()->windowModality(), Qt::WindowModal);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("receipt.pdf"));
    // The output is sent to a PDF file before the dialog is accepted, since accepting it is what
    // prints.
    job->printer()->setOutputFormat(QPrinter::PdfFormat);
    job->printer()->setOutputFileName(pdf);
    bool printed = false;
    QObject::connect(job, &TablePrintJob::printed, [&] { printed = true; });
    job->dialog()->done(QDialog::Accepted); // what the dialog's Print button ends with
    // Asserted right after done(), so the printed signal must have come during that call.
    ASSERT_TRUE(printed);

    QProcess text;
    // Needs pdftotext on the path; if it cannot start, waitForFinished returns false and the
    // assert fails.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    // simplified() collapses the layout's runs of spaces, so a row's name and value read as "Bank
    // Name First Loopback Bank".
    const QString printedText = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char *expected : {"Item Details", "Account 5001", "Bank Name First Loopback Bank",
                                 "Position Id 9001", "142200 (one hundred forty-two thousand two hundred)",
                                 "Margin 2000 (two thousand)"})
        EXPECT_TRUE(printedText.contains(QLatin1String(expected))) << expected << "\n" << printedText.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    // The receipt's title must be carried into the PDF's metadata.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Title:\\s+Delivery Receipt")));
    receipt->closeModal();
}

TEST_F(DetailOverLoopback, ExecutedPositionsRowMenuOpensTheReceipt)
{
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    // The executed positions' row menu offers the receipt where the group allows delivery.
    for (const auto &group : session->groups())
        for (const GroupInstrumentsPtr &settings : group->GroupInstrumentCollection)
            settings->availableOrderSettings |= 0x04;
    OrderTableView *executed = mainParts(main).positionsPanel->executedPositionTableController()->tableView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return executed->model()->rowCount() > 0; }, 5000));
    // Gives the view a size so that the row's visualRect lies inside the viewport and its centre
    // is a real point.
    executed->resize(900, 300);
    int positionRow = -1;
    for (int r = 0; r < executed->model()->rowCount(); ++r)
        if (executed->model()->index(r, 0).data(Qt::DisplayRole).toString() == "9001")
            positionRow = r;
    ASSERT_GE(positionRow, 0);
    const QRect rect = executed->visualRect(executed->model()->index(positionRow, 0));
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), executed->viewport()->mapToGlobal(rect.center()));
    // Sent directly and handled before the call returns, so the row menu is already set up for
    // that row when the next line runs.
    QCoreApplication::sendEvent(executed->viewport(), &event);
    // The menu is hidden again, and its first action, now set for the clicked row, is triggered
    // directly.
    executed->rowMenu()->hide();
    QAction *item = executed->rowMenu()->actions().first();
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    DetailWindowController *receipt = delegate->appGuiObjects()->getDeliveryReceiptController(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receipt->isWindowLoaded() && receipt->window()->isVisible(); }, 3000));
    EXPECT_EQ(receipt->detailViewType(), 2);
    // The receipt opens as a child of the main window, not as a separate top-level window.
    EXPECT_EQ(receipt->window()->parentWidget(), main);
    EXPECT_EQ(rows(receipt).at(4), "Position Id=9001");
    receipt->closeModal();
}

// Saves the detail window and a receipt as pictures for the screenshot script (which sets
// TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(DetailOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    AdvancedDetailWindowController *window = delegate->appGuiObjects()->getAdvancedDetailWindowController();
    // A 50 ms delay so the schedule fills the table quickly before the picture is taken.
    table(window, "marketSessionDetail")->setScheduleRequestDelay(50);
    delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("CL"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows(table(window, "marketSessionDetail")).isEmpty(); }, 5000));
    // Half a minute of quotes, which the chart's live bar follows.
    const ItemDetailsPtr cl = session->instrumentStore().find(QStringLiteral("CL"));
    for (int i = 0; i < 30; ++i) {
        // Prices move around 71.25: a sine of ±12 cents plus (i % 7) − 3. For i = 0 this gives
        // 7125 + lround(−3) = 7122, published as "71.22".
        const int cents = 7125 + int(std::lround(12 * std::sin(i / 6.0) + (i % 7) - 3));
        broker.priceStream().publish(BrokerPriceStream::priceText(
            QStringLiteral("CL"), LoopbackBroker::wireTimeNow(), QString::number(cents / 100.0, 'f', 2),
            {"0", "0", "5", "", "", "", ""}, 2));
        const double before = cl->Bid;
        (void)QTest::qWaitFor([&] { return cl->Bid != before; }, 200);
        // Each quote is passed to the chart's state, so the live bar follows the price.
        chartOf(window)->state().newChartData();
    }
    QTest::qWait(500);
    window->grab().save(out + QStringLiteral("/instrument-detail.png"));
    window->close();

    DetailWindowController *receipt = delegate->appGuiObjects()->showDeliveryReceipt(QStringLiteral("9001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bankRows(receipt).first() == "Bank Name=First Loopback Bank"; }, 5000));
    QTest::qWait(300);
    receipt->window()->grab().save(out + QStringLiteral("/delivery-receipt.png"));

    // The printed receipt, as its first page.
    TablePrintJob *job = receipt->print();
    ASSERT_NE(job, nullptr);
    job->printer()->setOutputFormat(QPrinter::PdfFormat);
    job->printer()->setOutputFileName(out + QStringLiteral("/delivery-receipt.pdf"));
    // Accepting the dialog is what writes the PDF file set above.
    job->dialog()->done(QDialog::Accepted);
    receipt->closeModal();
}
