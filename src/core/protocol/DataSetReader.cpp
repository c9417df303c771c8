#include "protocol/DataSetReader.h"

#include <QXmlStreamReader>

namespace {

bool isRowName(QStringView name)
{
    return name.contains(u"Table");
}

// Reads on to the end of the document so that trailing garbage is reported too.
void drain(QXmlStreamReader &xml)
{
    while (!xml.atEnd())
        xml.readNext();
}

} // namespace

std::optional<QStringView> DataSetRowView::at(qsizetype slot) const
{
    if (slot < 0)
        return std::nullopt;
    for (qsizetype i = count_ - 1; i >= 0; --i)
        if (slotAt(i) == slot)
            return textAt(i);
    return std::nullopt;
}

qsizetype DataSetRowView::slotAt(qsizetype i) const
{
    return table_->cells_[size_t(first_ + i)].slot;
}

QStringView DataSetRowView::textAt(qsizetype i) const
{
    const DataSetTable::Cell &cell = table_->cells_[size_t(first_ + i)];
    return QStringView(table_->text_).sliced(cell.offset, cell.length);
}

std::optional<QStringView> DataSetRowView::value(QStringView column) const
{
    return at(table_->columnIndex(column));
}

qsizetype DataSetTable::columnIndex(QStringView name) const
{
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (QStringView(names_[i]) == name)
            return i;
    return -1;
}

const DataSetTable *DataSetTables::table(QStringView name) const
{
    for (const auto &[tableName, table] : tables_)
        if (QStringView(tableName) == name)
            return &table;
    return nullptr;
}

QStringList DataSetTables::names() const
{
    QStringList names;
    for (const auto &entry : tables_)
        names.append(entry.first);
    return names;
}

// Builds the tables as the walk meets their rows. The rows of a table mostly list the same
// columns in the same order, so a column is first looked for where the row's previous column
// was followed last time, and a row's table is first looked for among the table of the last row.
class DataSetTableBuilder {
public:
    explicit DataSetTableBuilder(DataSetTables &tables) : tables_(tables.tables_) {}

    DataSetTable &tableFor(QStringView name)
    {
        if (last_ >= 0 && QStringView(tables_[size_t(last_)].first) == name)
            return tables_[size_t(last_)].second;
        for (size_t i = 0; i < tables_.size(); ++i) {
            if (QStringView(tables_[i].first) == name) {
                last_ = qsizetype(i);
                return tables_[i].second;
            }
        }
        tables_.emplace_back(name.toString(), DataSetTable());
        last_ = qsizetype(tables_.size()) - 1;
        return tables_.back().second;
    }

    static qsizetype slotFor(DataSetTable &table, QStringView name, qsizetype hint)
    {
        QStringList &names = table.names_;
        if (hint < names.size() && QStringView(names[hint]) == name)
            return hint;
        const qsizetype found = table.columnIndex(name);
        if (found >= 0)
            return found;
        names.append(name.toString());
        return names.size() - 1;
    }

    // Reads the columns of the row element the reader stands on, up to its end tag, into a new
    // row of the table. A column's value is all the text inside it, that of nested elements
    // included.
    void readRow(QXmlStreamReader &xml, QStringView tableName)
    {
        DataSetTable &table = tableFor(tableName);
        qsizetype hint = 0;
        while (xml.readNextStartElement()) {
            const qsizetype slot = slotFor(table, xml.qualifiedName(), hint);
            hint = slot + 1;
            const qsizetype offset = table.text_.size();
            for (int depth = 1; depth > 0 && !xml.atEnd();) {
                switch (xml.readNext()) {
                case QXmlStreamReader::Characters:
                case QXmlStreamReader::EntityReference:
                    table.text_.append(xml.text());
                    break;
                case QXmlStreamReader::StartElement:
                    ++depth;
                    break;
                case QXmlStreamReader::EndElement:
                    --depth;
                    break;
                default:
                    break;
                }
            }
            table.cells_.push_back(Cell{slot, offset, table.text_.size() - offset});
        }
        table.rowStart_.push_back(qsizetype(table.cells_.size()));
    }

private:
    using Cell = DataSetTable::Cell;

    std::vector<std::pair<QString, DataSetTable>> &tables_;
    qsizetype last_ = -1;
};

std::optional<DataSetTables> DataSetReader::read(const QString &text, QString *error)
{
    QXmlStreamReader xml(text);
    // Element names are compared as written, prefix included; an undeclared prefix is no error.
    xml.setNamespaceProcessing(false);
    DataSetTables tables;
    DataSetTableBuilder builder(tables);
    const bool hasRoot = xml.readNextStartElement();
    if (hasRoot) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.qualifiedName();
            if (isRowName(name))
                builder.readRow(xml, name);
            else
                xml.skipCurrentElement();
        }
        drain(xml);
    }
    if (!hasRoot || xml.hasError()) {
        if (error)
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("no root element");
        return std::nullopt;
    }
    return tables;
}
