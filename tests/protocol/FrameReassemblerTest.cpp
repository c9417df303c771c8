/*
 * Cuts a byte stream into frames that start with 0x01 and end with 0x02, handing out each body
 * without those two bytes. FrameReassembler keeps an unfinished frame across reads and drops bytes
 * outside frames. It also drops a frame cut short by the next start byte, or one that grows past
 * its size bound, and counts each drop. FrameCodec then turns a body into text only when it is
 * valid UTF-8, splits it into fields after the length field, and reads the message type and
 * leading integers. Framing writes the length in UTF-16 units, not bytes.
 */
#include "protocol/FrameCodec.h"
#include "protocol/FrameReassembler.h"

#include <gtest/gtest.h>

namespace {

// A read sequence and the frames expected after each read. Both lists must be the same length, as
// the test asserts.
struct ReassemblyCase {
    const char *name;
    std::vector<QByteArray> reads;
    // The frames expected after each read, in order.
    std::vector<std::vector<QByteArray>> expected;
};

// "é" is two bytes in UTF-8: C3 A9.
const QByteArray FrameA("\x01" "6\x03" "10=62\x03\x02");
const QByteArray FrameB("\x01" "11\x03" "10=1\x03" "23=b\x03\x02");
// Its length field says 10, counting "é" as one unit, though the body after the length field is 11
// bytes.
const QByteArray AccentFrame("\x01" "10\x03" "10=1\x03" "23=\xC3\xA9\x03\x02");

// Run in order against one reassembler per case. A start byte arriving before an end byte discards
// the unfinished frame. Bytes before a start byte, or after an end byte, are skipped.
const std::vector<ReassemblyCase> Cases = {
    {"two frames in one read", {FrameA + FrameB}, {{"6\x03" "10=62\x03", "11\x03" "10=1\x03" "23=b\x03"}}},
    {"frame over three reads",
     {FrameA.first(3), FrameA.sliced(3, 4), FrameA.sliced(7)},
     {{}, {}, {"6\x03" "10=62\x03"}}},
    {"read ends on the next start byte",
     {FrameA + "\x01", FrameB.sliced(1)},
     {{"6\x03" "10=62\x03"}, {"11\x03" "10=1\x03" "23=b\x03"}}},
    {"read ends inside a two-byte character",
     {AccentFrame.first(AccentFrame.indexOf('\xC3') + 1), AccentFrame.sliced(AccentFrame.indexOf('\xC3') + 1)},
     {{}, {"10\x03" "10=1\x03" "23=\xC3\xA9\x03"}}},
    {"stray end byte inside a body is removed",
     {QByteArray("\x01" "9\x03" "10=\x02" "62\x03\x02")},
     {{"9\x03" "10=62\x03"}}},
    {"garbage before and between frames keeps every frame in order",
     {"junk" + FrameA + "xy" + FrameB},
     {{"6\x03" "10=62\x03", "11\x03" "10=1\x03" "23=b\x03"}}},
    {"empty pieces between start bytes are dropped", {"\x01\x01" + FrameA}, {{"6\x03" "10=62\x03"}}},
    {"lone end byte is no frame", {QByteArray("\x02") + FrameA}, {{"6\x03" "10=62\x03"}}},
    {"a frame cut short by the next frame's start is never handed out",
     {QByteArray("\x01" "21\x03" "10=1049\x03" "12=EURUSD\x03" "574=1"), FrameA},
     {{}, {"6\x03" "10=62\x03"}}},
    {"a cut frame and the next one in one read", {QByteArray("\x01" "9\x03" "10=1049") + FrameA}, {{"6\x03" "10=62\x03"}}},
};

TEST(FrameReassembler, DeliversEveryCompleteFrameOnceInOrder)
{
    for (const ReassemblyCase &c : Cases) {
        SCOPED_TRACE(c.name);
        FrameReassembler reassembler;
        // Guards c.expected[i], so a malformed case fails instead of reading past the list.
        ASSERT_EQ(c.reads.size(), c.expected.size());
        for (size_t i = 0; i < c.reads.size(); ++i) {
            const QList<QByteArray> frames = reassembler.append(c.reads[i]);
            EXPECT_EQ(std::vector<QByteArray>(frames.begin(), frames.end()), c.expected[i]) << "after read " << i;
        }
    }
}

// The result must not depend on where reads are cut. Every first cut is tried, with every third
// second cut after it. Each frame must also decode, so no split leaves half a character inside a
// delivered frame.
TEST(FrameReassembler, AnyByteSplitOfAStreamGivesTheSameFrames)
{
    const QByteArray stream = FrameA + AccentFrame + FrameB + AccentFrame;
    FrameReassembler whole;
    const QList<QByteArray> expected = whole.append(stream);
    ASSERT_EQ(expected.size(), 4);
    for (qsizetype cut1 = 0; cut1 <= stream.size(); ++cut1) {
        for (qsizetype cut2 = cut1; cut2 <= stream.size(); cut2 += 3) {
            FrameReassembler reassembler;
            QList<QByteArray> got = reassembler.append(stream.first(cut1));
            got += reassembler.append(stream.sliced(cut1, cut2 - cut1));
            got += reassembler.append(stream.sliced(cut2));
            ASSERT_EQ(got, expected) << "cuts at " << cut1 << " and " << cut2;
            for (const QByteArray &frame : got)
                EXPECT_TRUE(FrameCodec::decodeUtf8(frame).has_value());
        }
    }
}

TEST(FrameReassembler, CountsWhatItDrops)
{
    // 16 is the bound on an unfinished frame, as the "beyond the bound" case shows.
    FrameReassembler reassembler(16);
    reassembler.append("\x01" "9\x03" "10=1049" + FrameA);          // cut short
    reassembler.append("junk" + FrameA);                             // before any frame
    reassembler.append(FrameA + "xy" + FrameB);                      // after a frame's end
    // Three drops: the cut-short frame, "junk" before a start byte, and "xy" after an end byte.
    EXPECT_EQ(reassembler.droppedCount(), 3u);
    // A 20-byte body with no end byte exceeds 16, giving the fourth drop.
    reassembler.append("\x01" "0123456789" "0123456789");           // beyond the bound
    EXPECT_EQ(reassembler.droppedCount(), 4u);
}

TEST(FrameReassembler, OverlongUnfinishedFrameIsDroppedWhole)
{
    FrameReassembler reassembler(16);
    // 10 bytes are under the bound and are kept; the next 10 push the unfinished frame past 16,
    // and it is discarded whole.
    EXPECT_TRUE(reassembler.append("\x01" "0123456789").isEmpty());
    EXPECT_TRUE(reassembler.append("0123456789").isEmpty()); // beyond the limit: dropped
    EXPECT_TRUE(reassembler.tail().isEmpty());
    // The rest of the dropped frame is never handed out; the next frame is.
    const QList<QByteArray> frames = reassembler.append("tail-of-big\x03" "99=1\x03\x02" + FrameA);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), QByteArray("6\x03" "10=62\x03"));
}

TEST(FrameCodec, DecodesOnlyValidUtf8)
{
    EXPECT_EQ(FrameCodec::decodeUtf8("23=\xC3\xA9"), QString("23=é"));
    // A truncated two-byte sequence and a byte that never occurs in UTF-8 both give no text at
    // all, not replacement characters.
    EXPECT_FALSE(FrameCodec::decodeUtf8("23=\xC3").has_value());
    EXPECT_FALSE(FrameCodec::decodeUtf8("23=\xFF").has_value());
}

TEST(FrameCodec, DecodesLongTextsAsTheGeneralDecoderDoesWhereverTheirFirstLongerSequenceFalls)
{
    // A null input stays null and an empty one stays empty but non-null.
    EXPECT_TRUE(FrameCodec::decodeUtf8(QByteArray())->isNull());
    EXPECT_FALSE(FrameCodec::decodeUtf8(QByteArray(""))->isNull());
    QByteArray controls(128, '\0');
    for (int c = 0; c < 128; ++c)
        controls[c] = char(c);
    EXPECT_EQ(FrameCodec::decodeUtf8(controls), QString::fromLatin1(controls));

    // 13 bytes repeated 1200 times. "é" is inserted at both ends and on either side of 4096, and
    // each result must match QString::fromUtf8 with exactly one é. A lone 0xC3 at the same place
    // must fail.
    const QByteArray plain = QByteArray("10=62\x03" "23=ABC\x05").repeated(1200); // 15,600 bytes
    for (const qsizetype at : {qsizetype(0), qsizetype(4095), qsizetype(4096), qsizetype(9000), plain.size()}) {
        SCOPED_TRACE(at);
        QByteArray valid = plain;
        valid.insert(at, "\xC3\xA9"); // é
        EXPECT_EQ(FrameCodec::decodeUtf8(valid), QString::fromUtf8(valid));
        EXPECT_EQ(FrameCodec::decodeUtf8(valid)->count(QChar(0xE9)), 1);
        QByteArray broken = plain;
        broken.insert(at, "\xC3");
        EXPECT_FALSE(FrameCodec::decodeUtf8(broken).has_value());
    }
    // A replacement character that was really sent is kept.
    EXPECT_EQ(FrameCodec::decodeUtf8(plain + "\xEF\xBF\xBD"), QString::fromLatin1(plain) + QChar(0xFFFD));
}

TEST(FrameCodec, SplitsABodyIntoFieldsWithoutTheLength)
{
    // The length field "13" is dropped, and the trailing 0x03 leaves an empty last field. Text
    // without 0x03 gives no fields at all.
    EXPECT_EQ(FrameCodec::splitFrameBody(u"13\x03" "10=1018\x03" "20=5\x03"),
              QStringList({"10=1018", "20=5", ""}));
    EXPECT_EQ(FrameCodec::splitFrameBody(u"5\x03" "10=1"), QStringList({"10=1"}));
    EXPECT_TRUE(FrameCodec::splitFrameBody(u"garbage").isEmpty());
    // Split from the bytes, each field decoded on its own, a frame gives the fields of its text;
    // a frame that is not UTF-8 anywhere gives none.
    const QByteArray frames[] = {
        "13\x03" "10=1018\x03" "20=5\x03", "5\x03" "10=1", "garbage", "3\x03\x03\x03", "\x03",
        "9\x03" "23=\xC3\xA9\x03" "\xEF\xBB\xBF" "24=\xEF\xBB\xBF\x03" "25=\xEF\xBF\xBD",
        "9\x03" "23=\xC3", "9\x03" "23=\xC3\x03" "\xA9", "\xFF\x03" "10=1", "3\x03" "10=1\x03\xF0\x9F\x98",
    };
    // decodeFields works on bytes, but it must equal decoding the whole frame and then splitting
    // it, down to which fields are null. If any part is not UTF-8, it gives nothing.
    for (const QByteArray &frame : frames) {
        SCOPED_TRACE(frame.toHex().constData());
        const std::optional<QString> text = FrameCodec::decodeUtf8(frame);
        const std::optional<QStringList> fields = FrameCodec::decodeFields(frame);
        ASSERT_EQ(fields.has_value(), text.has_value());
        if (!text)
            continue;
        const QStringList expected = FrameCodec::splitFrameBody(*text);
        EXPECT_EQ(*fields, expected);
        for (qsizetype i = 0; i < std::min(fields->size(), expected.size()); ++i)
            EXPECT_EQ(fields->at(i).isNull(), expected.at(i).isNull()) << i;
    }
    // The type is read from the "10=" field: "10=62" gives 62. An empty field or an empty list
    // gives no type.
    EXPECT_EQ(FrameCodec::messageTypeOf({"10=62", "20=1"}), 62);
    EXPECT_FALSE(FrameCodec::messageTypeOf({""}).has_value());
    EXPECT_FALSE(FrameCodec::messageTypeOf({}).has_value());
}

// Leading spaces and one sign are accepted, and digits are read up to the first non-digit. Text
// without digits gives 0, not nothing. Only a value outside int64 gives nothing, so INT64_MAX + 1
// fails.
TEST(FrameCodec, ReadsLeadingIntegersLikeTheServer)
{
    struct Case {
        const char16_t *text;
        std::optional<int64_t> value;
    } cases[] = {
        {u"007", 7},         {u"  42abc", 42},   {u"-12", -12},
        {u"+5", 5},          {u"abc", 0},        {u"", 0},
        {u"9223372036854775807", INT64_MAX},     {u"-9223372036854775808", INT64_MIN},
        {u"9223372036854775808", std::nullopt},  {u"99999999999999999999", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrameCodec::readLeadingInteger(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(FrameCodec, FramesABodyWithItsLengthInUtf16Units)
{
    // "10=1018\x03" is 8 units and "20=5\x03" is 5, so the length is 13.
    EXPECT_EQ(FrameCodec::frame(u"10=1018\x03" "20=5\x03"), QString("\x01" "13\x03" "10=1018\x03" "20=5\x03\x02"));
    // One accented letter is one unit though it travels as two bytes; an emoji is two units.
    EXPECT_TRUE(FrameCodec::frame(u"23=é\x03").startsWith(u"\x01" "5\x03"));
    // "😀" is a surrogate pair, so "23=😀\x03" counts 6 units.
    EXPECT_TRUE(FrameCodec::frame(u"23=😀\x03").startsWith(u"\x01" "6\x03"));
}

} // namespace
