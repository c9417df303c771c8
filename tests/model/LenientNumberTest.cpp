/*
 * Checks three readers that take the number at the start of a text and ignore the rest. Leading
 * spaces and a sign are accepted, and an unreadable text gives 0.
 */
#include "support/LenientNumber.h"

#include <QString>

#include <gtest/gtest.h>
#include <limits>

TEST(LenientNumber, ReadsTheLeadingNumber)
{
    // The integer readers stop at '.', ',' or 'e' and clamp an overflow to the int64 range. The
    // unsigned reader gives 0 for each negative text. The real reader gives 0 for 1e999.
    const struct {
        const char *text;
        int64_t integer;
        uint64_t unsignedValue;
        double real;
    } cases[] = {
        {"", 0, 0, 0},
        {"(null)", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"42", 42, 42, 42},
        {"  -17xyz", -17, 0, -17},
        {"+8", 8, 8, 8},
        {"12.75abc", 12, 12, 12.75},
        {".5", 0, 0, 0.5},
        {"-", 0, 0, 0},
        {"1e3", 1, 1, 1000},
        {"2e", 2, 2, 2},
        {"1,5", 1, 1, 1},
        {"1e999", 1, 1, 0},
        {"99999999999999999999", std::numeric_limits<int64_t>::max(), uint64_t(std::numeric_limits<int64_t>::max()),
         1e20},
        {"-99999999999999999999", std::numeric_limits<int64_t>::min(), 0, -1e20},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min(), 0, -9223372036854775808.0},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(leadingInteger(text), c.integer) << c.text;
        EXPECT_EQ(leadingUnsigned(text), c.unsignedValue) << c.text;
        EXPECT_DOUBLE_EQ(leadingDouble(text), c.real) << c.text;
    }
}
