// Inbound framing: arbitrary bytes cut into reads, reassembled, decoded, split into fields and
// parsed into a tag table, as the trading connection and the data-server channel do.
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"
#include "protocol/MessageBase.h"
#include "support/LogMasking.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    if (size == 0)
        return 0;
    // The first byte chooses the read size, so that frames are cut at every kind of place.
    const size_t readSize = 1 + data[0] % 17;
    FrameReassembler reassembler(4096);
    for (size_t offset = 1; offset < size; offset += readSize) {
        const size_t length = qMin(readSize, size - offset);
        const auto frames = reassembler.take(QByteArray(reinterpret_cast<const char *>(data + offset),
                                                         static_cast<qsizetype>(length)));
        for (const FrameReassembler::Frame &frame : frames) {
            const auto text = FrameCodec::decodeUtf8(frame.bytes());
            // The fields decoded one by one, as the session reads a frame, are those of its text.
            const auto decodedFields = FrameCodec::decodeFields(frame.bytes());
            if (decodedFields.has_value() != text.has_value())
                __builtin_trap();
            if (!text)
                continue;
            const QStringList fields = FrameCodec::splitFrameBody(*text);
            if (*decodedFields != fields)
                __builtin_trap();
            (void)FrameCodec::messageTypeOf(fields);
            MessageBase message;
            message.messageArray = fields;
            message.setMessage(fields);
            // The direct parse of the frame must give the same table as the field list.
            MessageBase direct;
            direct.setFrame(*text);
            const TagTable &table = message.messageDataDictionary;
            if (table.keys() != direct.messageDataDictionary.keys())
                __builtin_trap();
            for (int64_t tag : table.keys()) {
                if (table.view(tag) != direct.messageDataDictionary.view(tag))
                    __builtin_trap();
                (void)table.value(tag).toInt64();
            }
            (void)LogMasking::maskFields(fields);
            (void)LogMasking::maskFrame(*text);
        }
    }
    return 0;
}
