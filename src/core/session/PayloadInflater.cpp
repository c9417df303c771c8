#include "session/PayloadInflater.h"

#include "support/RateLimitedLog.h"

#include <QDebug>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Warnings a server can cause once per message.
RateLimitedLog g_serverLog;

constexpr int kAutoDetectHeader = 15 + 32; // 15-bit window, zlib or gzip header
constexpr qsizetype kChunk = 64 * 1024;

struct InflateStream {
    z_stream zs{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&zs, kAutoDetectHeader) == Z_OK; }
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&zs);
    }
};
} // namespace

std::optional<QByteArray> PayloadInflater::inflate(QByteArrayView compressed, qsizetype maxBytes)
{
    return inflateWithin(compressed, maxBytes).bytes;
}

PayloadInflater::Inflated PayloadInflater::inflateWithin(QByteArrayView compressed, qsizetype maxBytes)
{
    InflateStream s;
    if (!s.ready || compressed.isEmpty())
        return {};
    QByteArray out;
    const auto *next = reinterpret_cast<const Bytef *>(compressed.data());
    qsizetype remaining = compressed.size();
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (s.zs.avail_in == 0 && remaining > 0) {
            const auto feed = std::min<qsizetype>(remaining, std::numeric_limits<uInt>::max());
            s.zs.next_in = const_cast<Bytef *>(next);
            s.zs.avail_in = uInt(feed);
            next += feed;
            remaining -= feed;
        }
        const qsizetype before = out.size();
        out.resize(before + kChunk);
        s.zs.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        s.zs.avail_out = uInt(kChunk);
        rc = ::inflate(&s.zs, Z_NO_FLUSH);
        out.resize(before + (kChunk - qsizetype(s.zs.avail_out)));
        if (out.size() > maxBytes) {
            g_serverLog.warning(QStringLiteral("compressed payload refused: inflates beyond %1 bytes").arg(maxBytes));
            return {std::nullopt, true};
        }
        const bool stalled = rc == Z_BUF_ERROR && s.zs.avail_in == 0 && remaining == 0;
        if (stalled || (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)) {
            g_serverLog.warning(QStringLiteral("compressed payload refused: broken or truncated stream"));
            return {};
        }
    }
    return {std::move(out)};
}
