#pragma once
// The walk of an XML data set (the login data's data-set form, the account statement): every
// element under the document's root whose name contains "Table", at any depth, is one row of
// the table of that name; the row's child elements are its columns, by element name, with their
// text as value. Attributes are not read; any other element is walked into for rows of its own,
// so tables wrapped in an outer element read as if they stood under the root.
//
// Rows are kept per table in document order, so the rows of a table keep their order even when
// another table's rows stand between them, and a column whose name happens to contain "Table"
// stays a column.
//
// A table names each column once and numbers it (its slot); a row holds the columns it has, in
// document order, each as its slot and where its text stands. Readers look a column's slot up
// once per table and read every row by slot. A row costs only the columns it has, however many
// columns the other rows of its table name.
//
// The tables keep the document they were read from (a shared copy, never a deep one unless the
// caller's text does not own its characters): a column whose text is plain characters in the
// document is a view into it, and only a text that had to be decoded (references, nested
// elements, a document the general walk reads) is written out apart. All the tables' columns
// stand in one list sized from the document: a row costs a few words per column, no copies.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DataSetTable;

// The columns of every row of one data set's tables, kept once for all of them.
struct DataSetCells {
    // A column of a row: its text is `length` characters of the document from `offset` on, or,
    // for a negative offset, of the decoded text from ~offset on.
    struct Cell {
        qsizetype offset;
        int32_t slot;
        uint32_t length;
    };

    QString source;           // the document the rows were read from
    QString decoded;          // the texts that are not as they stand in the document
    std::vector<Cell> cells;  // each row's columns in document order, rows in document order
};

// One row of a table: its columns by slot.
class DataSetRowView {
public:
    // The column's text, or none when the row has no such column (an empty element is ""). Of
    // two columns of the same name in one row, the later.
    std::optional<QStringView> at(qsizetype slot) const;
    // The same by column name, for one-off look-ups.
    std::optional<QStringView> value(QStringView column) const;
    bool has(QStringView column) const { return value(column).has_value(); }
    // The row's columns in document order: the slot and the text of each.
    qsizetype size() const { return count_; }
    qsizetype slotAt(qsizetype i) const { return first_[i].slot; }
    inline QStringView textAt(qsizetype i) const;

private:
    friend class DataSetTable;
    DataSetRowView(const DataSetTable &table, const DataSetCells::Cell *first, qsizetype count)
        : table_(&table), first_(first), count_(count) {}

    const DataSetTable *table_;
    const DataSetCells::Cell *first_;
    qsizetype count_;
};

class DataSetTable {
public:
    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return size() == 0; }
    DataSetRowView row(qsizetype index) const
    {
        const Row &r = rows_[size_t(index)];
        return DataSetRowView(*this, cells_->cells.data() + r.first, r.count);
    }
    // Asks for the row's columns and their texts to be brought into the cache, for a reader
    // about to come to it: the rows of a long table are out of the cache by the time it is read.
    void prefetch(qsizetype index) const;
    // Column names in the order they first appear in the table.
    const QStringList &columnNames() const { return names_; }
    // The slot of the named column, or -1 when no row of the table has it.
    qsizetype columnIndex(QStringView name) const;

private:
    friend class DataSetRowView;
    friend class DataSetTableBuilder;
    struct Row {
        qsizetype first; // in the data set's cells
        qsizetype count;
    };

    // An empty column is an empty text, or a null one in a table where no column has any text.
    QStringView textOf(const DataSetCells::Cell &cell) const
    {
        if (cell.length == 0)
            return anyText_ ? QStringView(u"", 0) : QStringView();
        return cell.offset >= 0 ? QStringView(cells_->source).sliced(cell.offset, cell.length)
                                : QStringView(cells_->decoded).sliced(~cell.offset, cell.length);
    }

    QStringList names_;
    std::shared_ptr<const DataSetCells> cells_; // shared by the tables of the data set
    std::vector<Row> rows_;
    bool anyText_ = false; // whether any column of the table has text
};

QStringView DataSetRowView::textAt(qsizetype i) const
{
    return table_->textOf(first_[i]);
}

// The tables of a data set in the order they first appear.
class DataSetTables {
public:
    // The named table, or nothing when the data set has no row of it.
    const DataSetTable *table(QStringView name) const;
    QStringList names() const;
    qsizetype size() const { return qsizetype(tables_.size()); }
    bool isEmpty() const { return tables_.empty(); }
    void clear() { tables_.clear(); }

private:
    friend class DataSetTableBuilder;
    std::vector<std::pair<QString, DataSetTable>> tables_;
};

class DataSetReader {
public:
    // The tables of a well-formed document. Nothing for a text that is not one (no root
    // element, a syntax error anywhere, an unbalanced tag): a broken data set gives no rows at
    // all, never the rows before the break. `error`, when given, receives the reason.
    static std::optional<DataSetTables> read(const QString &xml, QString *error = nullptr);
};
