#pragma once
// Turns rows of texts into a bordered text table for printing: row 0 a shaded header row,
// optional alternate row colours and text styles, thin dark-grey collapsed borders, every
// cell's text centred vertically with two points of room left and right. One printer serves
// one print action; every table it appends shares its one table description, whose column
// count each conversion sets anew.
#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextTableFormat>
#include <memory>

class QTextCursor;
class QTextDocument;

class TablePrint {
public:
    enum Layout { AutomaticLayout = 0, FixedLayout = 1 };

    TablePrint();

    // The table description shared by every conversion (column count, borders, layout).
    QTextTableFormat table;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool headerRow = true;
    bool headerColumn = false;
    bool alternateRows = true;
    bool alternateTextRows = false;
    QColor rowColor;
    QColor alternateRowColor;
    QColor headerColor;
    QTextCharFormat headerTextStyle;
    QTextCharFormat rowTextStyle;
    QTextCharFormat alternateRowTextStyle;

    int layout() const;
    void setLayout(int layout);

    // A new document: a line break, the table of the rows, a line break. Row 0 sets the
    // column count; a shorter later row leaves its last cells empty, a longer one is cut.
    std::unique_ptr<QTextDocument> attributedStringFromItems(const QList<QStringList> &rows);
    // The same table appended at the cursor, so several tables can share one document. A
    // column with an alignment of its own takes it in every row; the others take `alignment`.
    // The header row repeats at the top of every page the table runs on to.
    void appendItems(QTextCursor &cursor, const QList<QStringList> &rows,
                     const QList<Qt::Alignment> &columnAlignments = {});

    // The background and the text format a cell at (row, column) takes.
    QColor cellColor(int row, int column) const;
    QTextCharFormat cellTextStyle(int row, int column) const;

    static constexpr double kBorderWidth = 0.1;
    static constexpr double kCellSideSpacing = 2.0;
    static constexpr double kTextPointSize = 8.0;

private:
    // Rows of one kind share their cells' formats, column by column.
    enum RowKind { HeaderRowKind, OrdinaryRowKind, AlternateRowKind };
    struct RowFormats {
        QList<QTextTableCellFormat> cells;
        QList<QTextCharFormat> texts;
    };

    bool isAlternateRow(int row) const;
    RowKind rowKind(int row) const;
    RowFormats rowFormats(int row, int columns, const QTextTableCellFormat &newCell) const;
};
