// The login outcomes, the session key, the request header and the ping's network level.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "../support/RecordingPresenter.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/LoginInfoMessage.h"
#include "protocol/Envelope.h"
#include "session/SessionKey.h"
#include "support/LanguageString.h"
#include "transport/ConnectionBase.h"
#include "support/NotificationNames.h"
#include "support/SteadyClock.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Runs the event loop briefly, so that queued notices and calls to the application arrive before
// they are checked.
void settle()
{
    spinFor(20);
}

QString text(const char *key)
{
    // Expectations take their text from the language table, so they follow whatever wording it
    // holds.
    return LanguageString::stringForKey(QString::fromLatin1(key));
}

std::shared_ptr<LoginInfoMessage> loginMessage(int32_t code, const QString &message)
{
    auto m = std::make_shared<LoginInfoMessage>();
    m->ErrorCode = code;
    m->Message = message;
    return m;
}

} // namespace

// The expected keys and envelopes were made with the openssl command line, not with this code:
// the loopback broker shares these classes, so only fixed bytes show a drift on both sides.
TEST(SessionKey, ShortLoginIsFilledWithStarsTo32CharactersBeforeHashing)
{
    // printf 'upr20240305*********************' | openssl dgst -sha512 -binary | openssl base64 -A
    EXPECT_EQ(SessionKey::derive("u", "p", "r", "20240305"),
              "H4F/iBpvp7EA1Xz5hCeyIOg5iQeacC1svYlNaN7aWa/3EFaqoSZrhT76dWAtFL2h9I1yK4T38fA5O30zjHRORQ==");
    // 32 characters take no filler.
    // printf 'upr99999999999999999999999999999' | openssl dgst -sha512 -binary | openssl base64 -A
    EXPECT_EQ(SessionKey::derive("u", "p", "r", QString(29, u'9')),
              "5MtCHtW9LafYET1agcEQcCll2PnVgdHpRSRwsLChW8mXwqEl6J2w1sQ+0SuF8n6KqMnXlisCQddulrG6+Kbzdw==");
    const QString key = SessionKey::derive("trader01", "pw", "7301", "20240305140709");
    // A SHA-512 digest is 64 bytes, and base64 of 64 bytes is 88 characters. The same inputs give
    // the same key, while a change in the last digit of the time gives a different one.
    EXPECT_EQ(key.size(), 88);
    EXPECT_EQ(key, SessionKey::derive("trader01", "pw", "7301", "20240305140709"));
    EXPECT_NE(key, SessionKey::derive("trader01", "pw", "7301", "20240305140710"));
}

TEST(SessionKey, EnvelopeUnderAShortLoginsKeyHasTheServersBytes)
{
    const QString key = SessionKey::derive("u", "p", "r", "20240305");
    // The frame starts with 0x01 and ends with 0x02, with fields separated by 0x03. The 32 after
    // 0x01 is the length of the field part: 6 + 8 + 18 characters.
    const QByteArray inner("\x01" "32\x03" "10=18\x03" "19=7301\x03" "21=20240305140709\x03\x02");
    // K=<the key above>; SALT=$(for i in $(seq 0 88); do printf %02x $(( (89 + 31 * i) % 256 )); done)
    // KEY=$(openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt pass:$K -kdfopt hexsalt:$SALT -kdfopt iter:1000 PBKDF2 | tr -d :)
    // IV=$(openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt pass:$K -kdfopt hexsalt:$SALT -kdfopt iter:1000 PBKDF2 | tr -d :)
    // printf '\00132\00310=18\00319=7301\00321=20240305140709\003\002' |
    //   openssl enc -aes-256-cbc -K $KEY -iv $IV | openssl base64 -A
    const QString payload = QStringLiteral("1j0NVcjYXkWaxtAONxXMPO5pLMP6wOHab54aYJ+i1ZfTffIEctywGRdaSPwRBGiE");
    const auto opened = Envelope::open(payload, key);
    ASSERT_TRUE(opened.has_value()) << "the acceptance does not open under the session key";
    EXPECT_EQ(*opened, inner);
    // Sealing gives the same payload for the same text and key. The 74 is 6 characters for
    // "10=76", the separator, 3 for "27=", 64 for the payload and 1 final separator.
    EXPECT_EQ(Envelope::seal(QString::fromLatin1(inner), key, false),
              QStringLiteral("\x01" "74\x03" "10=76\x03" "27=") + payload + QStringLiteral("\x03\x02"));
}

TEST(SessionLogin, LoginDataBringsTheSessionKeyAndLeavesThePerBuildKey)
{
    TestSession s;
    const QString perBuildKey = s.login->SecurityKey;
    ASSERT_FALSE(perBuildKey.isEmpty());
    EXPECT_EQ(tt::test::inside(*s).currentMessageKey(), perBuildKey);

    // Even an empty packed payload installs the session key, derived from the login name, the
    // password, field 19 and field 21.
    s.feed({{10, "33"}, {19, "7301"}, {21, "20240305140709"}, {160, "WIRE"}, {1050, packedPayload("")}});
    EXPECT_EQ(tt::test::inside(*s).currentMessageKey(), SessionKey::derive("trader01", "s3cret-pw", "7301", "20240305140709"));
    EXPECT_EQ(s.login->SecurityKey, perBuildKey) << "the next login starts under the per-build key again";
    EXPECT_EQ(s->journalStore().rows().size(), 1);
}

TEST(SessionLogin, LoginDataThatDoesNotUnpackKeepsThePerBuildKey)
{
    TestSession s;
    // The payload is valid base64 but not a packed stream. Unpacking fails, so the message key is
    // not switched.
    s.feed({{10, "33"}, {19, "7301"}, {21, "20240305140709"}, {160, "WIRE"}, {1050, "bm90IHppcA=="}});
    EXPECT_EQ(tt::test::inside(*s).currentMessageKey(), s.login->SecurityKey);
}

TEST(SessionLogin, RefusalShowsTheTextOfItsReason)
{
    struct Case {
        std::shared_ptr<LoginInfoMessage> message;
        QString text;
        QString tag;
        QString url; // null: no "URL" key
    };
    // The cases are: no message for the code, which gives the generic text; codes 10 and 11, which
    // have texts of their own; code 12 with an address, which gives tag 3 and a URL entry; code 12
    // with an empty address, which falls back to the generic text; and code 15, which also gives
    // the generic text.
    const Case cases[] = {
        {nullptr, text("1004"), "0", {}},
        {loginMessage(10, "x"), text("1087"), "0", {}},
        {loginMessage(11, "x"), text("1088"), "0", {}},
        {loginMessage(12, "https://example.invalid/get"), text("1089"), "3", "https://example.invalid/get"},
        {loginMessage(12, ""), text("1004"), "0", {}}, // nothing to offer without an address
        {loginMessage(15, "x"), text("1004"), "0", {}},
    };
    for (const Case &c : cases) {
        RecordingAppDelegate app;
        TestSession s;
        if (c.message)
            s.editLoginData([&](LoginDataCollections &ld) { ld.loginInfoMessageCollection.insert(QString::number(c.message->ErrorCode), c.message); });
        s.feed({{10, "47"}, {160, "WIRE"}, {1050, packedPayload("")}});
        settle();
        ASSERT_EQ(app.loginMessages.size(), 1u);
        const QVariantMap shown = app.loginMessages.front();
        EXPECT_EQ(shown.value("Message").toString(), c.text);
        EXPECT_EQ(shown.value("Tag").toString(), c.tag);
        EXPECT_EQ(shown.contains("URL"), !c.url.isNull());
        EXPECT_EQ(shown.value("URL").toString(), c.url);
        // A refusal reaches the application as a login message and never as a connection failure.
        EXPECT_EQ(app.connectionFailures, 0);
    }
}

TEST(SessionLogin, LoginElsewhereHandsTheAddressToTheApplication)
{
    RecordingAppDelegate app;
    TestSession s;
    s.feed({{10, "44"}, {105, "10.1.2.3"}});
    s.feed({{10, "44"}});
    settle();
    // Without field 105 the application still gets a call, with a null address.
    EXPECT_EQ(app.elsewhere, QStringList({"10.1.2.3", QString()}));
}

TEST(SessionLogin, AcceptanceOffersTheUpdateOfItsLoginMessage)
{
    RecordingPresenter presenter;
    RecordingAppDelegate app;
    TestSession s;
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
    s.editLoginData([&](LoginDataCollections &ld) { ld.loginInfoMessageCollection.insert("15", loginMessage(15, "https://example.invalid/new")); });
    // Login message 15 holds an address, so the acceptance shows it as a banner and puts it in the
    // banner's user info. The acceptance also marks the network available and writes one journal
    // line.
    s.feed({{10, "18"}});
    settle();
    EXPECT_EQ(recorder.names.size(), 1);
    EXPECT_TRUE(s->connection()->isNetworkAvailable);
    ASSERT_EQ(presenter.banners.size(), 1u);
    EXPECT_EQ(presenter.banners[0].text, "https://example.invalid/new");
    EXPECT_EQ(presenter.banners[0].userInfo.value("AppDownloadURL").toString(), "https://example.invalid/new");
    EXPECT_EQ(s->journalStore().rows().size(), 1);
}

TEST(SessionLogin, AcceptanceAsksForTheEquityHitPricesOfEachAccountInThatState)
{
    TestSession s;
    // Only the accounts with status 5 get an equity request, so 1003 is skipped.
    for (const auto &[id, status] : {std::pair{1002, 5}, {1003, 1}, {1004, 5}}) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = id;
        account->tradingStatus = status;
        tt::test::inside(*s).accountStore().insert(QString::number(id), account);
    }
    s.feed({{10, "18"}});
    QStringList asked;
    for (const RequestMessage &r : s.sent)
        if (r.isZMQ && r.message.contains(QStringLiteral("151=getequityhitpriceinfo")))
            asked << r.message.section(QStringLiteral("34="), 1).section(u'\x03', 0, 0);
    EXPECT_EQ(asked, QStringList({"1002", "1004"}));
}

TEST(SessionRequests, HeaderAndRequestIdOfTheChangeOfPassword)
{
    TestSession s;
    s.feed({{10, "33"}, {19, "7301"}, {20, "41"}, {21, "20240305140709"}, {160, "WIRE"}, {1050, packedPayload("")}});
    // The login data set the request id to 41, so the request uses the next id, 42, without
    // storing it as the last one.
    s->changeMyPassword("old-pw", "new-pw");
    const QStringList first = s.lastRequestFields();
    s->changeMyPassword("old-pw", "new-pw");
    const QStringList second = s.lastRequestFields();
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first.mid(0, 6), QStringList({"10=37", "23=trader01", "104=old-pw", "103=new-pw", "20=42", "19=7301"}));
    // The 17 characters are "21=" followed by a 14-digit time.
    EXPECT_TRUE(first[6].startsWith("21=") && first[6].size() == 17);
    EXPECT_EQ(second.mid(0, 6), first.mid(0, 6)) << "no inbound message between: the same request id";
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 41);
}

TEST(SessionPing, NetworkLevelsByDelay)
{
    // Delays under 1 s give level 0, from 1 s to under 2 s give 1, and from 2 s up to 3 s
    // inclusive give 2. Anything above 3 s, a negative delay or NaN gives 3.
    const std::pair<double, int32_t> cases[] = {
        {0.0, 0}, {0.999, 0}, {1.0, 1}, {1.999, 1}, {2.0, 2}, {3.0, 2}, {3.001, 3}, {-0.001, 3}, {NAN, 3},
    };
    for (const auto &[delay, level] : cases)
        EXPECT_EQ(BusinessBaseTestAccess::networkLevelForDelay(delay), level) << delay;
}

TEST(SessionPing, PingCarriesTheNextRequestIdAndReplySetsTheServerTime)
{
    TestSession s;
    s.feed({{10, "643"}, {20, "5"}});
    tt::test::inside(*s).pingToserver();
    const QStringList ping = s.lastRequestFields();
    ASSERT_EQ(ping.size(), 3);
    EXPECT_EQ(ping[0], "10=1018");
    // The ping carries the last request id plus one, 5 + 1 = 6, and leaves the stored id at 5.
    EXPECT_EQ(ping[1], "20=6");
    EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 5);
    EXPECT_TRUE(tt::test::inside(*s).lastPingTime().isValid());

    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::NetworkSpeedNotification)});
    s.feed({{10, "1019"}, {21, "20240305140709"}});
    // Replies without a readable time keep the earlier server time and still post a notice each,
    // which makes three notices.
    s.feed({{10, "1019"}});                     // keeps the server time
    s.feed({{10, "1019"}, {21, "2024-03-05"}}); // unreadable: keeps it too
    settle();
    EXPECT_EQ(s->serverClockText(), "20240305140709");
    EXPECT_EQ(s->networkSpeedLevel(), 0);
    ASSERT_EQ(recorder.posted.size(), 3u);
    EXPECT_EQ(recorder.posted[0].objectAs<QString>(), "20240305140709");
}

// The server answers the pings in their order, however long the answers wait behind other
// messages: each reply's notice carries when its own ping went, not the latest ping. A reply with
// no time repeats the time before it with that time's ping; one that answers no ping sent carries
// none.
TEST(SessionPing, EachReplyCarriesWhenItsOwnPingWent)
{
    TestSession s;
    struct Window {
        qint64 from, to;
    };
    // Each ping records a window of clock readings around its send, so that a notice's send time
    // can be checked to fall inside it.
    std::vector<Window> pings;
    for (int i = 0; i < 3; ++i) {
        const qint64 from = steadyMsecs();
        tt::test::inside(*s).pingToserver();
        pings.push_back({from, steadyMsecs()});
        while (steadyMsecs() <= pings.back().to) {
        } // the next one goes a millisecond later at least
    }
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::NetworkSpeedNotification)});
    s.feed({{10, "1019"}, {21, "20240305140709"}});
    s.feed({{10, "1019"}});
    s.feed({{10, "1019"}, {21, "20240305140711"}});
    s.feed({{10, "1019"}, {21, "20240305140712"}});
    settle();
    // Four replies meet three pings. The reply without a time uses up ping 1 but repeats the
    // previous time with ping 0's send time. The third reply matches ping 2. The fourth finds no
    // ping left, so it carries no send time.
    ASSERT_EQ(recorder.posted.size(), 4u);
    const auto sentAt = [&](size_t i) { return recorder.posted[i].userInfo.value(QString::fromLatin1(NotificationNames::kPingSentAtKey)); };
    const auto within = [&](size_t answer, size_t ping) {
        const qint64 at = sentAt(answer).toLongLong();
        return at >= pings[ping].from && at <= pings[ping].to;
    };
    EXPECT_TRUE(within(0, 0));
    EXPECT_EQ(recorder.posted[1].objectAs<QString>(), "20240305140709");
    EXPECT_TRUE(within(1, 0));
    EXPECT_TRUE(within(2, 2));
    EXPECT_EQ(recorder.posted[3].objectAs<QString>(), "20240305140712");
    EXPECT_FALSE(sentAt(3).isValid());
}

TEST(SessionPing, NoServerTimeYetPostsNothing)
{
    TestSession s;
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::NetworkSpeedNotification)});
    // With no server time known, a delay of 1.5 s still sets level 1, since 1 ≤ 1.5 < 2, but no
    // notice is posted.
    s->calculateNetworkSpeed(QDateTime::currentDateTime().addMSecs(-1500));
    settle();
    EXPECT_EQ(s->networkSpeedLevel(), 1);
    EXPECT_TRUE(recorder.posted.empty());
}
