// The session's inbound road for compressed envelopes (105) inside one another: the bytes are
// what the trading connection reads, framed and handed to the session as the connection hands
// them. The first byte says how many times the rest is packed into an envelope around it before
// it is read, so that every input reaches envelopes inside envelopes; the rest may hold
// envelopes of its own (the seeds do, one holding copies of an envelope that unpacks to more
// than a frame may). Whatever the bytes, nothing may crash and the session goes on: a plain
// message after them is handled.
#include "BusinessBaseTestAccess.h"
#include "protocol/Base64.h"
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <zlib.h>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// A compressed envelope's frame around the bytes: Base64 of a 4-byte length and their zlib stream.
QByteArray envelopeOf(const QByteArray &inner)
{
    uLongf size = compressBound(uLong(inner.size()));
    QByteArray packed(qsizetype(size) + 4, '\0');
    qToLittleEndian<quint32>(quint32(inner.size()), packed.data());
    if (compress2(reinterpret_cast<Bytef *>(packed.data() + 4), &size, reinterpret_cast<const Bytef *>(inner.constData()),
                  uLong(inner.size()), Z_BEST_SPEED) != Z_OK)
        std::abort();
    packed.resize(qsizetype(size) + 4);
    const QString body = QStringLiteral("10=105\x03" "1050=") + Base64::encodeBase64WithData(packed) + QChar(0x03);
    return FrameCodec::frame(body).toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_nested_envelopes";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    static BusinessBase session(std::make_shared<LoginInputdata>());
    static int32_t marker = 0;
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    for (int level = data[0] % 6; level > 0; --level)
        bytes = envelopeOf(bytes);

    // As the trading connection reads them (whole frames of at most 16 MiB) and the session
    // decodes them.
    FrameReassembler connection(16 * 1024 * 1024);
    for (const FrameReassembler::Frame &frame : connection.take(bytes))
        if (const auto fields = FrameCodec::decodeFields(frame.bytes()))
            tt::test::inside(session).NewMessage(*fields);
    QCoreApplication::sendPostedEvents();

    marker = marker % 1000000 + 1;
    const QString plain = FrameCodec::frame(QStringLiteral("10=643\x03" "20=%1\x03").arg(marker));
    tt::test::inside(session).NewMessage(plain.mid(1, plain.size() - 2));
    if (tt::test::inside(session).lastRequestId() != marker)
        std::abort();
    return 0;
}
