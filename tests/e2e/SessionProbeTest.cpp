// The session probe against the loopback broker: a login accepted, refused or never answered,
// and how its options are read.
#include "LoopbackBroker.h"
#include "SessionProbe.h"
#include "TestWait.h"
#include "support/LoginInputdata.h"

#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <algorithm>

namespace {

using tt::test::spinFor;
using tt::test::waitUntil;

struct ProbeRun {
    int exitCode = -1;
    QString output;
};

// Runs the probe until the server has had the login request and every awaited line is printed,
// then for quietMs more, and ends it there as its time running out would. Its own time is far
// longer: what it prints is awaited, not raced against the clock.
ProbeRun runProbe(LoopbackBroker &broker, const QString &key, const QString &password, const QStringList &awaited,
                  int quietMs)
{
    SessionProbeOptions options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = broker.tcp().port();
    options.user = QStringLiteral("trader01");
    options.password = password;
    options.key = key;
    options.seconds = 600;
    ProbeRun run;
    QTextStream out(&run.output);
    SessionProbe probe(options, out);
    probe.start([&](int exitCode) { run.exitCode = exitCode; });
    EXPECT_TRUE(waitUntil(
        [&] {
            return !broker.tcp().received().isEmpty() &&
                   std::all_of(awaited.cbegin(), awaited.cend(), [&](const QString &line) { return run.output.contains(line); });
        },
        60000))
        << run.output.toStdString();
    spinFor(quietMs);
    probe.finish();
    return run;
}

} // namespace

TEST(SessionProbe, PrintsTheNotificationsAndTheSummaryOfEachOutcome)
{
    const QString perBuildKey = LoginInputdata().SecurityKey;
    struct Case {
        const char *name;
        bool accept;
        QString key;
        QStringList awaited; // printed while the session runs
        int quietMs;         // then run this much longer: nothing changes the outcome
        int exitCode;
        QStringList summary;
    } cases[] = {
        {"accepted", true, QString(), {"notification LoginSuccessNotification", "notification NetworkSpeedNotification"},
         0, 0, {"logged in: yes", "accounts: 0 (shown 0)", "journal lines: "}},
        {"refused", false, QString(), {"login message: "}, 0, 1, {"logged in: no"}},
        // The server cannot open the request: it never answers.
        {"sealed under another key", true, QStringLiteral("not-the-servers-key"), {}, 2000, 1, {"logged in: no"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackBroker broker;
        broker.setPerBuildKey(perBuildKey);
        ASSERT_TRUE(broker.start());
        LoopbackBroker::LoginAnswer answer;
        answer.accept = c.accept;
        broker.answerLogins(answer);
        broker.answerPings();

        const ProbeRun run = runProbe(broker, c.key, QStringLiteral("pr0be-s3cret"), c.awaited, c.quietMs);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        for (const QString &line : c.awaited + c.summary)
            EXPECT_TRUE(run.output.contains(line)) << line.toStdString() << "\n" << run.output.toStdString();
        EXPECT_FALSE(run.output.contains("pr0be-s3cret"));
        EXPECT_FALSE(run.output.contains(perBuildKey));
        EXPECT_FALSE(broker.tcp().received().isEmpty()) << "the login request reached the server";
    }
}

TEST(SessionProbe, OptionsComeFromTheCommandLineAndTheEnvironment)
{
    QProcessEnvironment environment;
    environment.insert("TT_PROBE_PASSWORD", "from-env");
    environment.insert("TT_PROBE_KEY", "key-from-env");
    QString error;
    auto options = SessionProbeOptions::parse({"session-probe", "127.0.0.1", "7000", "trader01"}, environment, &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 7000);
    EXPECT_EQ(options->user, "trader01");
    EXPECT_EQ(options->password, "from-env");
    EXPECT_EQ(options->key, "key-from-env");
    EXPECT_EQ(options->seconds, 10);

    options = SessionProbeOptions::parse(
        {"session-probe", "--password", "typed", "--seconds", "3", "h", "1", "u"}, environment, &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->password, "typed");
    EXPECT_EQ(options->seconds, 3);

    const QList<QStringList> mistakes{
        {"session-probe", "h", "7000"},
        {"session-probe", "h", "0", "u"},
        {"session-probe", "h", "65536", "u"},
        {"session-probe", "h", "70x", "u"},
        {"session-probe", "--seconds", "0", "h", "7000", "u"},
        {"session-probe", "--seconds", "-5", "h", "7000", "u"},
        {"session-probe", "--bogus", "h", "7000", "u"},
        {"session-probe", "", "7000", "u"},
    };
    for (const QStringList &arguments : mistakes) {
        error.clear();
        EXPECT_FALSE(SessionProbeOptions::parse(arguments, environment, &error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
