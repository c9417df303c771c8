#include "protocol/TagValue.h"

#include <cmath>
#include <limits>

QString TagValue::toString() const
{
    switch (kind_) {
    case Kind::Text:
        return text_;
    case Kind::Integer:
        return QString::number(integer_);
    case Kind::Unsigned:
        return QString::number(unsigned_);
    case Kind::Real:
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
        if (unsigned_ > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return static_cast<int64_t>(unsigned_);
    case Kind::Text: {
        bool ok = false;
        const qlonglong value = text_.toLongLong(&ok, 10);
        // toLongLong accepts surrounding blanks and a leading "+"; a wire integer has neither.
        if (!ok || text_.isEmpty() || text_.front().isSpace() || text_.back().isSpace() || text_.front() == u'+')
            return std::nullopt;
        return value;
    }
    case Kind::Real:
    case Kind::Absent:
        break;
    }
    return std::nullopt;
}

bool TagValue::operator==(const TagValue &other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::Text:
        return text_ == other.text_;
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
