/*
 * Checks that a wire time of fourteen digits (year, month, day, hour, minute, second) becomes
 * month/day/year text only when it names a real moment, and that WireTimeCache gives the same
 * answers as the plain conversion.
 */
#include "support/WireTimeText.h"

#include <gtest/gtest.h>

namespace {

TEST(WireTimeText, ConvertsRealTimesOnly)
{
    struct Case {
        const char *wire;
        const char *display; // nullptr: no text
    };
    // A null result means refused and an empty one means no time: 0001-01-01 at midnight and the
    // empty text give empty text, while year 0000 is refused. 2100 is no leap year though 2000 is,
    // by the century rule; hour 24, minute 60, second 60, thirteen or fifteen digits and any
    // non-digit are refused.
    const Case cases[] = {
        {"20240131235959", "01/31/2024 23:59:59"},
        {"20240229000000", "02/29/2024 00:00:00"},
        {"00010101000000", ""},
        {"", ""},
        {"20230229000000", nullptr}, // not a leap year
        {"21000229000000", nullptr},
        {"20000229120000", "02/29/2000 12:00:00"},
        {"20241301000000", nullptr},
        {"20240100000000", nullptr},
        {"20240101240000", nullptr},
        {"20240101006000", nullptr},
        {"20240101000060", nullptr},
        {"2024010100000", nullptr},
        {"202401010000000", nullptr},
        {"2024-1-1000000", nullptr},
        {"00000101000000", nullptr},
    };
    for (const Case &c : cases) {
        const QString out = WireTimeText::toDisplayDateTime(QString(c.wire));
        // The test checks isNull rather than isEmpty, because an empty string is a valid answer.
        if (c.display) {
            EXPECT_FALSE(out.isNull()) << c.wire;
            EXPECT_EQ(out, QString(c.display)) << c.wire;
        } else {
            EXPECT_TRUE(out.isNull()) << c.wire;
        }
    }
    EXPECT_EQ(WireTimeText::toDisplayDate(u"20240131235959"), "01/31/2024");
    EXPECT_EQ(WireTimeText::toDisplayDateTime(QStringView()), "");
}

TEST(WireTimeText, CacheFollowsTheText)
{
    WireTimeCache cache;
    EXPECT_EQ(cache.toDisplayDateTime(u"20240131235959"), "01/31/2024 23:59:59");
    EXPECT_EQ(cache.toDisplayDateTime(u"20240131235959"), "01/31/2024 23:59:59");
    // A refused text yields null, and the next text gets its own answer, so an answer stored for
    // one text is not handed back for another.
    EXPECT_TRUE(cache.toDisplayDateTime(u"bad").isNull());
    EXPECT_EQ(cache.toDisplayDateTime(u"20240201000000"), "02/01/2024 00:00:00");
}

} // namespace
