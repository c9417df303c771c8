// The chart answer parser, the login's store of chart answers and the live bar.
#include "model/ChartBars.h"
#include "model/ChartDataStore.h"
#include "model/LiveBar.h"
#include "ChartAnswerText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// The store's change events, as (key, request id).
struct Changes {
    explicit Changes(ChartDataStore &store)
    {
        QObject::connect(&store, &ChartDataStore::chartDataChanged,
                         [this](const QString &key, uint64_t id) { seen.append({key, id}); });
    }
    QList<std::pair<QString, uint64_t>> seen;
};

struct Lists {
    QStringList dates, times, closes, highs, lows, opens;
};

// n bars one minute apart from 09:00 on 03/02/26, closes 100.00, 100.01, ...
Lists bars(int n)
{
    Lists l;
    for (int k = 0; k < n; ++k) {
        l.dates << "03/02/26";
        l.times << QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QChar('0')).arg(k % 60, 2, 10, QChar('0'));
        l.closes << QString::number(100 + k / 100.0, 'f', 2);
        l.highs << QString::number(101 + k / 100.0, 'f', 2);
        l.lows << QString::number(99 + k / 100.0, 'f', 2);
        l.opens << QString::number(100.5 + k / 100.0, 'f', 2);
    }
    return l;
}

QString answer(const Lists &l, const QString &key = "GOLD^O", const QString &sep = "#")
{
    return "<CH~" + key + "~200>" +
           QStringList{l.dates.join(','), l.times.join(','), l.closes.join(','), l.highs.join(','),
                       l.lows.join(','), l.opens.join(',')}
               .join(sep) +
           "<END>";
}

struct ParseCase {
    const char *what;
    QString text;
    ChartAnswerStatus status;
    std::size_t bars;
    const char *lastClose; // the newest bar's close text
};

TEST(ChartAnswerParser, Cases)
{
    Lists short164 = bars(200);
    short164.highs = short164.highs.mid(0, 164);
    Lists gaps = bars(3);
    gaps.closes = QStringList{"1.10", "", "1.12", "1.13"}; // ",," is skipped: three closes
    Lists one = bars(1);
    const ParseCase cases[] = {
        {"200 bars", answer(bars(200)), ChartAnswerStatus::Loaded, 200, "101.99"},
        {"164 usable: the highs stop after 164", answer(short164), ChartAnswerStatus::Loaded, 164, "101.63"},
        {"empty values are skipped", answer(gaps), ChartAnswerStatus::Loaded, 3, "1.13"},
        {"a doubled # does not shift the lists", answer(bars(5), "GOLD^O", "##"), ChartAnswerStatus::Loaded, 5,
         "100.04"},
        {"one bar", answer(one), ChartAnswerStatus::Loaded, 1, "100.00"},
        {"no answer text", "", ChartAnswerStatus::Empty, 0, ""},
        {"no bars", "<CH~GOLD^O~0>#####<END>", ChartAnswerStatus::Empty, 0, ""},
        {"lists without values", "<CH~GOLD^O~0>,#,#,#,#,#,<END>", ChartAnswerStatus::Empty, 0, ""},
        {"error", "error", ChartAnswerStatus::Refused, 0, ""},
        {"cut short", answer(bars(200)).chopped(300), ChartAnswerStatus::Truncated, 0, ""},
        {"four lists", "<CH~GOLD^O~1>03/02/26#09:00:00#1.5#1.6<END>", ChartAnswerStatus::Truncated, 0, ""},
        {"a header without a key", "<CH>#####<END>", ChartAnswerStatus::Empty, 0, ""},
    };
    for (const ParseCase &c : cases) {
        const ChartAnswer a = parseChartAnswer(c.text);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.bars.size(), c.bars) << c.what;
        EXPECT_EQ(a.bars.lastCloseText, QString::fromLatin1(c.lastClose)) << c.what;
        EXPECT_EQ(a.bars.time.size(), c.bars) << c.what;
        EXPECT_EQ(a.bars.bid.size(), c.bars) << c.what;
    }
}

TEST(ChartAnswerParser, ReadsEveryListIntoItsBar)
{
    const ChartAnswer a = parseChartAnswer(answer(bars(200), "XAUUSD^H"));
    EXPECT_EQ(a.key, "XAUUSD^H");
    ASSERT_EQ(a.bars.size(), 200u);
    EXPECT_DOUBLE_EQ(a.bars.close[1], 100.01);
    EXPECT_DOUBLE_EQ(a.bars.high[1], 101.01);
    EXPECT_DOUBLE_EQ(a.bars.low[1], 99.01);
    EXPECT_DOUBLE_EQ(a.bars.open[1], 100.51);
    // The highs and lows are the bid and ask lines of a bid-and-ask chart.
    EXPECT_DOUBLE_EQ(a.bars.bid[1], 101.01);
    EXPECT_DOUBLE_EQ(a.bars.ask[1], 99.01);
    EXPECT_EQ(a.bars.time[1], chartBarTime(u"03/02/2026", u"09:01:00"));
    // Readers outside the bars read nothing.
    EXPECT_EQ(a.bars.closeAt(200), 0);
    EXPECT_EQ(a.bars.closeAt(-1), 0);
    EXPECT_EQ(a.bars.timeAt(500), ChartBars::kNoTime);
}

TEST(ChartAnswerParser, DatesAndPrices)
{
    // Two-digit years are this century's.
    EXPECT_EQ(chartBarTime(u"03/15/26", u"14:30:05"), chartBarTime(u"03/15/2026", u"14:30:05"));
    EXPECT_EQ(chartBarTime(u"01/01/70", u"00:00:01"), chartBarTime(u"01/01/2070", u"00:00:01"));
    EXPECT_EQ(chartBarTime(u"01/01/00", u"00:00:00"), 946684800); // 2000-01-01
    for (const auto &[date, time] : {std::pair{u"13/01/26", u"10:00:00"}, {u"02/30/26", u"10:00:00"},
                                     {u"02/03/26", u"24:00:00"}, {u"2/3", u"10:00:00"}, {u"aa/bb/cc", u"10:00:00"},
                                     {u"02/03/26", u"10:00"}})
        EXPECT_EQ(chartBarTime(date, time), ChartBars::kNoTime) << QString::fromUtf16(date).toStdString();

    // Long prices fit, and a price that is no number reads as 0.
    const ChartAnswer a = parseChartAnswer(u"<CH~K^D~2>01/02/26,01/03/26#00:00:00,00:00:00#12345.6789,x#"
                                           u"12345.7,2#12345.6,1#12345.65,+3.5<END>");
    ASSERT_EQ(a.bars.size(), 2u);
    EXPECT_DOUBLE_EQ(a.bars.close[0], 12345.6789);
    EXPECT_DOUBLE_EQ(a.bars.close[1], 0);
    EXPECT_DOUBLE_EQ(a.bars.open[1], 3.5);
    EXPECT_EQ(a.bars.lastCloseText, "x");
}

// ---- The store ----------------------------------------------------------------------------------

TEST(ChartDataStore, FilesByTheRequestsOwnIdAndNewerBarsReplaceTheHeldOnes)
{
    ChartDataStore store;
    Changes changed(store);
    store.requestSent(7, "GOLD^O");
    EXPECT_TRUE(store.isPending("GOLD^O"));
    EXPECT_TRUE(store.fileAnswer(7, answer(bars(200), "GOLD^O")));
    EXPECT_FALSE(store.isPending("GOLD^O"));
    ASSERT_EQ(changed.seen.size(), 1);
    EXPECT_EQ(changed.seen[0].first, "GOLD^O");
    EXPECT_EQ(changed.seen[0].second, 7u);
    ASSERT_TRUE(store.entry("GOLD^O"));
    EXPECT_EQ(store.entry("GOLD^O")->bars->size(), 200u);

    // A new request of a loaded key keeps its bars until its answer; newer bars replace them,
    // a failure never does.
    store.requestSent(8, "GOLD^O");
    EXPECT_EQ(store.entry("GOLD^O")->bars->size(), 200u);
    store.fileAnswer(8, answer(bars(5), "GOLD^O"));
    EXPECT_EQ(store.entry("GOLD^O")->bars->size(), 5u);
    store.requestSent(9, "GOLD^O");
    store.fileAnswer(9, "ERROR");
    EXPECT_EQ(store.entry("GOLD^O")->status, ChartAnswerStatus::Loaded);
    EXPECT_EQ(store.entry("GOLD^O")->bars->size(), 5u);

    // Refused, empty and cut-short answers carry no key of their own: filed under the request's.
    const std::pair<QString, ChartAnswerStatus> failures[] = {{"ERROR", ChartAnswerStatus::Refused},
                                                              {"", ChartAnswerStatus::Empty},
                                                              {"<CH~CL^5~200>03/02/26,03/0", ChartAnswerStatus::Truncated}};
    uint64_t id = 20;
    for (const auto &[text, status] : failures) {
        store.requestSent(++id, "CL^5");
        EXPECT_TRUE(store.fileAnswer(id, text));
        ASSERT_TRUE(store.entry("CL^5"));
        EXPECT_EQ(store.entry("CL^5")->status, status) << text.toStdString();
        EXPECT_FALSE(store.entry("CL^5")->bars);
    }
    // Asked again, the failed key takes the bars.
    store.requestSent(30, "CL^5");
    EXPECT_FALSE(store.contains("CL^5"));
    store.fileAnswer(30, answer(bars(3), "CL^5"));
    EXPECT_EQ(store.entry("CL^5")->status, ChartAnswerStatus::Loaded);

    // An answer that names no key and answers no known request is not filed.
    EXPECT_FALSE(store.fileAnswer(99, "ERROR"));
}

TEST(ChartDataStore, HeldBarsAgeByTheStoresClock)
{
    ChartDataStore store;
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    store.setClock([&] { return now; });
    store.requestSent(1, "EURUSD^O");
    store.fileAnswer(1, answer(bars(3), "EURUSD^O"));
    now += std::chrono::seconds(60);
    EXPECT_FALSE(store.isOlderThan("EURUSD^O", std::chrono::seconds(60)));
    now += std::chrono::seconds(1);
    EXPECT_TRUE(store.isOlderThan("EURUSD^O", std::chrono::seconds(60)));
    // Bars filed anew are young again; a key without bars is never old.
    store.requestSent(2, "EURUSD^O");
    store.fileAnswer(2, answer(bars(4), "EURUSD^O"));
    EXPECT_FALSE(store.isOlderThan("EURUSD^O", std::chrono::seconds(60)));
    store.requestSent(3, "CL^O");
    store.fileAnswer(3, "ERROR");
    now += std::chrono::hours(1);
    EXPECT_FALSE(store.isOlderThan("CL^O", std::chrono::seconds(60)));
    EXPECT_FALSE(store.isOlderThan("NG^O", std::chrono::seconds(60)));
}

// However many keys the answers name, the store's bars stay within 64 MiB; the oldest keys go.
TEST(ChartDataStore, TheBarsOfEveryKeyStayWithin64MiB)
{
    // 100,000 bars a key: about 5.6 MB each, so a dozen keys pass the budget. The lists are
    // joined once; each answer only names its own key.
    const int count = 100000;
    const QString body = tt::test::chartAnswerBody(count);
    ChartDataStore store;
    for (int i = 1; i <= 16; ++i) {
        const QString key = QStringLiteral("CL^%1").arg(i);
        store.requestSent(i, key);
        ASSERT_TRUE(store.fileAnswer(i, QStringLiteral("<CH~%1~%2>").arg(key).arg(count) + body));
        EXPECT_LE(store.bytes(), 64 * 1024 * 1024) << i;
    }
    EXPECT_GE(store.size(), 2);
    EXPECT_LT(store.size(), 16);
    ASSERT_TRUE(store.entry("CL^16"));
    EXPECT_EQ(store.entry("CL^16")->bars->size(), 100000u);
    EXPECT_FALSE(store.contains("CL^1")) << "the oldest key goes first";
}

TEST(ChartDataStore, AnUnansweredRequestTimesOutAndCanBeAskedAgain)
{
    ChartDataStore store;
    store.setRequestTimeout(std::chrono::milliseconds(30));
    Changes changed(store);
    store.requestSent(5, "NG^H");
    const QDeadlineTimer deadline(2000);
    while (changed.seen.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(changed.seen.size(), 1);
    EXPECT_FALSE(store.isPending("NG^H"));
    EXPECT_EQ(store.entry("NG^H")->status, ChartAnswerStatus::TimedOut);
    // Its late answer still serves the key.
    store.requestSent(6, "NG^H");
    store.fileAnswer(5, answer(bars(2), "NG^H"));
    EXPECT_EQ(store.entry("NG^H")->status, ChartAnswerStatus::Loaded);

    // The channel giving up fails the request at once.
    store.requestSent(9, "CL^H");
    store.requestFailed(9);
    EXPECT_EQ(store.entry("CL^H")->status, ChartAnswerStatus::TimedOut);
}

TEST(ChartDataStore, ARequestIdIsNeverOneStillWaitingNorOneGivenOutBefore)
{
    ChartDataStore store;
    store.requestSent(store.nextRequestId(5), "NG^H");
    EXPECT_TRUE(store.isPending("NG^H"));
    // The answer to request 5 came after request 6 went out and moved the session's id back.
    EXPECT_EQ(store.nextRequestId(5), 7);
    EXPECT_EQ(store.nextRequestId(100), 101) << "the server's id is ahead";
    EXPECT_EQ(store.nextRequestId(0), 102) << "an id answered already is not given again";
    // Past the largest 32-bit id it starts at 1, leaving out the ids that wait for an answer.
    store.requestSent(1, "CL^H");
    store.requestSent(2, "CL^5");
    EXPECT_EQ(store.nextRequestId(2147483647), 3);
}

// ---- The live bar -------------------------------------------------------------------------------

struct Step {
    const char *price;
    LiveBar::Outcome outcome;
    std::size_t bars;
    double open, high, low, close;
};

struct LiveCase {
    const char *what;
    int64_t interval;
    std::vector<Step> steps;
};

TEST(LiveBar, Cases)
{
    using O = LiveBar::Outcome;
    const LiveCase cases[] = {
        {"the delivered close's text, unchanged", 1, {{"1.50", O::Unchanged, 2, 1.4, 1.6, 1.3, 1.5}}},
        {"1.5 against 1.50 counts as changed",
         1,
         {{"1.5", O::Extended, 2, 1.5, 1.5, 1.5, 1.5}, {"1.5", O::Unchanged, 2, 1.5, 1.5, 1.5, 1.5}}},
        {"ticks: the first change rewrites the newest bar, each later one opens a bar",
         0,
         {{"1.52", O::Extended, 2, 1.52, 1.52, 1.52, 1.52},
          {"1.53", O::Opened, 3, 1.53, 1.53, 1.53, 1.53},
          {"1.51", O::Opened, 4, 1.51, 1.51, 1.51, 1.51}}},
        {"unknown interval indexes are ticks", 12, {{"1.52", O::Extended, 2, 1.52, 1.52, 1.52, 1.52},
                                                    {"1.53", O::Opened, 3, 1.53, 1.53, 1.53, 1.53}}},
    };
    for (const LiveCase &c : cases) {
        ChartBars b;
        b.append(0, 1.0, 1.2, 0.9, 1.1);
        b.append(60, 1.4, 1.6, 1.3, 1.5);
        b.lastCloseText = "1.50";
        LiveBar live;
        live.setInterval(c.interval);
        int n = 0;
        for (const Step &s : c.steps) {
            LiveReading r{120 + n, QString::fromLatin1(s.price), 1.49, 1.51};
            EXPECT_EQ(live.apply(b, r), s.outcome) << c.what << " step " << n;
            ASSERT_EQ(b.size(), s.bars) << c.what << " step " << n;
            const std::size_t i = b.size() - 1;
            EXPECT_DOUBLE_EQ(b.open[i], s.open) << c.what << " step " << n;
            EXPECT_DOUBLE_EQ(b.high[i], s.high) << c.what << " step " << n;
            EXPECT_DOUBLE_EQ(b.low[i], s.low) << c.what << " step " << n;
            EXPECT_DOUBLE_EQ(b.close[i], s.close) << c.what << " step " << n;
            ++n;
        }
        // The bar before the live one keeps what was delivered.
        EXPECT_DOUBLE_EQ(b.close[0], 1.1) << c.what;
    }
}

TEST(LiveBar, ABarCompletesAtItsIntervalOfChangedReadings)
{
    const std::pair<int64_t, int64_t> sizes[] = {{0, 1}, {1, 60}, {2, 300}, {3, 600}, {4, 900}, {5, 1800},
                                                {6, 3600}, {7, 86400}, {8, 604800}, {9, 1}, {-1, 1}, {10, 1}};
    for (const auto &[index, size] : sizes)
        EXPECT_EQ(LiveBar::barSize(index), size) << index;

    // One-minute bars: sixty changed readings make a bar, the sixty-first opens the next; the
    // bar's open is its first price and its high and low span its readings.
    ChartBars b;
    b.append(0, 10, 10, 10, 10);
    b.lastCloseText = "10.00";
    LiveBar live;
    live.setInterval(1);
    for (int k = 1; k <= 60; ++k) {
        const LiveReading r{k, QString::number(10 + (k % 2 ? k : -k) / 100.0, 'f', 2), 0, 0};
        EXPECT_EQ(live.apply(b, r), LiveBar::Outcome::Extended) << k;
        // Readings whose price did not change count for nothing.
        EXPECT_EQ(live.apply(b, r), LiveBar::Outcome::Unchanged) << k;
    }
    EXPECT_EQ(live.counter(), 60);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_DOUBLE_EQ(b.open[0], 10.01);
    EXPECT_DOUBLE_EQ(b.high[0], 10.59);
    EXPECT_DOUBLE_EQ(b.low[0], 9.40);
    EXPECT_DOUBLE_EQ(b.close[0], 9.40);
    EXPECT_EQ(live.apply(b, {61, "11.00", 10.99, 11.01}), LiveBar::Outcome::Opened);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_DOUBLE_EQ(b.open[1], 11.00);
    EXPECT_DOUBLE_EQ(b.bid[1], 10.99);
    EXPECT_DOUBLE_EQ(b.ask[1], 11.01);
    EXPECT_EQ(b.time[1], 61);
    EXPECT_EQ(live.counter(), 1);

    // Without bars nothing is written.
    ChartBars none;
    EXPECT_EQ(live.apply(none, {1, "1.00", 1, 1}), LiveBar::Outcome::Unchanged);
    EXPECT_TRUE(none.empty());
}

} // namespace
