#pragma once
// Base64 of the standard alphabet with "=" padding and no line breaks. The decoder follows the
// server's lenient reading: white space is skipped, "=" is skipped where it cannot end a group
// too early, and a lone trailing character adds nothing.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

class Base64 {
public:
    // The Base64 text of the bytes; a null text for empty input.
    static QString encodeBase64WithData(QByteArrayView data);
    // The length of the Base64 text of n bytes, and that text written at out (for callers that
    // place it inside a larger text).
    static qsizetype encodedLength(qsizetype n) { return (n + 2) / 3 * 4; }
    static void encodeInto(QByteArrayView data, QChar *out);
    // The Base64 text of the text's UTF-8 bytes.
    static QString encodeBase64WithString(const QString &text);
    // The bytes of the text; nothing when the text is not ASCII, holds a character outside the
    // alphabet and white space, or has a misplaced "=".
    static std::optional<QByteArray> decodeBase64WithString(QStringView text);
};
