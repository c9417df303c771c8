#include "protocol/DataSetReader.h"

#include <QXmlStreamReader>

namespace {

bool isRowName(QStringView name)
{
    return name.contains(u"Table");
}

// Reads the columns of the row element the reader stands on, up to its end tag. A column's
// value is all the text inside it, that of nested elements included; a later column of the
// same name replaces the earlier.
DataSetRow readRow(QXmlStreamReader &xml)
{
    DataSetRow row;
    while (xml.readNextStartElement()) {
        const QString column = xml.qualifiedName().toString();
        row.insert(column, xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    return row;
}

void addRow(DataSetTables &tables, const QString &name, DataSetRow row)
{
    DataSetTable &table = tables[name];
    table.insert(QString::number(table.size()), std::move(row));
}

// Reads on to the end of the document so that trailing garbage is reported too.
void drain(QXmlStreamReader &xml)
{
    while (!xml.atEnd())
        xml.readNext();
}

} // namespace

std::optional<DataSetTables> DataSetReader::read(const QString &text, QString *error)
{
    QXmlStreamReader xml(text);
    // Element names are compared as written, prefix included; an undeclared prefix is no error.
    xml.setNamespaceProcessing(false);
    DataSetTables tables;
    const bool hasRoot = xml.readNextStartElement();
    if (hasRoot) {
        while (xml.readNextStartElement()) {
            const QString name = xml.qualifiedName().toString();
            if (isRowName(name))
                addRow(tables, name, readRow(xml));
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
