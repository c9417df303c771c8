#pragma once
// One value of a tag table: a text or a number. Requesters store texts and integers (any
// integer type, so that int64_t, int32_t and uint64_t fields go in as they are) and, for
// amounts, doubles; inbound fields are always texts. A default TagValue is the absent value.
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <concepts>
#include <cstdint>
#include <optional>

class TagValue {
public:
    enum class Kind { Absent, Text, Integer, Unsigned, Real };

    TagValue() = default;
    TagValue(const QString &text) : kind_(Kind::Text), text_(text) {}
    TagValue(QString &&text) : kind_(Kind::Text), text_(std::move(text)) {}
    TagValue(QStringView text) : kind_(Kind::Text), text_(text.toString()) {}
    TagValue(const char *utf8) : kind_(Kind::Text), text_(QString::fromUtf8(utf8)) {}
    TagValue(QLatin1String text) : kind_(Kind::Text), text_(text) {}
    TagValue(const char16_t *text) : kind_(Kind::Text), text_(QString::fromUtf16(text)) {}
    template <std::signed_integral T>
    TagValue(T value) : kind_(Kind::Integer), integer_(value) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    TagValue(T value) : kind_(Kind::Unsigned), unsigned_(value) {}
    TagValue(double value) : kind_(Kind::Real), real_(value) {}
    TagValue(bool) = delete; // a flag has no wire form of its own: store "1"/"0" or a number

    Kind kind() const { return kind_; }
    bool isAbsent() const { return kind_ == Kind::Absent; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Real; }

    // The text as stored, a number in decimal (amounts with at most 16 significant digits, no
    // trailing zeros); a null text when absent or for a number that is not finite.
    QString toString() const;

    // The value as an integer: a stored integer, or a text of optional sign and digits only.
    // Nothing for anything else (blanks, fractions, out of range).
    std::optional<int64_t> toInt64() const;

    bool operator==(const TagValue &other) const;

private:
    Kind kind_ = Kind::Absent;
    QString text_;
    union {
        int64_t integer_ = 0;
        uint64_t unsigned_;
        double real_;
    };
};
