#pragma once
// The fields of one whole frame as the client wrote it, for tests that check what was sent.
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"

#include <QByteArray>
#include <QStringList>

namespace tt::test {

// The body fields of the single frame in `frame`; nothing when it holds no frame or several.
inline QStringList bodyFields(const QByteArray &frame)
{
    FrameReassembler reassembler;
    const QList<QByteArray> frames = reassembler.append(frame);
    if (frames.size() != 1)
        return {};
    QStringList fields = FrameCodec::splitFrameBody(QString::fromUtf8(frames.first()));
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

} // namespace tt::test
