#include "protocol/FrameCodec.h"

#include "protocol/MessageConstants.h"

#include <QStringDecoder>
#include <limits>

QString FrameCodec::frame(QStringView body)
{
    const QString length = QString::number(body.size());
    QString out;
    out.reserve(body.size() + length.size() + 3);
    out += QChar(MessageStart);
    out += length;
    out += QChar(MessageTagSeperator);
    out += body;
    out += QChar(MessageEnd);
    return out;
}

QStringList FrameCodec::splitFrameBody(QStringView frame)
{
    QStringList fields;
    qsizetype start = frame.indexOf(QChar(MessageTagSeperator));
    if (start < 0)
        return fields;
    ++start;
    while (true) {
        const qsizetype end = frame.indexOf(QChar(MessageTagSeperator), start);
        if (end < 0) {
            fields << frame.sliced(start).toString();
            return fields;
        }
        fields << frame.sliced(start, end - start).toString();
        start = end + 1;
    }
}

std::optional<int64_t> FrameCodec::readLeadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulate as a negative number so that the smallest int64 is readable too.
    int64_t value = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<int64_t> FrameCodec::messageTypeOf(const QStringList &fields)
{
    if (fields.isEmpty())
        return std::nullopt;
    const QString &first = fields.first();
    const qsizetype eq = first.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return readLeadingInteger(QStringView(first).sliced(eq + 1));
}

std::optional<QString> FrameCodec::decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
