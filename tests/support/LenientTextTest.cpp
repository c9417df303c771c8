/*
 * Checks the lenient text-to-number readers, each of which skips leading blanks, takes an optional
 * sign and the longest leading number, and ignores what follows. Whole numbers saturate at their
 * type's limits, while decimals give 0 for no number or an out-of-range value. The scan functions
 * return an empty optional where the plain readers give 0, so the two are compared directly.
 */
#include "support/LenientText.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>

#include <cstdint>
#include <limits>

TEST(LenientText, WholeNumbersTakeTheLeadingDigitsAndSaturate)
{
    struct Case { const char16_t *text; int32_t asInt; int64_t asLong; };
    // A sign must touch the digits, fractions are cut off, and a value past the limit saturates:
    // 2147483648 gives INT32_MAX as an int but stays exact as 64-bit. Leading zeros don't count
    // toward the length.
    const Case cases[] = {
        {u"42", 42, 42},
        {u"  \t-17abc", -17, -17},
        {u"+8", 8, 8},
        {u"", 0, 0},
        {u"abc", 0, 0},
        {u"- 5", 0, 0},
        {u"12.9", 12, 12},
        {u"2147483647", INT32_MAX, 2147483647},
        {u"2147483648", INT32_MAX, 2147483648LL},
        {u"-2147483648", INT32_MIN, -2147483648LL},
        {u"-2147483649", INT32_MIN, -2147483649LL},
        {u"9223372036854775807", INT32_MAX, INT64_MAX},
        {u"9223372036854775808", INT32_MAX, INT64_MAX},
        {u"-9223372036854775808", INT32_MIN, INT64_MIN},
        {u"-99999999999999999999999999", INT32_MIN, INT64_MIN},
        {u"000000000000000000000000000007", 7, 7},
        {u"\u0663", 0, 0}, // a non-ASCII digit is no digit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(LenientText::intValue(c.text), c.asInt);
        EXPECT_EQ(LenientText::longLongValue(c.text), c.asLong);
    }
}

TEST(LenientText, FlagsReadTheFirstSignificantCharacter)
{
    struct Case { const char16_t *text; bool value; };
    // The flag reads the first character after blanks, a sign and leading zeros, and a digit 1 to
    // 9, Y or T means true, so -1 and +0002 are true while 000, -0 and x1 are false.
    const Case cases[] = {
        {u"1", true}, {u"Y", true}, {u"yes", true}, {u"true", true}, {u"T", true}, {u" 0009", true},
        {u"-1", true}, {u"+0002", true}, {u"0", false}, {u"", false}, {u"N", false}, {u"false", false},
        {u"000", false}, {u"-0", false}, {u"x1", false}, {u" ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(LenientText::boolValue(c.text), c.value);
    }
}

TEST(LenientText, DecimalsReadTheLongestLeadingNumberWithThePoint)
{
    struct Case { const char16_t *text; double value; };
    // An exponent counts only if digits follow it, so 1e and 7e-x read as their mantissa, and a
    // comma is no decimal point. Hex, inf and nan give 0, as do values that overflow or underflow,
    // while a small value that can be represented, such as 1.25e-76, is kept.
    const Case cases[] = {
        {u"1.5", 1.5}, {u"  -0.25xyz", -0.25}, {u"+3", 3}, {u".5", 0.5}, {u"5.", 5}, {u"1e3", 1000},
        {u"2.5E-2", 0.025}, {u"1e", 1}, {u"1e+", 1}, {u"7e-x", 7}, {u"1,5", 1}, {u"", 0}, {u".", 0},
        {u"-", 0}, {u"abc", 0}, {u"inf", 0}, {u"nan", 0}, {u"0x1p3", 0}, {u"1e400", 0}, {u"-1e400", 0},
        {u"1e-400", 0}, {u"71.9625", 71.9625}, {u"0.1", 0.1}, {u"-0.000001", -1e-6},
        {u"1234567890.12345", 1234567890.12345}, {u"12345678901234567890123", 1.2345678901234568e22},
        {u"0.1234567890123456789", 0.1234567890123456789}, {u"1.5.5", 1.5}, {u"--1", 0},
        {u"0.000000000000000000000000000000000000000000000000000000000000000000000000000125", 1.25e-76},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_DOUBLE_EQ(LenientText::doubleValue(c.text), c.value);
    }
}

TEST(LenientText, ScannersTellNoNumberFromZero)
{
    struct Case {
        const char *text;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"12.5", 12.5}, {"  -3", -3}, {"+4.25xyz", 4.25}, {".5", 0.5}, {"7.", 7}, {"1e3", 1000},
        {"1e", 1}, {"2E-2", 0.02}, {"1e+", 1}, {"", std::nullopt}, {"abc", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt}, {"-.e5", std::nullopt}, {"1e400", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"\t\n 8", 8},
    };
    // doubleValue agrees with scanDouble, with 0 where no number was found.
    for (const Case &c : cases) {
        EXPECT_EQ(LenientText::scanDouble(QString(c.text)), c.want) << c.text;
        EXPECT_EQ(LenientText::doubleValue(QString(c.text)), c.want.value_or(0)) << c.text;
    }
    // A long run of digits is read whole.
    EXPECT_EQ(LenientText::scanDouble(QString(100, u'1') + ".5"), 1.1111111111111111e99);
}

TEST(LenientText, IntegerScannerClampsAndTellsNoNumber)
{
    struct Case {
        const char *text;
        std::optional<int64_t> want;
        int32_t want32;
    };
    // Out-of-range 64-bit values are clamped rather than rejected, and intValue clamps further to
    // 32 bits.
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
        EXPECT_EQ(LenientText::scanInt64(QString(c.text)), c.want) << c.text;
        EXPECT_EQ(LenientText::intValue(QString(c.text)), c.want32) << c.text;
    }
}

TEST(LenientText, UnsignedReadsNegativeAsZero)
{
    // Negative text gives 0, and an overflow stops at INT64_MAX, not at the unsigned maximum.
    EXPECT_EQ(LenientText::unsignedValue(u"42abc"), 42u);
    EXPECT_EQ(LenientText::unsignedValue(u"  -17"), 0u);
    EXPECT_EQ(LenientText::unsignedValue(u"99999999999999999999"), uint64_t(INT64_MAX));
    EXPECT_EQ(LenientText::unsignedValue(u"(null)"), 0u);
}
