/*
 * Converts bytes to standard Base64 text and reads such text back. The encoder writes four
 * characters per three bytes and pads the last group with "=". The decoder first tries a strict
 * four-at-a-time reading. It falls back to a lenient character-by-character reader when the text
 * is not in the encoder's exact form. Both readers share one lookup table built at compile time.
 */
#include "protocol/Base64.h"

#include <array>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// All three markers are negative, while alphabet values run from 0 to 63. A single sign test
// therefore separates the two groups.
constexpr int8_t Skip = -2;
constexpr int8_t Pad = -3;
constexpr int8_t Invalid = -1;

constexpr std::array<int8_t, 128> makeDecodeTable()
{
    // Covers ASCII only. Callers refuse or mark any character at 128 and above before indexing.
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

void Base64::encodeInto(QByteArrayView data, QChar *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const qsizetype n = data.size();
    char16_t *o = reinterpret_cast<char16_t *>(out);
    qsizetype i = 0;
    // For example, the bytes 0x4D 0x61 0x6E form 0x4D616E, which is split into four 6-bit values
    // and written as "TWFu".
    for (; i + 3 <= n; i += 3) {
        const uint32_t bits = uint32_t(p[i]) << 16 | uint32_t(p[i + 1]) << 8 | p[i + 2];
        o[0] = char16_t(Alphabet[bits >> 18]);
        o[1] = char16_t(Alphabet[(bits >> 12) & 63]);
        o[2] = char16_t(Alphabet[(bits >> 6) & 63]);
        o[3] = char16_t(Alphabet[bits & 63]);
        o += 4;
    }
    // One leftover byte gives two characters and "==", and two leftover bytes give three
    // characters and "=". For example, the single byte 'M' becomes "TQ==".
    if (i < n) {
        const bool two = i + 1 < n;
        const uint32_t bits = uint32_t(p[i]) << 16 | (two ? uint32_t(p[i + 1]) << 8 : 0);
        o[0] = char16_t(Alphabet[bits >> 18]);
        o[1] = char16_t(Alphabet[(bits >> 12) & 63]);
        o[2] = two ? char16_t(Alphabet[(bits >> 6) & 63]) : u'=';
        o[3] = u'=';
    }
}

QString Base64::encodeBase64WithData(QByteArrayView data)
{
    if (data.isEmpty())
        return QString();
    // The buffer has the exact encoded length and is left uninitialized. encodeInto overwrites
    // every character of it.
    QString text(encodedLength(data.size()), Qt::Uninitialized);
    encodeInto(data, text.data());
    return text;
}

QString Base64::encodeBase64WithString(const QString &text)
{
    return encodeBase64WithData(text.toUtf8());
}

namespace {

// Text as the encoder writes it (groups of four alphabet characters, "=" only as the last one
// or two) decodes four characters at a time; none for any other text, which the lenient reader
// takes. Both read such text to the same bytes.
std::optional<QByteArray> decodeCanonical(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0 || n % 4 != 0)
        return std::nullopt;
    const char16_t *p = text.utf16();
    // Counts the trailing "=". n is at least 4 here, so p[n - 2] is in range.
    const int pads = p[n - 1] == u'=' ? (p[n - 2] == u'=' ? 2 : 1) : 0;
    // For example, eight characters with one "=" give 6 - 1 = 5 bytes.
    QByteArray out(n / 4 * 3 - pads, Qt::Uninitialized);
    char *o = out.data();
    // White space, "=" and non-ASCII characters all map to negative values. A group that holds any
    // of them sends the text to the lenient reader.
    const auto value = [](char16_t c) { return c < 128 ? int(DecodeTable[c]) : -1; };
    const qsizetype whole = pads ? n - 4 : n;
    for (qsizetype i = 0; i < whole; i += 4) {
        const int a = value(p[i]), b = value(p[i + 1]), c = value(p[i + 2]), d = value(p[i + 3]);
        if ((a | b | c | d) < 0)
            return std::nullopt;
        const uint32_t bits = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
        o[0] = static_cast<char>(bits >> 16);
        o[1] = static_cast<char>((bits >> 8) & 0xFF);
        o[2] = static_cast<char>(bits & 0xFF);
        o += 3;
    }
    if (pads) {
        // With two pads the third character is taken as 0. Only the bits that form whole bytes are
        // written below.
        const int a = value(p[n - 4]), b = value(p[n - 3]), c = pads == 1 ? value(p[n - 2]) : 0;
        if ((a | b | c) < 0)
            return std::nullopt;
        const uint32_t bits = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6;
        o[0] = static_cast<char>(bits >> 16);
        if (pads == 1)
            o[1] = static_cast<char>((bits >> 8) & 0xFF);
    }
    return out;
}

} // namespace

std::optional<QByteArray> Base64::decodeBase64WithString(QStringView text)
{
    if (auto canonical = decodeCanonical(text))
        return canonical;
    // Gives an upper bound on the output, since every four alphabet characters yield three bytes,
    // plus slack for a partial group. The array is cut to size at the end.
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
        // An "=" right after a group's first character passes only when another "=" follows it,
        // and that one faces the same test. Any other "=" is skipped. For example, in "TQ=" the
        // "=" comes after two characters, so it is skipped.
        if (v == Pad && count % 4 == 1 && !(i + 1 < n && p[i + 1] == u'='))
            return std::nullopt;
    }
    // Complete bytes of a last, partial group: two characters make one, three make two.
    const int rest = count % 4;
    // Two characters hold 12 bits, whose top 8 form one byte. Three characters hold 18 bits, which
    // form two bytes. One character holds 6 bits, which form no byte and are dropped. For example,
    // "TQ=" leaves T=19 and Q=16, which gives (19<<6|16)>>4 = 0x4D.
    if (rest == 2) {
        *o++ = static_cast<char>((bits >> 4) & 0xFF);
    } else if (rest == 3) {
        *o++ = static_cast<char>((bits >> 10) & 0xFF);
        *o++ = static_cast<char>((bits >> 2) & 0xFF);
    }
    // Cuts the buffer down to the bytes actually written.
    out.truncate(o - out.constData());
    return out;
}
