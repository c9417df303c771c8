#pragma once
// Locale-free readers for numbers at the start of server texts. The server's texts are read the
// way a number scanner reads them: leading white space is skipped and the longest number at the
// start counts; whatever follows it is ignored.
#include <QStringView>
#include <cstdint>
#include <optional>

class NumberPrefix {
public:
    // The decimal number (optional sign, digits with an optional fraction, optional exponent)
    // at the start of the text; none when the text does not begin with one or it is not finite.
    static std::optional<double> scanDouble(QStringView text);
    // The integer at the start of the text (optional sign, digits); none when there is none.
    // A value beyond the 64-bit range is clamped to it.
    static std::optional<int64_t> scanInt64(QStringView text);

    // As the scanners, with 0 for a text that does not begin with a number.
    static double doubleValue(QStringView text) { return scanDouble(text).value_or(0); }
    // Clamped to the 32-bit range.
    static int32_t intValue(QStringView text);
};
