#include "support/RKWriter.h"

#include "support/Formatter.h"

QString RKWriter::escapedText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out += u'\\';
            out += ch;
        } else if (unit == u'\n') {
            out += QStringLiteral("\\line ");
        } else if (unit == u'\r') {
            continue;
        } else if (unit < 0x20 && unit != u'\t') {
            // Control characters would end a field of the frame: they travel as hex escapes.
            out += QStringLiteral("\\'%1").arg(int(unit), 2, 16, QLatin1Char('0'));
        } else if (unit < 0x80) {
            out += ch;
        } else {
            // \uN takes a signed 16-bit number; each UTF-16 unit of a pair is written on its own.
            out += QStringLiteral("\\u%1?").arg(int(int16_t(unit)));
        }
    }
    return out;
}

QString RKWriter::ConvertStringtoRTF(const QString &text)
{
    // The same document as Formatter's, around the escaped text.
    return Formatter::ConvertStringtoRTF(escapedText(text));
}
