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
    // No reader looks past column 46; later columns are not even cut out.
    static constexpr qsizetype kMaxColumns = 64;

    // Columns are short, so a plain scan beats a search call per column.
    explicit WireRow(QStringView row)
    {
        const char16_t *const end = row.utf16() + row.size();
        const char16_t *start = row.utf16();
        const char16_t *p = start;
        qsizetype count = 0;
        const auto cut = [&](const char16_t *at) {
            columns_[count++] = {start, at};
            start = at + 1;
        };
#if defined(__SSE2__)
        // Eight characters at a time: the separators of a block come out as a bit mask.
        const __m128i separator = _mm_set1_epi16(0x05);
        for (; end - p >= 8 && count < kMaxColumns - 8; p += 8) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(block, separator))) & 0x5555u;
            for (; mask != 0; mask &= mask - 1)
                cut(p + (__builtin_ctz(mask) >> 1));
        }
#endif
        for (; p != end && count < kMaxColumns - 1; ++p) {
            if (*p == 0x05)
                cut(p);
        }
        const char16_t *last = start; // the last column kept runs to the next separator
        while (last != end && *last != 0x05)
            ++last;
        columns_[count++] = {start, last};
        count_ = count;
    }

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
    // Left uninitialised: a row fills only the columns it has, and only those are read.
    struct Span {
        const char16_t *first;
        const char16_t *last;
    };
    Span columns_[kMaxColumns];
    qsizetype count_ = 0;
};
