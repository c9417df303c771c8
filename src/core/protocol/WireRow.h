#pragma once
// Cutting the delimited login data: a lazy splitter over a text view, and one row cut into its
// columns with typed, lenient readers that leave a field alone when the row does not reach
// its column.
#include "support/LenientText.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pieces of a text between separators, as views, left to right. An empty text is one empty
// piece and a separator at the end gives one more, empty, piece.
class WirePieces {
public:
    WirePieces(QStringView text, QChar separator) : rest_(text), separator_(separator) {}

    bool next(QStringView &piece)
    {
        if (done_)
            return false;
        const qsizetype at = rest_.indexOf(separator_);
        if (at < 0) {
            piece = rest_;
            done_ = true;
        } else {
            piece = rest_.first(at);
            rest_ = rest_.sliced(at + 1);
        }
        return true;
    }

private:
    QStringView rest_;
    QChar separator_;
    bool done_ = false;
};

class WireRow {
public:
    static constexpr char16_t kColumnSeparator = 0x05;
    static constexpr char16_t kRowSeparator = 0x06;
    static constexpr char16_t kSectionSeparator = 0x07;
    // A row ends at a row separator, or at a section separator, which ends its last row.
    static constexpr bool endsRow(char16_t c) { return (c | 1) == kSectionSeparator; }

    // No reader looks past column 46; later columns are not even cut out.
    static constexpr qsizetype kMaxColumns = 64;

    explicit WireRow(QStringView row) { cut<false>(row.utf16(), row.utf16() + row.size()); }

    // The row that starts at `from` and runs to the next row separator (0x06), section separator
    // (0x07) or to `end`, found in the same pass that cuts its columns; rowEnd() is where it stops.
    WireRow(const char16_t *from, const char16_t *end) { rowEnd_ = cut<true>(from, end); }
    const char16_t *rowEnd() const { return rowEnd_; }

    qsizetype size() const { return count_; }
    bool has(int column) const { return column < count_; }
    QStringView at(int column) const { return QStringView(columns_[column].first, columns_[column].last); }

    // Integer, long integer, real, boolean and text readings by the field's type.
    void read(int column, int32_t &field) const
    {
        if (has(column))
            field = LenientText::intValue(at(column));
    }
    void read(int column, int64_t &field) const
    {
        if (has(column))
            field = LenientText::longLongValue(at(column));
    }
    // A long integer kept unsigned: a negative id wraps as the server's own cast does.
    void read(int column, uint64_t &field) const
    {
        if (has(column))
            field = uint64_t(LenientText::longLongValue(at(column)));
    }
    void read(int column, double &field) const
    {
        if (has(column))
            field = LenientText::doubleValue(at(column));
    }
    void read(int column, bool &field) const
    {
        if (has(column))
            field = LenientText::boolValue(at(column));
    }
    void read(int column, QString &field) const
    {
        if (has(column))
            field = at(column).toString();
    }

private:
    // Columns are short, so a plain scan beats a search call per column. Returns where the row
    // ends: at `end`, or with `ToRowEnd` at the first row separator.
    template <bool ToRowEnd>
    const char16_t *cut(const char16_t *start, const char16_t *const end)
    {
        const char16_t *p = start;
        qsizetype count = 0;
        const auto cutAt = [&](const char16_t *at) {
            columns_[count++] = {start, at};
            start = at + 1;
        };
#if defined(__SSE2__)
        // Sixteen characters at a time: the separators of a block come out as a bit mask, one
        // bit per character.
        const __m128i separator = _mm_set1_epi16(kColumnSeparator);
        // A row ends at 0x06 or 0x07: c | 1 is 0x07 for exactly those two.
        [[maybe_unused]] const __m128i one = _mm_set1_epi16(1);
        [[maybe_unused]] const __m128i rowEnd = _mm_set1_epi16(kSectionSeparator);
        for (; end - p >= 16 && count < kMaxColumns - 16; p += 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
            unsigned mask = unsigned(_mm_movemask_epi8(
                _mm_packs_epi16(_mm_cmpeq_epi16(low, separator), _mm_cmpeq_epi16(high, separator))));
            if constexpr (ToRowEnd) {
                const unsigned stop = unsigned(_mm_movemask_epi8(_mm_packs_epi16(
                    _mm_cmpeq_epi16(_mm_or_si128(low, one), rowEnd), _mm_cmpeq_epi16(_mm_or_si128(high, one), rowEnd))));
                if (stop != 0) {
                    const int at = __builtin_ctz(stop);
                    for (mask &= (1u << at) - 1; mask != 0; mask &= mask - 1)
                        cutAt(p + __builtin_ctz(mask));
                    columns_[count++] = {start, p + at};
                    count_ = count;
                    return p + at;
                }
            }
            for (; mask != 0; mask &= mask - 1)
                cutAt(p + __builtin_ctz(mask));
        }
#endif
        for (; p != end && count < kMaxColumns - 1; ++p) {
            if (*p == kColumnSeparator) {
                cutAt(p);
            } else if (ToRowEnd && endsRow(*p)) {
                columns_[count++] = {start, p};
                count_ = count;
                return p;
            }
        }
        // The last column kept runs to the next separator.
        const char16_t *last = start;
        while (last != end && *last != kColumnSeparator && !(ToRowEnd && endsRow(*last)))
            ++last;
        columns_[count++] = {start, last};
        count_ = count;
        if constexpr (ToRowEnd) {
            while (last != end && !endsRow(*last))
                ++last;
            return last;
        }
        return end;
    }

    // Left uninitialised: a row fills only the columns it has, and only those are read.
    struct Span {
        const char16_t *first;
        const char16_t *last;
    };
    Span columns_[kMaxColumns];
    qsizetype count_ = 0;
    const char16_t *rowEnd_ = nullptr;
};
