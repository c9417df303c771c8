// The status bar's server clock against a steady clock the test sets: each answer to a ping keeps
// it within what the answer allows, an answer held behind other messages sets nothing back, and
// the server's own clock set back or far off is followed.
#include "support/ServerClock.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// One answer: its time, when it is read and when its ping went (milliseconds of the steady clock).
struct Answer {
    const char *time;
    qint64 readAt;
    std::optional<qint64> pingSentAt;
};

struct Case {
    const char *name;
    std::vector<Answer> answers;
    qint64 lookAt;
    const char *shows;
};

QDateTime wireToTime(const QString &wire)
{
    return QDateTime(QDate::fromString(wire.left(8), QStringLiteral("yyyyMMdd")),
                     QTime::fromString(wire.mid(8), QStringLiteral("HHmmss")), QTimeZone::utc());
}

QString wireOf(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("yyyyMMddHHmmss"));
}

} // namespace

TEST(ServerClock, EachAnswerBoundsTheClockWithoutSettingBackWhatIsProven)
{
    const Case cases[] = {
        {"the server's clock stands still: held to a second past its time",
         {{"20261231235958", 0, -10}, {"20261231235958", 1000, 990}, {"20261231235958", 2000, 1990}},
         2500,
         "Dec 31, 2026 23:59:59"},
        // The clock ran on from the first; the third answer proves it ahead, and its own bound
        // (23:59:58 and 10 ms) lies below what the second proves at once (23:59:59).
        {"set back no further than the answer before proves",
         {{"20261231235958", 0, -10}, {"20261231235958", 900, 890}, {"20261231235958", 1900, 1890}},
         2000,
         "Dec 31, 2026 23:59:59"},
        // The third answer waited four seconds behind a flood: its ping went at 2000, so it allows
        // up to 00:00:05 at 6000, and the clock that ran on shows 00:00:04.
        {"an answer held behind a flood sets nothing back",
         {{"20261231235958", 0, -10}, {"20261231235959", 1000, 990}, {"20270101000000", 6000, 2000}},
         6000,
         "Jan 01, 2027 00:00:04"},
        {"a time far ahead is shown, and the next answer brings the clock back",
         {{"20261231235958", 0, -10}, {"20991231000000", 1000, 990}, {"20270101000000", 2000, 1990}},
         2000,
         "Jan 01, 2027 00:00:00"},
        {"a time far behind is shown, and the next answer brings the clock forward",
         {{"20261231235958", 0, -10}, {"19900101000000", 1000, 990}, {"20261231235959", 2000, 1990}},
         2000,
         "Dec 31, 2026 23:59:59"},
        {"with no ping known an answer behind the clock changes nothing",
         {{"20261231235958", 0, -10}, {"20261231235958", 1000, std::nullopt}, {"20261231235958", 2000, std::nullopt}},
         2500,
         "Jan 01, 2027 00:00:00"},
    };
    for (const Case &c : cases) {
        ServerClock clock;
        for (const Answer &a : c.answers)
            clock.heard(QString::fromLatin1(a.time), a.readAt, a.pingSentAt);
        EXPECT_EQ(clock.textAt(c.lookAt).toStdString(), c.shows) << c.name;
    }
}

// A terminal whose steady clock runs 100 ppm fast, pinging every second of it for six hours: the
// server answers 10 ms after each ping, read 10 ms later. After every answer the clock shows at
// least the answer's time and less than a second past it and the 20 ms since its ping. It used
// to run on from the first answer, more than two seconds past the answers by the end.
TEST(ServerClock, AClockRunningFastIsKeptToTheServersByEachAnswer)
{
    const QDateTime serverStart = wireToTime(QStringLiteral("20261231120000")).addMSecs(300);
    const auto serverAt = [&](qint64 steady) { return serverStart.addMSecs(steady - steady / 10000); };
    ServerClock clock;
    qint64 mostPast = 0;
    qint64 mostShort = 0;
    constexpr qint64 kSixHours = 6 * 3600 * 1000;
    for (qint64 now = 0; now <= kSixHours; now += 1000) {
        const QString wire = wireOf(serverAt(now - 10));
        clock.heard(wire, now, now - 20);
        const qint64 past = wireToTime(wire).msecsTo(clock.at(now));
        mostPast = std::max(mostPast, past);
        mostShort = std::min(mostShort, past);
    }
    EXPECT_LT(mostPast, 1020);
    EXPECT_GE(mostShort, 0);
}
