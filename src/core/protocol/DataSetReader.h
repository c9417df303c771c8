#pragma once
// The walk of an XML data set (the login data's data-set form, the account statement): every
// element directly under the document's root whose name contains "Table" is one row of the
// table of that name; the row's child elements are its columns, by element name, with their
// text as value. Attributes are not read; any other element is passed over.
//
// Rows are kept per table in document order, so the rows of a table keep their order even when
// another table's rows stand between them, and a column whose name happens to contain "Table"
// stays a column.
//
// A table names each column once and numbers it (its slot); a row holds the columns it has, in
// document order, each as its slot and a view of its text in the table's own text. Readers look
// a column's slot up once per table and read every row by slot. A row costs only the columns it
// has, however many columns the other rows of its table name.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

class DataSetTable;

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
    qsizetype slotAt(qsizetype i) const;
    QStringView textAt(qsizetype i) const;

private:
    friend class DataSetTable;
    DataSetRowView(const DataSetTable &table, qsizetype first, qsizetype count)
        : table_(&table), first_(first), count_(count) {}

    const DataSetTable *table_;
    qsizetype first_;
    qsizetype count_;
};

class DataSetTable {
public:
    qsizetype size() const { return qsizetype(rowStart_.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    DataSetRowView row(qsizetype index) const
    {
        return DataSetRowView(*this, rowStart_[size_t(index)], rowStart_[size_t(index) + 1] - rowStart_[size_t(index)]);
    }
    // Column names in the order they first appear in the table.
    const QStringList &columnNames() const { return names_; }
    // The slot of the named column, or -1 when no row of the table has it.
    qsizetype columnIndex(QStringView name) const;

private:
    friend class DataSetRowView;
    friend class DataSetTableBuilder;
    struct Cell {
        qsizetype slot;
        qsizetype offset;
        qsizetype length;
    };

    QStringList names_;
    QString text_;                        // the texts of all cells, one after the other
    std::vector<Cell> cells_;             // each row's columns in document order, rows one after the other
    std::vector<qsizetype> rowStart_{0};  // where each row's cells begin in cells_
};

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
