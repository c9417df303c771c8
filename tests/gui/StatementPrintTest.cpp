// The printed statement as a document: its title, account block and eight sections in order,
// and each table as the window shows it (visible columns in their displayed order, the cell
// forms, the grouped totals, the status lines).
#include "StatementControls.h"
#include "model/AccountStatementInfo.h"
#include "model/StatementAmount.h"
#include "printing/TablePrint.h"
#include "statement/AccountStatementWindowController.h"
#include "statement/StatementPrintDocument.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Parses exact decimals, for example `"-1234.5"` or `"2.675"`, through the same reader the
// statement amounts use.
Decimal d(const char *text)
{
    return StatementAmount::read(QString::fromLatin1(text));
}

// A minimal statement with one instrument, one settled position and one cancelled order. Only the
// end equity is set among the balances, and every other section is left empty.
std::shared_ptr<AccountStatementInfo> fixture()
{
    auto s = std::make_shared<AccountStatementInfo>();
    auto euro = std::make_shared<InstrumentHistoryInfo>();
    euro->InstrumentId = 301;
    euro->Code = "EURUSD";
    euro->DecimalPlaces = 4;
    euro->Bid = 1.08351;
    euro->Ask = 1.0837;
    // The instrument is keyed by the text of its id; the settled position refers to it by the
    // number 301.
    s->InstrumentInfo.insert("301", euro);
    s->StartInfo = std::make_shared<AccountHistoryInfo>();
    s->EndInfo = std::make_shared<AccountHistoryInfo>();
    s->EndInfo->amounts.Equity = d("1234567.891");
    auto settled = std::make_shared<SettledPositionHistoryInfo>();
    settled->SettlementId = "10";
    settled->ItemCode = "EURUSD";
    settled->InstrumentId = 301;
    // Written `"2.50"`, it prints as `2.5` in the table and the status line.
    settled->SettledQty = "2.50";
    // The cases expect this mode to print as side `S`.
    settled->tradingMode = 1;
    settled->OrderPrice = "1.2345";
    settled->OpenPositionId = "77";
    // The time cases print either the time alone or this whole date and time.
    settled->TransactionDateTime = "03/15/2024 14:05:09";
    // Prints `-1234.50` in the table and `-1,234.50` in the status line.
    settled->amounts.SettledPL = d("-1234.5");
    // Three decimals; the cases expect it to print rounded to `2.68`.
    settled->amounts.Commision = d("2.675");
    s->SettledPositionInfo.append(settled);
    auto cancelled = std::make_shared<Order>();
    cancelled->AccountNumber = "5001";
    // Expected to print as `5`.
    cancelled->OrderQty = "5.000000";
    s->cancelledOrderInfo.append(cancelled);
    return s;
}

struct PrintedTables {
    QList<QList<QStringList>> tables; // each table's rows of cell texts
    QString text;
};

// Builds the print document from the window's `printContents()` through
// `StatementPrintDocument::build`. Each table frame under the root becomes its rows of cell texts,
// read by selecting from a cell's first cursor position to its last; other frames are skipped.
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

// The print's sections come in a fixed order: summary 0, order summary 1, margin calls 2,
// instruments 3, settled 4, open 5, pending 6, cancelled 7.
constexpr int kAccountSummary = 0, kSettled = 4, kCancelled = 7;

} // namespace

TEST(StatementPrint, SectionsTablesAndStatusLinesAsTheWindowShowsThem)
{
    // `arrange` may be empty. Only the first `expected.size()` cells of the chosen row are
    // compared, and row 0 of a table is its title row.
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
    // Each case gets a new window, so one case's hidden, moved or resized column cannot carry into
    // the next.
    for (const Case &c : cases) {
        AccountStatementWindowController w;
        w.showStatement(fixture(), AccountStatementStore::Request{5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                                  QDateTime(QDate(2024, 3, 15), QTime(12, 0))});
        if (c.arrange)
            c.arrange(w);
        const PrintedTables p = printed(w);
        // All eight tables are present even when a section has no rows.
        ASSERT_EQ(p.tables.size(), 8) << c.name;
        // `value()` returns an empty list for a missing row, so a short table fails the comparison
        // instead of crashing.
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
    // The margin-call table holds its title row plus a single `Margin Calls` row of 0.
    EXPECT_EQ(p.tables.at(2), (QList<QStringList>{{"Description", "Value"}, {"Margin Calls", "0"}}));
    // Each piece is searched from where the previous one was found, so the pieces must appear in
    // this order. A missing piece gives -1, fails, and leaves `at` unchanged for the next.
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

// The whole document pinned: every line outside the tables with its style, every table's frame,
// and every cell's text, shade, room, borders, alignment and text style, down to the number of
// properties each format carries, so a quicker way of writing the same document shows no change.
TEST(StatementPrint, EveryLineAndCellKeepsItsTextAndFormats)
{
    AccountStatementWindowController w;
    w.showStatement(fixture(), AccountStatementStore::Request{5001, QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                                                              QDateTime(QDate(2024, 3, 15), QTime(12, 0))});
    // The same contents both build the document and supply the expected lines, rows and
    // alignments, so the check pins formats, not data.
    const StatementPrintDocument::Contents contents = w.printContents();
    QTextDocument document;
    TablePrint tablePrint;
    StatementPrintDocument::build(document, tablePrint, contents);

    const QColor darkGrey = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    const QColor lightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    const QColor lightBlue = QColor::fromRgbF(158.0f / 255, 207.0f / 255, 224.0f / 255);
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // Pinning the block and character counts catches any added or dropped paragraph, including the
    // empty ones that sit between tables.
    EXPECT_EQ(document.blockCount(), 182);
    EXPECT_EQ(document.characterCount(), 1517);

    // The lines between the tables: text, points, foreground, background, underline.
    struct Line {
        QString text;
        double points;
        QColor foreground, background;
        bool underline;
        bool operator==(const Line &) const = default;
    };
    // Section headings and status lines differ only in size and shade; `with` copies a template
    // and fills in the text.
    const Line heading{{}, 12, Qt::black, lightBlue, false}, status{{}, 10, Qt::black, lightGrey, false};
    const auto with = [](Line line, const QString &text) { line.text = text; return line; };
    QList<Line> expectedLines{{"Account Statement", 20, darkGrey, Qt::transparent, true},
                              {"Account : 5001", 12, Qt::black, Qt::transparent, false},
                              {"Account Name : ", 12, Qt::black, Qt::transparent, false},
                              {"Period : 03/01/2024 - 03/15/2024", 12, Qt::black, Qt::transparent, false}};
    // A section's status line is expected only when it is non-empty, right after its heading.
    for (const StatementPrintDocument::Section &s : contents.sections) {
        expectedLines << with(heading, s.heading);
        if (!s.statusLine.isEmpty())
            expectedLines << with(status, s.statusLine);
    }
    QList<Line> lines;
    QList<QTextTable *> tables;
    // Walks the root frame in document order, collecting tables and skipping empty blocks. Every
    // remaining line must be a single run in the system font.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
            tables << t;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.text().isEmpty())
            continue;
        ASSERT_EQ(block.textFormats().size(), 1) << block.text().toStdString();
        const QTextCharFormat f = block.textFormats().first().format;
        EXPECT_EQ(f.font().family(), family);
        // Exactly 21 character properties, so a format that gains or loses a property fails even
        // when it looks the same.
        EXPECT_EQ(f.properties().size(), 21) << block.text().toStdString();
        lines << Line{block.text(), f.fontPointSize(), f.foreground().color(), f.background().color(), f.fontUnderline()};
    }
    EXPECT_EQ(lines, expectedLines);

    ASSERT_EQ(tables.size(), contents.sections.size());
    for (int i = 0; i < tables.size(); ++i) {
        const QTextTable *t = tables[i];
        const QList<QStringList> &rows = contents.sections[i].rows;
        const QList<Qt::Alignment> &alignments = contents.sections[i].alignments;
        const QTextTableFormat tf = t->format();
        ASSERT_EQ(t->rows(), rows.size()) << i;
        // The column count is taken from the first row, which is the title row.
        ASSERT_EQ(t->columns(), rows.first().size()) << i;
        EXPECT_EQ(tf.headerRowCount(), 1);
        EXPECT_DOUBLE_EQ(tf.border(), 0.1);
        EXPECT_EQ(tf.borderBrush().color(), darkGrey);
        EXPECT_EQ(tf.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
        EXPECT_TRUE(tf.borderCollapse());
        EXPECT_DOUBLE_EQ(tf.cellSpacing(), 0);
        EXPECT_DOUBLE_EQ(tf.cellPadding(), 0);
        EXPECT_DOUBLE_EQ(tf.margin(), 0);
        EXPECT_EQ(tf.width(), QTextLength(QTextLength::PercentageLength, 100));
        EXPECT_TRUE(tf.columnWidthConstraints().isEmpty());
        EXPECT_EQ(tf.properties().size(), 15) << i;
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const std::string where = std::to_string(i) + ":" + std::to_string(r) + "," + std::to_string(c);
                const QTextTableCell cell = t->cellAt(r, c);
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                // The title row is shaded light grey and every other row white; the header row
                // count of 1 repeats it on each page.
                EXPECT_EQ(cf.background().color(), r == 0 ? lightGrey : QColor(Qt::white)) << where;
                EXPECT_EQ(cf.background().style(), Qt::SolidPattern) << where;
                EXPECT_EQ((QList<double>{cf.leftPadding(), cf.rightPadding(), cf.topPadding(), cf.bottomPadding()}),
                          (QList<double>{2, 2, 0, 0})) << where;
                EXPECT_EQ((QList<double>{cf.leftBorder(), cf.rightBorder(), cf.topBorder(), cf.bottomBorder()}),
                          (QList<double>{0.1, 0.1, 0.1, 0.1})) << where;
                for (const QBrush &b : {cf.leftBorderBrush(), cf.rightBorderBrush(), cf.topBorderBrush(), cf.bottomBorderBrush()})
                    EXPECT_EQ(b.color(), darkGrey) << where;
                for (auto style : {cf.leftBorderStyle(), cf.rightBorderStyle(), cf.topBorderStyle(), cf.bottomBorderStyle()})
                    EXPECT_EQ(style, QTextFrameFormat::BorderStyle_Solid) << where;
                EXPECT_EQ(cf.verticalAlignment(), QTextCharFormat::AlignMiddle) << where;
                EXPECT_EQ(cf.properties().size(), 20) << where;

                // One block per cell, aligned as its column, holding the text in one style.
                const QTextBlock block = cell.firstCursorPosition().block();
                EXPECT_EQ(cell.lastCursorPosition().block(), block) << where;
                EXPECT_EQ(block.text(), rows[r].value(c)) << where;
                // A cell's block may carry only its alignment; any other paragraph property fails.
                EXPECT_EQ(block.blockFormat().properties().keys(), QList<int>{QTextFormat::BlockAlignment}) << where;
                // A column beyond the section's alignment list is expected left-aligned.
                EXPECT_EQ(block.blockFormat().alignment(), alignments.value(c, Qt::AlignLeft)) << where;
                const QList<QTextLayout::FormatRange> formats = block.textFormats();
                // Empty cells hold no text format range, so their character checks are skipped.
                ASSERT_EQ(formats.size(), block.text().isEmpty() ? 0 : 1) << where;
                if (formats.isEmpty())
                    continue;
                const QTextCharFormat f = formats.first().format;
                EXPECT_EQ(f.font().family(), family) << where;
                EXPECT_DOUBLE_EQ(f.fontPointSize(), 8) << where;
                EXPECT_EQ(f.foreground().color(), QColor(Qt::black)) << where;
                // The shade comes from the cell format; the text itself must carry no background.
                EXPECT_FALSE(f.hasProperty(QTextFormat::BackgroundBrush)) << where;
                EXPECT_EQ(f.properties().size(), 20) << where;
            }
        }
    }
}
