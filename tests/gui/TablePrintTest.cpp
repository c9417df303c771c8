// The table printer: a table view read back as the user sees it (visible columns in display
// order, missing texts empty), rows turned into one bordered table with its header and
// alternate colours, and a print job's title reaching the PDF.
#include "printing/ConsolidatedTableData.h"
#include "printing/PrintTextView.h"
#include "printing/TablePrint.h"

#include <QHeaderView>
#include <QPrinter>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Walks only the root frame's direct child frames and keeps the last table met. With two top-level
// tables it returns the second, and it returns null when there is none.
QTextTable *onlyTable(QTextDocument &document)
{
    QTextTable *found = nullptr;
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(frame))
            found = t;
    return found;
}

QString cellText(QTextTable *t, int row, int column)
{
    // The cursor is anchored at the cell's first position and extended to its last, so the
    // selection covers exactly that cell's text. An empty cell yields "".
    QTextCursor c = t->cellAt(row, column).firstCursorPosition();
    c.setPosition(t->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

QColor cellColor(QTextTable *t, int row, int column)
{
    // Reads the background brush set on the cell's own format, which is where the printer's row
    // and header shading is checked.
    return t->cellAt(row, column).format().background().color();
}

} // namespace

TEST(TablePrint, TableViewIsReadInItsDisplayedOrderWithoutHiddenColumns)
{
    // A 3x3 model whose cell at row 1, column 0 is never set, so reading it exercises the
    // empty-text case.
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({"A", "B", "C"});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == 1 && c == 0)) // one cell without a value
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1%2").arg(QChar('a' + c)).arg(r)));
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(1, true);
    // Logical column C is moved to visual position 0, so the displayed order is C, A, B, with B
    // hidden.
    view.horizontalHeader()->moveSection(2, 0); // C before A

    // The second argument limits the data rows. With 2, the result is the header plus rows 0 and
    // 1, and row 1's missing A cell comes back as "".
    EXPECT_EQ(ConsolidatedTableData::getConsolidatedDataFromTableView(&view, 2),
              (QList<QStringList>{{"C", "A"}, {"c0", "a0"}, {"c1", ""}}));
    // With a limit of 0, only the header row is returned.
    EXPECT_EQ(ConsolidatedTableData::getConsolidatedDataFromTableView(&view, 0), (QList<QStringList>{{"C", "A"}}));
}

TEST(TablePrint, RowsBecomeOneTableWithAHeaderRowAndAlternateColours)
{
    // The first list is the header, so the table should have 4 rows by 3 columns. The empty middle
    // cell of the last row tests an empty text.
    const QList<QStringList> rows{{"H1", "H2", "H3"}, {"a", "b", "c"}, {"d", "e", "f"}, {"g", "", "i"}};
    TablePrint printer;
    std::unique_ptr<QTextDocument> doc = printer.attributedStringFromItems(rows);
    QTextTable *t = onlyTable(*doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 4);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(printer.table.columns(), 3);
    EXPECT_EQ(cellText(t, 2, 0), "d"); // the column index starts again on every row
    EXPECT_EQ(cellText(t, 3, 2), "i");
    EXPECT_EQ(cellText(t, 3, 1), "");
    // Each channel is at two thirds, which is the shade expected for header cells.
    const QColor lightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    EXPECT_EQ(cellColor(t, 0, 1), lightGrey);
    // No alternateRowColor is set here, so every data row is expected to be white.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(cellColor(t, r, 0), QColor(Qt::white)) << r; // the alternate colour is white too
    EXPECT_TRUE(t->format().borderCollapse());
    EXPECT_DOUBLE_EQ(t->format().border(), 0.1);
    EXPECT_DOUBLE_EQ(t->cellAt(1, 1).format().toTableCellFormat().leftPadding(), 2.0);
    EXPECT_DOUBLE_EQ(t->cellAt(1, 1).format().toTableCellFormat().topPadding(), 0.0);
    // QTextCursor::charFormat gives the format of the character before the cursor. Stepping one
    // character into the cell therefore reads the format of "e" itself.
    QTextCursor inCell = t->cellAt(1, 1).firstCursorPosition();
    inCell.movePosition(QTextCursor::NextCharacter);
    EXPECT_DOUBLE_EQ(inCell.charFormat().fontPointSize(), 8.0);

    // With an alternate colour, rows 2, 4 ... take it under a header row; without a header row,
    // rows 1, 3 ... do and row 0 is an ordinary row. A header column is shaded on every row.
    struct Case {
        bool headerRow, headerColumn;
        QList<QColor> column1; // rows 0..3 of column 1
        QColor row1column0;
    };
    const QColor alternate(Qt::yellow);
    // With a header row, rows 1 and 3 are white and row 2 takes the alternate colour. Without one,
    // rows 1 and 3 take the alternate colour and row 0 is white. The header column turns row 1,
    // column 0 light grey.
    const Case cases[] = {
        {true, false, {lightGrey, Qt::white, alternate, Qt::white}, Qt::white},
        {false, false, {Qt::white, alternate, Qt::white, alternate}, alternate},
        {true, true, {lightGrey, Qt::white, alternate, Qt::white}, lightGrey},
    };
    for (const Case &c : cases) {
        // A fresh printer for each case, so no setting from an earlier case carries over.
        TablePrint p;
        p.alternateRowColor = alternate;
        p.headerRow = c.headerRow;
        p.headerColumn = c.headerColumn;
        std::unique_ptr<QTextDocument> d = p.attributedStringFromItems(rows);
        QTextTable *table = onlyTable(*d);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(cellColor(table, r, 1), c.column1[r]) << c.headerRow << c.headerColumn << r;
        EXPECT_EQ(cellColor(table, 1, 0), c.row1column0) << c.headerRow << c.headerColumn;
    }
}

TEST(TablePrint, PrintedPdfCarriesTheJobTitleAndTheCells)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    TablePrint printer;
    PrintTextView view;
    view.setPrintJobTitle(QStringLiteral("Funds History"));
    QTextCursor cursor(view.document());
    // Two appendItems calls on one cursor add two tables one after the other. The second table has
    // a single column.
    printer.appendItems(cursor, {{"Account", "Amount"}, {"5001", "1,250.00"}});
    printer.appendItems(cursor, {{"Single"}, {"second table"}});
    QPrinter out(QPrinter::HighResolution);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(pdf);
    view.printOn(&out);

    QProcess text;
    // Needs pdftotext on the PATH. If it cannot start, waitForFinished returns false and the
    // ASSERT stops the test.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    // simplified() collapses the layout's spacing and line breaks, so the cells of both tables
    // must appear in this exact order.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(printed.contains("Account Amount 5001 1,250.00 Single second table")) << printed.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    // pdfinfo lists the document's title, which is expected to be the print job's title.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Funds History")));
}

// A settled-positions table as wide as the statement's: seventeen columns of ids, codes, dates
// and figures, long enough to run over several pages.
TEST(TablePrint, AWideTablePrintsWholeFiguresRightAlignedUnderItsHeaderOnEveryPage)
{
    const QStringList titles{"Settlement Id", "Account", "Instrument", "B/S", "Quantity", "Open Price",
                             "Settled Price", "P/L", "Commission", "Storage", "Rate", "Other Charges",
                             "Open Id", "Close Id", "Open Date", "Settled Date", "Amount"};
    const int rows = 120;
    QStandardItemModel model(rows, int(titles.size()));
    model.setHorizontalHeaderLabels(titles);
    // Column indexes of the numeric columns, from Quantity (4) to Amount (16). Only these columns
    // are given right alignment.
    const QList<int> figures{4, 5, 6, 7, 8, 9, 10, 11, 16};
    for (int r = 0; r < rows; ++r) {
        const QStringList values{QString::number(20000 + r), "5001", "EURUSD", "Sell", "1",
                                 QStringLiteral("1.%1").arg(8350 + r), "1.08781", "-1,042.50", "2.68", "0.13", "1",
                                 "0.34", QString::number(30000 + r), QString::number(40000 + r),
                                 "11/02/2025 16:00:00", "11/03/2025 10:00:00", r % 2 ? "5.00" : "12,345.67"};
        for (int c = 0; c < values.size(); ++c) {
            auto *item = new QStandardItem(values[c]);
            item->setTextAlignment(figures.contains(c) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            model.setItem(r, c, item);
        }
    }
    QTableView view;
    view.setModel(&model);

    TablePrint tablePrint;
    PrintTextView printView;
    QTextCursor cursor(printView.document());
    // Passing rows as the limit takes all 120 data rows. The alignments come from the view, taken
    // from the items' text alignment set above.
    tablePrint.appendItems(cursor, ConsolidatedTableData::getConsolidatedDataFromTableView(&view, rows),
                           ConsolidatedTableData::columnAlignments(&view));
    QTextTable *table = onlyTable(*printView.document());
    ASSERT_NE(table, nullptr);
    // Exactly one header row, the one that is meant to repeat on every printed page.
    EXPECT_EQ(table->format().headerRowCount(), 1);
    // Row 1 is the first data row. Column 5 (Open Price) is a figure and column 2 (Instrument) is
    // not.
    EXPECT_EQ(table->cellAt(1, 5).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(table->cellAt(1, 2).firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wide.pdf"));
    QPrinter out(QPrinter::HighResolution);
    out.setPageSize(QPageSize(QPageSize::A4));
    out.setPageOrientation(QPageLayout::Portrait);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(pdf);
    printView.printOn(&out);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // pdftotext separates pages with form feeds. Trailing blank pieces are dropped so that only
    // real pages are checked.
    QStringList pages = printed.split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    // At least two pages proves that the 120 rows broke over a page, which the header check below
    // relies on.
    ASSERT_GE(pages.size(), 2) << printed.toStdString();
    for (const QString &page : std::as_const(pages)) {
        const QString flat = page.simplified();
        EXPECT_TRUE(flat.contains(QLatin1String("Settlement Id")) && flat.contains(QLatin1String("Amount")))
            << "a page without the header row:\n" << page.toStdString();
    }
    // No figure or code is broken over two lines.
    for (int r = 0; r < rows; ++r)
        EXPECT_TRUE(printed.contains(QStringLiteral("1.%1").arg(8350 + r))) << r;
    EXPECT_EQ(printed.count(QLatin1String("EURUSD")), rows);
    // Only the Settled Date contains "11/03/2025", so the count must equal the number of rows.
    EXPECT_EQ(printed.count(QLatin1String("11/03/2025")), rows);
    // Right-aligned: the short and the long amounts end in the same place on their lines.
    QSet<qsizetype> ends;
    for (const QString &line : printed.split(u'\n')) {
        // Trailing spaces are stripped so that the length of a line marks where its last cell
        // ends.
        const QString trimmed = QString(line).remove(QRegularExpression(QStringLiteral("\\s+$")));
        if (trimmed.endsWith(QLatin1String(" 5.00")) || trimmed.endsWith(QLatin1String(" 12,345.67")))
            ends.insert(trimmed.size());
    }
    ASSERT_FALSE(ends.isEmpty());
    // All amount lines must end within one character of each other, which allows for a column of
    // rounding in pdftotext's layout.
    EXPECT_LE(*std::max_element(ends.begin(), ends.end()) - *std::min_element(ends.begin(), ends.end()), 1)
        << printed.toStdString();
}
