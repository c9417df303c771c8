#include "protocol/FrameCodec.h"

#include "support/MessageConstants.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace {

constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// The bytes as UTF-8 text, a byte order mark at their start kept as a character.
std::optional<QString> decodeStrictly(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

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
    const QChar *p = text.data();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && (p[i] == u' ' || p[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (p[i] == u'+' || p[i] == u'-'))
        negative = p[i++] == u'-';
    // The magnitude is gathered unsigned; the largest allowed is 2^63 - 1, or 2^63 when negative.
    const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    constexpr uint64_t safe = std::numeric_limits<int64_t>::max() / 10; // below it no digit overflows
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i) {
        const unsigned digit = p[i].unicode() - u'0';
        if (magnitude >= safe && magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return static_cast<int64_t>(magnitude);
    return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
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
    // Nearly every frame, and the login data, is plain ASCII: each byte is one character. The
    // bytes are widened a block at a time, and the first block that holds a byte of a longer
    // sequence sends the whole text the general way.
    if (!bytes.isEmpty()) {
        static constexpr qsizetype kBlock = 4096;
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
        bool ascii = true;
        for (qsizetype from = 0; ascii && from < bytes.size(); from += kBlock) {
            const qsizetype to = std::min(from + kBlock, bytes.size());
            unsigned char seen = 0;
            for (qsizetype k = from; k < to; ++k) {
                seen |= in[k];
                out[k] = in[k];
            }
            ascii = seen < 0x80;
        }
        if (ascii)
            return text;
    }
    // Invalid input always decodes to U+FFFD somewhere; only then is the strict decoder needed
    // to tell it from a replacement character that was really sent.
    QString fast = QString::fromUtf8(bytes);
    if (!fast.contains(QChar::ReplacementCharacter))
        return fast;
    return decodeStrictly(bytes);
}

std::optional<QStringList> FrameCodec::decodeFields(QByteArrayView frame)
{
    // The separator is one byte that no longer UTF-8 sequence holds, so the bytes split where
    // their text would: each field is decoded straight into its own text, which saves making
    // the frame's text and copying every field out of it.
    QStringList fields;
    qsizetype start = frame.indexOf(MessageTagSeperator);
    if (!decodeUtf8(frame.first(start < 0 ? frame.size() : start)))
        return std::nullopt;
    while (start >= 0) {
        ++start;
        const qsizetype end = frame.indexOf(MessageTagSeperator, start);
        const QByteArrayView bytes = frame.sliced(start, (end < 0 ? frame.size() : end) - start);
        // Inside the frame's text a byte order mark is a character, where decodeUtf8 would drop
        // one that starts the text.
        std::optional<QString> field = bytes.startsWith(kByteOrderMark) ? decodeStrictly(bytes) : decodeUtf8(bytes);
        if (!field)
            return std::nullopt;
        fields << std::move(*field);
        start = end;
    }
    return fields;
}
