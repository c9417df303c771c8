// The inbound road of the session engine: reassembly, session tags, routing, the two envelopes
// and the table refreshes that follow each message.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "NotificationRecorder.h"
#include "TestWait.h"
#include "support/NotificationNames.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>

using namespace tt::test;

namespace {

// The seven table notices in the order the session posts them after a batch of messages. Tests
// compare the recorded names against this list exactly.
const QStringList kTableNames = {
    QString::fromLatin1(NotificationNames::OpenPositionTableNotification),
    QString::fromLatin1(NotificationNames::PieChartUpdateNotification),
    QString::fromLatin1(NotificationNames::PendingOrderTableNotification),
    QString::fromLatin1(NotificationNames::SettledPositionTableNotification),
    QString::fromLatin1(NotificationNames::CancelledOrderTableNotification),
    QString::fromLatin1(NotificationNames::ExecutedPositionTableNotification),
    QString::fromLatin1(NotificationNames::JournalTableNotification),
};

// Handles the queued hand-overs to the main thread.
void settle()
{
    spinFor(20);
}

} // namespace

TEST(SessionInbound, SessionTagsFollowTheFieldsOfEveryMessage)
{
    // Each case gives the fields to feed and the request id, reference id and server time expected
    // afterwards.
    struct Case {
        const char *name;
        Fields fields;
        int32_t requestId;
        QString referenceId;
        QString serverTime;
    };
    // The cases run in order on one session. The reference id and server time set by the first
    // case therefore persist through the later cases, which carry no login data.
    const Case cases[] = {
        {"login data sets all three", {{10, "33"}, {19, "R-1"}, {20, "5"}, {21, "20240305140709"}}, 5, "R-1",
         "20240305140709"},
        {"reference id only from the login data", {{10, "62"}, {19, "R-2"}, {20, "6"}}, 6, "R-1", "20240305140709"},
        {"the later of 20 and 33 wins", {{10, "62"}, {20, "7"}, {33, "9"}}, 9, "R-1", "20240305140709"},
        {"...in either order", {{10, "62"}, {33, "9"}, {20, "7"}}, 7, "R-1", "20240305140709"},
        {"no digits read as 0", {{10, "62"}, {20, "abc"}}, 0, "R-1", "20240305140709"},
        {"beyond 32 bits stops at the limit", {{10, "62"}, {20, "99999999999"}}, std::numeric_limits<int32_t>::max(),
         "R-1", "20240305140709"},
    };
    TestSession s;
    for (const Case &c : cases) {
        s.feed(c.fields);
        EXPECT_EQ(tt::test::inside(*s).lastRequestId(), c.requestId) << c.name;
        EXPECT_EQ(s->referenceId(), c.referenceId) << c.name;
        EXPECT_EQ(tt::test::inside(*s).lastMessageTime(), c.serverTime) << c.name;
    }
}

TEST(SessionInbound, TableRefreshesFollowEveryMessageButThePingReply)
{
    TestSession s;
    NotificationRecorder recorder(kTableNames);
    s.feed({{10, "1003"}});
    settle();
    EXPECT_EQ(recorder.names, kTableNames) << "all seven, in order";

    recorder.names.clear();
    // The ping reply adds no refreshes. The message with no handler still causes one full set, so
    // exactly seven names are recorded.
    s.feed({{10, "1019"}});
    s.feed({{10, "4242"}}); // no handler: refreshes only
    settle();
    EXPECT_EQ(recorder.names, kTableNames);
}

TEST(SessionInbound, FrameSplitOverTextsIsHandledOnceWhenComplete)
{
    TestSession s;
    NotificationRecorder recorder(kTableNames);
    // The first five characters alone are not a complete frame, so nothing is handled yet and the
    // request id stays 0.
    const QString frame = frameOf({{10, "643"}, {20, "12"}});
    tt::test::inside(*s).ProcessMessage(frame.left(5));
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 0);
    // The rest of the first frame completes it, which gives request id 12. The three leading
    // characters of the second frame stay buffered and unhandled, so the id does not become 13.
    tt::test::inside(*s).ProcessMessage(frame.mid(5) + frameOf({{10, "643"}, {20, "13"}}).left(3));
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 12);
    settle();
    EXPECT_EQ(recorder.names.size(), 7);
}

TEST(SessionInbound, EncryptedEnvelopeCarriesSeveralMessages)
{
    TestSession s;
    NotificationRecorder recorder(kTableNames);
    const QString inner = frameOf({{10, "643"}, {20, "21"}}) + frameOf({{10, "1003"}, {20, "22"}});
    // The envelope is sealed under the session's current key, so it opens. Its two frames are
    // handled in order, ending with request id 22.
    const auto sealed = Envelope::seal(inner, tt::test::inside(*s).currentMessageKey(), false);
    ASSERT_TRUE(sealed);
    tt::test::inside(*s).ProcessMessage(*sealed);
    settle();
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 22);
    EXPECT_EQ(recorder.names.size(), 7) << "the messages of one turn refresh the tables once";
}

TEST(SessionInbound, CompressedEnvelopeIsInflatedAndDispatched)
{
    TestSession s;
    NotificationRecorder recorder(kTableNames);
    const QString inner = frameOf({{10, "643"}, {20, "31"}}) + frameOf({{10, "643"}, {20, "32"}});
    // Message 105 carries the packed text in field 1050. Once inflated, the text holds two frames,
    // and the later one sets id 32.
    s.feed({{10, "105"}, {1050, packedPayload(inner)}});
    settle();
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 32);
    EXPECT_EQ(recorder.names.size(), 7);
}

TEST(SessionInbound, BrokenEnvelopesAreDroppedWhole)
{
    TestSession s;
    NotificationRecorder recorder(kTableNames);
    // An envelope sealed under a different key cannot be opened, so nothing inside it is handled.
    const auto foreign = Envelope::seal(frameOf({{10, "643"}, {20, "41"}}), QStringLiteral("another key"), false);
    ASSERT_TRUE(foreign);
    const QString notBase64 = QStringLiteral("%%%");
    const QString tooShort = QStringLiteral("AAA="); // two bytes: less than the prefix
    // Keeps the first eight characters of a valid packed payload and adds bytes that do not form a
    // compressed stream, so the prefix reads but inflating fails.
    const QString notZlib = packedPayload(QString()).left(8) + QStringLiteral("AAAAAAAA");
    tt::test::inside(*s).ProcessMessage(*foreign);
    // The encrypted envelope travels as message 76 with field 27, the same shape that sealing
    // produces in the login tests.
    s.feed({{10, "76"}, {27, notBase64}});
    for (const QString &payload : {notBase64, tooShort, notZlib})
        s.feed({{10, "105"}, {1050, payload}});
    settle();
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 0) << "nothing inside a broken envelope was handled";
    // No message was handled, so no table refresh is posted either.
    EXPECT_TRUE(recorder.names.isEmpty());
}

TEST(SessionInbound, EnvelopesNestedTooDeeplyAreDropped)
{
    TestSession s;
    // Wraps the frame in the given number of compressed envelopes, each frame becoming the payload
    // of the next one out.
    const auto nest = [](int levels, const QString &innermost) {
        QString frame = innermost;
        for (int i = 0; i < levels; ++i)
            frame = frameOf({{10, "105"}, {1050, packedPayload(frame)}});
        return frame;
    };
    tt::test::inside(*s).ProcessMessage(nest(4, frameOf({{10, "643"}, {20, "51"}})));
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 51);
    // Five levels and forty levels both exceed the limit and are dropped whole, so the id stays at
    // the 51 from the four-level envelope.
    tt::test::inside(*s).ProcessMessage(nest(5, frameOf({{10, "643"}, {20, "52"}})));
    tt::test::inside(*s).ProcessMessage(nest(40, frameOf({{10, "643"}, {20, "53"}})));
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 51);
    s.feed({{10, "643"}, {20, "54"}});
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 54) << "the engine goes on after a dropped envelope";
}

TEST(SessionInbound, DecompressDataReadsThePayloadBehindItsPrefix)
{
    // The text mixes control characters with a character outside Latin-1, so the round trip also
    // checks that the payload survives the byte conversions.
    const QString text = QStringLiteral("10=33\x05user\x06\x07prices \u20ac");
    EXPECT_EQ(BusinessBaseTestAccess::decompressData(packedPayload(text)), text);
    EXPECT_TRUE(BusinessBaseTestAccess::decompressData(QStringLiteral("not base64 at all!")).isNull());
}
