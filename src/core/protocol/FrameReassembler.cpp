#include "protocol/FrameReassembler.h"

#include "protocol/FrameCodec.h"
#include "support/MessageConstants.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <algorithm>
#include <optional>
#include <utility>

namespace {
RateLimitedLog g_cutShortLog;
} // namespace

FrameReassembler::FrameReassembler(qsizetype maxTail)
    : maxTail_(maxTail)
{
}

void FrameReassembler::refuseOversized(QByteArrayView frame)
{
    ++dropped_;
    ++oversized_;
    // The length field comes first, before the first field separator.
    static constexpr qsizetype kLengthFieldBytes = 24;
    const QByteArrayView head = frame.first(std::min(frame.size(), kLengthFieldBytes));
    const qsizetype separator = head.indexOf(MessageTagSeperator);
    const std::optional<int64_t> declared =
        separator > 0 ? FrameCodec::readLeadingInteger(QString::fromLatin1(head.first(separator))) : std::nullopt;
    lastOversized_ = {frame.size(), declared.value_or(-1)};
}

void FrameReassembler::takePiece(const QByteArray &joined, qsizetype from, qsizetype size, QList<Frame> &frames)
{
    const QByteArrayView piece = QByteArrayView(joined).sliced(from, size);
    // A frame ends at its end byte; what follows it before the next start byte belongs to no
    // frame. A piece with no end byte at all was cut short.
    const qsizetype frameEnd = piece.lastIndexOf(MessageEnd);
    if (frameEnd > maxTail_) {
        // Longer than any frame taken, though it came whole in one read.
        refuseOversized(piece.first(frameEnd));
        g_cutShortLog.warning(
            QStringLiteral("Frame reassembly: a frame of %1 bytes dropped: longer than %2").arg(frameEnd).arg(maxTail_));
        return;
    }
    if (frameEnd < 0) {
        ++dropped_;
        g_cutShortLog.warning(
            QStringLiteral("Frame reassembly: a frame of %1 bytes cut short by the next frame's start was dropped").arg(piece.size()));
        return;
    }
    if (frameEnd + 1 < piece.size())
        ++dropped_;
    const QByteArrayView body = piece.first(frameEnd);
    if (body.contains(MessageEnd)) {
        QByteArray own = body.toByteArray();
        own.removeIf([](char c) { return c == MessageEnd; });
        const qsizetype ownSize = own.size();
        if (ownSize > 0)
            frames.emplace_back(std::move(own), 0, ownSize);
    } else if (!body.isEmpty()) { // a lone end byte carries no message
        frames.emplace_back(joined, from, frameEnd);
    }
}

QList<FrameReassembler::Frame> FrameReassembler::take(QByteArray data)
{
    qsizetype start = 0;
    if (resyncing_) {
        // The rest of a dropped frame: nothing is delivered before the next start byte.
        start = data.indexOf(MessageStart);
        if (start < 0)
            return {};
        resyncing_ = false;
    }
    // The kept tail holds no 0x01 (it was cut at one), so the search for the next start byte
    // begins in the new data: a large frame arriving in many reads is not rescanned each time.
    qsizetype searchFrom = start;
    QByteArray joined;
    if (tail_.isEmpty()) {
        joined = std::move(data);
    } else {
        searchFrom = tail_.size();
        joined = std::exchange(tail_, QByteArray());
        joined.append(QByteArrayView(data).sliced(start));
        start = 0;
    }

    QList<Frame> frames;
    const qsizetype size = joined.size();
    while (start < size) {
        qsizetype end = joined.indexOf(MessageStart, qMax(start, searchFrom));
        if (end < 0)
            end = size;
        if (end > start) {
            const QByteArrayView piece = QByteArrayView(joined).sliced(start, end - start);
            if (end == size && !piece.endsWith(MessageEnd)) {
                // The frames handed out share the joined bytes: the tail takes a copy of its own
                // unless it is all of them.
                tail_ = start == 0 ? std::move(joined) : piece.toByteArray();
                break;
            }
            takePiece(joined, start, piece.size(), frames);
        }
        start = end + 1;
    }
    if (tail_.size() > maxTail_) {
        qWarning().noquote() << "Frame reassembly: unfinished frame of" << tail_.size()
                             << "bytes dropped";
        refuseOversized(tail_);
        tail_.clear();
        resyncing_ = true;
    }
    return frames;
}

QList<QByteArray> FrameReassembler::append(QByteArrayView data)
{
    QList<QByteArray> frames;
    for (const Frame &frame : take(data.toByteArray()))
        frames << frame.bytes().toByteArray();
    return frames;
}
