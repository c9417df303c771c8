/*
 * A decimal number held as a signed 128-bit mantissa times a power of ten, with a separate NaN
 * flag. Every result goes through fromParts, which strips trailing zeros and turns a mantissa or
 * exponent out of range into NaN. Addition and comparison align both sides on the smaller exponent
 * with scaledUp, and any overflow becomes NaN. parse reads plain and exponent notation straight
 * into the mantissa, and fromDouble prints the double to six decimals first. The rounding and
 * modulo helpers build on integerQuotient.
 */
#include "support/Decimal.h"

#include <cmath>

namespace {

using i128 = __int128;

constexpr i128 pow10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

constexpr i128 kMantissaLimit = pow10(Decimal::kMaxDigits); // every mantissa is below this

using u128 = unsigned __int128;

// Safe for the most negative value too, which a product can reach.
u128 magnitude(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }

// m x 10^k when it stays below the mantissa limit.
std::optional<i128> scaledUp(i128 m, int k)
{
    // Zero scales to zero at any k, even past the limit.
    if (m == 0)
        return i128(0);
    // Comparing against limit / 10^k instead of multiplying first keeps the test itself from
    // overflowing: m = 12 with k = 3 passes only when 12 is below limit / 1000.
    if (k > Decimal::kMaxDigits || magnitude(m) >= u128(kMantissaLimit / pow10(k)))
        return std::nullopt;
    return m * pow10(k);
}

QString digitsOf(u128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    // Digits come out by repeated division, least significant first, each prepended: 405 gives
    // "405".
    QString s;
    for (; v > 0; v /= 10)
        s.prepend(QChar(u'0' + int(v % 10)));
    return s;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads an unsigned run of digits from text[i...]; false when there is none or it is absurdly long.
bool readExponent(QStringView text, qsizetype &i, int &out)
{
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const qsizetype start = i;
    int value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        // Reading a seventh digit fails, so exponents of seven or more digits are rejected before
        // value can overflow.
        if (i - start >= 6)
            return false;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    out = negative ? -value : value;
    // A sign with no digit after it fails, since start was taken after the sign.
    return i > start;
}

} // namespace

Decimal::Decimal(int64_t value)
{
    *this = fromParts(value, 0);
}

Decimal Decimal::notANumber()
{
    // A default Decimal with only the NaN flag set.
    Decimal d;
    d.nan_ = true;
    return d;
}

// Canonical form: no trailing zeros in the mantissa, zero has exponent 0. That keeps the
// printing short and lets values that do not fit at one scale fit at another.
Decimal Decimal::fromParts(i128 mantissa, int exponent)
{
    Decimal d;
    if (mantissa == 0)
        return d;
    // Example: mantissa 1500 with exponent -3 becomes 15 with exponent -1, that is 1.5.
    while (mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    // An exponent above the maximum moves zeros back into the mantissa while it has room; a value
    // that still does not fit falls to the NaN check.
    while (exponent > kMaxExponent && magnitude(mantissa) < u128(kMantissaLimit / 10)) {
        mantissa *= 10;
        --exponent;
    }
    if (magnitude(mantissa) >= u128(kMantissaLimit) || exponent > kMaxExponent || exponent < kMinExponent)
        return notANumber();
    d.mantissa_ = mantissa;
    d.exponent_ = exponent;
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    // Texts longer than kMaxTextLength are refused before any scan.
    if (text.size() > kMaxTextLength)
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';

    // The significant digits go straight into the mantissa: leading zeros are dropped, and zeros
    // after a digit wait until a later digit shows they are not trailing ones.
    i128 mantissa = 0;
    // significant counts digits placed in the mantissa, pendingZeros the zeros held back after the
    // last nonzero digit, fractionDigits the digits after the point, and seen every digit read.
    int significant = 0, pendingZeros = 0, fractionDigits = 0, seen = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the first point starts the fraction; a second point stops the loop, and the end
        // check then refuses the text.
        if (c == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isDigit(c))
            break;
        ++seen;
        fractionDigits += inFraction;
        const int digit = c.unicode() - u'0';
        if (digit == 0) {
            // Leading zeros are not counted, so "0.005" gives the one-digit mantissa 5 with
            // exponent -3.
            pendingZeros += significant > 0;
            continue;
        }
        significant += pendingZeros + 1;
        if (significant > kMaxDigits)
            return std::nullopt;
        // Held-back zeros join the mantissa only now: for "1200.5" the digits 1 and 2, then 5
        // after two zeros, give mantissa 12005.
        mantissa = mantissa * pow10(pendingZeros + 1) + digit;
        pendingZeros = 0;
    }
    // A text with no digit, such as "-" or ".", is refused.
    if (seen == 0)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (!readExponent(text, i, exponent))
            return std::nullopt;
    }
    // Anything left after the number or its exponent refuses the whole text.
    if (i != text.size())
        return std::nullopt;

    // Held-back zeros count as positive powers and fraction digits as negative ones. "1200" ends
    // with mantissa 12 and exponent 2; "1.50" ends with 15, one held zero and two fraction digits,
    // giving exponent -1.
    exponent += pendingZeros - fractionDigits;
    // An all-zero number is plain zero whatever its exponent or sign, because fromParts returns
    // the default for mantissa 0.
    const Decimal d = fromParts(negative ? -mantissa : mantissa, significant == 0 ? 0 : exponent);
    // A value out of range is refused instead of being returned as NaN.
    if (d.isNaN())
        return std::nullopt;
    return d;
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return notANumber();
    // The printed form rounds to six decimals, so 0.0000004 becomes zero; a value whose printed
    // digits exceed kMaxDigits fails parse and becomes NaN.
    return parse(QString::number(value, 'f', 6)).value_or(notANumber());
}

QString Decimal::toString() const
{
    if (nan_)
        return QStringLiteral("NaN");
    // Example: mantissa -125 with exponent -4 gives digits "125" and point 3 - 4 = -1, so "0."
    // plus one zero gives "0.0125", then "-0.0125".
    QString s = digitsOf(magnitude(mantissa_));
    if (exponent_ >= 0) {
        // Zero prints as "0" with no zeros appended.
        if (mantissa_ != 0)
            s += QString(exponent_, u'0');
    } else {
        const qsizetype point = s.size() + exponent_;
        if (point > 0)
            s.insert(point, u'.');
        else
            s = QStringLiteral("0.") + QString(-point, u'0') + s;
    }
    return mantissa_ < 0 ? u'-' + s : s;
}

Decimal Decimal::operator-() const
{
    if (nan_)
        return *this;
    return fromParts(-mantissa_, exponent_);
}

Decimal Decimal::operator+(const Decimal &other) const
{
    if (nan_ || other.nan_)
        return notANumber();
    // A zero operand returns the other as it is, with no scaling.
    if (isZero())
        return other;
    if (other.isZero())
        return *this;
    // Example: 1.5 (15, -1) plus 20 (2, 1) aligns to 15 + 200 at exponent -1, giving 21.5.
    const int common = std::min(exponent_, other.exponent_);
    const auto a = scaledUp(mantissa_, exponent_ - common);
    const auto b = scaledUp(other.mantissa_, other.exponent_ - common);
    i128 sum;
    // When either side cannot be scaled within the mantissa limit, or the 128-bit sum overflows,
    // the result is NaN.
    if (!a || !b || __builtin_add_overflow(*a, *b, &sum))
        return notANumber();
    return fromParts(sum, common);
}

Decimal Decimal::operator-(const Decimal &other) const
{
    return *this + -other;
}

Decimal Decimal::operator*(const Decimal &other) const
{
    if (nan_ || other.nan_)
        return notANumber();
    i128 product;
    // Mantissas multiply and exponents add: 1.5 × 0.2 is 15 × 2 = 30 at exponent -2, which
    // fromParts reduces to 3 at -1.
    if (__builtin_mul_overflow(mantissa_, other.mantissa_, &product))
        return notANumber();
    return fromParts(product, exponent_ + other.exponent_);
}

std::partial_ordering Decimal::operator<=>(const Decimal &other) const
{
    if (nan_ || other.nan_)
        return std::partial_ordering::unordered;
    const int sa = (mantissa_ > 0) - (mantissa_ < 0);
    const int sb = (other.mantissa_ > 0) - (other.mantissa_ < 0);
    // Different signs, or two zeros, are decided by sign alone.
    if (sa != sb || sa == 0)
        return sa <=> sb;
    const int common = std::min(exponent_, other.exponent_);
    const auto a = scaledUp(mantissa_, exponent_ - common);
    const auto b = scaledUp(other.mantissa_, other.exponent_ - common);
    if (a && b)
        return *a <=> *b;
    // Only the side with the larger exponent can fail to scale, and then its magnitude is the
    // larger one (canonical mantissas are not multiples of ten).
    const bool selfLarger = !a;
    // Within a positive pair the unscalable side is the greater one; within a negative pair it is
    // the lesser one.
    return (selfLarger == (sa > 0)) ? std::partial_ordering::greater : std::partial_ordering::less;
}

Decimal Decimal::integerPart() const
{
    if (nan_ || exponent_ >= 0)
        return *this;
    // With more digits below the point than a mantissa holds, the value lies strictly between -1
    // and 1, so its integer part is zero.
    if (-exponent_ > kMaxDigits)
        return Decimal();
    // Integer division truncates toward zero: -2.75 (mantissa -275, exponent -2) gives -2.
    return fromParts(mantissa_ / pow10(-exponent_), 0);
}

Decimal Decimal::integerQuotient(const Decimal &divisor, Rounding mode) const
{
    if (nan_ || divisor.nan_ || divisor.isZero())
        return notANumber();
    if (isZero())
        return Decimal();
    // The mantissas divide after scaling by the exponent difference: 7.5 / 2 has shift -1, so 75 /
    // 20 gives 3, inexact.
    const int shift = exponent_ - divisor.exponent_;
    i128 q = 0;
    bool exact = false;
    if (shift >= 0) {
        const auto numerator = scaledUp(mantissa_, shift);
        if (!numerator)
            return notANumber(); // the quotient has more digits than a mantissa holds
        q = *numerator / divisor.mantissa_;
        exact = *numerator % divisor.mantissa_ == 0;
    } else if (const auto denominator = scaledUp(divisor.mantissa_, -shift)) {
        q = mantissa_ / *denominator;
        exact = mantissa_ % *denominator == 0;
    } // else the divisor is so much larger that the quotient lies strictly between -1 and 1
    const bool positive = (mantissa_ > 0) == (divisor.mantissa_ > 0);
    // Truncation already rounds toward zero, so Down steps only negative quotients and Up only
    // positive ones: -7.5 / 2 truncates to -3 and rounds Down to -4.
    if (!exact && mode == Rounding::Down && !positive)
        --q;
    if (!exact && mode == Rounding::Up && positive)
        ++q;
    return fromParts(q, 0);
}

Decimal Decimal::moduloFor(const Decimal &divisor) const
{
    const bool selfNegative = integerPart().isNegative();
    const bool divisorNegative = divisor.integerPart().isNegative();
    // Same signs of the integer parts round the quotient Down, different signs round it Up.
    // Examples: 7.5 mod 2 gives quotient 3 and remainder 1.5; -7.5 mod 2 rounds Up to -3 and
    // leaves -1.5.
    const Rounding mode = selfNegative == divisorNegative ? Rounding::Down : Rounding::Up;
    const Decimal quotient = integerQuotient(divisor, mode);
    return *this - quotient * divisor;
}

Decimal Decimal::moduloForDouble(double divisor) const
{
    // The divisor goes through fromDouble, so it is rounded to six decimals first.
    return moduloFor(fromDouble(divisor));
}

Decimal Decimal::decimalPlaces() const
{
    // Modulo 1 keeps the part below the point, with the value's sign: 3.25 gives 0.25, and -3.25
    // gives -0.25.
    return moduloFor(Decimal(1));
}

Decimal Decimal::absoluteNumber() const
{
    // NaN compares unordered, so Decimal() > NaN is false and a NaN is returned as itself.
    return Decimal() > *this ? -*this : *this;
}

Decimal Decimal::greaterNumber(const Decimal &other) const
{
    // When either side is NaN the comparison is false and self is returned; smallerNumber does the
    // same.
    return *this < other ? other : *this;
}

Decimal Decimal::smallerNumber(const Decimal &other) const
{
    return *this > other ? other : *this;
}
