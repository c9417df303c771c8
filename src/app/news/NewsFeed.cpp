#include "news/NewsFeed.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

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
// once for each item child around it, at most once per level of the bounded depth.
class Walk {
public:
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
    void end(QList<NewsItem> &items)
    {
        if (open_.isEmpty())
            return;
        const OpenElement element = open_.takeLast();
        if (open_.isEmpty() || open_.last().item < 0)
            return;
        items[open_.last().item].insert(element.name, text_.sliced(element.textStart));
        // Once no kept element is open, nothing needs the text read so far.
        if (--keeping_ == 0)
            text_.truncate(0);
    }

private:
    QList<OpenElement> open_;
    QString text_;
    int keeping_ = 0; // the open elements whose parent is an item
};

} // namespace

QList<NewsItem> NewsFeed::parse(const QByteArray &body)
{
    const std::optional<QString> text = utf8Text(body);
    if (!text)
        return {};
    QXmlStreamReader xml(*text);
    QList<NewsItem> items;
    Walk walk;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!walk.start(xml.name().toString(), items))
                return {};
            break;
        case QXmlStreamReader::Characters: walk.characters(xml.text()); break;
        case QXmlStreamReader::EndElement: walk.end(items); break;
        default: break;
        }
    }
    if (xml.hasError())
        return {};
    return items;
}
