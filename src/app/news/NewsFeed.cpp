#include "news/NewsFeed.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>
#include <utility>

namespace {

// An element open in the walk: its name, where its text starts in the walk's text buffer and, for
// an "item", its place in the list.
struct OpenElement {
    QString name;
    qsizetype textStart = 0;
    qsizetype item = -1;
};

std::optional<QString> utf8Text(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// The length of a document type declaration at the start of the text, "<!DOCTYPE" up to its
// closing ">", when it has no internal subset: a name, then nothing or a system or public
// identifier in quotes. The external subset it names is never fetched, so it declares nothing.
// Zero for anything else, an internal subset ("[", where entities are declared) above all: a
// "[" or ">" inside the quotes is part of an identifier and ends nothing.
qsizetype externalDocumentTypeLength(QStringView text)
{
    static constexpr QStringView kOpen = u"<!DOCTYPE";
    if (!text.startsWith(kOpen))
        return 0;
    qsizetype at = kOpen.size();
    const auto skipSpace = [&] {
        const qsizetype from = at;
        while (at < text.size() && isSpace(text[at]))
            ++at;
        return at > from;
    };
    const auto word = [&] {
        const qsizetype from = at;
        while (at < text.size() && !isSpace(text[at]) && text[at] != u'>' && text[at] != u'[' && text[at] != u'"'
               && text[at] != u'\'' && text[at] != u'<')
            ++at;
        return text.sliced(from, at - from);
    };
    const auto quoted = [&] {
        if (!skipSpace() || at >= text.size() || (text[at] != u'"' && text[at] != u'\''))
            return false;
        const qsizetype end = text.indexOf(text[at], at + 1);
        at = end < 0 ? text.size() : end + 1;
        return end >= 0;
    };
    if (!skipSpace() || word().isEmpty())
        return 0;
    skipSpace();
    const QStringView keyword = word();
    const bool identified = keyword == u"SYSTEM" ? quoted()
        : keyword == u"PUBLIC"                   ? quoted() && quoted()
                                                 : keyword.isEmpty();
    if (!identified)
        return 0;
    skipSpace();
    return at < text.size() && text[at] == u'>' ? at + 1 : 0;
}

// Whether the root element comes first, after nothing but white space, comments, processing
// instructions and one document type that declares nothing. Anything else there is a document
// type with an internal subset, the one place entities are declared, or is not XML. The reader
// expands declared entities with a limit per entity and none on them all, parameter entities
// already while it reads the declarations, before it reports the document type; so a feed is
// looked at before the reader sees it.
bool rootElementComesFirst(QStringView text)
{
    qsizetype at = 0;
    bool documentType = false;
    const auto skipPast = [&](QStringView end) {
        const qsizetype found = text.indexOf(end, at);
        at = found < 0 ? text.size() : found + end.size();
        return found >= 0;
    };
    while (at < text.size()) {
        const QStringView rest = text.sliced(at);
        if (rest.startsWith(u"<!--")) {
            at += 4;
            if (!skipPast(u"-->"))
                return false;
        } else if (rest.startsWith(u"<?")) {
            at += 2;
            if (!skipPast(u"?>"))
                return false;
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            const qsizetype length = documentType ? 0 : externalDocumentTypeLength(rest);
            if (length == 0)
                return false;
            documentType = true;
            at += length;
        } else if (rest.front() == u'<') {
            return !rest.startsWith(u"<!");
        } else if (isSpace(rest.front())) {
            ++at;
        } else {
            return false;
        }
    }
    return false;
}

// The walk keeps one buffer of the text read inside the elements whose text an item keeps (its
// children, and everything below them): such an element's text is a slice of it, taken once at
// the element's end, and no other element's text is ever put together. A character is copied
// once for each item child around it: once in a plain feed, once more for each item it is
// nested in. The copies may add up to kKeptPerCharacter times the feed's text, beyond which the
// feed is refused, so items nested to the bound cannot make a feed of 4 MB keep hundreds of MB.
// They are counted as the characters arrive, each for every item child open around it, so a
// feed is refused before the buffer holds more than the bound, not once an element ends.
class Walk {
public:
    static constexpr qsizetype kKeptPerCharacter = 4;

    explicit Walk(qsizetype feedLength) : budget_(kKeptPerCharacter * feedLength) {}

    bool start(const QString &name, QList<NewsItem> &items)
    {
        if (open_.size() >= NewsFeed::kMaxDepth)
            return false;
        const bool kept = !open_.isEmpty() && open_.last().item >= 0;
        keeping_ += kept ? 1 : 0;
        OpenElement element{name, text_.size(), -1};
        if (name == QLatin1String("item")) {
            element.item = items.size();
            items.append(NewsItem());
        }
        open_.append(std::move(element));
        return true;
    }
    bool characters(QStringView text)
    {
        if (keeping_ == 0)
            return true;
        const qsizetype copies = text.size() * keeping_;
        if (copies > budget_)
            return false;
        budget_ -= copies;
        text_ += text;
        return true;
    }
    void end(QList<NewsItem> &items)
    {
        if (open_.isEmpty())
            return;
        const OpenElement element = open_.takeLast();
        if (open_.isEmpty() || open_.last().item < 0)
            return;
        // The outermost kept element (every field of a plain feed) began with the buffer empty
        // and is the last to need it: it takes the buffer itself.
        NewsItem &item = items[open_.last().item];
        if (--keeping_ == 0)
            item.insert(element.name, std::exchange(text_, QString()));
        else
            item.insert(element.name, text_.sliced(element.textStart));
    }

private:
    QList<OpenElement> open_;
    QString text_;
    int keeping_ = 0; // the open elements whose parent is an item
    qsizetype budget_; // what the items may still keep
};

} // namespace

QList<NewsItem> NewsFeed::parse(const QByteArray &body)
{
    const std::optional<QString> text = utf8Text(body);
    if (!text || !rootElementComesFirst(*text))
        return {};
    QXmlStreamReader xml(*text);
    QList<NewsItem> items;
    Walk walk(text->size());
    while (!xml.atEnd()) {
        bool fits = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: fits = walk.start(xml.name().toString(), items); break;
        case QXmlStreamReader::Characters: fits = walk.characters(xml.text()); break;
        case QXmlStreamReader::EndElement: walk.end(items); break;
        default: break;
        }
        if (!fits)
            return {};
    }
    if (xml.hasError())
        return {};
    return items;
}
