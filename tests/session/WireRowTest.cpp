#include "protocol/RecordLayout.h"
#include "protocol/WireRow.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <bit>

// The row cutter against a plain split, over rows whose separators fall at every position of
// the eight-character blocks, and rows wider than the columns it keeps.
TEST(WireRow, CutsLikeAPlainSplitUpToItsColumnLimit)
{
    for (int columns = 1; columns <= 80; columns += (columns < 20 ? 1 : 7)) {
        for (int width = 0; width <= 9; ++width) {
            QStringList parts;
            for (int c = 0; c < columns; ++c)
                parts << QString((c * 7 + width) % (width + 1), QChar(u'a' + c % 26));
            const QString text = parts.join(QChar(0x05));
            SCOPED_TRACE(QStringLiteral("%1 columns, width %2").arg(columns).arg(width).toStdString());
            const WireRow row(text);
            const qsizetype kept = std::min<qsizetype>(columns, WireRow::kMaxColumns);
            ASSERT_EQ(row.size(), kept);
            for (int c = 0; c < kept; ++c)
                EXPECT_EQ(row.at(c).toString(), parts[c]) << "column " << c;
        }
    }
}

TEST(WireRow, ColumnsAreReadOnlyWhenTheRowReachesThem)
{
    const WireRow row(QStringLiteral("7\x05\x05 x"));
    int32_t number = -1;
    QString empty, missing = QStringLiteral("kept");
    row.read(0, number);
    row.read(1, empty);
    row.read(3, missing);
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull()); // present and empty is not absent
    EXPECT_EQ(missing, "kept");
}

// A row found in the same pass that cuts its columns: a section walked row by row gives each
// row's text and the same columns as cutting that row alone, wherever the separators fall in
// the sixteen-character blocks, past the column limit, and for empty rows and a separator at
// the end of the section. A section separator (0x07) ends a row as a row separator does.
TEST(WireRow, FindsItsRowEndInASectionWhileCutting)
{
    for (int columns : {1, 2, 15, 16, 17, 47, 63, 64, 65, 90}) {
        for (int width = 0; width <= 17; ++width) {
            QStringList rows;
            for (int r = 0; r < 3; ++r) {
                QStringList parts;
                for (int c = 0; c < columns; ++c)
                    parts << QString((c * 7 + width + r) % (width + 1), QChar(u'a' + c % 26));
                rows << parts.join(QChar(0x05));
            }
            rows.insert(1, QString());
            rows << QString();
            QString section = rows.join(QChar(0x06));
            section[rows[0].size() + 1 + rows[1].size() + 1 + rows[2].size()] = QChar(0x07); // after the third row
            SCOPED_TRACE(QStringLiteral("%1 columns, width %2").arg(columns).arg(width).toStdString());
            const char16_t *from = reinterpret_cast<const char16_t *>(section.utf16());
            const char16_t *const end = from + section.size();
            for (qsizetype r = 0; r < rows.size(); ++r) {
                const WireRow row(from, end);
                ASSERT_EQ(QStringView(from, row.rowEnd()), rows[r]) << "row " << r;
                const WireRow alone(rows[r]);
                ASSERT_EQ(row.size(), alone.size()) << "row " << r;
                for (int c = 0; c < alone.size(); ++c)
                    EXPECT_EQ(row.at(c), alone.at(c)) << "row " << r << ", column " << c;
                if (r + 1 == rows.size()) {
                    EXPECT_EQ(row.rowEnd(), end);
                } else {
                    ASSERT_NE(row.rowEnd(), end);
                    from = row.rowEnd() + 1;
                }
            }
        }
    }
}

namespace {

struct Sample {
    int32_t count = -1;
    double price = -1;
    bool flag = false;
    int64_t id = -1;
    QString text = QStringLiteral("unset");
    int32_t doubled = -1;
    double late = -1;
};

using SampleLayout = RecordLayout<Sample>;
constexpr SampleLayout::Column kSampleColumns[] = {
    SampleLayout::field<&Sample::count>(0, nullptr),
    SampleLayout::field<&Sample::price>(1, nullptr),
    SampleLayout::field<&Sample::flag>(2, nullptr),
    SampleLayout::field<&Sample::id>(3, nullptr),
    SampleLayout::field<&Sample::text>(5, nullptr),
    SampleLayout::custom(6, nullptr, [](Sample &s, QStringView t) { s.doubled = 2 * LenientText::intValue(t); }),
    SampleLayout::field<&Sample::late>(-1, u"late"),
    SampleLayout::field<&Sample::late>(8, nullptr),
};

} // namespace

// A row read straight from the text gives the record, the column count and the row end that
// reading the cut row gives, whatever its columns hold.
TEST(WireRow, ReadingARowFromItsTextMatchesReadingItCut)
{
    const SampleLayout compiled = SampleLayout::described<kSampleColumns>();
    const QStringList values = {"", "0", "-0", "+7", "42", "-2.5", "0.75", "1e3", "1.5x", " 12", "12 ", "007",
                                "123456789", "1234567890", "99999999999999999999", "0.1234567890123456",
                                ".5", "-", "+", "1.", "Y", "t", "N", "yes", "\u0663", "x"};
    QStringList rows;
    for (int shift = 0; shift < values.size(); ++shift) {
        QStringList columns;
        for (int c = 0; c < 10; ++c)
            columns << values[(shift + c * 3) % values.size()];
        rows << columns.join(QChar(0x05));
        for (int kept = 0; kept < 10; ++kept)
            rows << QStringList(columns.mid(0, kept)).join(QChar(0x05));
    }
    rows << QString() << QStringLiteral("\x05\x05\x05\x05\x05\x05\x05\x05\x05\x05\x05");
    for (const QString &text : rows) {
        SCOPED_TRACE(text.toStdString());
        for (const QString &tail : {QString(), QStringLiteral("\x06" "5\x05" "6"), QStringLiteral("\x07" "5\x05" "6")}) {
            const QString section = text + tail;
            const char16_t *const from = QStringView(section).utf16();
            const char16_t *const end = from + section.size();
            Sample direct, cut;
            int columns = 0;
            const char16_t *const rowEnd = compiled.readRow(from, end, direct, columns);
            const WireRow row(from, end);
            compiled.read(row, cut);
            EXPECT_EQ(rowEnd, row.rowEnd());
            EXPECT_EQ(std::min<qsizetype>(columns, 10), std::min<qsizetype>(row.size(), 10));
            EXPECT_EQ(direct.count, cut.count);
            EXPECT_EQ(std::bit_cast<uint64_t>(direct.price), std::bit_cast<uint64_t>(cut.price));
            EXPECT_EQ(direct.flag, cut.flag);
            EXPECT_EQ(direct.id, cut.id);
            EXPECT_EQ(direct.text, cut.text);
            EXPECT_EQ(direct.text.isNull(), cut.text.isNull());
            EXPECT_EQ(direct.doubled, cut.doubled);
            EXPECT_EQ(std::bit_cast<uint64_t>(direct.late), std::bit_cast<uint64_t>(cut.late));
        }
    }
}
