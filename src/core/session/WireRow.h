#pragma once
// Cutting the delimited login data: a lazy splitter over a text view, and one row cut into its
// columns with typed, lenient readers that leave a field alone when the row does not reach
// its column.
#include "support/LenientText.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdint>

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

    explicit WireRow(QStringView row)
    {
        WirePieces pieces(row, QChar(0x05));
        QStringView column;
        while (columns_.size() < kMaxColumns && pieces.next(column))
            columns_.append(column);
    }

    qsizetype size() const { return columns_.size(); }
    bool has(int column) const { return column < columns_.size(); }
    QStringView at(int column) const { return columns_[column]; }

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
    QVarLengthArray<QStringView, 48> columns_;
};
