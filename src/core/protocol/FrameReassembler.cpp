#include "protocol/FrameReassembler.h"

#include "protocol/FrameCodec.h"
#include "support/MessageConstants.h"
#include "support/RateLimitedLog.h"

#include <QDebug>
#include <algorithm>
#include <optional>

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

QList<QByteArray> FrameReassembler::append(QByteArrayView data)
{
    if (resyncing_) {
        // The rest of a dropped frame: nothing is delivered before the next start byte.
        const qsizetype next = data.indexOf(MessageStart);
        if (next < 0)
            return {};
        data = data.sliced(next);
        resyncing_ = false;
    }
    // The kept tail holds no 0x01 (it was cut at one), so the search for the next start byte
    // begins in the new data: a large frame arriving in many reads is not rescanned each time.
    qsizetype searchFrom = tail_.size();
    QByteArray joined = std::move(tail_);
    tail_ = QByteArray();
    joined.append(data);

    QList<QByteArray> frames;
    const qsizetype size = joined.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = joined.indexOf(MessageStart, qMax(start, searchFrom));
        if (end < 0)
            end = size;
        if (end > start) {
            QByteArrayView piece(joined.constData() + start, end - start);
            if (end == size && !piece.endsWith(MessageEnd)) {
                joined.remove(0, start);
                tail_ = std::move(joined);
                break;
            }
            // A frame ends at its end byte; what follows it before the next start byte
            // belongs to no frame. A piece with no end byte at all was cut short.
            const qsizetype frameEnd = piece.lastIndexOf(MessageEnd);
            if (frameEnd > maxTail_) {
                // Longer than any frame taken, though it came whole in one read.
                refuseOversized(piece.first(frameEnd));
                g_cutShortLog.warning(
                    QStringLiteral("Frame reassembly: a frame of %1 bytes dropped: longer than %2").arg(frameEnd).arg(maxTail_));
            } else if (frameEnd < 0) {
                ++dropped_;
                g_cutShortLog.warning(QStringLiteral("Frame reassembly: a frame of %1 bytes cut short by the next "
                                                     "frame's start was dropped")
                                          .arg(piece.size()));
            } else {
                if (frameEnd + 1 < piece.size())
                    ++dropped_;
                QByteArray frame = piece.first(frameEnd).toByteArray();
                frame.removeIf([](char c) { return c == MessageEnd; });
                if (!frame.isEmpty()) // a lone end byte carries no message
                    frames << std::move(frame);
            }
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
