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
#include "model/ChartBars.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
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

    QList<Frame> frames;
    int notText = 0;         // frames dropped for not being UTF-8 text
    bool unfinished = false; // the answer ended inside a frame, which was dropped

    static DataServerAnswer read(QByteArrayView bytes);
};
