// The frames that open and serve a session (login, ping, change of password, demo user), the
// dispatch of BuildMessage, and the refusal of values that cannot be framed.
#include "LogCapture.h"
#include "ProtocolTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void fillLogin(MessageBase &b)
{
    b.messagetype = WireMessage{32};
    auto &t = b.messageDataDictionary;
    // Stored in another order than the frame's, with a header tag the login does not send.
    t.insert(21, "20240105093000");
    t.insert(160, "WIRE");
    t.insert(10, 32);
    t.insert(18, "s3cret=pass");
    t.insert(23, "trader");
    t.insert(20, "0");
    t.insert(19, "1");
    t.insert(563, "Terminal");
    t.insert(114, "1.2.3");
    t.insert(105, "192.168.1.20");
    t.insert(1018, "host#Debian 12");
    t.insert(504, "Jane Trader");
    t.insert(115, "must-not-appear");
}

const QString LoginFrame = frameOf({"10=32", "23=trader", "18=s3cret=pass", "20=0", "19=1", "563=Terminal",
                                    "114=1.2.3", "105=192.168.1.20", "1018=host#Debian 12", "504=Jane Trader",
                                    "160=WIRE", "21=20240105093000"});

TEST(LoginFrames, LoginGoesInTheInitialEnvelopeUnderThePerBuildKeyAndLogsNoPassword)
{
    RecordingBuilder r;
    r.builder.setSessionKey(SessionKey); // the initial requests ignore it
    fillLogin(r.builder);
    LogCapture log;
    r.builder.BuildMessage();

    ASSERT_EQ(r.sent.size(), 1u);
    const OpenedEnvelope opened = openAsServer(r.sent[0], PerBuildKey);
    EXPECT_EQ(opened.inner, LoginFrame);
    ASSERT_EQ(opened.envelopeFields.size(), 5);
    EXPECT_EQ(opened.envelopeFields[0], "10=76");
    EXPECT_EQ(opened.envelopeFields.mid(2), QStringList({"1153=2", "1132=2", ""}));
    EXPECT_TRUE(r.builder.messageDataDictionary.isEmpty());
    // The length last written is the envelope's body length.
    const QString &envelope = r.sent[0].message;
    EXPECT_EQ(QString::number(r.builder.messageLength), envelope.mid(1, envelope.indexOf(QChar(0x03)) - 1));

    ASSERT_EQ(log.captured().size(), 1);
    const QString line = log.captured().first();
    EXPECT_TRUE(line.startsWith("BuildLoginRequestMessage : \x01"));
    EXPECT_FALSE(line.contains("s3cret"));
    EXPECT_TRUE(line.contains("23=trader\x03" "18=********\x03"));
    EXPECT_FALSE(log.all().contains(PerBuildKey));
}

TEST(LoginFrames, PingUsesTheSessionKeyTwoFieldEnvelopeAndNotesItsTimeAfterSending)
{
    RecordingBuilder r;
    r.builder.setSessionKey(SessionKey);
    r.builder.messagetype = WireMessage{1018};
    r.builder.messageDataDictionary.insert(10, 1018);
    r.builder.messageDataDictionary.insert(20, 6);
    r.builder.messageDataDictionary.insert(21, "20240105093001");
    r.builder.messageDataDictionary.insert(23, "trader");
    LogCapture log;
    r.builder.BuildMessage();

    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.pings, 1);
    const OpenedEnvelope opened = openAsServer(r.sent[0], SessionKey);
    EXPECT_EQ(opened.envelopeFields.size(), 3); // 10=76, 27=..., the empty piece
    EXPECT_EQ(opened.inner, "\x01" "31\x03" "10=1018\x03" "20=6\x03" "21=20240105093001\x03\x02");
    EXPECT_TRUE(log.captured().isEmpty());
}

TEST(LoginFrames, WithoutASessionKeyOrdinaryRequestsUseThePerBuildKey)
{
    RecordingBuilder r;
    r.builder.messagetype = WireMessage{37};
    auto &t = r.builder.messageDataDictionary;
    t.insert(10, 37);
    t.insert(104, "old-pw");
    t.insert(103, "new-pw");
    t.insert(20, "8");
    t.insert(23, "trader");
    t.insert(19, "REF");
    t.insert(21, "20240105093002");
    LogCapture log;
    r.builder.BuildMessage();

    ASSERT_EQ(r.sent.size(), 1u);
    const OpenedEnvelope opened = openAsServer(r.sent[0], PerBuildKey);
    EXPECT_EQ(opened.inner, frameOf({"10=37", "23=trader", "104=old-pw", "103=new-pw", "20=8", "19=REF",
                                     "21=20240105093002"}));
    EXPECT_EQ(opened.envelopeFields.size(), 3);
    ASSERT_EQ(log.captured().size(), 1);
    EXPECT_TRUE(log.captured().first().startsWith("BuildPasswordChangeRequestMessage : "));
    EXPECT_FALSE(log.all().contains("old-pw"));
    EXPECT_FALSE(log.all().contains("new-pw"));
}

TEST(LoginFrames, DemoRegistrationWritesEmptyFieldsAndNoHeaderTags)
{
    RecordingBuilder r;
    r.builder.messagetype = WireMessage{1026};
    auto &t = r.builder.messageDataDictionary;
    t.insert(10, 1026);
    t.insert(1152, "jane@example.org");
    t.insert(1033, "Trade");
    t.insert(564, "10000");
    t.insert(1132, "Nepal");
    for (int tag : {1133, 1134, 1135, 1136})
        t.insert(tag, "");
    t.insert(1137, "+977 1 234");
    t.insert(1138, "1");
    t.insert(1139, "Jane Trader");
    t.insert(1140, "Terminal");
    t.insert(20, "1");
    t.insert(19, "1");
    t.insert(105, "10.0.0.2");
    t.insert(1018, "host#Debian 12");
    t.insert(504, "Jane");
    t.insert(23, "not-sent");
    t.insert(21, "not-sent");
    LogCapture log;
    r.builder.BuildMessage();

    ASSERT_EQ(r.sent.size(), 1u);
    const OpenedEnvelope opened = openAsServer(r.sent[0], PerBuildKey);
    EXPECT_EQ(opened.inner,
              frameOf({"10=1026", "1152=jane@example.org", "1033=Trade", "564=10000", "1132=Nepal", "1133=", "1134=",
                       "1135=", "1136=", "1137=+977 1 234", "1138=1", "1139=Jane Trader", "1140=Terminal", "20=1",
                       "19=1", "105=10.0.0.2", "1018=host#Debian 12", "504=Jane"}));
    EXPECT_EQ(opened.envelopeFields.mid(2, 2), QStringList({"1153=2", "1132=2"}));
    ASSERT_EQ(log.captured().size(), 1);
    EXPECT_TRUE(log.captured().first().startsWith("DemoUserCreationRequestMessage : "));
    // The registering person's e-mail, telephone and name stay out of the log.
    for (const char *personal : {"jane@example.org", "+977 1 234", "Jane Trader"})
        EXPECT_FALSE(log.all().contains(personal)) << personal;
}

TEST(BuildMessageDispatch, UnknownTypesAndSubTypesSendNothingAndEmptyTheTable)
{
    struct Case {
        int64_t type;
        int32_t newOrder, editOrder, ds;
    } cases[] = {{60, 2, 0, 0}, {60, -1, 0, 0}, {72, 0, 3, 0}, {1023, 0, 0, 14}, {1023, 0, 0, -1}, {999, 0, 0, 0},
                 {0, 0, 0, 0}};
    for (const Case &c : cases) {
        RecordingBuilder r;
        r.builder.messagetype = WireMessage{c.type};
        r.builder.neworderrequestType = NewOrderKind{c.newOrder};
        r.builder.editorderrequestType = EditOrderKind{c.editOrder};
        r.builder.dsrequestType = DataServerQuery{c.ds};
        r.builder.messageDataDictionary.insert(10, c.type);
        r.builder.BuildMessage();
        EXPECT_TRUE(r.sent.empty()) << c.type;
        EXPECT_TRUE(r.builder.messageDataDictionary.isEmpty());
        EXPECT_EQ(r.builder.dsrequestType, DataServerQuery{c.ds}); // sub-types keep their values
        EXPECT_EQ(r.builder.neworderrequestType, NewOrderKind{c.newOrder});
    }
}

TEST(BuildMessageDispatch, ValuesThatCannotBeFramedAreRefusedLoggedAndNotSent)
{
    struct Case {
        const char *name;
        int64_t tag;
        TagValue value;
    } cases[] = {
        {"field separator in a value", 23, QString("tra\x03" "der")},
        {"frame end in a value", 18, QString("pw\x02")},
        {"NUL in a value", 504, QString(QChar(0))},
        {"inner separator in a plain value", 563, QString("a\x05" "b")},
        {"message type as words", 10, QStringLiteral("thirty-two")},
        {"message type missing", 10, TagValue()},
        {"a number that is not finite", 114, TagValue(std::nan(""))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder r;
        fillLogin(r.builder);
        if (!c.value.isAbsent())
            r.builder.messageDataDictionary.insert(c.tag, c.value);
        else
            r.builder.messageDataDictionary.remove(c.tag);
        LogCapture log;
        r.builder.BuildMessage();
        EXPECT_TRUE(r.sent.empty());
        EXPECT_TRUE(r.builder.messageDataDictionary.isEmpty());
        ASSERT_EQ(log.captured().size(), 1) << log.all().toStdString();
        EXPECT_TRUE(log.captured().first().contains(QStringLiteral("tag %1").arg(c.tag)));
        EXPECT_FALSE(log.all().contains("s3cret"));
    }
}

TEST(BuildMessageDispatch, MissingTextValueIsWrittenEmptyAndNoKeyMeansNothingSent)
{
    RecordingBuilder r;
    fillLogin(r.builder);
    r.builder.messageDataDictionary.remove(105);
    r.builder.BuildMessage();
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_TRUE(openAsServer(r.sent[0], PerBuildKey).inner.contains("\x03" "105=\x03" "1018="));

    // A null text (say, a reference id not known yet) is written empty too.
    fillLogin(r.builder);
    r.builder.messageDataDictionary.insert(105, QString());
    r.builder.BuildMessage();
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_TRUE(openAsServer(r.sent[1], PerBuildKey).inner.contains("\x03" "105=\x03" "1018="));

    RecordingBuilder noKey;
    noKey.builder.setPerBuildKey(QString());
    fillLogin(noKey.builder);
    noKey.builder.BuildMessage();
    EXPECT_TRUE(noKey.sent.empty());
}

} // namespace
