#pragma once
// Small pure functions over frames: writing the frame around a body, splitting a received
// frame into its fields, reading integers the way the protocol reads them, and decoding a
// complete frame's bytes.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

class FrameCodec {
public:
    // 0x01, the body's length in UTF-16 units, 0x03, the body, 0x02.
    static QString frame(QStringView body);

    // The fields of a frame (start and end bytes already removed): the text split at every
    // 0x03 with the first piece, the length, dropped. The piece after a final 0x03 is kept as
    // an empty element; the tag parser skips it.
    static QStringList splitFrameBody(QStringView frame);

    // Blanks, an optional sign, then decimal digits up to the first other character; no digits
    // reads as 0. Nothing when the digits do not fit a signed 64-bit integer.
    static std::optional<int64_t> readLeadingInteger(QStringView text);

    // The message type: the integer after the first "=" of the first field. Nothing when there
    // is no field or the first field holds no "=".
    static std::optional<int64_t> messageTypeOf(const QStringList &fields);

    // The bytes as UTF-8 text; nothing when they are not valid UTF-8.
    static std::optional<QString> decodeUtf8(QByteArrayView bytes);

    // The fields of a frame's bytes (start and end bytes already removed): splitFrameBody of
    // their text, each field decoded on its own. Nothing when the bytes are not UTF-8.
    static std::optional<QStringList> decodeFields(QByteArrayView frame);
};
