/*
 * Tests how ResolvedLayout binds a RecordLayout's named fields to the columns of a table read by
 * DataSetReader, filling a Record for each row and applying a converter where one is given. It
 * checks entity decoding, converted columns, two columns of one name, and the difference between
 * empty and absent columns.
 */
#include "../support/QStringPrinting.h"
#include "protocol/RecordLayout.h"

#include <gtest/gtest.h>

namespace {

struct Record {
    QString a;
    QString b;
    QString shout;
    int32_t n = 0;
};

QString upper(QStringView text)
{
    return text.toString().toUpper();
}

const RecordLayout<Record> &layout()
{
    using L = RecordLayout<Record>;
    // Built once and shared by every call. The shout field goes through upper, and the others are
    // read plainly.
    static const L l{
        L::field<&Record::a>(-1, u"A"),
        L::field<&Record::b>(-1, u"B"),
        L::field<&Record::shout, &upper>(-1, u"S"),
        L::field<&Record::n>(-1, u"N"),
    };
    return l;
}

std::vector<Record> readAll(const QString &xml)
{
    const auto tables = DataSetReader::read(xml);
    EXPECT_TRUE(tables);
    std::vector<Record> out;
    if (!tables || !tables->table(u"Table"))
        return out;
    const DataSetTable &table = *tables->table(u"Table");
    // Columns are resolved once per table and then used to read each row.
    const ResolvedLayout<Record> resolved(layout(), table);
    for (qsizetype i = 0; i < table.size(); ++i)
        resolved.read(table.row(i), out.emplace_back());
    return out;
}

TEST(ResolvedLayout, ReadsEachNamedColumnThroughItsConverter)
{
    const std::vector<Record> rows = readAll(
        "<D><Table><A>x&amp;y</A><B></B><S>ok</S><N>5</N></Table>"
        "<Table><A>first</A><A>second</A></Table>"
        "<Table><S>refused</S><B>b</B></Table></D>");
    ASSERT_EQ(rows.size(), 3u);

    const Record &r0 = rows[0];
    EXPECT_EQ(r0.a, "x&y");
    EXPECT_EQ(r0.shout, "OK");
    EXPECT_EQ(r0.n, 5);
    EXPECT_TRUE(r0.b.isEmpty());
    // An empty element in a row that has other text gives an empty string that is not null.
    EXPECT_FALSE(r0.b.isNull());

    // Of two columns of one name, the later; absent columns stay null.
    EXPECT_EQ(rows[1].a, "second");
    EXPECT_TRUE(rows[1].b.isNull());
    EXPECT_TRUE(rows[1].shout.isNull());

    // A converted column among plain ones.
    EXPECT_EQ(rows[2].shout, "REFUSED");
    EXPECT_EQ(rows[2].b, "b");
    EXPECT_TRUE(rows[2].a.isNull());
}

TEST(ResolvedLayout, EmptyColumnsOfATableWithoutTextStayNull)
{
    // In contrast with the first row above, a table with no text at all leaves even present, empty
    // columns null.
    const std::vector<Record> rows = readAll("<D><Table><A/><B></B></Table></D>");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].a.isNull());
    EXPECT_TRUE(rows[0].b.isNull());
}

} // namespace
