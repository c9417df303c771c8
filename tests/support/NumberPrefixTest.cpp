/*
 * Tables of inputs pin down two things. The first is how numbers are read from the start of a
 * text. The second is how fourteen-digit server times become display text. scanDouble and
 * scanInt64 give no value when nothing readable leads the text, while doubleValue and intValue
 * fall back to zero, and intValue clamps to the int32 range. Time conversion accepts real calendar
 * times and gives a null string for anything else. Empty input and the year-one start time give
 * empty, non-null text.
 */
#include "support/NumberPrefix.h"
#include "support/WireTimeText.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(NumberPrefix, ReadsTheNumberAtTheStart)
{
    struct Case {
        const char *text;
        std::optional<double> want;
    };
    // Leading whitespace and a sign are skipped, and reading stops at the first character that
    // cannot continue the number. So "+4.25xyz" gives 4.25, and "1e" and "1e+" give 1 because an
    // exponent without digits is left unread. "1e400" overflows a double and gives no value, as do
    // "nan" and "inf".
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3", -3}, {"+4.25xyz", 4.25}, {".5", 0.5}, {"7.", 7}, {"1e3", 1000},
        {"1e", 1}, {"2E-2", 0.02}, {"1e+", 1}, {"", std::nullopt}, {"abc", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt}, {"-.e5", std::nullopt}, {"1e400", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"\t\n 8", 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NumberPrefix::scanDouble(QString(c.text)), c.want) << c.text;
        // doubleValue is scanDouble with a missing value turned into 0, so "abc" and "" both read
        // as 0.
        EXPECT_EQ(NumberPrefix::doubleValue(QString(c.text)), c.want.value_or(0)) << c.text;
    }
    // A long run of digits is read whole.
    EXPECT_EQ(NumberPrefix::scanDouble(QString(100, u'1') + ".5"), 1.1111111111111111e99);
}

TEST(NumberPrefix, ReadsIntegersClamped)
{
    struct Case {
        const char *text;
        std::optional<int64_t> want;
        int32_t want32;
    };
    // Reading stops at the decimal point without rounding, so "12.9" gives 12.
    // "9223372036854775808" is one past the int64 maximum and clamps to it. "2147483648" fits in
    // int64 but clamps to the int32 maximum in intValue.
    const Case cases[] = {
        {"42", 42, 42},
        {" -17abc", -17, -17},
        {"+8", 8, 8},
        {"12.9", 12, 12},
        {"x1", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
        {"2147483648", 2147483648LL, std::numeric_limits<int32_t>::max()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NumberPrefix::scanInt64(QString(c.text)), c.want) << c.text;
        EXPECT_EQ(NumberPrefix::intValue(QString(c.text)), c.want32) << c.text;
    }
}

TEST(WireTimeText, ConvertsRealTimesOnly)
{
    struct Case {
        const char *wire;
        const char *display; // nullptr: no text
    };
    // The time is read as yyyyMMddHHmmss. 2023 has no February 29. 2100 is divisible by 100 but
    // not by 400, so it is not a leap year, while 2000 is. Month 13, day 0, hour 24, minute 60 and
    // second 60 are all rejected, as are 13 or 15 digits and non-digit characters.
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
        if (c.display) {
            // Accepted input may give empty text, so null rather than empty is what marks a
            // rejected time.
            EXPECT_FALSE(out.isNull()) << c.wire;
            EXPECT_EQ(out, QString(c.display)) << c.wire;
        } else {
            EXPECT_TRUE(out.isNull()) << c.wire;
        }
    }
    EXPECT_EQ(WireTimeText::toDisplayDate(u"20240131235959"), "01/31/2024");
    // A null view counts as empty input and gives empty text, not null.
    EXPECT_EQ(WireTimeText::toDisplayDateTime(QStringView()), "");
}

TEST(WireTimeText, CacheFollowsTheText)
{
    // The cache's answer must follow the text passed on each call. A repeat gives the same text, a
    // rejected text in between gives null, and a new time after it is converted afresh rather than
    // served from before.
    WireTimeCache cache;
    EXPECT_EQ(cache.toDisplayDateTime(u"20240131235959"), "01/31/2024 23:59:59");
    EXPECT_EQ(cache.toDisplayDateTime(u"20240131235959"), "01/31/2024 23:59:59");
    EXPECT_TRUE(cache.toDisplayDateTime(u"bad").isNull());
    EXPECT_EQ(cache.toDisplayDateTime(u"20240201000000"), "02/01/2024 00:00:00");
}

} // namespace
