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
#include "support/SharedTextBlock.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// The text written as it stands, for fields that keep it as received.
inline qsizetype writeText(QStringView text, char16_t *out)
{
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return text.size();
}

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
    // Writes a text field's value for a non-empty column text into `out`, which has room for as
    // many characters as the column text has, and returns how many it wrote; -1 (or 0) leaves
    // the field to `read`.
    using Write = qsizetype (*)(QStringView, char16_t *out);
    // Reads the column that starts at `from` straight from the row's text, where it can (see
    // scanLenient), and returns where the column ends; none leaves the column to `read`.
    using Scan = const char16_t *(*)(Record &, const char16_t *from, const char16_t *end);

    int index = -1;             // column in the delimited form; -1: that form has no such column
    const char16_t *name = nullptr; // column name in the data-set form; none: that form has none
    Read read = nullptr;
    // For a text field that can be written in place: the field and its writer, so that a
    // data-set row can keep all such texts of its record in one block.
    QString Record::*text = nullptr;
    Write write = nullptr;
    Scan scan = nullptr;
    bool scans = false; // whether there is a `scan`, as the compile-time readers ask
    // For a column that sets one field and nothing else: copies that field from another record,
    // for a row that repeats the text the other record's row had in this column.
    using Copy = void (*)(Record &to, const Record &from);
    Copy copy = nullptr;
    bool copies = false; // whether there is a `copy`
};

// The row that readRow read last, for reading the next one: the record it filled and where each
// of its columns' text stood. A column of a single field whose text, with the separator that
// ends it, is the same as the previous row's takes that field from the previous record instead
// of being read again: reading the same text gives the same value. Rows of one table usually
// repeat most of their values (the same margins, steps and flags for instrument after
// instrument), and comparing a short text costs less than reading it.
template <typename Record>
struct PreviousRow {
    static constexpr int kColumns = 64;
    // The record the previous row filled, as it left it; none when there is no such row (the
    // first row, or after the caller changed or dropped that record).
    const Record *record = nullptr;
    int columns = 0; // how many of its columns readRow counted
    const char16_t *text[kColumns];
    qsizetype length[kColumns];
};

// Whether the text at `at` repeats the `length` characters at `previous` and the separator after
// them. Only short texts are compared, and only where eight characters can be read at `at`.
inline bool repeatsShortText(const char16_t *at, const char16_t *end, const char16_t *previous, qsizetype length)
{
    if (length >= 8 || end - at < 8)
        return false;
#if defined(__SSE2__)
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(previous));
    const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(now, before)));
    const unsigned needed = (1u << (2 * (length + 1))) - 1;
    return (equal & needed) == needed;
#else
    return std::memcmp(at, previous, size_t(length + 1) * sizeof(char16_t)) == 0;
#endif
}

template <typename Record>
class RecordLayout {
public:
    using Column = RecordColumn<Record>;

    using DelimitedReader = void (*)(const WireRow &, Record &);
    using RowReader = const char16_t *(*)(const char16_t *from, const char16_t *end, Record &, int &columns,
                                          PreviousRow<Record> *previous);

    RecordLayout(std::initializer_list<Column> columns) : RecordLayout(columns.begin(), columns.end(), nullptr) {}

    // The layout of a constant array of columns (a static constexpr array): its delimited rows are
    // read by one function, expanded at compile time, that calls every column's converter
    // directly, so a row costs no indirect call per column.
    template <const auto &Columns>
    static RecordLayout described()
    {
        RecordLayout layout(std::begin(Columns), std::end(Columns), &readDescribed<Columns>);
        if constexpr (ascendingColumns<Columns>()) {
            // A repeated column may take its field from the previous row only where no other
            // column sets that field.
            bool distinctFields = true;
            for (size_t i = 0; i < std::size(Columns); ++i)
                for (size_t j = i + 1; j < std::size(Columns); ++j)
                    distinctFields = distinctFields && !(Columns[i].copies && Columns[j].copies && Columns[i].copy == Columns[j].copy);
            layout.rowReader_ = distinctFields ? &readDescribedRow<Columns, true> : &readDescribedRow<Columns, false>;
        }
        return layout;
    }

    // A field read leniently by its own type.
    template <auto Member>
    static constexpr Column field(int index, const char16_t *name)
    {
        const typename Column::Read read = [](Record &record, QStringView text) { assignLenient(record.*Member, text); };
        using Field = std::remove_cvref_t<decltype(std::declval<Record &>().*Member)>;
        if constexpr (std::is_same_v<Field, QString>)
            return Column{index, name, read, static_cast<QString Record::*>(Member), &writeText};
        else if constexpr (kScansLenient<Field>)
            return Column{index, name, read, nullptr, nullptr, [](Record &record, const char16_t *from, const char16_t *end) {
                              return scanLenient(record.*Member, from, end);
                          },
                          true, [](Record &to, const Record &from) { to.*Member = from.*Member; }, true};
        else
            return Column{index, name, read};
    }
    // A field read through a converter of its own.
    template <auto Member, auto Convert>
    static constexpr Column field(int index, const char16_t *name)
    {
        return Column{index, name, [](Record &record, QStringView text) { record.*Member = Convert(text); }};
    }
    // A text field read through a converter that can also write its value in place (see
    // RecordColumn::Write); both give the same text.
    template <auto Member, auto Convert, auto Write>
    static constexpr Column field(int index, const char16_t *name)
    {
        return Column{index, name, [](Record &record, QStringView text) { record.*Member = Convert(text); },
                      static_cast<QString Record::*>(Member), Write};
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
        if (described_) {
            described_(row, record);
            return;
        }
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
    // described column. A described layout whose columns stand in ascending order reads its
    // columns straight from the text as it walks it, most numbers without finding their
    // column's end first.
    const char16_t *readRow(const char16_t *from, const char16_t *end, Record &record, int &columns) const
    {
        if (rowReader_)
            return rowReader_(from, end, record, columns, nullptr);
        const WireRow row(from, end);
        read(row, record);
        columns = int(row.size());
        return row.rowEnd();
    }
    // As above, reading the row after `previous` (see PreviousRow), which then holds this row:
    // `record` must stay as this leaves it for as long as `previous` points at it.
    const char16_t *readRow(const char16_t *from, const char16_t *end, Record &record, int &columns,
                            PreviousRow<Record> &previous) const
    {
        if (!rowReader_) {
            previous.record = nullptr;
            return readRow(from, end, record, columns);
        }
        const char16_t *const rowEnd = rowReader_(from, end, record, columns, &previous);
        previous.record = &record;
        previous.columns = columns;
        return rowEnd;
    }

private:
    // The columns the delimited form has, so its rows walk only those.
    struct Delimited {
        int index;
        typename Column::Read read;
    };

    RecordLayout(const Column *first, const Column *last, DelimitedReader described)
        : columns_(first, last), described_(described)
    {
        for (const Column &c : columns_)
            if (c.index >= 0)
                delimited_.push_back({c.index, c.read});
        for (size_t k = 1; k < delimited_.size(); ++k)
            ascending_ = ascending_ && delimited_[k - 1].index <= delimited_[k].index;
    }

    // Whether entry I is a text field that can be written in place.
    template <const auto &Columns, size_t I>
    static constexpr bool writesText()
    {
        return Columns[I].index >= 0 && Columns[I].text != nullptr;
    }
    // What the walk in read() does for one described column, with the column and its converter
    // known at compile time. A row long enough for every column skips the checks.
    template <const auto &Columns, size_t I, bool Checked>
    static void readDescribedColumn(const WireRow &row, Record &record, SharedTextBlock &texts)
    {
        constexpr int index = Columns[I].index;
        if constexpr (index >= 0) {
            if (Checked && !row.has(index))
                return;
            const QStringView text = row.at(index);
            if constexpr (writesText<Columns, I>()) {
                if (!text.isEmpty() && texts.room() >= text.size()) {
                    const qsizetype written = Columns[I].write(text, texts.cursor());
                    if (written > 0) {
                        record.*(Columns[I].text) = texts.commit(written);
                        return;
                    }
                }
            }
            constexpr typename Column::Read convert = Columns[I].read;
            convert(record, text);
        }
    }
    // The room the row's texts that are written in place take in one block, with their ends.
    template <const auto &Columns, size_t I>
    static qsizetype textRoom(const WireRow &row)
    {
        if constexpr (writesText<Columns, I>())
            return row.has(Columns[I].index) && !row.at(Columns[I].index).isEmpty() ? row.at(Columns[I].index).size() + 1 : 0;
        else
            return 0;
    }
    template <const auto &Columns, bool Checked, size_t... I>
    [[gnu::flatten]] static void readDescribedColumns(const WireRow &row, Record &record, std::index_sequence<I...>)
    {
        // A row's texts share one block, as a data-set row's do.
        SharedTextBlock texts((textRoom<Columns, I>(row) + ...));
        (readDescribedColumn<Columns, I, Checked>(row, record, texts), ...);
    }
    template <const auto &Columns>
    static void readDescribed(const WireRow &row, Record &record)
    {
        constexpr int last = lastIndex<Columns>();
        constexpr auto all = std::make_index_sequence<std::size(Columns)>{};
        if (row.has(last))
            readDescribedColumns<Columns, false>(row, record, all);
        else
            readDescribedColumns<Columns, true>(row, record, all);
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
    template <const auto &Columns, int Index, bool Repeats>
    static bool readDescribedAt(const char16_t *&p, const char16_t *end, Record &record, PreviousRow<Record> *previous)
    {
        constexpr int entry = entryAt<Columns>(Index);
        const char16_t *stop = nullptr;
        if constexpr (Repeats && entry >= 0 && repeatable<Columns, size_t(entry)>()) {
            static_assert(Index < PreviousRow<Record>::kColumns);
            if (previous) {
                if (previous->record && Index < previous->columns &&
                    repeatsShortText(p, end, previous->text[Index], previous->length[Index])) {
                    constexpr typename Column::Copy copy = Columns[entry].copy;
                    copy(record, *previous->record);
                    stop = p + previous->length[Index];
                }
                previous->text[Index] = p;
            }
        }
        if constexpr (entry >= 0 && Columns[entry].scans) {
            constexpr typename Column::Scan scan = Columns[entry].scan;
            if (!stop)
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
        if constexpr (Repeats && entry >= 0 && repeatable<Columns, size_t(entry)>()) {
            if (previous)
                previous->length[Index] = stop - p;
        }
        p = stop;
        if (p == end || *p != WireRow::kColumnSeparator)
            return false;
        ++p;
        return true;
    }
    template <const auto &Columns, bool Repeats, int... Index>
    [[gnu::flatten]] static int readDescribedRowColumns(const char16_t *&p, const char16_t *end, Record &record,
                                                         PreviousRow<Record> *previous,
                                                         std::integer_sequence<int, Index...>)
    {
        int columns = 1;
        ((readDescribedAt<Columns, Index, Repeats>(p, end, record, previous) && ++columns) && ...);
        return columns;
    }
    // Whether entry I may take its field from the previous row's record when its text repeats:
    // it sets one field and no other entry reads its column. (That no other entry sets the same
    // field is checked once per layout, in described().)
    template <const auto &Columns, size_t I>
    static constexpr bool repeatable()
    {
        return Columns[I].copies && Columns[I].index >= 0 && entryAt<Columns>(Columns[I].index) == int(I);
    }
    // `Repeats`: whether a repeated column may take its field from the previous row.
    template <const auto &Columns, bool Repeats>
    static const char16_t *readDescribedRow(const char16_t *from, const char16_t *end, Record &record, int &columns,
                                            PreviousRow<Record> *previous)
    {
        constexpr int last = lastIndex<Columns>();
        const char16_t *p = from;
        columns = readDescribedRowColumns<Columns, Repeats>(p, end, record, previous, std::make_integer_sequence<int, last + 1>{});
        while (p != end && !WireRow::endsRow(*p))
            ++p;
        return p;
    }

    std::vector<Column> columns_;
    std::vector<Delimited> delimited_;
    bool ascending_ = true;
    DelimitedReader described_ = nullptr;
    RowReader rowReader_ = nullptr;
};

// A layout bound to one data-set table: each described name looked up once among the table's
// columns, so every row of the table is read by slot. The texts a row's record keeps (as
// received, or written in place by their converter) share one block per row.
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
        // The columns read, in the order they are read, and the room their texts need.
        ++rowNumber_;
        chosen_.clear();
        qsizetype room = 0;
        for (qsizetype i = row.size() - 1; i >= 0; --i) {
            const qsizetype slot = row.slotAt(i);
            if (slot < 0 || size_t(slot) >= readers_.size() || readInRow_[size_t(slot)] == rowNumber_)
                continue;
            readInRow_[size_t(slot)] = rowNumber_;
            const QStringView text = row.textAt(i);
            chosen_.push_back({text, slot});
            if (!text.isEmpty())
                for (const auto &c : readers_[size_t(slot)])
                    if (c.write)
                        room += text.size() + 1;
        }
        SharedTextBlock block(room);
        for (const Chosen &column : chosen_) {
            for (const auto &c : readers_[size_t(column.slot)]) {
                if (c.write && !column.text.isEmpty() && block.room() >= column.text.size()) {
                    const qsizetype written = c.write(column.text, block.cursor());
                    if (written > 0) {
                        record.*c.text = block.commit(written);
                        continue;
                    }
                }
                c.read(record, column.text);
            }
        }
    }

private:
    struct Chosen {
        QStringView text;
        qsizetype slot;
    };

    // Per column slot, the fields it fills (usually one, none when the record does not read
    // that column).
    std::vector<std::vector<RecordColumn<Record>>> readers_;
    // The number of the row that last read each slot, so a repeated column is read once.
    mutable std::vector<uint64_t> readInRow_;
    mutable uint64_t rowNumber_ = 0;
    mutable std::vector<Chosen> chosen_;
};
