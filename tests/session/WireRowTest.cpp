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
