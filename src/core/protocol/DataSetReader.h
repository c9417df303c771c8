#pragma once
// The walk of an XML data set (the login data's data-set form, the account statement): every
// element directly under the document's root whose name contains "Table" is one row of the
// table of that name; the row's child elements are its columns, by element name, with their
// text as value. Attributes are not read; any other element is passed over.
//
// Rows are numbered per table in document order ("0", "1", ...), so the rows of a table keep
// their numbers even when another table's rows stand between them, and a column whose name
// happens to contain "Table" stays a column.
#include <QMap>
#include <QString>
#include <optional>

using DataSetRow = QMap<QString, QString>;        // column name -> text
using DataSetTable = QMap<QString, DataSetRow>;   // row number as decimal text -> row
using DataSetTables = QMap<QString, DataSetTable>; // table name -> rows

class DataSetReader {
public:
    // The tables of a well-formed document. Nothing for a text that is not one (no root
    // element, a syntax error anywhere, an unbalanced tag): a broken data set gives no rows at
    // all, never the rows before the break. `error`, when given, receives the reason.
    static std::optional<DataSetTables> read(const QString &xml, QString *error = nullptr);
};
