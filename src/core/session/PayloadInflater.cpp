#include "session/PayloadInflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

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

PayloadInflater::Inflated PayloadInflater::inflateWithin(QByteArrayView compressed, qsizetype maxBytes,
                                                        qsizetype expectedBytes)
{
    InflateStream s;
    if (!s.ready)
        return {std::nullopt, false, QStringLiteral("the inflater could not start")};
    if (compressed.isEmpty())
        return {std::nullopt, false, QStringLiteral("empty stream")};
    // Inflated into room for what the sender announced (one byte more shows a stream that ends
    // there): a truthful sender's stream fills it with no copy and no fresh page on the way.
    // Room runs out only for a stream longer than announced; it doubles then, up to one byte past
    // the bound, which tells a stream that would pass it.
    const qsizetype bound = maxBytes + 1;
    QByteArray out(std::clamp(expectedBytes + 1, std::min(kChunk, bound), bound), Qt::Uninitialized);
    qsizetype produced = 0;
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
        if (produced == out.size())
            out.resize(std::min(out.size() * 2, bound));
        const auto room = std::min<qsizetype>(out.size() - produced, std::numeric_limits<uInt>::max());
        s.zs.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        s.zs.avail_out = uInt(room);
        rc = ::inflate(&s.zs, Z_NO_FLUSH);
        produced += room - qsizetype(s.zs.avail_out);
        if (produced > maxBytes) {
            return {std::nullopt, true, QStringLiteral("inflates beyond %1 bytes").arg(maxBytes)};
        }
        const bool stalled = rc == Z_BUF_ERROR && s.zs.avail_in == 0 && remaining == 0;
        if (stalled || (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)) {
            return {std::nullopt, false, QStringLiteral("broken or truncated stream")};
        }
    }
    out.truncate(produced);
    // A sender that announced more than it sent does not leave its claim set aside.
    if (out.capacity() > 2 * produced)
        out.squeeze();
    return {std::move(out), false, {}};
}
