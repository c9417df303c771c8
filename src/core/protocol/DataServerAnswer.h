#pragma once
// A data-server answer read where it is received, on its channel's own thread, so that the main
// thread is handed plain values and never walks the answer's bytes, which may be tens of
// megabytes: each frame reassembled, decoded and cut into its fields, and the text of a chart
// answer (message 1041, tag 17) read into the bars the chart store keeps, and the file of a query
// answer (message 1024, tag 1050, Base64) read into its bytes. Neither text is carried: its
// field is left out of the frame's fields, so the main thread never copies or frees it.
//
// The frames are found as every reassembly finds them (FrameReassembler), each answer on its
// own: a frame left unfinished at the answer's end is dropped, never completed by the next.
//
// Only the request's own frames are kept: one of another type or context is looked at where it
// lies in the decoded text and dropped before it is cut into fields, so that an answer of
// millions of foreign frames costs no more than its text. What is kept is bounded in frames and
// in fields; a frame past either bound is dropped whole and counted.
#include "model/ChartBars.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct DataServerAnswer {
    struct Frame {
        QStringList fields; // "tag=value" each, in the frame's order
        // A chart answer's text, read; null for any other frame and for one without the text.
        std::shared_ptr<const ChartAnswer> chart;
        // A query answer's file (tag 1050) as the bytes its Base64 names: a 4-byte prefix and a
        // zlib or gzip stream. Empty when the text is not Base64; absent without the tag.
        std::optional<QByteArray> packed;
    };

    // What the request an answer is for takes as its own: frames of the one type the data
    // server answers it with and, for a query, naming the query's context (tag 151).
    struct Expected {
        int64_t type = 0;
        QString context;

        // For a request of this message type (tag 10) and context.
        static Expected of(int64_t requestType, const QString &context);
        // True when the request is answered with frames it acts on; the keep-alive's reply only
        // says that the server is there.
        bool wantsFrames() const;
    };

    // How a frame stands to the request it came in answer to.
    enum class Verdict {
        Own,
        KeepAliveReply, // means only that the server is there, whatever it answers
        NoType,         // no message type: no handler could take it
        OtherType,
        OtherContext,
    };
    // Judged on the type and the context (the last field of tag 151) as the tag table reads them.
    static Verdict judge(const Expected &expected, std::optional<int64_t> type, QStringView context);

    // The most one answer keeps. A frame per record of a set that holds at most 10,000 records
    // leaves room to spare; the fields allow ten per frame.
    static constexpr qsizetype MaxFrames = 100000;
    static constexpr qsizetype MaxFields = 1000000;

    QList<Frame> frames;     // the request's own frames, in order
    int notText = 0;         // frames dropped for not being UTF-8 text
    int foreign = 0;         // frames of another type or context, or of none, dropped
    int overBound = 0;       // frames past the bound of frames or fields, dropped
    bool unfinished = false; // the answer ended inside a frame, which was dropped
    bool cancelled = false;  // the reading stopped half-way, asked to: what it holds is no answer

    // Reads the answer for a request that expects `expected`. Looks at `cancel` between frames
    // and stops reading once it is set.
    static DataServerAnswer read(QByteArrayView bytes, const Expected &expected,
                                 const std::atomic<bool> *cancel = nullptr);
};
