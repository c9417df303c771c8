#include "protocol/DataSetReader.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <algorithm>
#include <limits>

namespace {

bool isRowName(QStringView name)
{
    return name.contains(u"Table");
}

// How many rows beyond the one whose texts DataSetTable::prefetch asks for it asks for the
// columns of, and how many columns share a cache line.
constexpr qsizetype kColumnsAhead = 8;
constexpr qsizetype kCellsPerLine = 64 / qsizetype(sizeof(DataSetCells::Cell));

// Reads on to the end of the document so that trailing garbage is reported too.
void drain(QXmlStreamReader &xml)
{
    while (!xml.atEnd())
        xml.readNext();
}

} // namespace

std::optional<QStringView> DataSetRowView::at(qsizetype slot) const
{
    if (slot < 0)
        return std::nullopt;
    for (qsizetype i = count_ - 1; i >= 0; --i)
        if (slotAt(i) == slot)
            return textAt(i);
    return std::nullopt;
}

std::optional<QStringView> DataSetRowView::value(QStringView column) const
{
    return at(table_->columnIndex(column));
}

void DataSetTable::prefetch(qsizetype index) const
{
    if (index < 0 || index >= size())
        return;
    // The rows of a table stand among those of the other tables, so the columns of the rows to
    // come are no stream the processor fetches by itself: those of a row further on are asked
    // for now, without being read, so that reading this row's columns finds them at hand.
    if (index + kColumnsAhead < size()) {
        const Row &ahead = rows_[size_t(index + kColumnsAhead)];
        const DataSetCells::Cell *first = cells_->cells.data() + ahead.first;
        for (qsizetype i = 0; i < ahead.count; i += kCellsPerLine)
            __builtin_prefetch(first + i);
        if (ahead.count > 0)
            __builtin_prefetch(first + (ahead.count - 1));
    }
    const Row &r = rows_[size_t(index)];
    const DataSetCells::Cell *cells = cells_->cells.data() + r.first;
    for (qsizetype i = 0; i < r.count; ++i) {
        const DataSetCells::Cell &cell = cells[i];
        if (cell.length == 0)
            continue;
        const QChar *text = cell.offset >= 0 ? cells_->source.constData() + cell.offset
                                             : cells_->decoded.constData() + ~cell.offset;
        __builtin_prefetch(text);
        __builtin_prefetch(text + (cell.length - 1));
    }
}

qsizetype DataSetTable::columnIndex(QStringView name) const
{
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (QStringView(names_[i]) == name)
            return i;
    return -1;
}

const DataSetTable *DataSetTables::table(QStringView name) const
{
    for (const auto &[tableName, table] : tables_)
        if (QStringView(tableName) == name)
            return &table;
    return nullptr;
}

QStringList DataSetTables::names() const
{
    QStringList names;
    for (const auto &entry : tables_)
        names.append(entry.first);
    return names;
}

// Builds the tables as the walk meets their rows. The rows of a table mostly list the same
// columns in the same order, so a column is first looked for where the row's previous column
// was followed last time, and a row's table is first looked for among the table of the last row.
class DataSetTableBuilder {
public:
    // `source` is the document the cells that are views point into.
    DataSetTableBuilder(DataSetTables &tables, const QString &source)
        : tables_(tables.tables_), cells_(std::make_shared<DataSetCells>())
    {
        cells_->source = source;
    }

    // Room for about as many columns as `count` elements make.
    void reserve(qsizetype count) { cells_->cells.reserve(size_t(count)); }

    DataSetTable &tableFor(QStringView name)
    {
        if (last_ >= 0 && QStringView(tables_[size_t(last_)].first) == name)
            return tables_[size_t(last_)].second;
        for (size_t i = 0; i < tables_.size(); ++i) {
            if (QStringView(tables_[i].first) == name) {
                last_ = qsizetype(i);
                return tables_[i].second;
            }
        }
        DataSetTable table;
        table.cells_ = cells_;
        tables_.emplace_back(name.toString(), std::move(table));
        last_ = qsizetype(tables_.size()) - 1;
        return tables_.back().second;
    }

    // One column of the current row whose text is `length` characters of the document from
    // `offset` on. False for a text too long to describe.
    bool addCell(DataSetTable &table, qsizetype slot, qsizetype offset, qsizetype length)
    {
        if (length > qsizetype(std::numeric_limits<uint32_t>::max()))
            return false;
        cells_->cells.push_back(Cell{offset, int32_t(slot), uint32_t(length)});
        table.anyText_ = table.anyText_ || length > 0;
        return true;
    }
    // One column of the current row whose text is what was appended to `decoded()` from `from` on.
    bool addDecodedCell(DataSetTable &table, qsizetype slot, qsizetype from)
    {
        return addCell(table, slot, ~from, cells_->decoded.size() - from);
    }
    // Where the next row's columns begin; the row ends with endRow.
    qsizetype beginRow() const { return qsizetype(cells_->cells.size()); }
    void endRow(DataSetTable &table, qsizetype first)
    {
        table.rows_.push_back(DataSetTable::Row{first, qsizetype(cells_->cells.size()) - first});
    }
    QString &decoded() { return cells_->decoded; }

    // The slot of the named column, numbering a new one; -1 when the table has too many to number.
    static qsizetype slotFor(DataSetTable &table, QStringView name, qsizetype hint)
    {
        QStringList &names = table.names_;
        if (hint < names.size() && QStringView(names[hint]) == name)
            return hint;
        const qsizetype found = table.columnIndex(name);
        if (found >= 0)
            return found;
        if (names.size() >= std::numeric_limits<int32_t>::max())
            return -1;
        names.append(name.toString());
        return names.size() - 1;
    }

    // Reads the columns of the row element the reader stands on, up to its end tag, into a new
    // row of the table. A column's value is all the text inside it, that of nested elements
    // included. False when the row cannot be kept (a text or a column count too large).
    bool readRow(QXmlStreamReader &xml, QStringView tableName)
    {
        DataSetTable &table = tableFor(tableName);
        const qsizetype first = beginRow();
        qsizetype hint = 0;
        while (xml.readNextStartElement()) {
            const qsizetype slot = slotFor(table, xml.qualifiedName(), hint);
            if (slot < 0)
                return false;
            hint = slot + 1;
            const qsizetype from = decoded().size();
            for (int depth = 1; depth > 0 && !xml.atEnd();) {
                switch (xml.readNext()) {
                case QXmlStreamReader::Characters:
                case QXmlStreamReader::EntityReference:
                    decoded().append(xml.text());
                    break;
                case QXmlStreamReader::StartElement:
                    ++depth;
                    break;
                case QXmlStreamReader::EndElement:
                    --depth;
                    break;
                default:
                    break;
                }
            }
            if (!addDecodedCell(table, slot, from))
                return false;
        }
        endRow(table, first);
        return true;
    }

private:
    using Cell = DataSetCells::Cell;

    std::vector<std::pair<QString, DataSetTable>> &tables_;
    std::shared_ptr<DataSetCells> cells_;
    qsizetype last_ = -1;
};

namespace {

// The walk of the documents the data server writes, straight over the text: elements with
// ASCII names and plain attributes, text with the five named entities, white space, and an XML
// declaration of version 1.0 at the very start. It builds the same tables as the general walk
// below. Anything else (a comment, a processing instruction, a CDATA section, a document type,
// a character reference, a carriage return or control character in text, a character outside
// ASCII in a name, a tag that does not match) stops it, and the general walk reads the document
// instead: that walk also decides what is an error and why.
class PlainDataSetWalk {
public:
    PlainDataSetWalk(const QString &text, DataSetTables &tables)
        : begin_(reinterpret_cast<const char16_t *>(text.constData())), p_(begin_), end_(p_ + text.size()),
          builder_(tables, text)
    {
    }

    // False when the document needs the general walk; the tables are then incomplete.
    bool run()
    {
        builder_.reserve(expectedColumns());
        if (startsWith(u"<?xml") && !declaration())
            return false;
        skipSpace();
        if (!at(u'<'))
            return false;
        ++p_;
        QStringView root;
        bool empty = false;
        if (!name(root) || !tagRest(empty))
            return false;
        if (!empty && !rootContent(root))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    enum class Text { Plain, WithEntities, Unsupported };

    // About as many columns as the document holds: a column is an element, its start and end
    // tags or one tag when it is empty. The tags are counted in the document's first part and
    // scaled to its length, with an eighth to spare: relies on a data set's rows being much
    // alike; saves a pass over the whole document, which a large one makes from memory (a
    // guess that falls short only lets the list grow).
    qsizetype expectedColumns() const
    {
        static constexpr qsizetype kSample = 64 * 1024;
        const qsizetype length = end_ - p_;
        const qsizetype sample = std::min(length, kSample);
        const auto tags = double(std::count(p_, p_ + sample, u'<'));
        const double scale = sample > 0 ? double(length) / double(sample) : 0;
        return qsizetype(tags * scale * 9 / 16) + 1;
    }

    bool at(char16_t c) const { return p_ < end_ && *p_ == c; }
    bool startsWith(QStringView s) const { return end_ - p_ >= s.size() && QStringView(p_, s.size()) == s; }
    static bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }
    static bool nameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
    static bool nameChar(char16_t c)
    {
        return nameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    }

    // An ASCII name, with at most one prefix.
    bool name(QStringView &out)
    {
        const char16_t *start = p_;
        for (int part = 0; part < 2; ++part) {
            if (p_ == end_ || !nameStart(*p_))
                return false;
            for (++p_; p_ < end_ && nameChar(*p_);)
                ++p_;
            if (!at(u':'))
                break;
            if (part == 0)
                ++p_;
        }
        if (p_ < end_ && *p_ >= 0x80)
            return false;
        out = QStringView(start, p_);
        return true;
    }

    // A quoted attribute value of plain characters.
    bool quoted()
    {
        if (p_ == end_ || (*p_ != u'"' && *p_ != u'\''))
            return false;
        const char16_t quote = *p_++;
        for (; p_ < end_ && *p_ != quote; ++p_) {
            const char16_t c = *p_;
            if (c < 0x20 || c == u'<' || c == u'&' || (c >= 0xD800 && c < 0xE000) || c > 0xFFFD)
                return false;
        }
        if (p_ == end_)
            return false;
        ++p_;
        return true;
    }

    bool equals()
    {
        skipSpace();
        if (!at(u'='))
            return false;
        ++p_;
        skipSpace();
        return true;
    }

    // <?xml version="1.0" [encoding="..."] [standalone="yes|no"] ?>
    bool declaration()
    {
        p_ += 5;
        const char16_t *before = p_;
        skipSpace();
        if (p_ == before || !startsWith(u"version"))
            return false;
        p_ += 7;
        if (!equals() || !(startsWith(u"\"1.0\"") || startsWith(u"'1.0'")))
            return false;
        p_ += 5;
        for (const char16_t *key : {u"encoding", u"standalone"}) {
            before = p_;
            skipSpace();
            const QStringView k(key);
            if (p_ == before || !startsWith(k)) {
                p_ = before;
                continue;
            }
            p_ += k.size();
            if (!equals())
                return false;
            const char16_t *value = p_ + 1;
            if (!quoted())
                return false;
            const QStringView v(value, p_ - 1);
            if (k == u"standalone" ? (v != u"yes" && v != u"no") : !encodingName(v))
                return false;
        }
        skipSpace();
        if (!startsWith(u"?>"))
            return false;
        p_ += 2;
        return true;
    }

    static bool encodingName(QStringView v)
    {
        if (v.isEmpty() || !((v[0] >= u'a' && v[0] <= u'z') || (v[0] >= u'A' && v[0] <= u'Z')))
            return false;
        for (QChar c : v)
            if (!nameChar(c.unicode()))
                return false;
        return true;
    }

    // The rest of a start tag after its name: attributes, each named once, then ">" or "/>".
    bool tagRest(bool &empty)
    {
        QVarLengthArray<QStringView, 8> attributes;
        for (;;) {
            const char16_t *before = p_;
            skipSpace();
            if (p_ == end_)
                return false;
            if (*p_ == u'>') {
                ++p_;
                empty = false;
                return true;
            }
            if (*p_ == u'/') {
                if (end_ - p_ < 2 || p_[1] != u'>')
                    return false;
                p_ += 2;
                empty = true;
                return true;
            }
            QStringView attribute;
            if (p_ == before || !name(attribute) || !equals() || !quoted())
                return false;
            for (QStringView seen : attributes)
                if (seen == attribute)
                    return false;
            attributes.append(attribute);
        }
    }

    // "</name>" with the name given; the reader stands after "</".
    bool endTag(QStringView expected)
    {
        if (end_ - p_ < expected.size() || QStringView(p_, expected.size()) != expected)
            return false;
        p_ += expected.size();
        if (p_ < end_ && nameChar(*p_))
            return false;
        skipSpace();
        if (!at(u'>'))
            return false;
        ++p_;
        return true;
    }

    // The length of the named entity at `s` ("&lt;" ... "&quot;") and its character; 0 for any
    // other reference.
    static int entity(const char16_t *s, const char16_t *end, char16_t &c)
    {
        static constexpr struct {
            const char16_t *text;
            int length;
            char16_t c;
        } kEntities[] = {{u"&lt;", 4, u'<'}, {u"&gt;", 4, u'>'}, {u"&amp;", 5, u'&'}, {u"&apos;", 6, u'\''}, {u"&quot;", 6, u'"'}};
        for (const auto &e : kEntities) {
            if (end - s >= e.length && QStringView(s, e.length) == QStringView(e.text, e.length)) {
                c = e.c;
                return e.length;
            }
        }
        return 0;
    }

    // Character data up to the next '<' (or the end). A carriage return is passed over only in
    // text that is not kept (the general walk would turn it into a line feed).
    Text text(bool kept)
    {
        bool entities = false;
        for (; p_ < end_; ++p_) {
            const char16_t c = *p_;
            if (c >= 0x20 && c < 0xD800) {
                if (c == u'<')
                    break;
                if (c == u'&') {
                    char16_t decoded = 0;
                    const int length = entity(p_, end_, decoded);
                    if (length == 0)
                        return Text::Unsupported;
                    p_ += length - 1;
                    entities = true;
                } else if (c == u']' && end_ - p_ >= 3 && p_[1] == u']' && p_[2] == u'>') {
                    return Text::Unsupported;
                }
            } else if (c != u'\t' && c != u'\n' && !(c == u'\r' && !kept) && !(c >= 0xE000 && c <= 0xFFFD)) {
                return Text::Unsupported;
            }
        }
        return entities ? Text::WithEntities : Text::Plain;
    }

    // Character data up to the next '<', appended to `out` with its entities replaced.
    bool text(QString *out)
    {
        const char16_t *start = p_;
        const Text kind = text(out != nullptr);
        if (kind == Text::Unsupported)
            return false;
        if (!out)
            return true;
        if (kind == Text::Plain) {
            out->append(QStringView(start, p_));
            return true;
        }
        for (const char16_t *s = start; s < p_;) {
            const char16_t *run = s;
            while (s < p_ && *s != u'&')
                ++s;
            out->append(QStringView(run, s));
            if (s < p_) {
                char16_t c = 0;
                s += entity(s, p_, c);
                out->append(QChar(c));
            }
        }
        return true;
    }

    // The content of the open element `name` up to and including its end tag: the text of it and
    // of every element in it appended to `out`, when given.
    bool content(QStringView elementName, QString *out)
    {
        QVarLengthArray<QStringView, 16> open{elementName};
        while (!open.isEmpty()) {
            if (!text(out) || p_ == end_)
                return false;
            ++p_; // '<'
            if (at(u'/')) {
                ++p_;
                if (!endTag(open.back()))
                    return false;
                open.pop_back();
                continue;
            }
            QStringView child;
            bool empty = false;
            if (!name(child) || !tagRest(empty))
                return false;
            if (!empty)
                open.append(child);
        }
        return true;
    }

    // Everything inside the root: an element whose name contains "Table" is a row of the table
    // of that name wherever it stands, and any other element is walked into, so tables wrapped
    // in further elements are found as well. The elements open around the reader are kept in a
    // list rather than on the call stack, so deep nesting costs no stack.
    bool rootContent(QStringView root)
    {
        QVarLengthArray<QStringView, 16> open{root};
        while (!open.isEmpty()) {
            if (!text(nullptr) || p_ == end_)
                return false;
            ++p_; // '<'
            if (at(u'/')) {
                ++p_;
                if (!endTag(open.back()))
                    return false;
                open.pop_back();
                continue;
            }
            QStringView child;
            bool empty = false;
            if (!name(child) || !tagRest(empty))
                return false;
            if (isRowName(child)) {
                if (!row(child, empty))
                    return false;
            } else if (!empty) {
                open.append(child);
            }
        }
        return true;
    }

    bool row(QStringView tableName, bool empty)
    {
        DataSetTable &table = builder_.tableFor(tableName);
        const qsizetype first = builder_.beginRow();
        qsizetype hint = 0;
        while (!empty) {
            if (!text(nullptr) || p_ == end_)
                return false;
            ++p_; // '<'
            if (at(u'/')) {
                ++p_;
                if (!endTag(tableName))
                    return false;
                break;
            }
            QStringView column;
            bool columnEmpty = false;
            if (!name(column) || !tagRest(columnEmpty))
                return false;
            const qsizetype slot = DataSetTableBuilder::slotFor(table, column, hint);
            if (slot < 0)
                return false;
            hint = slot + 1;
            if (!(columnEmpty ? builder_.addCell(table, slot, 0, 0) : cell(table, slot, column)))
                return false;
        }
        builder_.endRow(table, first);
        return true;
    }

    // The content of the open column up to its end tag, as a cell of the row: a view of the
    // document when it is plain characters alone, its decoded text otherwise.
    bool cell(DataSetTable &table, qsizetype slot, QStringView column)
    {
        const char16_t *start = p_;
        const Text kind = text(true);
        if (kind == Text::Unsupported)
            return false;
        if (kind == Text::Plain && end_ - p_ >= 2 && p_[1] == u'/') {
            const char16_t *stop = p_;
            p_ += 2;
            return endTag(column) && builder_.addCell(table, slot, start - begin_, stop - start);
        }
        p_ = start;
        QString &decoded = builder_.decoded();
        const qsizetype from = decoded.size();
        return content(column, &decoded) && builder_.addDecodedCell(table, slot, from);
    }

    const char16_t *begin_;
    const char16_t *p_;
    const char16_t *end_;
    DataSetTableBuilder builder_;
};

std::optional<DataSetTables> readGeneral(const QString &text, QString *error)
{
    QXmlStreamReader xml(text);
    // Element names are compared as written, prefix included; an undeclared prefix is no error.
    xml.setNamespaceProcessing(false);
    DataSetTables tables;
    const QString noSource;
    DataSetTableBuilder builder(tables, noSource);
    const bool hasRoot = xml.readNextStartElement();
    if (hasRoot) {
        // Rows stand at any depth under the root; any other element is walked into.
        for (int depth = 1; depth > 0 && !xml.atEnd();) {
            switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!isRowName(xml.qualifiedName())) {
                    ++depth;
                } else if (!builder.readRow(xml, xml.qualifiedName())) {
                    if (error)
                        *error = QStringLiteral("a row too large to be read");
                    return std::nullopt;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
            }
        }
        drain(xml);
    }
    if (!hasRoot || xml.hasError()) {
        if (error)
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("no root element");
        return std::nullopt;
    }
    return tables;
}

} // namespace

std::optional<DataSetTables> DataSetReader::read(const QString &text, QString *error)
{
    {
        // The tables keep views into the document: a text over characters it does not own is
        // copied first, as those characters may go before the tables do.
        const QString source = text.data_ptr().isMutable() ? text : QString(text.constData(), text.size());
        DataSetTables tables;
        if (PlainDataSetWalk(source, tables).run())
            return tables;
    }
    return readGeneral(text, error);
}
