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

// The walk keeps one buffer of the text read inside the elements whose text an item keeps (its
// children, and everything below them): such an element's text is a slice of it, taken once at
// the element's end, and no other element's text is ever put together. A character is copied
// once for each item child around it: once in a plain feed, once more for each item it is
// nested in. The copies may add up to kKeptPerCharacter times the feed's text, beyond which the
// feed is refused, so items nested to the bound cannot make a feed of 4 MB keep hundreds of MB.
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
    void characters(QStringView text)
    {
        if (keeping_ > 0)
            text_ += text;
    }
    bool end(QList<NewsItem> &items)
    {
        if (open_.isEmpty())
            return true;
        const OpenElement element = open_.takeLast();
        if (open_.isEmpty() || open_.last().item < 0)
            return true;
        const qsizetype length = text_.size() - element.textStart;
        if (length > budget_)
            return false;
        budget_ -= length;
        // The outermost kept element (every field of a plain feed) began with the buffer empty
        // and is the last to need it: it takes the buffer itself.
        NewsItem &item = items[open_.last().item];
        if (--keeping_ == 0)
            item.insert(element.name, std::exchange(text_, QString()));
        else
            item.insert(element.name, text_.sliced(element.textStart));
        return true;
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
    if (!text)
        return {};
    QXmlStreamReader xml(*text);
    QList<NewsItem> items;
    Walk walk(text->size());
    while (!xml.atEnd()) {
        bool fits = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: fits = walk.start(xml.name().toString(), items); break;
        case QXmlStreamReader::Characters: walk.characters(xml.text()); break;
        case QXmlStreamReader::EndElement: fits = walk.end(items); break;
        default: break;
        }
        if (!fits)
            return {};
    }
    if (xml.hasError())
        return {};
    return items;
}
