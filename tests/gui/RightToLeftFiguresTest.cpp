// Read from the right (Arabic), every figure of the statement keeps its sign and digits as one
// left-to-right run: in its tables, its totals and its print, while the words around it read
// from the right.
#include "model/AccountStatementInfo.h"
#include "model/StatementAmount.h"
#include "printing/TablePrintJob.h"
#include "statement/AccountStatementWindowController.h"
#include "session/AppDelegate.h"
#include "InLanguage.h"

#include <QAbstractItemModel>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// U+2066 opens a left-to-right isolate and U+2069 closes it (Unicode bidirectional controls); each
// figure the window shows must sit between this pair, so that its sign and digits are not
// reordered inside Arabic text.
const QChar kIsolate(0x2066);
const QChar kIsolateEnd(0x2069);

using tt::test::InArabic;

// Builds the smallest statement that still yields a signed P/L (-1.25), a grouped negative total
// (the end equity) and a time (14:05:09). These are the three figures the first test looks for
// among the isolated cells.
std::shared_ptr<AccountStatementInfo> statement()
{
    auto s = std::make_shared<AccountStatementInfo>();
    auto euro = std::make_shared<InstrumentHistoryInfo>();
    euro->InstrumentId = 301;
    euro->Code = "EURUSD";
    euro->DecimalPlaces = 4;
    euro->Bid = 1.08351;
    euro->Ask = 1.0837;
    s->InstrumentInfo.insert("301", euro);
    s->StartInfo = std::make_shared<AccountHistoryInfo>();
    s->EndInfo = std::make_shared<AccountHistoryInfo>();
    // The equity has three decimals. It is expected as "-1,234,567.89", so the window groups it by
    // thousands and shows two decimals.
    s->EndInfo->amounts.Equity = StatementAmount::read(QStringLiteral("-1234567.891"));
    auto settled = std::make_shared<SettledPositionHistoryInfo>();
    settled->SettlementId = "10";
    settled->ItemCode = "EURUSD";
    settled->InstrumentId = 301;
    settled->SettledQty = "2.50";
    settled->tradingMode = 1;
    settled->OrderPrice = "1.2345";
    // Only the time part of this string, "14:05:09", is expected back as an isolated table cell.
    settled->TransactionDateTime = "03/15/2024 14:05:09";
    settled->amounts.SettledPL = StatementAmount::read(QStringLiteral("-1.25"));
    s->SettledPositionInfo.append(settled);
    return s;
}

// The period of the request. The period label and the printed page must show its first and last
// days in that order.
AccountStatementStore::Request march()
{
    return {5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 15), QTime(12, 0))};
}

// True when text starts with a digit, or with a sign followed by a digit. So "-1.25" and
// "14:05:09" count, while a lone "-" fails the size check and a word fails both tests. Cells with
// the isolate mark are passed in after the mark has been cut off.
bool startsAsFigure(const QString &text)
{
    return !text.isEmpty()
        && (text[0].isDigit() || (text.size() > 1 && (text[0] == u'-' || text[0] == u'+') && text[1].isDigit()));
}

} // namespace

TEST(RightToLeftFigures, EveryTableCellThatIsAFigureIsOneLeftToRightRunAndTextsStayAsTheyAre)
{
    // Kept alive for the whole test, so that the window below is built and filled while it is in
    // scope.
    const InArabic arabic;
    AccountStatementWindowController w;
    w.showStatement(statement(), march());
    QStringList isolated;
    const QList<QTableView *> tables = w.findChildren<QTableView *>();
    // At least eight tables are expected. Fewer would mean the scan below covers less of the
    // window than it should.
    ASSERT_GE(tables.size(), 8);
    for (const QTableView *table : tables) {
        const QAbstractItemModel &cells = *table->model();
        for (int r = 0; r < cells.rowCount(); ++r) {
            for (int c = 0; c < cells.columnCount(); ++c) {
                const QString cell = cells.index(r, c).data().toString();
                // A cell that opens with the isolate must close with it and hold a figure just
                // after the mark. A cell without the mark must not look like a figure, since a
                // bare figure would read from the right.
                if (cell.startsWith(kIsolate)) {
                    EXPECT_TRUE(cell.endsWith(kIsolateEnd)) << cell.toStdString();
                    EXPECT_TRUE(startsAsFigure(cell.mid(1))) << cell.toStdString();
                    isolated << cell;
                } else {
                    EXPECT_FALSE(startsAsFigure(cell)) << "a figure read from the right: " << cell.toStdString();
                }
            }
        }
    }
    // The signed P/L, a grouped negative summary figure and a time.
    for (const QString &figure : {QStringLiteral("\u2066-1.25\u2069"), QStringLiteral("\u2066-1,234,567.89\u2069"),
                                  QStringLiteral("\u206614:05:09\u2069")})
        EXPECT_TRUE(isolated.contains(figure)) << figure.toStdString();
}

TEST(RightToLeftFigures, StatusLinesThePeriodAndTheDatePickersKeepEachFigureInItsOrder)
{
    const InArabic arabic;
    AccountStatementWindowController w;
    w.showStatement(statement(), march());
    // Looked up by object name, so renaming the label breaks this test.
    const auto *settledLine = w.findChild<QLabel *>(QStringLiteral("closedStatusLabel"));
    ASSERT_NE(settledLine, nullptr);
    // The Arabic words around the figures, each figure isolated.
    EXPECT_TRUE(settledLine->text().contains(QStringLiteral(" : \u2066-1.25\u2069     "))) << settledLine->text().toStdString();
    // The quantity "2.50" is expected as "2.5": the line drops trailing zeros of a quantity.
    EXPECT_TRUE(settledLine->text().contains(QStringLiteral(" : \u20662.5\u2069     ")));
    // statement() never sets the figure after TDS, yet it is expected as an isolated 0.00.
    EXPECT_TRUE(settledLine->text().contains(QStringLiteral("TDS : \u20660.00\u2069")));
    // The English word must be absent, which shows the line was built from the Arabic texts.
    EXPECT_FALSE(settledLine->text().contains(QStringLiteral("Quantity")));
    // The period label has no name here, so every label is compared. One of them must equal the
    // whole isolated range.
    bool period = false;
    for (const QLabel *label : w.findChildren<QLabel *>())
        period |= label->text() == QStringLiteral("\u206603/01/2024 - 03/15/2024\u2069");
    EXPECT_TRUE(period) << "the period reads from its first day to its last";
    // Month, day, year, then the time, as written.
    const QList<QDateTimeEdit *> pickers = w.findChildren<QDateTimeEdit *>();
    ASSERT_EQ(pickers.size(), 2);
    for (const QDateTimeEdit *picker : pickers) {
        // Both pickers stay left to right even in Arabic, so month, day, year and time keep the
        // order of the format.
        EXPECT_EQ(picker->layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(picker->displayFormat(), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        // The shown text must equal the picker's own value in that format, so nothing localizes or
        // reorders it.
        EXPECT_EQ(picker->text(), picker->dateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    }
}

TEST(RightToLeftFigures, ThePrintedStatementShowsEachSignBeforeItsFigureAndNoIsolateMark)
{
    const InArabic arabic;
    AccountStatementWindowController w;
    w.showStatement(statement(), march());
    // The printer is pointed at a PDF in a temporary folder before the dialog is accepted, so
    // accepting it prints to that file.
    TablePrintJob *job = w.print();
    ASSERT_NE(job, nullptr);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    job->printer()->setOutputFormat(QPrinter::PdfFormat);
    job->printer()->setOutputFileName(pdf);
    job->dialog()->done(QDialog::Accepted);

    QProcess text;
    // pdftotext writes the PDF's text to standard output when given "-"; it must be installed
    // where the test runs.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // If the program cannot start or takes more than 20 s, waitForFinished returns false and the
    // test stops here.
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    ASSERT_FALSE(printed.isEmpty());
    // The marks shape nothing: the page carries no glyph for them.
    EXPECT_FALSE(printed.contains(kIsolate)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(kIsolateEnd));
    // The period from its first day to its last.
    for (const QString &figure : {QStringLiteral("-1.25"), QStringLiteral("-1,234,567.89"),
                                  QStringLiteral("03/01/2024 - 03/15/2024")})
        EXPECT_TRUE(printed.contains(figure)) << figure.toStdString() << "\n" << printed.toStdString();
    // A sign after its digits would mean the figure was laid out as right-to-left text on the
    // page.
    EXPECT_FALSE(printed.contains(QStringLiteral("1.25-")));
    EXPECT_FALSE(printed.contains(QStringLiteral("1,234,567.89-")));
}
