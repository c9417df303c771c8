#pragma once
// One value of a tag table: a text or a number. Requesters store texts and integers (any
// integer type, so that int64_t, int32_t and uint64_t fields go in as they are) and, for
// amounts, doubles. Inbound values are texts that share the received frame's characters until
// someone asks for a QString, so parsing a message copies no value. A default TagValue is the
// absent value.
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>

class TagValue {
public:
    enum class Kind { Absent, Text, Integer, Unsigned, Real };

    TagValue() = default;
    TagValue(const QString &text) : kind_(Kind::Text), text_(text), length_(text.size()) {}
    TagValue(QString &&text) : kind_(Kind::Text), text_(std::move(text)), length_(text_.size()) {}
    TagValue(QStringView text) : TagValue(text.toString()) {}
    TagValue(QLatin1String text) : TagValue(QString(text)) {}
    TagValue(const char *utf8) : TagValue(QString::fromUtf8(utf8)) {}
    TagValue(const char16_t *text) : TagValue(QString::fromUtf16(text)) {}
    template <std::signed_integral T>
    TagValue(T value) : kind_(Kind::Integer), integer_(value) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    TagValue(T value) : kind_(Kind::Unsigned), unsigned_(value) {}
    // An enumeration goes in as the number it stands for.
    template <typename E>
        requires std::is_enum_v<E>
    TagValue(E value) : TagValue(static_cast<std::underlying_type_t<E>>(value)) {}
    TagValue(double value) : kind_(Kind::Real), real_(value) {}
    TagValue(bool) = delete; // a flag has no wire form of its own: store "1"/"0" or a number

    // A text made of part of a longer text, sharing its characters (the caller checks bounds).
    static TagValue slice(const QString &source, qsizetype offset, qsizetype length);

    Kind kind() const { return kind_; }
    bool isAbsent() const { return kind_ == Kind::Absent; }
    bool isText() const { return kind_ == Kind::Text; }
    bool isNumber() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Real; }

    // The text as stored, a number in decimal (amounts with at most 16 significant digits, no
    // trailing zeros); a null text when absent or for a number that is not finite.
    QString toString() const;
    // The characters of a text value without copying them; empty for anything else.
    QStringView view() const { return kind_ == Kind::Text ? QStringView(text_).sliced(offset_, length_) : QStringView(); }

    // The value as an integer: a stored integer, or a text of an optional "-" and digits only.
    // Nothing for anything else (blanks, fractions, out of range, absent).
    std::optional<int64_t> toInt64() const;

    bool operator==(const TagValue &other) const;

private:
    Kind kind_ = Kind::Absent;
    QString text_;         // for a text: the source, of which [offset_, offset_ + length_) is the value
    qsizetype offset_ = 0;
    qsizetype length_ = 0;
    union {
        int64_t integer_ = 0;
        uint64_t unsigned_;
        double real_;
    };
};
