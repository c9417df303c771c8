#pragma once
// Reads an RSS feed into its items: every "item" element at any depth, in document order (an
// item inside an item too), each a map from the name of each of its child elements to that
// element's text (the later of two children of one name wins). The feed comes from a news host
// over plain HTTP, so it is outside input: QXmlStreamReader reads no external entity and caps
// what internal ones expand to, and a body that is not UTF-8 or not well-formed XML gives no
// items at all.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

using NewsItem = QMap<QString, QString>;

class NewsFeed {
public:
    static QList<NewsItem> parse(const QByteArray &body);
};
