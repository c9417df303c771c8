#include "printing/TablePrint.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <array>
#include <optional>

namespace {

QTextCharFormat systemTextStyle()
{
    QTextCharFormat f;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(TablePrint::kTextPointSize);
    f.setFont(font);
    f.setForeground(Qt::black);
    return f;
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

} // namespace

TablePrint::TablePrint()
    : rowColor(Qt::white),
      alternateRowColor(Qt::white),
      headerColor(grey(2.0 / 3.0)),
      headerTextStyle(systemTextStyle()),
      rowTextStyle(systemTextStyle()),
      alternateRowTextStyle(systemTextStyle())
{
    table.setBorder(kBorderWidth);
    table.setBorderBrush(grey(1.0 / 3.0));
    table.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table.setBorderCollapse(true);
    table.setCellSpacing(0);
    table.setCellPadding(0);
    table.setMargin(0);
    setLayout(AutomaticLayout);
}

int TablePrint::layout() const
{
    return table.columnWidthConstraints().isEmpty() ? AutomaticLayout : FixedLayout;
}

void TablePrint::setLayout(int layout)
{
    if (layout != FixedLayout) {
        table.clearColumnWidthConstraints();
        table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        return;
    }
    // Fixed: equal shares of the page width, whatever the texts.
    const int columns = qMax(1, table.columns());
    table.setColumnWidthConstraints(
        QList<QTextLength>(columns, QTextLength(QTextLength::PercentageLength, 100.0 / columns)));
}

bool TablePrint::isAlternateRow(int row) const
{
    // With a header row, rows 2, 4 ... alternate against 1, 3 ...; without one, 1, 3 ... against 0, 2 ...
    return headerRow ? row % 2 == 0 : row % 2 == 1;
}

QColor TablePrint::cellColor(int row, int column) const
{
    QColor c = rowColor;
    if (alternateRows && isAlternateRow(row))
        c = alternateRowColor;
    if (row == 0 && headerRow)
        c = headerColor;
    if (column == 0 && headerColumn)
        c = headerColor;
    return c;
}

QTextCharFormat TablePrint::cellTextStyle(int row, int column) const
{
    QTextCharFormat f = rowTextStyle;
    if (alternateTextRows && isAlternateRow(row))
        f.merge(alternateRowTextStyle);
    if (row == 0 && headerRow)
        f.merge(headerTextStyle);
    if (column == 0 && headerColumn)
        f.merge(headerTextStyle);
    return f;
}

TablePrint::RowKind TablePrint::rowKind(int row) const
{
    if (row == 0 && headerRow)
        return HeaderRowKind;
    return isAlternateRow(row) ? AlternateRowKind : OrdinaryRowKind;
}

TablePrint::RowFormats TablePrint::rowFormats(int row, int columns, const QTextTableCellFormat &newCell) const
{
    RowFormats formats;
    for (int c = 0; c < columns; ++c) {
        QTextTableCellFormat format = newCell;
        format.setBackground(cellColor(row, c));
        format.setLeftPadding(kCellSideSpacing);
        format.setRightPadding(kCellSideSpacing);
        format.setTopPadding(0);
        format.setBottomPadding(0);
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        // Collapsed borders are drawn from the cells' own edges.
        format.setBorder(kBorderWidth);
        format.setBorderBrush(grey(1.0 / 3.0));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        formats.cells << format;
        formats.texts << cellTextStyle(row, c);
    }
    return formats;
}

std::unique_ptr<QTextDocument> TablePrint::attributedStringFromItems(const QList<QStringList> &rows)
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    appendItems(cursor, rows);
    return document;
}

void TablePrint::appendItems(QTextCursor &cursor, const QList<QStringList> &rows,
                             const QList<Qt::Alignment> &columnAlignments)
{
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    if (rows.isEmpty() || rows.first().isEmpty())
        return;
    const int columns = int(rows.first().size());
    const bool fixed = layout() == FixedLayout;
    table.setColumns(columns);
    if (fixed)
        setLayout(FixedLayout);
    QTextTableFormat thisTable = table;
    thisTable.setHeaderRowCount(headerRow ? 1 : 0);
    // One edit block for the whole table: the document reports one change instead of one per
    // cell, and the cursor does not lay its block out after each text to find its x position.
    cursor.beginEditBlock();
    QTextTable *t = cursor.insertTable(int(rows.size()), columns, thisTable);
    // Every cell of a new table starts from the same format, and every row of a kind (header,
    // ordinary, alternate) looks the same, so each format is made once per column and kind
    // instead of property by property for every cell.
    const QTextTableCellFormat newCell = t->cellAt(0, 0).format().toTableCellFormat();
    QList<QTextBlockFormat> blocks(columns);
    for (int c = 0; c < columns; ++c)
        blocks[c].setAlignment(columnAlignments.value(c, alignment));
    std::array<std::optional<RowFormats>, 3> kinds;
    for (int r = 0; r < rows.size(); ++r) {
        std::optional<RowFormats> &kind = kinds[rowKind(r)];
        if (!kind)
            kind = rowFormats(r, columns, newCell);
        const QStringList &texts = rows[r];
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = t->cellAt(r, c);
            cell.setFormat(kind->cells[c]);
            cursor.setPosition(cell.firstPosition());
            cursor.setBlockFormat(blocks[c]);
            cursor.insertText(texts.value(c), kind->texts[c]);
        }
    }
    cursor.endEditBlock();
    cursor.movePosition(QTextCursor::End);
}
