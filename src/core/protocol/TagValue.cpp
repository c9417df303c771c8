/*
 * Holds one tagged value. A text is kept as an implicitly shared QString with an offset and
 * length, so slices of a frame share its characters. A number is an integer, unsigned or real in a
 * union chosen by kind_. toString(), toInt64() and operator== each switch on that kind.
 */
#include "protocol/TagValue.h"

#include <cmath>
#include <limits>

TagValue TagValue::slice(const QString &source, qsizetype offset, qsizetype length)
{
    TagValue value;
    value.kind_ = Kind::Text;
    value.text_ = source;
    value.offset_ = offset;
    value.length_ = length;
    return value;
}

QString TagValue::toString() const
{
    switch (kind_) {
    case Kind::Text:
        // A value covering its whole source returns the shared string itself; a true slice is
        // copied out.
        if (offset_ == 0 && length_ == text_.size())
            return text_;
        return view().toString();
    case Kind::Integer:
        return QString::number(integer_);
    case Kind::Unsigned:
        return QString::number(unsigned_);
    case Kind::Real:
        // Sixteen significant digits with 'g' give 0.1 as "0.1". Infinity and NaN yield a null
        // string.
        return std::isfinite(real_) ? QString::number(real_, 'g', 16) : QString();
    case Kind::Absent:
        break;
    }
    return QString();
}

std::optional<int64_t> TagValue::toInt64() const
{
    switch (kind_) {
    case Kind::Integer:
        return integer_;
    case Kind::Unsigned:
        // Values above the int64_t maximum have no int64_t form.
        if (unsigned_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(unsigned_);
    case Kind::Text: {
        const QStringView text = view();
        QStringView digits = text.startsWith(u'-') ? text.sliced(1) : text;
        if (digits.isEmpty())
            return std::nullopt;
        // The digit check rejects "+5", " 5" and "1.0". A lone "-" leaves no digits and fails
        // earlier.
        for (QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok, 10);
        // ok is false when the digits overflow, as with "9223372036854775808".
        return ok ? std::optional<int64_t>(value) : std::nullopt;
    }
    case Kind::Real:
    case Kind::Absent:
        break;
    }
    return std::nullopt;
}

bool TagValue::operator==(const TagValue &other) const
{
    // Kinds must match, so the integer 5 and the text "5" differ. Reals compare with ==, so a NaN
    // equals nothing.
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Text:
        return view() == other.view();
    case Kind::Integer:
        return integer_ == other.integer_;
    case Kind::Unsigned:
        return unsigned_ == other.unsigned_;
    case Kind::Real:
        return real_ == other.real_;
    case Kind::Absent:
        return true;
    }
    return false;
}
