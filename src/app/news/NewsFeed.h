#pragma once
// Reads an RSS feed into its items: every "item" element at any depth, in document order (an item
// inside an item too), each a map from the name of each of its child elements to that element's
// text (the later of two children of one name wins). The feed comes from a news host over plain
// HTTP, so it is outside input: a body that is not UTF-8, not well-formed XML, declares a document
// type with an internal subset (where entities, which would expand without a bound on them all, are
// declared; a feed needs none), is nested deeper than kMaxDepth elements or whose items would keep
// more than a few times its text gives no items at all. A document type that only names an external
// one (as RSS 0.91 feeds carry) is read past: that one is never fetched. The HTML 4 entities that
// RSS 0.91's declares (&eacute;, &nbsp;, &mdash;...) read as their characters in every feed, with a
// document type or without, as feeds written without one use them too. A reference to any other
// entity stays in the text as written ("&zzqq;") where the external document type could declare it;
// with none, nothing declares it and the feed is not well-formed. Reading takes time in proportion
// to the body's size: an element's text is taken once, where an item keeps it.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

using NewsItem = QMap<QString, QString>;

class NewsFeed {
public:
    // A feed is a handful of levels deep (rss, channel, item, its fields); the bound leaves room
    // for markup inside the fields and bounds how many times nested items copy one character.
    static constexpr qsizetype kMaxDepth = 32;

    static QList<NewsItem> parse(const QByteArray &body);
};
