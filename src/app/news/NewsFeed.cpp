#include "news/NewsFeed.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <optional>

namespace {

// An element open in the walk: its name, its text so far (its descendants' included) and, for
// an "item", its place in the list.
struct OpenElement {
    QString name;
    QString text;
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

} // namespace

QList<NewsItem> NewsFeed::parse(const QByteArray &body)
{
    const std::optional<QString> text = utf8Text(body);
    if (!text)
        return {};
    QXmlStreamReader xml(*text);
    QList<NewsItem> items;
    QList<OpenElement> open;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            OpenElement element{xml.name().toString(), QString(), -1};
            if (element.name == QLatin1String("item")) {
                element.item = items.size();
                items.append(NewsItem());
            }
            open.append(std::move(element));
            break;
        }
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last().text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (open.isEmpty())
                break;
            const OpenElement element = open.takeLast();
            if (open.isEmpty())
                break;
            open.last().text += element.text;
            if (open.last().item >= 0)
                items[open.last().item].insert(element.name, element.text);
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        return {};
    return items;
}
