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
    QByteArray out;
    out.reserve(text.size() * 3 / 4 + 3);
    uint32_t bits = 0;
    int count = 0; // alphabet characters read so far
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 128)
            return std::nullopt;
        const int8_t v = DecodeTable[c];
        if (v == Invalid)
            return std::nullopt;
        if (v == Skip)
            continue;
        if (v == Pad) {
            const bool nextIsPad = i + 1 < text.size() && text[i + 1] == u'=';
            if (!nextIsPad && count % 4 == 1)
                return std::nullopt;
            continue;
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        ++count;
        if (count % 4 == 0) {
            out.append(static_cast<char>((bits >> 16) & 0xFF));
            out.append(static_cast<char>((bits >> 8) & 0xFF));
            out.append(static_cast<char>(bits & 0xFF));
            bits = 0;
        }
    }
    // Complete bytes of a last, partial group: two characters make one, three make two.
    const int rest = count % 4;
    if (rest == 2) {
        out.append(static_cast<char>((bits >> 4) & 0xFF));
    } else if (rest == 3) {
        out.append(static_cast<char>((bits >> 10) & 0xFF));
        out.append(static_cast<char>((bits >> 2) & 0xFF));
    }
    return out;
}
