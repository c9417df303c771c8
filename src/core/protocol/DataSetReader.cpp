#include "protocol/DataSetReader.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

namespace {

bool isRowName(QStringView name)
{
    return name.contains(u"Table");
}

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

qsizetype DataSetRowView::slotAt(qsizetype i) const
{
    return table_->cells_[size_t(first_ + i)].slot;
}

QStringView DataSetRowView::textAt(qsizetype i) const
{
    const DataSetTable::Cell &cell = table_->cells_[size_t(first_ + i)];
    return QStringView(table_->text_).sliced(cell.offset, cell.length);
}

std::optional<QStringView> DataSetRowView::value(QStringView column) const
{
    return at(table_->columnIndex(column));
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
    explicit DataSetTableBuilder(DataSetTables &tables) : tables_(tables.tables_) {}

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
        tables_.emplace_back(name.toString(), DataSetTable());
        last_ = qsizetype(tables_.size()) - 1;
        return tables_.back().second;
    }

    // One column of the current row: its text is what `text` appended to the table's text from
    // `offset` on.
    static void addCell(DataSetTable &table, qsizetype slot, qsizetype offset)
    {
        table.cells_.push_back(Cell{slot, offset, table.text_.size() - offset});
    }
    static void endRow(DataSetTable &table) { table.rowStart_.push_back(qsizetype(table.cells_.size())); }
    static QString &text(DataSetTable &table) { return table.text_; }

    static qsizetype slotFor(DataSetTable &table, QStringView name, qsizetype hint)
    {
        QStringList &names = table.names_;
        if (hint < names.size() && QStringView(names[hint]) == name)
            return hint;
        const qsizetype found = table.columnIndex(name);
        if (found >= 0)
            return found;
        names.append(name.toString());
        return names.size() - 1;
    }

    // Reads the columns of the row element the reader stands on, up to its end tag, into a new
    // row of the table. A column's value is all the text inside it, that of nested elements
    // included.
    void readRow(QXmlStreamReader &xml, QStringView tableName)
    {
        DataSetTable &table = tableFor(tableName);
        qsizetype hint = 0;
        while (xml.readNextStartElement()) {
            const qsizetype slot = slotFor(table, xml.qualifiedName(), hint);
            hint = slot + 1;
            const qsizetype offset = table.text_.size();
            for (int depth = 1; depth > 0 && !xml.atEnd();) {
                switch (xml.readNext()) {
                case QXmlStreamReader::Characters:
                case QXmlStreamReader::EntityReference:
                    table.text_.append(xml.text());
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
            addCell(table, slot, offset);
        }
        endRow(table);
    }

private:
    using Cell = DataSetTable::Cell;

    std::vector<std::pair<QString, DataSetTable>> &tables_;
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
        : p_(reinterpret_cast<const char16_t *>(text.constData())), end_(p_ + text.size()), builder_(tables)
    {
    }

    // False when the document needs the general walk; the tables are then incomplete.
    bool run()
    {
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

    // The root's children: rows of the tables whose names contain "Table", anything else passed
    // over.
    bool rootContent(QStringView root)
    {
        for (;;) {
            if (!text(nullptr) || p_ == end_)
                return false;
            ++p_; // '<'
            if (at(u'/')) {
                ++p_;
                return endTag(root);
            }
            QStringView child;
            bool empty = false;
            if (!name(child) || !tagRest(empty))
                return false;
            if (isRowName(child)) {
                if (!row(child, empty))
                    return false;
            } else if (!empty && !content(child, nullptr)) {
                return false;
            }
        }
    }

    bool row(QStringView tableName, bool empty)
    {
        DataSetTable &table = builder_.tableFor(tableName);
        QString &cells = DataSetTableBuilder::text(table);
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
            hint = slot + 1;
            const qsizetype offset = cells.size();
            if (!columnEmpty && !content(column, &cells))
                return false;
            DataSetTableBuilder::addCell(table, slot, offset);
        }
        DataSetTableBuilder::endRow(table);
        return true;
    }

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
    DataSetTableBuilder builder(tables);
    const bool hasRoot = xml.readNextStartElement();
    if (hasRoot) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.qualifiedName();
            if (isRowName(name))
                builder.readRow(xml, name);
            else
                xml.skipCurrentElement();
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
        DataSetTables tables;
        if (PlainDataSetWalk(text, tables).run())
            return tables;
    }
    return readGeneral(text, error);
}
