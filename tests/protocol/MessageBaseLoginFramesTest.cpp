// The frames that open and serve a session (login, ping, change of password, demo user), and the
// refusal of values that cannot be framed.
#include "LogCapture.h"
#include "ProtocolTestSupport.h"

#include "protocol/DeviceInfo.h"
#include "protocol/SessionRequests.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The baseline login. The password contains "=" to show it is framed verbatim as "18=s3cret=pass",
// and "s3cret" is what the log checks search for.
SessionRequests::Login login()
{
    return {.userName = "trader",
            .password = "s3cret=pass",
            .productName = "Terminal",
            .productVersion = "1.2.3",
            .loginDataForm = "WIRE",
            .messageTime = "20240105093000"};
}

// The value of tag 1018: device model, "#", then system version.
QString hostDescription()
{
    return DeviceInfo::model() + "#" + DeviceInfo::systemVersion();
}

// The exact inner frame expected for login(); field order matters because the comparison is on
// whole text.
QString loginFrame()
{
    return frameOf({"10=32", "23=trader", "18=s3cret=pass", "20=0", "19=1", "563=Terminal", "114=1.2.3",
                    "105=" + DeviceInfo::ipAddress(), "1018=" + hostDescription(), "504=" + DeviceInfo::userName(),
                    "160=WIRE", "21=20240105093000"});
}

// Login uses the per-build key and the initial envelope even when a session key is set. That
// envelope has five fields: 10=76, the 27 payload, 1153=2, 1132=2 and the empty piece after the
// last 0x03.
TEST(LoginFrames, LoginGoesInTheInitialEnvelopeUnderThePerBuildKeyAndLogsNoPassword)
{
    RecordingBuilder r;
    r.builder.setSessionKey(SessionKey); // the initial requests ignore it
    LogCapture log;
    SessionRequests::login(r.builder, login());

    ASSERT_EQ(r.sent.size(), 1u);
    const OpenedEnvelope opened = openAsServer(r.sent[0], PerBuildKey);
    EXPECT_EQ(opened.inner, loginFrame());
    ASSERT_EQ(opened.envelopeFields.size(), 5);
    EXPECT_EQ(opened.envelopeFields[0], "10=76");
    EXPECT_EQ(opened.envelopeFields.mid(2), QStringList({"1153=2", "1132=2", ""}));
    // The length last written is the envelope's body length.
    const QString &envelope = r.sent[0].message;
    // messageLength must equal the digits between the leading 0x01 and the first 0x03 of the sent
    // envelope.
    EXPECT_EQ(QString::number(r.builder.messageLength), envelope.mid(1, envelope.indexOf(QChar(0x03)) - 1));

    ASSERT_EQ(log.captured().size(), 1);
    const QString line = log.captured().first();
    EXPECT_TRUE(line.startsWith("BuildLoginRequestMessage : \x01"));
    EXPECT_FALSE(line.contains("s3cret"));
    // The password is logged as eight asterisks whatever its length; it has 11 characters here.
    EXPECT_TRUE(line.contains("23=trader\x03" "18=********\x03"));
    EXPECT_FALSE(log.all().contains(PerBuildKey));
}

// A ping goes under the session key in the three-field envelope and bumps the recorder's ping
// count. It logs nothing.
TEST(LoginFrames, PingUsesTheSessionKeyTwoFieldEnvelopeAndNotesItsTimeAfterSending)
{
    RecordingBuilder r;
    r.builder.setSessionKey(SessionKey);
    LogCapture log;
    EXPECT_TRUE(SessionRequests::ping(r.builder, 6, "20240105093001"));

    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.pings, 1);
    const OpenedEnvelope opened = openAsServer(r.sent[0], SessionKey);
    EXPECT_EQ(opened.envelopeFields.size(), 3); // 10=76, 27=..., the empty piece
    // 8 units for "10=1018\x03", 5 for "20=6\x03" and 18 for the time field make the length 31.
    EXPECT_EQ(opened.inner, "\x01" "31\x03" "10=1018\x03" "20=6\x03" "21=20240105093001\x03\x02");
    EXPECT_TRUE(log.captured().isEmpty());
}

// Without a session key the per-build key is used, but the envelope stays the three-field one, not
// the initial one. Neither password appears anywhere in the log.
TEST(LoginFrames, WithoutASessionKeyOrdinaryRequestsUseThePerBuildKey)
{
    RecordingBuilder r;
    LogCapture log;
    SessionRequests::passwordChange(r.builder, {"trader", "REF", "20240105093002"}, "old-pw", "new-pw", 8);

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

// Unset address fields 1133 to 1136 are written as bare "tag=". The envelope carries the initial
// 1153 and 1132 fields.
TEST(LoginFrames, DemoRegistrationWritesEmptyFieldsAndNoHeaderTags)
{
    RecordingBuilder r;
    LogCapture log;
    SessionRequests::demoUserCreation(r.builder, {.email = "jane@example.org",
                                                  .deposit = "10000",
                                                  .country = "Nepal",
                                                  .telephone = "+977 1 234",
                                                  .newsletter = true,
                                                  .name = "Jane Trader",
                                                  .productName = "Terminal"});

    ASSERT_EQ(r.sent.size(), 1u);
    const OpenedEnvelope opened = openAsServer(r.sent[0], PerBuildKey);
    EXPECT_EQ(opened.inner,
              frameOf({"10=1026", "1152=jane@example.org", "1033=Trade", "564=10000", "1132=Nepal", "1133=", "1134=",
                       "1135=", "1136=", "1137=+977 1 234", "1138=1", "1139=Jane Trader", "1140=Terminal", "20=1",
                       "19=1", "105=" + DeviceInfo::ipAddress(), "1018=" + hostDescription(),
                       "504=" + DeviceInfo::userName()}));
    EXPECT_EQ(opened.envelopeFields.mid(2, 2), QStringList({"1153=2", "1132=2"}));
    ASSERT_EQ(log.captured().size(), 1);
    EXPECT_TRUE(log.captured().first().startsWith("DemoUserCreationRequestMessage : "));
    // The registering person's e-mail, telephone and name stay out of the log.
    for (const char *personal : {"jane@example.org", "+977 1 234", "Jane Trader"})
        EXPECT_FALSE(log.all().contains(personal)) << personal;
}

// A value holding 0x03, 0x02, NUL, or 0x05 in a plain field cannot be framed. Nothing is sent, and
// exactly one log line names the offending tag. Even then the password never reaches the log.
TEST(RequestRefusals, ValuesThatCannotBeFramedAreRefusedLoggedAndNotSent)
{
    struct Case {
        const char *name;
        int64_t tag;
        // A plain function pointer; the captureless lambdas below convert to it.
        void (*spoil)(SessionRequests::Login &);
    } cases[] = {
        {"field separator in a value", 23, [](SessionRequests::Login &l) { l.userName = QString("tra\x03" "der"); }},
        {"frame end in a value", 18, [](SessionRequests::Login &l) { l.password = QString("pw\x02"); }},
        {"NUL in a value", 563, [](SessionRequests::Login &l) { l.productName = QString(QChar(0)); }},
        {"inner separator in a plain value", 114, [](SessionRequests::Login &l) { l.productVersion = QString("a\x05" "b"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingBuilder r;
        SessionRequests::Login spoilt = login();
        c.spoil(spoilt);
        LogCapture log;
        SessionRequests::login(r.builder, spoilt);
        EXPECT_TRUE(r.sent.empty());
        ASSERT_EQ(log.captured().size(), 1) << log.all().toStdString();
        EXPECT_TRUE(log.captured().first().contains(QStringLiteral("tag %1").arg(c.tag)));
        EXPECT_FALSE(log.all().contains("s3cret"));
    }
}

TEST(RequestRefusals, NullTextIsWrittenEmptyAndNoKeyMeansNothingSent)
{
    // A null text (say, a reference id not known yet) is written as an empty field.
    RecordingBuilder r;
    SessionRequests::Login noVersion = login();
    noVersion.productVersion = QString();
    SessionRequests::login(r.builder, noVersion);
    ASSERT_EQ(r.sent.size(), 1u);
    // The null version becomes "114=" between its neighbours' separators.
    EXPECT_TRUE(openAsServer(r.sent[0], PerBuildKey).inner.contains("\x03" "114=\x03" "105="));

    RecordingBuilder noKey;
    // With an empty per-build key nothing can be sealed, so login sends nothing.
    noKey.builder.setPerBuildKey(QString());
    SessionRequests::login(noKey.builder, login());
    EXPECT_TRUE(noKey.sent.empty());
}

} // namespace
