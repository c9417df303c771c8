// The envelope's open side: Base64 text from the peer, decrypted under a known key, and the
// server's reading of a client envelope from its fields.
#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
const QString Key = QStringLiteral("fuzz-key");
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    if (const auto decoded = Base64::decodeBase64WithString(text)) {
        // Whatever decodes must encode back to text that decodes to the same bytes.
        const QString again = Base64::encodeBase64WithData(*decoded);
        if (!decoded->isEmpty() && Base64::decodeBase64WithString(again) != decoded)
            __builtin_trap();
    }
    if (const auto inner = Envelope::open(text, Key))
        (void)FrameCodec::decodeUtf8(*inner);
    (void)Envelope::openClientRequest(FrameCodec::splitFrameBody(text), Key, Key);
    return 0;
}
