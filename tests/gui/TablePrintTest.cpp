// The table printer: a table view read back as the user sees it (visible columns in display
// order, missing texts empty), rows turned into one bordered table with its header and
// alternate colours, and a print job's title reaching the PDF.
#include "printing/ConsolidatedTableData.h"
#include "printing/PrintTextView.h"
#include "printing/TablePrint.h"

#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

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
    QTextCursor c = t->cellAt(row, column).firstCursorPosition();
    c.setPosition(t->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

QColor cellColor(QTextTable *t, int row, int column)
{
    return t->cellAt(row, column).format().background().color();
}

} // namespace

TEST(TablePrint, TableViewIsReadInItsDisplayedOrderWithoutHiddenColumns)
{
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({"A", "B", "C"});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == 1 && c == 0)) // one cell without a value
                model.setItem(r, c, new QStandardItem(QStringLiteral("%1%2").arg(QChar('a' + c)).arg(r)));
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(1, true);
    view.horizontalHeader()->moveSection(2, 0); // C before A

    EXPECT_EQ(ConsolidatedTableData::getConsolidatedDataFromTableView(&view, 2),
              (QList<QStringList>{{"C", "A"}, {"c0", "a0"}, {"c1", ""}}));
    EXPECT_EQ(ConsolidatedTableData::getConsolidatedDataFromTableView(&view, 0), (QList<QStringList>{{"C", "A"}}));
}

TEST(TablePrint, RowsBecomeOneTableWithAHeaderRowAndAlternateColours)
{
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
    const QColor lightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);
    EXPECT_EQ(cellColor(t, 0, 1), lightGrey);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(cellColor(t, r, 0), QColor(Qt::white)) << r; // the alternate colour is white too
    EXPECT_TRUE(t->format().borderCollapse());
    EXPECT_DOUBLE_EQ(t->format().border(), 0.1);
    EXPECT_DOUBLE_EQ(t->cellAt(1, 1).format().toTableCellFormat().leftPadding(), 2.0);
    EXPECT_DOUBLE_EQ(t->cellAt(1, 1).format().toTableCellFormat().topPadding(), 0.0);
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
    const Case cases[] = {
        {true, false, {lightGrey, Qt::white, alternate, Qt::white}, Qt::white},
        {false, false, {Qt::white, alternate, Qt::white, alternate}, alternate},
        {true, true, {lightGrey, Qt::white, alternate, Qt::white}, lightGrey},
    };
    for (const Case &c : cases) {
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
    printer.appendItems(cursor, {{"Account", "Amount"}, {"5001", "1,250.00"}});
    printer.appendItems(cursor, {{"Single"}, {"second table"}});
    QPrinter out(QPrinter::HighResolution);
    out.setOutputFormat(QPrinter::PdfFormat);
    out.setOutputFileName(pdf);
    view.printOn(&out);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(printed.contains("Account Amount 5001 1,250.00 Single second table")) << printed.toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(10000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("Funds History")));
}
