#include "news/NewsFeed.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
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

// The entities of HTML 4's Latin-1, symbol and special sets, which the RSS 0.91 document type
// declares, as their characters; in order of their names, for a binary search.
struct HtmlEntity {
    std::u16string_view name;
    char16_t character;
};

constexpr HtmlEntity kHtmlEntities[] = {
    {u"AElig", 0x00C6}, {u"Aacute", 0x00C1}, {u"Acirc", 0x00C2}, {u"Agrave", 0x00C0}, {u"Alpha", 0x0391},
    {u"Aring", 0x00C5}, {u"Atilde", 0x00C3}, {u"Auml", 0x00C4}, {u"Beta", 0x0392}, {u"Ccedil", 0x00C7},
    {u"Chi", 0x03A7}, {u"Dagger", 0x2021}, {u"Delta", 0x0394}, {u"ETH", 0x00D0}, {u"Eacute", 0x00C9},
    {u"Ecirc", 0x00CA}, {u"Egrave", 0x00C8}, {u"Epsilon", 0x0395}, {u"Eta", 0x0397}, {u"Euml", 0x00CB},
    {u"Gamma", 0x0393}, {u"Iacute", 0x00CD}, {u"Icirc", 0x00CE}, {u"Igrave", 0x00CC}, {u"Iota", 0x0399},
    {u"Iuml", 0x00CF}, {u"Kappa", 0x039A}, {u"Lambda", 0x039B}, {u"Mu", 0x039C}, {u"Ntilde", 0x00D1},
    {u"Nu", 0x039D}, {u"OElig", 0x0152}, {u"Oacute", 0x00D3}, {u"Ocirc", 0x00D4}, {u"Ograve", 0x00D2},
    {u"Omega", 0x03A9}, {u"Omicron", 0x039F}, {u"Oslash", 0x00D8}, {u"Otilde", 0x00D5}, {u"Ouml", 0x00D6},
    {u"Phi", 0x03A6}, {u"Pi", 0x03A0}, {u"Prime", 0x2033}, {u"Psi", 0x03A8}, {u"Rho", 0x03A1}, {u"Scaron", 0x0160},
    {u"Sigma", 0x03A3}, {u"THORN", 0x00DE}, {u"Tau", 0x03A4}, {u"Theta", 0x0398}, {u"Uacute", 0x00DA},
    {u"Ucirc", 0x00DB}, {u"Ugrave", 0x00D9}, {u"Upsilon", 0x03A5}, {u"Uuml", 0x00DC}, {u"Xi", 0x039E},
    {u"Yacute", 0x00DD}, {u"Yuml", 0x0178}, {u"Zeta", 0x0396}, {u"aacute", 0x00E1}, {u"acirc", 0x00E2},
    {u"acute", 0x00B4}, {u"aelig", 0x00E6}, {u"agrave", 0x00E0}, {u"alefsym", 0x2135}, {u"alpha", 0x03B1},
    {u"amp", 0x0026}, {u"and", 0x2227}, {u"ang", 0x2220}, {u"aring", 0x00E5}, {u"asymp", 0x2248},
    {u"atilde", 0x00E3}, {u"auml", 0x00E4}, {u"bdquo", 0x201E}, {u"beta", 0x03B2}, {u"brvbar", 0x00A6},
    {u"bull", 0x2022}, {u"cap", 0x2229}, {u"ccedil", 0x00E7}, {u"cedil", 0x00B8}, {u"cent", 0x00A2},
    {u"chi", 0x03C7}, {u"circ", 0x02C6}, {u"clubs", 0x2663}, {u"cong", 0x2245}, {u"copy", 0x00A9},
    {u"crarr", 0x21B5}, {u"cup", 0x222A}, {u"curren", 0x00A4}, {u"dArr", 0x21D3}, {u"dagger", 0x2020},
    {u"darr", 0x2193}, {u"deg", 0x00B0}, {u"delta", 0x03B4}, {u"diams", 0x2666}, {u"divide", 0x00F7},
    {u"eacute", 0x00E9}, {u"ecirc", 0x00EA}, {u"egrave", 0x00E8}, {u"empty", 0x2205}, {u"emsp", 0x2003},
    {u"ensp", 0x2002}, {u"epsilon", 0x03B5}, {u"equiv", 0x2261}, {u"eta", 0x03B7}, {u"eth", 0x00F0},
    {u"euml", 0x00EB}, {u"euro", 0x20AC}, {u"exist", 0x2203}, {u"fnof", 0x0192}, {u"forall", 0x2200},
    {u"frac12", 0x00BD}, {u"frac14", 0x00BC}, {u"frac34", 0x00BE}, {u"frasl", 0x2044}, {u"gamma", 0x03B3},
    {u"ge", 0x2265}, {u"gt", 0x003E}, {u"hArr", 0x21D4}, {u"harr", 0x2194}, {u"hearts", 0x2665},
    {u"hellip", 0x2026}, {u"iacute", 0x00ED}, {u"icirc", 0x00EE}, {u"iexcl", 0x00A1}, {u"igrave", 0x00EC},
    {u"image", 0x2111}, {u"infin", 0x221E}, {u"int", 0x222B}, {u"iota", 0x03B9}, {u"iquest", 0x00BF},
    {u"isin", 0x2208}, {u"iuml", 0x00EF}, {u"kappa", 0x03BA}, {u"lArr", 0x21D0}, {u"lambda", 0x03BB},
    {u"lang", 0x2329}, {u"laquo", 0x00AB}, {u"larr", 0x2190}, {u"lceil", 0x2308}, {u"ldquo", 0x201C},
    {u"le", 0x2264}, {u"lfloor", 0x230A}, {u"lowast", 0x2217}, {u"loz", 0x25CA}, {u"lrm", 0x200E},
    {u"lsaquo", 0x2039}, {u"lsquo", 0x2018}, {u"lt", 0x003C}, {u"macr", 0x00AF}, {u"mdash", 0x2014},
    {u"micro", 0x00B5}, {u"middot", 0x00B7}, {u"minus", 0x2212}, {u"mu", 0x03BC}, {u"nabla", 0x2207},
    {u"nbsp", 0x00A0}, {u"ndash", 0x2013}, {u"ne", 0x2260}, {u"ni", 0x220B}, {u"not", 0x00AC}, {u"notin", 0x2209},
    {u"nsub", 0x2284}, {u"ntilde", 0x00F1}, {u"nu", 0x03BD}, {u"oacute", 0x00F3}, {u"ocirc", 0x00F4},
    {u"oelig", 0x0153}, {u"ograve", 0x00F2}, {u"oline", 0x203E}, {u"omega", 0x03C9}, {u"omicron", 0x03BF},
    {u"oplus", 0x2295}, {u"or", 0x2228}, {u"ordf", 0x00AA}, {u"ordm", 0x00BA}, {u"oslash", 0x00F8},
    {u"otilde", 0x00F5}, {u"otimes", 0x2297}, {u"ouml", 0x00F6}, {u"para", 0x00B6}, {u"part", 0x2202},
    {u"permil", 0x2030}, {u"perp", 0x22A5}, {u"phi", 0x03C6}, {u"pi", 0x03C0}, {u"piv", 0x03D6},
    {u"plusmn", 0x00B1}, {u"pound", 0x00A3}, {u"prime", 0x2032}, {u"prod", 0x220F}, {u"prop", 0x221D},
    {u"psi", 0x03C8}, {u"quot", 0x0022}, {u"rArr", 0x21D2}, {u"radic", 0x221A}, {u"rang", 0x232A},
    {u"raquo", 0x00BB}, {u"rarr", 0x2192}, {u"rceil", 0x2309}, {u"rdquo", 0x201D}, {u"real", 0x211C},
    {u"reg", 0x00AE}, {u"rfloor", 0x230B}, {u"rho", 0x03C1}, {u"rlm", 0x200F}, {u"rsaquo", 0x203A},
    {u"rsquo", 0x2019}, {u"sbquo", 0x201A}, {u"scaron", 0x0161}, {u"sdot", 0x22C5}, {u"sect", 0x00A7},
    {u"shy", 0x00AD}, {u"sigma", 0x03C3}, {u"sigmaf", 0x03C2}, {u"sim", 0x223C}, {u"spades", 0x2660},
    {u"sub", 0x2282}, {u"sube", 0x2286}, {u"sum", 0x2211}, {u"sup", 0x2283}, {u"sup1", 0x00B9}, {u"sup2", 0x00B2},
    {u"sup3", 0x00B3}, {u"supe", 0x2287}, {u"szlig", 0x00DF}, {u"tau", 0x03C4}, {u"there4", 0x2234},
    {u"theta", 0x03B8}, {u"thetasym", 0x03D1}, {u"thinsp", 0x2009}, {u"thorn", 0x00FE}, {u"tilde", 0x02DC},
    {u"times", 0x00D7}, {u"trade", 0x2122}, {u"uArr", 0x21D1}, {u"uacute", 0x00FA}, {u"uarr", 0x2191},
    {u"ucirc", 0x00FB}, {u"ugrave", 0x00F9}, {u"uml", 0x00A8}, {u"upsih", 0x03D2}, {u"upsilon", 0x03C5},
    {u"uuml", 0x00FC}, {u"weierp", 0x2118}, {u"xi", 0x03BE}, {u"yacute", 0x00FD}, {u"yen", 0x00A5},
    {u"yuml", 0x00FF}, {u"zeta", 0x03B6}, {u"zwj", 0x200D}, {u"zwnj", 0x200C}
};
static_assert(std::size(kHtmlEntities) == 252);
static_assert(std::ranges::is_sorted(kHtmlEntities, {}, &HtmlEntity::name));

// Gives the reader the character of an HTML 4 entity that nothing in the feed declares; the
// external document type that would declare it is never fetched. The reader reads what it is
// given as markup: the only markup characters of the table, "&" and "<", are those of "amp" and
// "lt", which XML itself declares, so it never asks for them.
class HtmlEntityResolver : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        const QStringView view(name);
        const std::u16string_view key(view.utf16(), size_t(view.size()));
        const auto *found = std::ranges::lower_bound(kHtmlEntities, key, {}, &HtmlEntity::name);
        if (found == std::end(kHtmlEntities) || found->name != key)
            return {};
        return QString(QChar(found->character));
    }
};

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
    HtmlEntityResolver htmlEntities;
    xml.setEntityResolver(&htmlEntities);
    QList<NewsItem> items;
    Walk walk(text->size());
    while (!xml.atEnd()) {
        bool fits = true;
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: fits = walk.start(xml.name().toString(), items); break;
        case QXmlStreamReader::Characters: fits = walk.characters(xml.text()); break;
        // A reference the table does not know, let pass by the reader only where an external
        // document type may declare it: kept as written.
        case QXmlStreamReader::EntityReference: fits = walk.characters(u'&' + xml.name().toString() + u';'); break;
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
