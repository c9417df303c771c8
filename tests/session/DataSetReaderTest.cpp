#include "protocol/DataSetReader.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The tables as maps: table name -> row number as text -> column name -> text.
using Row = QMap<QString, QString>;
using Tables = QMap<QString, QMap<QString, Row>>;

Tables readOk(const QString &xml)
{
    QString error;
    const auto tables = DataSetReader::read(xml, &error);
    EXPECT_TRUE(tables.has_value()) << error.toStdString();
    Tables maps;
    for (const QString &name : tables ? tables->names() : QStringList()) {
        const DataSetTable &table = *tables->table(name);
        QMap<QString, Row> &rows = maps[name];
        for (qsizetype n = 0; n < table.size(); ++n) {
            Row &row = rows[QString::number(n)];
            const DataSetRowView view = table.row(n);
            for (const QString &column : table.columnNames())
                if (const auto text = view.value(column))
                    row.insert(column, text->toString());
        }
    }
    return maps;
}

} // namespace

TEST(DataSetReader, RowsAreNumberedPerTableInDocumentOrder)
{
    const Tables tables = readOk(QStringLiteral(
        "<?xml version=\"1.0\"?><NewDataSet>"
        "<Table1><userid>7</userid></Table1>"
        "<Table2><productId>3</productId></Table2>"
        "<Table4><AccountId>1</AccountId></Table4>"
        "<Table5><InstrumentTypeId>2</InstrumentTypeId></Table5>"
        "<Table4><AccountId>2</AccountId></Table4>"
        "<Table10/>"
        "</NewDataSet>"));
    ASSERT_EQ(tables.keys(), (QStringList{"Table1", "Table10", "Table2", "Table4", "Table5"}));
    EXPECT_EQ(tables["Table1"]["0"]["userid"], "7");
    // Table4's rows keep both numbers although Table5 stands between them.
    EXPECT_EQ(tables["Table4"].keys(), (QStringList{"0", "1"}));
    EXPECT_EQ(tables["Table4"]["0"]["AccountId"], "1");
    EXPECT_EQ(tables["Table4"]["1"]["AccountId"], "2");
    EXPECT_TRUE(tables["Table10"]["0"].isEmpty());
}

TEST(DataSetReader, RowsStandAtAnyDepthAndTheirColumnsStayColumns)
{
    const Tables tables = readOk(QStringLiteral(
        "<NewDataSet xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:schema><xs:element name=\"Table6\"><Table9/></xs:element></xs:schema>"
        "<Table6 Code=\"ignored\"><Code>CL</Code><TableId>12</TableId>"
        "<Name>Crude <b>Oil</b></Name><Code>CL2</Code><Empty/></Table6>"
        "<Other><Table6><Code>NESTED</Code></Table6></Other>"
        "</NewDataSet>"));
    ASSERT_EQ(tables.keys(), (QStringList{"Table6", "Table9"}));
    ASSERT_EQ(tables["Table6"].size(), 2);
    const Row row = tables["Table6"]["0"];
    EXPECT_EQ(row["Code"], "CL2");       // a later column of the same name wins
    EXPECT_EQ(row["TableId"], "12");     // a column named like a table stays a column
    EXPECT_EQ(row["Name"], "Crude Oil"); // the text of nested elements is the column's text
    EXPECT_TRUE(row.contains("Empty"));
    EXPECT_EQ(row["Empty"], "");
    EXPECT_FALSE(row.contains("Code\"ignored\""));
    EXPECT_EQ(tables["Table6"]["1"], (Row{{"Code", "NESTED"}})); // a row inside another element
    EXPECT_TRUE(tables["Table9"]["0"].isEmpty());
}

// Both walks (the one straight over plain text, and the general one that a character reference
// sends the document to) find rows wrapped in outer elements, in document order, at every depth.
TEST(DataSetReader, TablesWrappedInOuterElementsAreRead)
{
    for (const QString &escape : {QString(), QStringLiteral("&#65;")}) {
        SCOPED_TRACE(escape.toStdString());
        const Tables tables = readOk(
            "<Envelope><Body><NewDataSet>"
            "<Table1><a>1" + escape + "</a></Table1>"
            "<Part><Deeper><Table1><a>2</a></Table1></Deeper><Table4><b>x</b></Table4></Part>"
            "<Table1><a>3</a></Table1><Empty/><Part/>"
            "</NewDataSet></Body></Envelope>");
        ASSERT_EQ(tables.keys(), (QStringList{"Table1", "Table4"}));
        EXPECT_EQ(tables["Table1"]["0"], (Row{{"a", "1" + QString(escape.isEmpty() ? "" : "A")}}));
        EXPECT_EQ(tables["Table1"]["1"], (Row{{"a", "2"}}));
        EXPECT_EQ(tables["Table1"]["2"], (Row{{"a", "3"}}));
        EXPECT_EQ(tables["Table4"]["0"], (Row{{"b", "x"}}));
    }
}

TEST(DataSetReader, AMalformedDocumentGivesNoRowsAtAll)
{
    const char *cases[] = {
        "",
        "   ",
        "not xml at all",
        "<?xml version=\"1.0\"?>",
        "<NewDataSet><Table1><userid>7</userid></Table1>",          // unterminated
        "<NewDataSet><Table1><userid>7</Table1></NewDataSet>",      // crossed tags
        "<NewDataSet><Table1/></NewDataSet><NewDataSet/>",          // two roots
        "<NewDataSet><Table1><a>&undefined;</a></Table1></NewDataSet>",
        "<NewDataSet><Table1><a>1</a></Table1></NewDataSet>trailing",
        "\x01\x02\x03",
        "<NewDataSet><Table1 a=\"1\" a=\"2\"><b>1</b></Table1></NewDataSet>", // an attribute twice
        "<?xml version=\"1.1\"?><NewDataSet/>",
        "<?xml version=\"1.0\" standalone=\"maybe\"?><NewDataSet/>",
        " <?xml version=\"1.0\"?><NewDataSet/>",                      // declaration not at the start
        "<NewDataSet><Table1><a>x]]>y</a></Table1></NewDataSet>",
        "<NewDataSet><Table1><a:b:c>1</a:b:c></Table1></NewDataSet>",
        "<NewDataSet><Table1><a>\x01</a></Table1></NewDataSet>",
        "<NewDataSet><Table1><a>1</a></Table1 x></NewDataSet>",
        "<NewDataSet><Table1 a=\"1\"b=\"2\"/></NewDataSet>",
        "<NewDataSet><Table1 a=\"<\"/></NewDataSet>",
        "<NewDataSet><Table1><a>1</a></Table1></NewDataSetX>",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        QString error;
        EXPECT_FALSE(DataSetReader::read(QString::fromUtf8(text), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(DataSetReader, RowsOfOneTableMayNameDifferentColumnsInAnyOrder)
{
    const Tables tables = readOk(QStringLiteral(
        "<NewDataSet>"
        "<Table1><a>1</a><b>2</b></Table1>"
        "<Table1><b>3</b><c>4</c><a>5</a></Table1>"
        "<Table1><c>6</c></Table1>"
        "</NewDataSet>"));
    EXPECT_EQ(tables["Table1"]["0"], (Row{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(tables["Table1"]["1"], (Row{{"a", "5"}, {"b", "3"}, {"c", "4"}}));
    EXPECT_EQ(tables["Table1"]["2"], (Row{{"c", "6"}}));
}

// A column's text is its character data as an XML reader gives it: references replaced, line
// ends made line feeds, sections, comments and the tags of nested elements left out.
TEST(DataSetReader, ColumnTextIsTheDecodedCharacterData)
{
    const struct {
        const char16_t *column;
        const char16_t *text;
    } cases[] = {
        {u"a&amp;b", u"a&b"},
        {u"&lt;&gt;&apos;&quot;", u"<>'\""},
        {u"&#65;&#x42;", u"AB"},
        {u"x<![CDATA[<y>]]>z", u"x<y>z"},
        {u"a\r\nb\rc", u"a\nb\nc"},
        {u"<!-- note -->v<?pi x?>", u"v"},
        {u" \t ", u" \t "},
        {u"\u00e9\u20ac\U0001F600", u"\u00e9\u20ac\U0001F600"},
        {u"<b>1</b>2<c/>3<d x='y'>4</d>", u"1234"},
        {u"1 > 0", u"1 > 0"},
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(column.toStdString());
        const Tables tables = readOk("<NewDataSet><Table1><a>" + column + "</a><b>2</b></Table1></NewDataSet>");
        EXPECT_EQ(tables["Table1"]["0"], (Row{{"a", QString::fromUtf16(c.text)}, {"b", "2"}}));
    }
}

TEST(DataSetReader, DeclarationsAttributesAndLineEndsAroundTheRowsAreRead)
{
    const char *documents[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<NewDataSet>\r\n"
        "  <Table1>\r\n    <a>1</a>\r\n  </Table1>\r\n</NewDataSet>\r\n",
        "<?xml version='1.0' encoding='ISO-8859-1'?><NewDataSet xmlns=\"\" xmlns:xs=\"urn:x\">"
        "<Table1 a = '1' b=\"2&amp;\"><a x=\"1\">1</a ></Table1 ></NewDataSet >",
        "<NewDataSet><!-- rows --><Table1><a>1</a></Table1><xs:schema><xs:element/></xs:schema></NewDataSet>",
    };
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        const Tables tables = readOk(QString::fromUtf8(document));
        EXPECT_EQ(tables.keys(), QStringList{"Table1"});
        EXPECT_EQ(tables["Table1"]["0"], (Row{{"a", "1"}}));
    }
}

// The tables point into the document they were read from: they must stay as read when the
// caller changes or frees its text, including a text over characters the caller owns.
TEST(DataSetReader, TablesOutliveAndIgnoreChangesToTheirDocument)
{
    const QString document = QStringLiteral("<NewDataSet><Table1><a>12</a><b>x&amp;y</b><c/></Table1></NewDataSet>");
    std::u16string raw(reinterpret_cast<const char16_t *>(document.constData()), size_t(document.size()));
    std::optional<DataSetTables> fromRaw = DataSetReader::read(QString::fromRawData(reinterpret_cast<const QChar *>(raw.data()), qsizetype(raw.size())));
    QString owned = document;
    owned.detach();
    std::optional<DataSetTables> fromOwned = DataSetReader::read(owned);
    std::fill(raw.begin(), raw.end(), u'z');
    owned.fill(u'z');
    owned.clear();
    for (const std::optional<DataSetTables> *tables : {&fromRaw, &fromOwned}) {
        ASSERT_TRUE(tables->has_value());
        const DataSetTable *table = (*tables)->table(u"Table1");
        ASSERT_NE(table, nullptr);
        const DataSetRowView row = table->row(0);
        EXPECT_EQ(row.value(u"a")->toString(), "12");
        EXPECT_EQ(row.value(u"b")->toString(), "x&y");
        EXPECT_EQ(row.value(u"c")->toString(), "");
    }
}

// An empty column reads as an empty text, but as a null one in a table where no column has any
// text: readers that keep texts tell a field never filled by its being null.
TEST(DataSetReader, AnEmptyColumnIsNullOnlyInATableWithoutText)
{
    const auto tables = DataSetReader::read(QStringLiteral(
        "<NewDataSet><Table1><a/><b></b></Table1><Table2><a/><b>1</b></Table2><Table1><a></a></Table1></NewDataSet>"));
    ASSERT_TRUE(tables.has_value());
    for (qsizetype r = 0; r < 2; ++r) {
        const DataSetRowView row = tables->table(u"Table1")->row(r);
        EXPECT_TRUE(row.value(u"a")->isNull());
        EXPECT_TRUE(row.value(u"a")->toString().isNull());
    }
    const DataSetRowView row = tables->table(u"Table2")->row(0);
    EXPECT_FALSE(row.value(u"a")->isNull());
    EXPECT_FALSE(row.value(u"a")->toString().isNull());
    EXPECT_TRUE(row.value(u"a")->isEmpty());
}

// The reader sizes its list of columns from the start of the document; a document whose rows
// are far denser further on must still be read whole.
TEST(DataSetReader, RowsDenserThanTheDocumentsStartAreReadWhole)
{
    QString xml = QStringLiteral("<NewDataSet>");
    const QString longText(200, u'x');
    for (int i = 0; i < 400; ++i) // about 90,000 characters of few, long columns
        xml += QStringLiteral("<Table><Note>%1</Note></Table>").arg(longText);
    for (int i = 0; i < 20000; ++i)
        xml += QStringLiteral("<Table1><a>%1</a><b>2</b><c/><d>4</d><e>5</e></Table1>").arg(i);
    xml += QStringLiteral("</NewDataSet>");

    const auto tables = DataSetReader::read(xml);
    ASSERT_TRUE(tables.has_value());
    ASSERT_EQ(tables->table(u"Table")->size(), 400);
    const DataSetTable &dense = *tables->table(u"Table1");
    ASSERT_EQ(dense.size(), 20000);
    for (const qsizetype n : {qsizetype(0), qsizetype(12345), qsizetype(19999)}) {
        const DataSetRowView row = dense.row(n);
        EXPECT_EQ(row.size(), 5);
        EXPECT_EQ(row.value(u"a"), QString::number(n));
        EXPECT_EQ(row.value(u"c"), QStringView(u""));
        EXPECT_EQ(row.value(u"e"), QStringView(u"5"));
    }
    EXPECT_EQ(tables->table(u"Table")->row(399).value(u"Note"), longText);
}
