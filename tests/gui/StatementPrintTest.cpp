// The printed statement as a document: its title, account block and eight sections in order,
// and each table as the window shows it (visible columns in their displayed order, the cell
// forms, the grouped totals, the status lines).
#include "StatementControls.h"
#include "model/AccountStatementInfo.h"
#include "model/StatementAmount.h"
#include "printing/TablePrint.h"
#include "statement/AccountStatementWindowController.h"
#include "statement/StatementPrintDocument.h"

#include <QHeaderView>
#include <QTableView>
#include <QTextDocument>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

namespace {

Decimal d(const char *text)
{
    return StatementAmount::read(QString::fromLatin1(text));
}

std::shared_ptr<AccountStatementInfo> fixture()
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
    s->EndInfo->amounts.Equity = d("1234567.891");
    auto settled = std::make_shared<SettledPositionHistoryInfo>();
    settled->SettlementId = "10";
    settled->ItemCode = "EURUSD";
    settled->InstrumentId = 301;
    settled->SettledQty = "2.50";
    settled->tradingMode = 1;
    settled->OrderPrice = "1.2345";
    settled->OpenPositionId = "77";
    settled->TransactionDateTime = "03/15/2024 14:05:09";
    settled->amounts.SettledPL = d("-1234.5");
    settled->amounts.Commision = d("2.675");
    s->SettledPositionInfo.append(settled);
    auto cancelled = std::make_shared<Order>();
    cancelled->AccountNumber = "5001";
    cancelled->OrderQty = "5.000000";
    s->cancelledOrderInfo.append(cancelled);
    return s;
}

struct PrintedTables {
    QList<QList<QStringList>> tables; // each table's rows of cell texts
    QString text;
};

PrintedTables printed(const AccountStatementWindowController &w)
{
    QTextDocument document;
    TablePrint tablePrint;
    StatementPrintDocument::build(document, tablePrint, w.printContents());
    PrintedTables out;
    out.text = document.toPlainText();
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        auto *t = qobject_cast<QTextTable *>(frame);
        if (!t)
            continue;
        QList<QStringList> rows;
        for (int r = 0; r < t->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columns(); ++c) {
                QTextCursor cursor = t->cellAt(r, c).firstCursorPosition();
                cursor.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            rows << cells;
        }
        out.tables << rows;
    }
    return out;
}

constexpr int kAccountSummary = 0, kSettled = 4, kCancelled = 7;

} // namespace

TEST(StatementPrint, SectionsTablesAndStatusLinesAsTheWindowShowsThem)
{
    const struct Case {
        const char *name;
        std::function<void(AccountStatementWindowController &)> arrange;
        int table;
        int row;
        QStringList expected; // the leading cells of that row
    } cases[] = {
        {"titles in their order", {}, kSettled, 0, {"Settlement Id", "Symbol", "Quantity", "B/S", "Open Price"}},
        {"quantity, side, price and money forms", {}, kSettled, 1, {"10", "EURUSD", "2.5", "S", "1.2345", "0.0000", "-1234.50", "2.68"}},
        {"a hidden column is left out",
         [](AccountStatementWindowController &w) { tt::test::StatementControls(&w).settledPositionTable->setColumnHidden(1, true); },
         kSettled, 1, {"10", "2.5", "S"}},
        {"a moved column prints where it shows",
         [](AccountStatementWindowController &w) { tt::test::StatementControls(&w).settledPositionTable->horizontalHeader()->moveSection(6, 0); },
         kSettled, 0, {"P/L", "Settlement Id", "Symbol"}},
        {"a narrow time column prints the time alone",
         [](AccountStatementWindowController &w) { tt::test::StatementControls(&w).settledPositionTable->setColumnWidth(9, 135); },
         kSettled, 1, {"10", "EURUSD", "2.5", "S", "1.2345", "0.0000", "-1234.50", "2.68", "0.00", "14:05:09"}},
        {"a wide one the date and time",
         [](AccountStatementWindowController &w) { tt::test::StatementControls(&w).settledPositionTable->setColumnWidth(9, 136); },
         kSettled, 1, {"10", "EURUSD", "2.5", "S", "1.2345", "0.0000", "-1234.50", "2.68", "0.00", "03/15/2024 14:05:09"}},
        {"grouped summary figures", {}, kAccountSummary, 12, {"Equity", "1,234,567.89"}},
        {"a cancelled quantity read as written", {}, kCancelled, 1, {"5001", "", "5"}},
    };
    for (const Case &c : cases) {
        AccountStatementWindowController w;
        w.showStatement(fixture(), AccountStatementStore::Request{5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                                  QDateTime(QDate(2024, 3, 15), QTime(12, 0))});
        if (c.arrange)
            c.arrange(w);
        const PrintedTables p = printed(w);
        ASSERT_EQ(p.tables.size(), 8) << c.name;
        const QStringList row = p.tables.at(c.table).value(c.row);
        EXPECT_EQ(row.mid(0, c.expected.size()), c.expected) << c.name;
    }
}

TEST(StatementPrint, DocumentOrderAccountBlockAndStatusLines)
{
    AccountStatementWindowController w;
    w.showStatement(fixture(), AccountStatementStore::Request{5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                              QDateTime(QDate(2024, 3, 15), QTime(12, 0))});
    const PrintedTables p = printed(w);
    // Every table starts with its title row, the empty ones with nothing else.
    EXPECT_EQ(p.tables.at(5).size(), 1); // open positions
    EXPECT_EQ(p.tables.at(2), (QList<QStringList>{{"Description", "Value"}, {"Margin Calls", "0"}}));
    qsizetype at = 0;
    for (const char *piece : {"Account Statement", "Account : 5001", "Account Name : ", "Period : 03/01/2024 - 03/15/2024",
                              "Account Summary", "Order Summary", "Margin Call Summary", "Instruments",
                              "Settled Positions",
                              "Quantity : 2.5     P/L : -1,234.50     Commission : 2.68     Storage : 0.00     TDS : 0.00     ",
                              "Open Positions", "Quantity : 0     P/L : 0.00", "Pending Orders", "Cancelled Orders"}) {
        const qsizetype found = p.text.indexOf(QString::fromUtf8(piece), at);
        EXPECT_GE(found, at) << piece;
        if (found >= 0)
            at = found;
    }
}
