#pragma once
// Where each field of a record stands in the server's rows, written once per record: the
// member, its column in the delimited form, its column name in the data-set form, and the
// converter from text. Every reader of such a record walks this description instead of
// mapping the columns itself, so a column moves in one place for all of them.
//
// A field that only one form carries has no place in the other (index -1 or no name). Where
// the two forms write a field differently (a server time in two shapes), the field has one
// entry per form, each with its own converter.
//
// Readers of the data-set form resolve the names to the table's column slots once per table
// (ResolvedLayout), so a row is read by index in both forms.
#include "protocol/DataSetReader.h"
#include "protocol/WireRow.h"
#include "support/LenientText.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The lenient reading of a text into a field of the given type: numbers read what the text
// begins with (0 when nothing), flags "1", "Y", "true" as true, text kept as received.
inline void assignLenient(int32_t &field, QStringView text) { field = LenientText::intValue(text); }
inline void assignLenient(int64_t &field, QStringView text) { field = LenientText::longLongValue(text); }
// A long integer kept unsigned: a negative id wraps as the server's own cast does.
inline void assignLenient(uint64_t &field, QStringView text) { field = uint64_t(LenientText::longLongValue(text)); }
inline void assignLenient(double &field, QStringView text) { field = LenientText::doubleValue(text); }
inline void assignLenient(bool &field, QStringView text) { field = LenientText::boolValue(text); }
inline void assignLenient(QString &field, QStringView text) { field = text.toString(); }
inline QString copyText(QStringView text) { return text.toString(); }

// A delimited row's column ends at a column, row or section separator (0x05, 0x06 or 0x07), or
// at the end of the text.
inline bool isDelimitedColumnEnd(const char16_t *p, const char16_t *end)
{
    static_assert(WireRow::kRowSeparator == WireRow::kColumnSeparator + 1 &&
                  WireRow::kSectionSeparator == WireRow::kColumnSeparator + 2);
    return p == end || char16_t(*p - WireRow::kColumnSeparator) < 3;
}

// The lenient reading of the column that starts at `from`, for the short plain values that make
// up nearly every numeric column: where the value runs to the column's end, the field takes it
// and the end is returned; otherwise the field is left alone and none returned, for the column
// to be read as a whole.
template <typename Field>
inline const char16_t *scanLenient(Field &field, const char16_t *from, const char16_t *end)
{
    Field value{};
    const char16_t *stop = nullptr;
    if constexpr (std::is_same_v<Field, int32_t>)
        stop = LenientText::plainInt(from, end, value);
    else if constexpr (std::is_same_v<Field, double>)
        stop = LenientText::plainDouble(from, end, value);
    else if constexpr (std::is_same_v<Field, bool>)
        stop = isDelimitedColumnEnd(from, end) ? nullptr : LenientText::plainBool(from, end, value);
    if (!stop || !isDelimitedColumnEnd(stop, end))
        return nullptr;
    field = value;
    return stop;
}
template <typename Field>
inline constexpr bool kScansLenient = std::is_same_v<Field, int32_t> || std::is_same_v<Field, double> || std::is_same_v<Field, bool>;
// The last text a reader produced and the column text it came from, so that rows repeating the
// previous row's value (a month code, an expiry date) share one string instead of each holding
// a copy. The column text is kept in a buffer that is reused, so a change of value costs what
// reading it always cost.
class RepeatedText {
public:
    template <typename Convert>
    const QString &get(QStringView text, Convert convert)
    {
        if (!filled_ || text.isNull() != sourceNull_ || QStringView(source_) != text) {
            if (text.isEmpty())
                source_.clear();
            else
                source_.assign(text.utf16(), size_t(text.size()));
            sourceNull_ = text.isNull();
            value_ = convert(text);
            filled_ = true;
        }
        return value_;
    }

private:
    std::u16string source_;
    QString value_;
    bool sourceNull_ = false;
    bool filled_ = false;
};

template <typename Record>
struct RecordColumn {
    using Read = void (*)(Record &, QStringView);
    // Reads the column that starts at `from` straight from the row's text, where it can (see
    // scanLenient), and returns where the column ends; none leaves the column to `read`.
    using Scan = const char16_t *(*)(Record &, const char16_t *from, const char16_t *end);

    int index = -1;             // column in the delimited form; -1: that form has no such column
    const char16_t *name = nullptr; // column name in the data-set form; none: that form has none
    Read read = nullptr;
    Scan scan = nullptr;
    bool scans = false; // whether there is a `scan`, as the compile-time readers ask
};


template <typename Record>
class RecordLayout {
public:
    using Column = RecordColumn<Record>;
    using RowReader = const char16_t *(*)(const char16_t *from, const char16_t *end, Record &, int &columns);

    RecordLayout(std::initializer_list<Column> columns) : RecordLayout(columns.begin(), columns.end()) {}

    // The layout of a constant array of columns (a static constexpr array). Where its columns
    // stand in ascending order, readRow() reads a row with one function expanded at compile time
    // that walks the text once and calls each converter directly: relies on the columns being
    // known at compile time; saves cutting the row into columns first and an indirect call per
    // column, most of the time of the long sections.
    template <const auto &Columns>
    static RecordLayout described()
    {
        RecordLayout layout(std::begin(Columns), std::end(Columns));
        if constexpr (ascendingColumns<Columns>())
            layout.rowReader_ = &readDescribedRow<Columns>;
        return layout;
    }

    // A field read leniently by its own type.
    template <auto Member>
    static constexpr Column field(int index, const char16_t *name)
    {
        const typename Column::Read read = [](Record &record, QStringView text) { assignLenient(record.*Member, text); };
        using Field = std::remove_cvref_t<decltype(std::declval<Record &>().*Member)>;
        if constexpr (kScansLenient<Field>)
            return Column{index, name, read, [](Record &record, const char16_t *from, const char16_t *end) {
                              return scanLenient(record.*Member, from, end);
                          },
                          true};
        else
            return Column{index, name, read};
    }
    // A field read through a converter of its own.
    template <auto Member, auto Convert>
    static constexpr Column field(int index, const char16_t *name)
    {
        return Column{index, name, [](Record &record, QStringView text) { record.*Member = Convert(text); }};
    }
    // A text field whose value usually repeats from row to row: a repeat shares the previous
    // row's string (one per thread), the value being the same as `field` gives.
    template <auto Member, auto Convert = &copyText>
    static constexpr Column repeatedField(int index, const char16_t *name)
    {
        return Column{index, name, [](Record &record, QStringView text) {
                          thread_local RepeatedText last;
                          record.*Member = last.get(text, Convert);
                      }};
    }
    // A column whose reading sets more than one field.
    static constexpr Column custom(int index, const char16_t *name, typename Column::Read read)
    {
        return Column{index, name, read};
    }

    const std::vector<Column> &columns() const { return columns_; }

    // Reads every described column the delimited row reaches, in the order described; the others
    // keep their values.
    void read(const WireRow &row, Record &record) const
    {
        for (const Delimited &c : delimited_) {
            if (!row.has(c.index)) {
                if (ascending_)
                    break; // nor does it reach any later one
                continue;
            }
            c.read(record, row.at(c.index));
        }
    }

    // Reads the delimited row that starts at `from` and runs to the next row or section
    // separator or to `end`, as read() reads it once cut, and returns where the row ends.
    // `columns` is set to how many columns the row has, counted up to one past the last
    // described column.
    const char16_t *readRow(const char16_t *from, const char16_t *end, Record &record, int &columns) const
    {
        if (rowReader_)
            return rowReader_(from, end, record, columns);
        const WireRow row(from, end);
        read(row, record);
        columns = int(row.size());
        return row.rowEnd();
    }

private:
    // The columns the delimited form has, so its rows walk only those.
    struct Delimited {
        int index;
        typename Column::Read read;
    };

    RecordLayout(const Column *first, const Column *last) : columns_(first, last)
    {
        for (const Column &c : columns_)
            if (c.index >= 0)
                delimited_.push_back({c.index, c.read});
        for (size_t k = 1; k < delimited_.size(); ++k)
            ascending_ = ascending_ && delimited_[k - 1].index <= delimited_[k].index;
    }

    // The highest column index the description reads in the delimited form; -1 when none.
    template <const auto &Columns>
    static constexpr int lastIndex()
    {
        int highest = -1;
        for (const Column &c : Columns)
            highest = c.index > highest ? c.index : highest;
        return highest;
    }
    template <const auto &Columns>
    static constexpr bool ascendingColumns()
    {
        int previous = -1;
        for (const Column &c : Columns) {
            if (c.index < 0)
                continue;
            if (c.index < previous)
                return false;
            previous = c.index;
        }
        return true;
    }
    // The entry of the only described column at `index`: -1 when none, -2 when several.
    template <const auto &Columns>
    static constexpr int entryAt(int index)
    {
        int entry = -1;
        for (size_t i = 0; i < std::size(Columns); ++i)
            if (Columns[i].index == index)
                entry = entry == -1 ? int(i) : -2;
        return entry;
    }
    template <const auto &Columns, size_t... I>
    static void readAllAt(int index, Record &record, QStringView text, std::index_sequence<I...>)
    {
        ((Columns[I].index == index ? Columns[I].read(record, text) : void()), ...);
    }
    // Reads column `Index`, which starts at `p`, and leaves `p` after its separator; false when
    // the row has no further column (`p` then stands at the row separator or the end).
    template <const auto &Columns, int Index>
    static bool readDescribedAt(const char16_t *&p, const char16_t *end, Record &record)
    {
        constexpr int entry = entryAt<Columns>(Index);
        const char16_t *stop = nullptr;
        if constexpr (entry >= 0 && Columns[entry].scans) {
            constexpr typename Column::Scan scan = Columns[entry].scan;
            stop = scan(record, p, end);
        }
        if (!stop) {
            stop = p;
            while (!isDelimitedColumnEnd(stop, end))
                ++stop;
            if constexpr (entry >= 0) {
                constexpr typename Column::Read convert = Columns[entry].read;
                convert(record, QStringView(p, stop));
            } else if constexpr (entry == -2) {
                readAllAt<Columns>(Index, record, QStringView(p, stop), std::make_index_sequence<std::size(Columns)>{});
            }
        }
        p = stop;
        if (p == end || *p != WireRow::kColumnSeparator)
            return false;
        ++p;
        return true;
    }
    template <const auto &Columns, int... Index>
    [[gnu::flatten]] static int readDescribedRowColumns(const char16_t *&p, const char16_t *end, Record &record,
                                                         std::integer_sequence<int, Index...>)
    {
        int columns = 1;
        ((readDescribedAt<Columns, Index>(p, end, record) && ++columns) && ...);
        return columns;
    }
    template <const auto &Columns>
    static const char16_t *readDescribedRow(const char16_t *from, const char16_t *end, Record &record, int &columns)
    {
        constexpr int last = lastIndex<Columns>();
        const char16_t *p = from;
        columns = readDescribedRowColumns<Columns>(p, end, record, std::make_integer_sequence<int, last + 1>{});
        while (p != end && !WireRow::endsRow(*p))
            ++p;
        return p;
    }

    std::vector<Column> columns_;
    std::vector<Delimited> delimited_;
    bool ascending_ = true;
    RowReader rowReader_ = nullptr;
};

// A layout bound to one data-set table: each described name looked up once among the table's
// columns, so every row of the table is read by slot.
template <typename Record>
class ResolvedLayout {
public:
    ResolvedLayout(const RecordLayout<Record> &layout, const DataSetTable &table)
        : readers_(size_t(table.columnNames().size())), readInRow_(readers_.size(), 0)
    {
        for (const auto &c : layout.columns()) {
            if (!c.name)
                continue;
            const qsizetype slot = table.columnIndex(QStringView(c.name));
            if (slot >= 0)
                readers_[size_t(slot)].push_back(c);
        }
    }

    // Reads every described column the row has (of two columns of the same name, the later);
    // the others keep their values. Not for use by two threads at once.
    void read(const DataSetRowView &row, Record &record) const
    {
        ++rowNumber_;
        for (qsizetype i = row.size() - 1; i >= 0; --i) {
            const qsizetype slot = row.slotAt(i);
            if (slot < 0 || size_t(slot) >= readers_.size() || readInRow_[size_t(slot)] == rowNumber_)
                continue;
            readInRow_[size_t(slot)] = rowNumber_;
            for (const auto &c : readers_[size_t(slot)])
                c.read(record, row.textAt(i));
        }
    }

private:
    // Per column slot, the fields it fills (usually one, none when the record does not read
    // that column).
    std::vector<std::vector<RecordColumn<Record>>> readers_;
    // The number of the row that last read each slot, so a repeated column is read once.
    mutable std::vector<uint64_t> readInRow_;
    mutable uint64_t rowNumber_ = 0;
};
