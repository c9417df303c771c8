/*
 * Checks PayloadInflater against streams packed by zlib itself. Both the zlib and the gzip wrapper
 * must inflate back to the exact input. Empty, unwrapped, truncated or altered input must give no
 * value, and output beyond the caller's cap is refused. inflateWithin must set tooLarge on
 * overflow, whatever size its third argument claims.
 */
#include "session/PayloadInflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray deflateWith(const QByteArray &plain, int windowBits)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus 32 spare bytes lets one Z_FINISH call end the stream, which the
    // Z_STREAM_END check confirms; the buffer is then cut to total_out.
    QByteArray out(int(deflateBound(&zs, uLong(plain.size()))) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    zs.avail_in = uInt(plain.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return out;
}

QByteArray zlibOf(const QByteArray &plain) { return deflateWith(plain, 15); }
// In zlib, adding 16 to the window bits writes a gzip header and trailer instead of the zlib ones.
QByteArray gzipOf(const QByteArray &plain) { return deflateWith(plain, 15 + 16); }

} // namespace

TEST(PayloadInflater, OpensZlibAndGzipStreams)
{
    // 15 bytes repeated 5000 times gives 75,000 bytes, which packs to far less, so the output is
    // many times the input.
    const QByteArray plain = QByteArray("10=33\x03" "160=WIRE\x03").repeated(5000);
    EXPECT_EQ(PayloadInflater::inflate(zlibOf(plain)), plain);
    EXPECT_EQ(PayloadInflater::inflate(gzipOf(plain)), plain);
    EXPECT_EQ(PayloadInflater::inflate(zlibOf(QByteArray())), QByteArray());
}

TEST(PayloadInflater, RefusesBrokenInput)
{
    const QByteArray good = zlibOf(QByteArray("some login data").repeated(100));
    const QByteArray cases[] = {
        QByteArray(),                          // nothing at all
        QByteArray("not compressed at all"),   // no header
        good.left(good.size() / 2),            // truncated stream
        good.left(2),                          // header only
        [&] { QByteArray b = good; b[b.size() / 2] = char(b[b.size() / 2] ^ 0x5a); return b; }(),
    };
    for (const QByteArray &c : cases)
        EXPECT_FALSE(PayloadInflater::inflate(c).has_value()) << c.toHex().left(40).constData();
}

TEST(PayloadInflater, CapsTheInflatedSize)
{
    const QByteArray plain(300000, 'x'); // compresses to a few hundred bytes
    const QByteArray packed = zlibOf(plain);
    // The cap is inclusive: 300,000 bytes inflate under a cap of 300,000 and fail under 299,999.
    EXPECT_EQ(PayloadInflater::inflate(packed, plain.size()), plain); // exactly at the cap
    EXPECT_FALSE(PayloadInflater::inflate(packed, plain.size() - 1).has_value());
    // What the sender says the stream inflates to changes neither, whether true or not.
    const qsizetype size = plain.size();
    for (const qsizetype claim : {qsizetype(0), qsizetype(1), size / 3, size - 1, size, size + 1, qsizetype(0xFFFFFFFF)}) {
        SCOPED_TRACE(claim);
        EXPECT_EQ(PayloadInflater::inflateWithin(packed, size, claim).bytes, plain);
        const PayloadInflater::Inflated over = PayloadInflater::inflateWithin(packed, size - 1, claim);
        EXPECT_FALSE(over.bytes.has_value());
        EXPECT_TRUE(over.tooLarge);
    }
}
