#pragma once
// Reassembly of frames from a byte stream (TCP reads, data-server answers, opened envelopes).
// One instance per source. It works on bytes so that a read ending inside a multi-byte UTF-8
// character does no harm: only complete frames are handed out, for the caller to decode.
//
// The rule: the kept tail and the new bytes are joined and split at every 0x01, empty pieces
// dropped. When the last piece does not end with 0x02 it is unfinished and kept as the new tail.
// Every other piece is a frame up to its last 0x02, handed out in order with every 0x02 in it
// removed; bytes after that 0x02 belong to no frame. A piece without any 0x02 was cut short
// (the next frame's start came before its end): it is dropped, never handed out, and counted.
// The length field is not used to find a frame's end.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <cstdint>
#include <utility>

class FrameReassembler {
public:
    // No frame is longer than this; a tail that grows beyond it without an end byte is dropped
    // so that a peer that never ends a frame cannot exhaust memory. The bytes up to the next
    // start byte are dropped with it, so no part of that frame is ever handed out. A longer
    // frame that comes whole is dropped too.
    static constexpr qsizetype DefaultMaxTail = 64 * 1024 * 1024;

    explicit FrameReassembler(qsizetype maxTail = DefaultMaxTail);

    // A complete frame, without 0x01 and 0x02: a stretch of the bytes it came in, which it
    // shares with the other frames of the same call, so that a frame of many megabytes is
    // handed on without a copy. Only a frame with a stray 0x02 in it has bytes of its own.
    class Frame {
    public:
        Frame() = default;
        Frame(QByteArray buffer, qsizetype from, qsizetype size)
            : buffer_(std::move(buffer)), from_(from), size_(size)
        {
        }
        QByteArrayView bytes() const { return QByteArrayView(buffer_).sliced(from_, size_); }

    private:
        QByteArray buffer_;
        qsizetype from_ = 0;
        qsizetype size_ = 0;
    };

    // Adds bytes and returns the frames they complete, in order.
    QList<Frame> take(QByteArray data);
    // The same, each frame a copy of its own.
    QList<QByteArray> append(QByteArrayView data);

    const QByteArray &tail() const { return tail_; }
    // Pieces dropped so far: frames cut short, bytes between frames, over-long tails.
    uint64_t droppedCount() const { return dropped_; }
    // Of those, the frames refused for growing past the longest kept.
    uint64_t oversizedCount() const { return oversized_; }
    // The last of those: how much of it had come when it was refused (all of it when it came
    // whole), and the body length its head declares (-1 when the head holds none).
    struct Oversized {
        qsizetype bytesRead = 0;
        int64_t declaredLength = -1;
    };
    const Oversized &lastOversized() const { return lastOversized_; }
    void clear()
    {
        tail_.clear();
        resyncing_ = false;
    }

private:
    QByteArray tail_;
    qsizetype maxTail_;
    bool resyncing_ = false;
    uint64_t dropped_ = 0;
    uint64_t oversized_ = 0;
    Oversized lastOversized_;
    void refuseOversized(QByteArrayView frame);
    // The frame of the piece of the joined bytes between two start bytes, appended to frames;
    // nothing when the piece holds none.
    void takePiece(const QByteArray &joined, qsizetype from, qsizetype size, QList<Frame> &frames);
};
