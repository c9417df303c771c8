#include "protocol/WireRow.h"

#include <gtest/gtest.h>

#include <QStringList>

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
// the end of the section.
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
            const QString section = rows.join(QChar(0x06));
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
