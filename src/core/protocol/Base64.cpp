#include "protocol/Base64.h"

#include <array>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t Skip = -2;
constexpr int8_t Pad = -3;
constexpr int8_t Invalid = -1;

constexpr std::array<int8_t, 128> makeDecodeTable()
{
    std::array<int8_t, 128> table{};
    for (auto &v : table)
        v = Invalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<int8_t>(i);
    for (char c : {'\t', '\n', '\f', '\r', ' '})
        table[static_cast<unsigned char>(c)] = Skip;
    table['='] = Pad;
    return table;
}
constexpr auto DecodeTable = makeDecodeTable();

} // namespace

QString Base64::encodeBase64WithData(QByteArrayView data)
{
    if (data.isEmpty())
        return QString();
    return QString::fromLatin1(QByteArray::fromRawData(data.data(), data.size()).toBase64());
}

QString Base64::encodeBase64WithString(const QString &text)
{
    return encodeBase64WithData(text.toUtf8());
}

std::optional<QByteArray> Base64::decodeBase64WithString(QStringView text)
{
    QByteArray out(text.size() * 3 / 4 + 3, Qt::Uninitialized);
    char *o = out.data();
    const QChar *p = text.data();
    const qsizetype n = text.size();
    uint32_t bits = 0;
    int count = 0; // alphabet characters read so far
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c >= 128)
            return std::nullopt;
        const int8_t v = DecodeTable[c];
        if (v >= 0) {
            bits = (bits << 6) | static_cast<uint32_t>(v);
            if (++count % 4 == 0) {
                *o++ = static_cast<char>((bits >> 16) & 0xFF);
                *o++ = static_cast<char>((bits >> 8) & 0xFF);
                *o++ = static_cast<char>(bits & 0xFF);
                bits = 0;
            }
            continue;
        }
        if (v == Invalid)
            return std::nullopt;
        if (v == Pad && count % 4 == 1 && !(i + 1 < n && p[i + 1] == u'='))
            return std::nullopt;
    }
    // Complete bytes of a last, partial group: two characters make one, three make two.
    const int rest = count % 4;
    if (rest == 2) {
        *o++ = static_cast<char>((bits >> 4) & 0xFF);
    } else if (rest == 3) {
        *o++ = static_cast<char>((bits >> 10) & 0xFF);
        *o++ = static_cast<char>((bits >> 2) & 0xFF);
    }
    out.truncate(o - out.constData());
    return out;
}
