/*
 * Tests the exact decimal type: parsing and printing texts, arithmetic, comparison, remainders and
 * a few helpers. Parsing refuses malformed text, too many significant digits and exponents out of
 * range. Arithmetic that cannot be held exactly gives NaN, and NaN is neither equal to nor ordered
 * against any value, itself included. Remainders truncate the quotient toward zero, and the
 * double-based helpers let price checks start from doubles such as 0.1 + 0.2 and still land on
 * zero remainders.
 */
#include "support/Decimal.h"

#include <gtest/gtest.h>

namespace {

// The fallback to NaN keeps the test running after a failed parse. The EXPECT above has already
// marked the failure, and NaN then makes every later comparison with the value fail too.
Decimal D(const char *text)
{
    const auto d = Decimal::parse(QString::fromLatin1(text));
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal::notANumber());
}

} // namespace

TEST(Decimal, ParsesAndPrintsPlainTexts)
{
    // The cases show that trailing zeros after the point, leading zeros and a negative zero are
    // dropped on output. Exponents are written out as plain digits, so "12.5E-3" prints as 0.0125.
    // The 49-digit "123000…" is accepted because only its significant digits count.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"0", "0"},           {"-0", "0"},         {"1.15", "1.15"},  {"1.150000", "1.15"},
        {"+2.5", "2.5"},      {"-0.020", "-0.02"}, {".05", "0.05"},   {"7.", "7"},
        {"2e3", "2000"},      {"12.5E-3", "0.0125"}, {"000120", "120"},
        {"1002.0030", "1002.003"}, {"100.000", "100"}, {"00.0100", "0.01"}, {"-0.000", "0"},
        {"10000000000000000000000000000000000001", "10000000000000000000000000000000000001"},
        {"99999999999999999999999999999999999999", "99999999999999999999999999999999999999"},
        {"0.00000000000000000000000000000000000000000001", "0.00000000000000000000000000000000000000000001"},
        {"1230000000000000000000000000000000000000000000000", "1230000000000000000000000000000000000000000000000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D(c.in).toString(), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, RefusesMalformedAndOversizedTexts)
{
    // The group of three long texts fails on significant digits, not on length. The 38-digit 99…9
    // is accepted elsewhere, and the e-5 text is still refused because its digits are all
    // significant.
    const char *bad[] = {"", "-", "+", ".", "1.2.3", "abc", "1e", "1e+", " 1", "1 ", "1,5", "0x10", "nan",
                         "inf", "--1", "1e9999999",
                         // 39 significant digits
                         "123456789012345678901234567890123456789",
                         "100000000000000000000000000000000000001", "1000000000000000000000000000000000000001e-5",
                         // exponents beyond the range
                         "1e200", "1e-200"};
    for (const char *text : bad)
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value()) << text;
    // A text of digits only is still refused past kMaxTextLength, so the length check is separate
    // from the digit count.
    EXPECT_FALSE(Decimal::parse(QString(Decimal::kMaxTextLength + 1, u'1')).has_value());
}

TEST(Decimal, ArithmeticIsExactAndOverflowGivesNaN)
{
    EXPECT_EQ((D("0.1") + D("0.2")).toString(), "0.3");
    // Equality compares values, so the exact sum equals the parsed 0.3, which plain doubles would
    // not.
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ((D("1.15") * Decimal(100)).toString(), "115");
    EXPECT_EQ((D("1") - D("1.0001")).toString(), "-0.0001");
    // Wide exponents work as long as the result fits: 2e100 prints as a 2 followed by 100 zeros.
    EXPECT_EQ((D("1e100") + D("1e100")).toString(), "2" + QString(100, u'0'));

    const Decimal big = D("99999999999999999999999999999999999999");
    EXPECT_EQ((big + Decimal(1)).toString(), "1" + QString(38, u'0')); // held as 1e38
    EXPECT_TRUE((big + D("0.1")).isNaN());            // 39 digits do not fit exactly
    EXPECT_TRUE((big * big).isNaN());
    EXPECT_TRUE((D("1e100") * D("1e100")).isNaN());   // exponent out of range
    EXPECT_TRUE((Decimal::notANumber() + Decimal(1)).isNaN());
    EXPECT_EQ(Decimal::notANumber().toString(), "NaN");
}

TEST(Decimal, ComparesAcrossScales)
{
    EXPECT_LT(D("0.05"), D("0.1"));
    EXPECT_GT(D("-0.05"), D("-0.1"));
    EXPECT_EQ(D("2.50"), D("2.5"));
    EXPECT_LT(D("-1"), D("0"));
    EXPECT_GT(D("1e100"), D("99999999999999999999999999999999999999")); // cannot be aligned
    EXPECT_LT(D("-1e100"), D("-0.5"));
    // NaN is unequal even to itself and is neither less nor greater than a number, so no ordering
    // holds with it.
    EXPECT_FALSE(Decimal::notANumber() == Decimal::notANumber());
    EXPECT_FALSE(Decimal::notANumber() < Decimal(1));
    EXPECT_FALSE(Decimal::notANumber() > Decimal(1));
}

TEST(Decimal, ModuloTruncatesTowardZero)
{
    const struct {
        const char *self, *divisor, *remainder;
    } cases[] = {
        {"1.15", "0.05", "0"},  {"1.17", "0.05", "0.02"}, {"7", "3", "1"},       {"-7", "3", "-1"},
        {"7", "-3", "1"},       {"-7", "-3", "-1"},        {"10", "2.5", "0"},   {"0.3", "0.1", "0"},
        {"1.23", "0.05", "0.03"}, {"0", "0.05", "0"},      {"0.02", "0.05", "0.02"},
        {"12.345", "1", "0.345"},
        // a value between -1 and 0 counts as not negative, so its quotient rounds down
        {"-0.5", "0.2", "0.1"},
        // divisor far larger than the dividend
        {"1e-100", "1e100", "1e-100"},
    };
    // Remainder = self − divisor × quotient, with the quotient truncated toward zero. For -7 % 3
    // the quotient is -2 and the remainder -1. For 7 % -3 the quotient is -2 and the remainder 7 −
    // 6 = 1. For -0.5 % 0.2 the quotient -2.5 goes down to -3, giving -0.5 + 0.6 = 0.1.
    for (const auto &c : cases)
        EXPECT_EQ(D(c.self).moduloFor(D(c.divisor)), D(c.remainder)) << c.self << " % " << c.divisor;

    // A zero divisor gives NaN, and NaN is not zero, so an isZero() tick check fails on a zero
    // tick instead of passing.
    EXPECT_TRUE(D("5").moduloFor(Decimal()).isNaN());
    EXPECT_FALSE(D("5").moduloFor(Decimal()).isZero());
    EXPECT_TRUE(D("1e100").moduloFor(D("3")).isNaN()); // quotient beyond 38 digits
}

TEST(Decimal, TickGridChecks)
{
    // The order and ticket checks build both operands from "%f" texts of doubles.
    EXPECT_TRUE((Decimal::fromDouble(1.15) * Decimal(100)).moduloFor(Decimal(1)).isZero());
    // moduloForDouble takes the divisor as a double; 115 on a divisor of 1.0 leaves exactly 0.
    EXPECT_TRUE((D("1.15") * Decimal(100)).moduloForDouble(1.0).isZero());
    // The double sum 0.1 + 0.2 is not exactly 0.3, yet the check expects a zero remainder on 0.1
    // after fromDouble.
    EXPECT_TRUE(Decimal::fromDouble(0.1 + 0.2).moduloForDouble(0.1).isZero());
    EXPECT_TRUE((D("0.1") + D("0.2")).moduloFor(D("0.1")).isZero());
    EXPECT_TRUE(Decimal::fromDouble(1.15).moduloForDouble(0.05).isZero());
    EXPECT_FALSE(Decimal::fromDouble(1.23).moduloForDouble(0.05).isZero());
    // 1.23 = 24 × 0.05 + 0.03, so the remainder is exactly 0.03.
    EXPECT_EQ(Decimal::fromDouble(1.23).moduloForDouble(0.05), D("0.03"));
    EXPECT_TRUE(Decimal::fromDouble(1.0).moduloForDouble(0.0).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
    // Like infinity, a double this large becomes NaN instead of a value.
    EXPECT_TRUE(Decimal::fromDouble(1e300).isNaN());

    // A non-negative value on a positive divisor never leaves a negative remainder.
    for (int cents = 0; cents <= 300; ++cents) {
        // fromParts(cents, -2) is cents hundredths. For example, 117 gives 1.17, and 1.17 on 0.07
        // is 16 × 0.07 = 1.12 with 0.05 left over.
        const Decimal r = Decimal::fromParts(cents, -2).moduloFor(D("0.07"));
        EXPECT_FALSE(r.isNegative()) << cents;
        EXPECT_LT(r, D("0.07")) << cents;
    }
}

TEST(Decimal, SmallHelpers)
{
    // decimalPlaces keeps the value's sign: -12.345 gives -0.345.
    EXPECT_EQ(D("12.345").decimalPlaces(), D("0.345"));
    EXPECT_EQ(D("-12.345").decimalPlaces(), D("-0.345"));
    EXPECT_EQ(D("-3.5").absoluteNumber(), D("3.5"));
    EXPECT_EQ(D("3.5").absoluteNumber(), D("3.5"));
    EXPECT_EQ(D("1").greaterNumber(D("2")), D("2"));
    EXPECT_EQ(D("1").smallerNumber(D("2")), D("1"));

    const Decimal a = D("2.50"), b = D("2.5");
    EXPECT_EQ(a.greaterNumber(b), a);
    EXPECT_EQ(a.smallerNumber(b), a);
    // NaN carries through the helpers rather than either side being picked.
    EXPECT_TRUE(Decimal::notANumber().greaterNumber(Decimal(1)).isNaN());
}
