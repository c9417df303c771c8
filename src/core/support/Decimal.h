#pragma once
// An exact base-10 number for tick and step arithmetic: a signed mantissa of up to 38 decimal
// digits held in a 128-bit integer, and a base-10 exponent. Decimal fractions such as 0.05 are
// exact, so a price of 1.15 is on a tick grid of 0.05 with no base-2 residue.
//
// One value stands for not-a-number. It comes from a division by zero and from any result that
// does not fit exactly (more than 38 significant digits, or an exponent out of range); it spreads
// through every operation, and a NaN never equals zero, so a grid test on it fails.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int kMaxDigits = 38;
    static constexpr int kMinExponent = -128;
    static constexpr int kMaxExponent = 127;
    static constexpr int kMaxTextLength = 400;

    Decimal() = default; // zero
    Decimal(int64_t value);
    // mantissa x 10^exponent; NaN when it cannot be held exactly.
    static Decimal fromParts(__int128 mantissa, int exponent);
    static Decimal notANumber();

    // Plain decimal text with an optional sign, fraction and exponent ("-12.5", ".05", "3e-2").
    // Locale-free; no blanks. Nothing for malformed text, a value that does not fit, or a text
    // longer than kMaxTextLength.
    static std::optional<Decimal> parse(QStringView text);
    // The double as "%f" prints it (six decimals), read back; NaN for infinities and NaN.
    static Decimal fromDouble(double value);

    // Shortest plain form: "1.15", "-0.02", "2000", "0"; "NaN" for not-a-number.
    QString toString() const;

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && mantissa_ == 0; }
    bool isNegative() const { return !nan_ && mantissa_ < 0; }

    Decimal operator-() const;
    Decimal operator+(const Decimal &other) const;
    Decimal operator-(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;

    // Unordered when either side is NaN.
    std::partial_ordering operator<=>(const Decimal &other) const;
    bool operator==(const Decimal &other) const { return (*this <=> other) == 0; }

    // Remainder of self / divisor with the quotient rounded to an integer: toward negative
    // infinity when both operands' integer parts have the same sign, else toward positive
    // infinity (so toward zero for ordinary operands). NaN for a zero divisor.
    Decimal moduloFor(const Decimal &divisor) const;
    Decimal moduloForDouble(double divisor) const;
    // The fractional part: moduloFor(1).
    Decimal decimalPlaces() const;
    Decimal absoluteNumber() const;
    // The larger / smaller of the two; self on a tie.
    Decimal greaterNumber(const Decimal &other) const;
    Decimal smallerNumber(const Decimal &other) const;

private:
    enum class Rounding { Down, Up };
    // self / divisor rounded to an integer with the given mode.
    Decimal integerQuotient(const Decimal &divisor, Rounding mode) const;
    Decimal integerPart() const;
    Decimal normalized() const;

    __int128 mantissa_ = 0;
    int exponent_ = 0;
    bool nan_ = false;
};
