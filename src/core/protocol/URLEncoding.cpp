/*
 * Percent-encodes a text one Unicode code point at a time, keeping letters, digits, marks and six
 * ASCII signs unchanged.
 */
#include "protocol/URLEncoding.h"

#include <QList>


namespace {

bool keptAsIs(char32_t c)
{
    if (c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'/' || c == u'?')
        return true;
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

} // namespace

QString URLEncoding::stringByAddingPercentEncodingForRFC3986(const QString &text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    QString out;
    // Three output characters per input character is the size of a fully encoded ASCII text.
    out.reserve(text.size() * 3);
    // Walking code points rather than UTF-16 units keeps a surrogate pair together as one
    // character's four UTF-8 bytes.
    for (const uint code : text.toUcs4()) {
        const auto c = static_cast<char32_t>(code);
        if (keptAsIs(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        // For example, a space becomes "%20" and U+20AC its three bytes "%E2%82%AC".
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        for (char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            out += u'%';
            out += QLatin1Char(Hex[b >> 4]);
            out += QLatin1Char(Hex[b & 0x0F]);
        }
    }
    return out;
}
