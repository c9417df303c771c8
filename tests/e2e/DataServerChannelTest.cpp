// The data-server channel over real loopback ZeroMQ against the broker's data server.
#include "BrokerDataServer.h"
#include "ChartAnswerText.h"
#include "TestWait.h"
#include "transport/DataServerChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <zmq.hpp>

#include <fcntl.h>
#include <sys/resource.h>

using namespace std::chrono_literals;
using tt::test::spinFor;
using tt::test::waitUntil;
using Reply = BrokerDataServer::Reply;

namespace {

QByteArray query(const QString &context)
{
    return BrokerDataServer::makeFrame({{10, "1023"}, {151, context}, {152, "1000"}, {153, "1"}});
}

// What the broker answers by default.
QByteArray answerFor(const QString &context)
{
    return BrokerDataServer::makeFrame({{10, "1024"}, {151, context}});
}

DataServerRequest readOnly(const QString &context, int32_t kind)
{
    return {query(context), 0, kind, 0, true, false};
}

// A count kept by a handler of the broker. The handler holds its own share of it: the broker's
// thread may still answer a request the channel sends after a test's body has ended (a retry, or
// what was waiting when an assertion gave up), before the fixture's broker stops.
std::shared_ptr<std::atomic<int>> counter()
{
    return std::make_shared<std::atomic<int>>(0);
}

struct Answer {
    QList<QStringList> frames; // the fields of each frame, as the channel read them
    bool unfinished = false;
    int32_t kind;
    DataServerAnswer read;
};

QList<QStringList> framesOf(const DataServerAnswer &answer)
{
    QList<QStringList> frames;
    for (const DataServerAnswer::Frame &frame : answer.frames)
        frames << frame.fields;
    return frames;
}

// The frames the channel keeps of an answer to a query of the context.
QList<QStringList> framesOf(const QByteArray &bytes, const QString &context)
{
    return framesOf(DataServerAnswer::read(bytes, DataServerAnswer::Expected::of(1023, context)));
}

QList<QStringList> framesOf(const QString &context)
{
    return framesOf(answerFor(context), context);
}

class DataServerTest : public ::testing::Test {
protected:
    void start(DataServerChannel::Timing timing, DataServerChannel::Limits limits = {})
    {
        channel = std::make_unique<DataServerChannel>(context, timing, limits);
        QObject::connect(channel.get(), &DataServerChannel::answerReceived, channel.get(),
                         [this](const DataServerAnswer &answer, int32_t kind) {
                             onMainThread = onMainThread
                                            && QThread::currentThread() == QCoreApplication::instance()->thread();
                             answers.push_back({framesOf(answer), answer.unfinished, kind, answer});
                         });
        QObject::connect(channel.get(), &DataServerChannel::requestFailed, channel.get(),
                         [this](const QByteArray &message, int32_t) { failed.append(message); });
    }

    // Quick polling, and an answer time-out long enough for a loaded sanitizer build to connect
    // and answer: the tests whose subject is a silent server set a short one of their own.
    static DataServerChannel::Timing fast()
    {
        DataServerChannel::Timing t;
        t.pollInterval = 20ms;
        t.keepAliveIdle = 60s;
        t.answerTimeout = 3s;
        return t;
    }

    static DataServerChannel::Timing silentAfter(std::chrono::milliseconds answerTimeout)
    {
        DataServerChannel::Timing t = fast();
        t.answerTimeout = answerTimeout;
        return t;
    }

    BrokerDataServer broker;
    std::shared_ptr<zmq::context_t> context = std::make_shared<zmq::context_t>(1);
    std::unique_ptr<DataServerChannel> channel;
    std::vector<Answer> answers;
    QList<QByteArray> failed;
    bool onMainThread = true;
};

TEST_F(DataServerTest, AnswersComeBackInRequestOrderWithTheirKind)
{
    start(fast());
    channel->connectTo(broker.endpoint());
    const QStringList contexts{"getopenpositions", "getpendingorders", "getcancelledorders", "getcancelledorders"};
    const int32_t kinds[] = {0, 0, 0, 10};
    for (int i = 0; i < contexts.size(); ++i)
        channel->enqueue({query(contexts[i]), 0, kinds[i]});

    ASSERT_TRUE(waitUntil([&] { return answers.size() == 4; }));
    for (int i = 0; i < contexts.size(); ++i) {
        EXPECT_EQ(answers[i].frames, framesOf(contexts[i])) << i;
        EXPECT_EQ(answers[i].kind, kinds[i]) << i;
    }
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(broker.receivedCount(1023), 4);
}

TEST_F(DataServerTest, MultiPartAnswerIsJoinedOnlyForTheMultiPartStrategy)
{
    start(fast());
    broker.setContextHandler("resourcedownload", [](const BrokerDataServer::Request &) {
        return Reply::multipart({"\x01" "12\x03" "10=1024\x03", "151=resourcedownload\x03", "1030=abc\x03\x02"});
    });
    channel->connectTo(broker.endpoint());
    channel->enqueue({query("resourcedownload"), 1, 12});
    channel->enqueue({query("resourcedownload"), 0, 12}); // read as one part: the rest is skipped
    channel->enqueue({query("getopenpositions"), 0, 0});  // and the socket still works

    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[0].frames, framesOf(QByteArray("\x01" "12\x03" "10=1024\x03" "151=resourcedownload\x03" "1030=abc\x03\x02"),
                                         "resourcedownload"));
    EXPECT_EQ(answers[1].frames, framesOf(QByteArray("\x01" "12\x03" "10=1024\x03"), "resourcedownload"));
    EXPECT_EQ(answers[2].frames, framesOf("getopenpositions"));
    spinFor(50);
    EXPECT_EQ(answers.size(), 3u) << "a multi-part answer is dispatched once";
}

TEST_F(DataServerTest, OddAnswersAreHandedOverAsTheyCame)
{
    start(fast());
    broker.setContextHandler("empty", [](const auto &) { return Reply::empty(); });
    broker.setContextHandler("error", [](const auto &) { return Reply::error(); });
    broker.setContextHandler("cut", [](const auto &r) { return Reply::truncated(answerFor(r.context)); });
    channel->connectTo(broker.endpoint());
    for (const char *c : {"empty", "error", "cut", "after"})
        channel->enqueue({query(c), 0, 0});
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 4; }));
    EXPECT_EQ(answers[0].frames, framesOf(QByteArray(), "empty"));
    EXPECT_EQ(answers[1].frames, framesOf(QByteArray("ERROR"), "error"));
    EXPECT_EQ(answers[2].frames, framesOf(answerFor("cut").left(answerFor("cut").size() / 2), "cut"));
    EXPECT_TRUE(answers[2].unfinished);
    EXPECT_EQ(answers[3].frames, framesOf("after"));
}

TEST_F(DataServerTest, SilentServerReopensTheSocketRetriesAReadOnlyQueryOnceAndRecovers)
{
    start(silentAfter(1s));
    const auto silentCalls = counter();
    broker.setContextHandler("getsessionschedule", [silentCalls](const auto &) {
        ++*silentCalls;
        return Reply::none();
    });
    const auto flakyCalls = counter();
    broker.setContextHandler("getinstruments", [flakyCalls](const BrokerDataServer::Request &r) {
        // Lost once, answered on the re-send.
        return ++*flakyCalls == 1 ? Reply::none() : Reply::frame(answerFor(r.context));
    });
    channel->connectTo(broker.endpoint());
    channel->enqueue(readOnly("getsessionschedule", 7));
    // Queued behind the silent query, these would reach their deadlines with it: they are
    // asked once it has failed.
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    channel->enqueue(readOnly("getinstruments", 6));
    channel->enqueue(readOnly("getopenpositions", 0));

    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(*silentCalls, 2) << "sent once more after the time-out, then dropped";
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0], query("getsessionschedule"));
    EXPECT_EQ(*flakyCalls, 2);
    EXPECT_EQ(answers[0].frames, framesOf("getinstruments"));
    EXPECT_EQ(answers[0].kind, 6);
    EXPECT_EQ(answers[1].frames, framesOf("getopenpositions"));

    channel->enqueue({query("getpendingorders"), 0, 0});
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2].frames, framesOf("getpendingorders"));
}

TEST_F(DataServerTest, ASilentServerFailsAFullQueueWithinTwiceTheLongestTimeOut)
{
    auto timing = fast();
    timing.answerTimeout = 150ms;
    timing.bulkAnswerTimeout = 400ms; // the longest
    start(timing);
    const auto asked = counter();
    broker.setContextHandler("silent", [asked](const auto &) {
        ++*asked;
        return Reply::none();
    });
    channel->connectTo(broker.endpoint());
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 256; ++i) // reads, writes and bulk writes in turn
        ASSERT_TRUE(channel->enqueue({query("silent"), 0, i, uint64_t(i), i % 3 == 0, i % 3 == 2}));
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 256; }, 20000)) << failed.size() << " failed";
    EXPECT_LT(clock.elapsed(), 2 * 400) << "every request fails by its own deadline";
    EXPECT_EQ(channel->queuedCount(), 0u);
    EXPECT_LE(*asked, 8) << "what waited past its deadline is never sent";
    EXPECT_TRUE(answers.empty());
}

TEST_F(DataServerTest, AWriteIsNotHeldBehindASlowReadLongerThanItsOwnTimeOut)
{
    auto timing = fast();
    timing.answerTimeout = 200ms;
    timing.bulkAnswerTimeout = 3s;
    start(timing);
    broker.setContextHandler("getaccountstatement", [](const auto &) { return Reply::none(); });
    channel->connectTo(broker.endpoint());
    channel->enqueue({query("getaccountstatement"), 0, 5, 1, true, true});
    ASSERT_TRUE(waitUntil([&] { return broker.receivedCount(1023) == 1; }));
    QElapsedTimer clock;
    clock.start();
    channel->enqueue({query("addedituac"), 0, 9, 2, false, false});
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0], query("addedituac"));
    EXPECT_LT(clock.elapsed(), 1500) << "failed at its own time-out, not after the read's";
    EXPECT_EQ(broker.receivedCount(1023), 1) << "the write was never sent";
}

TEST_F(DataServerTest, KeepAliveAfterTheIdlePeriodOnlyOnceARequestWasTaken)
{
    auto timing = fast();
    timing.keepAliveIdle = 300ms;
    start(timing);
    int asked = 0;
    channel->setKeepAliveProvider([&] {
        ++asked;
        return BrokerDataServer::makeFrame({{10, "1002"}, {23, "demo"}, {19, "1"}, {21, "20240101120000"}});
    });
    channel->connectTo(broker.endpoint());
    spinFor(600);
    EXPECT_EQ(broker.receivedCount(1002), 0) << "no keep-alive before the first request";

    QElapsedTimer clock;
    clock.start();
    channel->enqueue({query("getopenpositions"), 0, 0});
    ASSERT_TRUE(waitUntil([&] { return broker.receivedCount(1002) == 1; }));
    const qint64 first = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return broker.receivedCount(1002) == 2; }));
    const qint64 second = clock.elapsed();
    // Lower bounds only: the observer can see a keep-alive late on a loaded machine, never early.
    EXPECT_GE(first, 300);
    EXPECT_GE(second, 600);
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(waitUntil([&] { return answers.size() >= 3; }));
    EXPECT_TRUE(answers[1].frames.isEmpty()) << "a keep-alive's reply is kept by nobody";
    EXPECT_TRUE(failed.isEmpty()) << "and still ends the keep-alive";
}

TEST_F(DataServerTest, ReconnectionStopsTheOldThreadAndSendsWaitingRequestsOnTheNewSocket)
{
    start(fast());
    BrokerDataServer second;
    const auto firstCalls = counter();
    broker.setContextHandler("getbankaccounts", [firstCalls](const auto &) {
        ++*firstCalls;
        return Reply::none(); // the answer is due when the socket is replaced
    });
    channel->connectTo(broker.endpoint());
    channel->enqueue(readOnly("getbankaccounts", 4));
    ASSERT_TRUE(waitUntil([&] { return *firstCalls == 1; }));

    channel->connectTo(second.endpoint());
    EXPECT_TRUE(channel->isServing());
    channel->enqueue({query("getopenpositions"), 0, 0});
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].frames, framesOf("getbankaccounts")) << "the unanswered request is sent again";
    EXPECT_EQ(answers[0].kind, 4);
    EXPECT_EQ(answers[1].frames, framesOf("getopenpositions"));
    EXPECT_EQ(*firstCalls, 1);
    EXPECT_EQ(broker.receivedCount(), 1) << "nothing more reaches the old server";

    // Requests queued while no thread serves wait for the next one.
    channel->cancel();
    EXPECT_FALSE(channel->isServing());
    channel->enqueue({query("getpendingorders"), 0, 0});
    spinFor(100);
    EXPECT_EQ(channel->queuedCount(), 1u);
    channel->connectTo(second.endpoint());
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2].frames, framesOf("getpendingorders"));
}

TEST_F(DataServerTest, AThreadGivenAnEndpointThatFailsStopsAndFailsTheWaitingRequest)
{
    start(fast());
    channel->enqueue({query("getopenpositions"), 0, 0});
    channel->connectTo(QStringLiteral("nosuchtransport://127.0.0.1:1"));
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }, 2000)) << "the waiting request is released";
    EXPECT_EQ(failed[0], query("getopenpositions"));
    EXPECT_FALSE(channel->isServing());
    EXPECT_EQ(channel->queuedCount(), 0u);
}

// Holds the thread that writes the first log line containing a text, until released; keeps every
// line from the log meanwhile.
class HeldLogLine {
public:
    explicit HeldLogLine(QString text) : text_(std::move(text))
    {
        current() = this;
        previous_ = qInstallMessageHandler(&HeldLogLine::handler);
    }
    ~HeldLogLine()
    {
        release();
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    bool held()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    static std::atomic<HeldLogLine *> &current()
    {
        static std::atomic<HeldLogLine *> line{nullptr};
        return line;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        HeldLogLine *self = current();
        if (!self || !message.contains(self->text_))
            return;
        std::unique_lock lock(self->mutex_);
        if (self->held_)
            return;
        self->held_ = true;
        self->changed_.wait(lock, [self] { return self->released_; });
    }

    QString text_;
    QtMessageHandler previous_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// The descriptors the process held before a test's sockets were made: the standard streams and
// the application's own.
constexpr int kFirstDescriptors = 4;

bool firstDescriptorsOpen()
{
    for (int fd = 0; fd < kFirstDescriptors; ++fd)
        if (fcntl(fd, F_GETFD) == -1)
            return false;
    return true;
}

// While it lives, the process opens no descriptor past the first ones, which are all in use: a
// socket made meanwhile cannot be. A poll of as many descriptors still works.
class NoNewDescriptors {
public:
    NoNewDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit first = saved_;
        first.rlim_cur = kFirstDescriptors;
        setrlimit(RLIMIT_NOFILE, &first);
    }
    ~NoNewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// A thread stopped by a reconnection that then ends by an exception (here its socket cannot be
// opened again: the process may open no more files) fails only what it held. The queue belongs
// to the thread that took its place, and its waiting requests are answered.
TEST_F(DataServerTest, AStoppedThreadEndingByAnExceptionLeavesTheNewThreadsRequests)
{
    start(silentAfter(2s));
    const auto heldCalls = counter();
    const auto gateOpen = std::make_shared<std::atomic<bool>>(false);
    broker.setContextHandler("getbankaccounts", [heldCalls, gateOpen](const BrokerDataServer::Request &r) {
        if (++*heldCalls == 1)
            return Reply::none(); // the old thread's wait times out
        // The new thread waits for this answer while the others are queued.
        for (int i = 0; i < 20000 && !*gateOpen; ++i)
            std::this_thread::sleep_for(1ms);
        return Reply::frame(answerFor(r.context));
    });
    const std::shared_ptr<void> openAtEnd(nullptr, [gateOpen](void *) { *gateOpen = true; });
    {
        // The sanitizers check an object's type by a pipe the first time they meet it, which they
        // cannot open once the process may open no more files: a thread of a channel of its own
        // meets the library's error first, ending on an endpoint the library does not know.
        DataServerChannel meetsTheError(std::make_shared<zmq::context_t>(), fast());
        bool ended = false;
        QObject::connect(&meetsTheError, &DataServerChannel::requestFailed, &meetsTheError,
                         [&ended](const QByteArray &, int32_t) { ended = true; });
        meetsTheError.enqueue(readOnly("getbankaccounts", 4));
        meetsTheError.connectTo(QStringLiteral("nosuchtransport://127.0.0.1:1"));
        ASSERT_TRUE(waitUntil([&] { return ended; }, 5000));
    }
    ASSERT_TRUE(firstDescriptorsOpen());
    HeldLogLine timedOut(QStringLiteral("no answer within"));
    channel->connectTo(broker.endpoint());
    channel->enqueue(readOnly("getbankaccounts", 4));
    // The old thread has timed out and is about to open a new socket. Its warning is the hold:
    // the channel writes a few such lines per period, which the tests before this one in the
    // same process may have used up (ctest runs each test in a process of its own).
    if (!waitUntil([&] { return timedOut.held(); }, 10000))
        GTEST_SKIP() << "the channel's time-out warning was not written: its lines for the period are used up";

    channel->connectTo(broker.endpoint());
    channel->enqueue(readOnly("getopenpositions", 0));
    channel->enqueue(readOnly("getpendingorders", 0));
    ASSERT_TRUE(waitUntil([&] { return *heldCalls == 2; }));
    ASSERT_TRUE(firstDescriptorsOpen());
    {
        const NoNewDescriptors noFiles;
        timedOut.release();
        // The old thread lets go of the context as it ends.
        for (int i = 0; i < 5000 && context.use_count() > 3; ++i)
            std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(context.use_count(), 3) << "the old thread has ended";
    *gateOpen = true;

    ASSERT_TRUE(waitUntil([&] { return answers.size() + size_t(failed.size()) == 3; }, 10000));
    spinFor(50);
    EXPECT_TRUE(failed.isEmpty()) << failed.size() << " failed";
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].frames, framesOf("getbankaccounts"));
    EXPECT_EQ(answers[1].frames, framesOf("getopenpositions"));
    EXPECT_EQ(answers[2].frames, framesOf("getpendingorders"));
}

TEST_F(DataServerTest, ARequestThatChangesSomethingIsNeverSentTwice)
{
    struct Case {
        const char *name;
        std::function<void(DataServerChannel &, BrokerDataServer &second)> loseTheAnswer;
    };
    const Case cases[] = {
        {"its answer does not come in time", [](DataServerChannel &, BrokerDataServer &) {}},
        {"the channel reconnects while it waits",
         [](DataServerChannel &channel, BrokerDataServer &second) { channel.connectTo(second.endpoint()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrokerDataServer first;
        BrokerDataServer second;
        const auto edits = counter();
        first.setContextHandler("addedituac", [edits](const auto &) {
            ++*edits;
            return Reply::none();
        });
        failed.clear();
        answers.clear();
        start(silentAfter(1s));
        channel->connectTo(first.endpoint());
        channel->enqueue({query("addedituac"), 0, 9, 41, false, false});
        ASSERT_TRUE(waitUntil([&] { return *edits == 1; }));
        c.loseTheAnswer(*channel, second);
        ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
        EXPECT_EQ(failed[0], query("addedituac"));
        channel->enqueue(readOnly("getopenpositions", 0)); // the channel still serves
        ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
        spinFor(400);
        EXPECT_EQ(*edits, 1);
        EXPECT_EQ(first.receivedCount(1023) + second.receivedCount(1023), 2) << "the edit once, the query once";
    }
}

TEST_F(DataServerTest, AJoinedAnswerOverTheCapFailsItsRequestAndTheSocketGoesOn)
{
    DataServerChannel::Limits limits;
    limits.maxAnswerBytes = 1000;
    start(fast(), limits);
    // Two parts of about 600 bytes, each a frame of its own.
    const auto part = [](char c) {
        return BrokerDataServer::makeFrame({{10, "1024"}, {151, "resourcedownload"}, {159, QString(560, QLatin1Char(c))}});
    };
    broker.setContextHandler("resourcedownload", [part](const BrokerDataServer::Request &) {
        return Reply::multipart({part('a'), part('b')});
    });
    channel->connectTo(broker.endpoint());
    channel->enqueue({query("resourcedownload"), 1, 12, 0, true, true});
    channel->enqueue({query("resourcedownload"), 0, 12, 0, true, true}); // one part of 600 fits
    channel->enqueue(readOnly("getopenpositions", 0));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0], query("resourcedownload"));
    EXPECT_EQ(answers[0].frames, framesOf(part('a'), "resourcedownload"));
    EXPECT_EQ(answers[1].frames, framesOf("getopenpositions"));
}

// The channel's thread reads each answer before the main thread is handed it: the main thread
// gets the frames cut into their fields, a chart answer already read into the newest 100,000
// bars and a download's file already read from its Base64 into bytes, neither text handed over.
TEST_F(DataServerTest, AnAnswerReachesTheMainThreadReadIntoItsFramesBarsAndFileBytes)
{
    // Answers of megabytes: a checked build takes seconds to make and read them.
    DataServerChannel::Timing timing = fast();
    timing.answerTimeout = 30s;
    start(timing);
    const QString chart = QStringLiteral("<CH~CL^1~150000>") + tt::test::chartAnswerBody(150000);
    broker.setTypeHandler(1040, [chart](const BrokerDataServer::Request &) {
        return Reply::frame(BrokerDataServer::makeFrame({{10, "1041"}, {20, "77"}, {17, chart}}));
    });
    QByteArray file;
    for (int i = 0; file.size() < 4 * 1024 * 1024; ++i)
        file += "line " + QByteArray::number(i) + '\n';
    const QByteArray packed = qCompress(file, 1);
    // Two frames in one answer: the file, then one whose file text is not Base64.
    const QByteArray download =
        BrokerDataServer::makeFrame({{10, "1024"}, {151, "resourcedownload"}, {159, QStringLiteral("big.txt\x05" "1\x06")},
                                     {1050, QString::fromLatin1(packed.toBase64())}})
        + BrokerDataServer::makeFrame({{10, "1024"}, {151, "resourcedownload"}, {1050, "not*base64"}});
    broker.setContextHandler("resourcedownload", [download](const auto &) { return Reply::frame(download); });
    channel->connectTo(broker.endpoint());
    channel->enqueue({BrokerDataServer::makeFrame({{10, "1040"}, {12, "CL"}, {83, "1"}, {20, "77"}}), 0, 0, 77});
    channel->enqueue({query("resourcedownload"), 1, 12});
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }, 90000));
    EXPECT_TRUE(onMainThread);

    ASSERT_EQ(answers[0].read.frames.size(), 1);
    const DataServerAnswer::Frame &bars = answers[0].read.frames.first();
    // Each field ended by its separator, as the frame cut them (the last piece empty).
    EXPECT_EQ(bars.fields, (QStringList{"10=1041", "20=77", ""})) << "the chart text is not handed over";
    EXPECT_FALSE(bars.packed);
    ASSERT_TRUE(bars.chart);
    EXPECT_EQ(bars.chart->key, "CL^1");
    EXPECT_EQ(bars.chart->status, ChartAnswerStatus::Loaded);
    ASSERT_EQ(bars.chart->bars.size(), 100000u);
    EXPECT_DOUBLE_EQ(bars.chart->bars.close.front(), 50000) << "the newest bars are kept";
    EXPECT_DOUBLE_EQ(bars.chart->bars.close.back(), 149999);

    ASSERT_EQ(answers[1].read.frames.size(), 2);
    const DataServerAnswer::Frame &files = answers[1].read.frames.first();
    EXPECT_FALSE(files.chart);
    EXPECT_EQ(files.fields, (QStringList{"10=1024", "151=resourcedownload", QStringLiteral("159=big.txt\x05" "1\x06"), ""}))
        << "the file's text is not handed over";
    ASSERT_TRUE(files.packed);
    EXPECT_TRUE(*files.packed == packed) << "the file comes as the bytes its Base64 names";
    const DataServerAnswer::Frame &notBase64 = answers[1].read.frames.last();
    EXPECT_EQ(notBase64.fields, (QStringList{"10=1024", "151=resourcedownload", ""}));
    ASSERT_TRUE(notBase64.packed);
    EXPECT_TRUE(notBase64.packed->isEmpty());
}

// An answer holding no frame its request takes as its own (none naming its context, only other
// contexts or another type, or no frame at all) is handed over for what it says and ends its
// request as a lost one does, so that no later answer is taken for it.
TEST_F(DataServerTest, AnAnswerWithNoFrameOfItsOwnEndsItsRequestAsFailed)
{
    start(fast());
    const QByteArray noContext = BrokerDataServer::makeFrame({{10, "1024"}, {20, "5"}, {159, "rows"}});
    const QByteArray chart = BrokerDataServer::makeFrame({{10, "1041"}, {17, "<CH~CL^1~1>x<END>"}});
    struct Case {
        const char *context;
        QByteArray reply;
        int foreign;
    };
    const Case cases[] = {
        {"nocontext", noContext, 1},
        {"othercontexts", answerFor("getopenpositions") + answerFor("getpendingorders"), 2},
        {"othertype", chart, 1},
        {"error", "ERROR", 0},
        {"mixed", answerFor("getopenpositions") + answerFor("mixed"), 1}, // one of its own: answered
    };
    for (const Case &c : cases)
        broker.setContextHandler(c.context, [reply = c.reply](const auto &) { return Reply::frame(reply); });
    channel->connectTo(broker.endpoint());
    for (const Case &c : cases)
        channel->enqueue(readOnly(c.context, 3));

    ASSERT_TRUE(waitUntil([&] { return answers.size() == 5 && failed.size() == 4; }));
    spinFor(50);
    EXPECT_EQ(failed, (QList<QByteArray>{query("nocontext"), query("othercontexts"), query("othertype"), query("error")}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].context);
        EXPECT_EQ(answers[i].read.foreign, cases[i].foreign);
        EXPECT_EQ(answers[i].frames.size(), i == 4 ? 1 : 0);
    }
    EXPECT_EQ(answers[4].frames, framesOf("mixed"));
}

// One answer keeps at most 100,000 frames and 1,000,000 fields of its own; a frame past either
// bound is dropped whole and counted, and frames of other contexts are never kept.
TEST_F(DataServerTest, AnAnswerKeepsItsOwnFramesWithinItsBounds)
{
    DataServerChannel::Timing timing = fast();
    timing.answerTimeout = 30s; // answers of megabytes: a checked build reads them slowly
    start(timing);
    QByteArray frames;
    for (int i = 0; i < 150000; ++i)
        frames += BrokerDataServer::makeFrame({{10, "1024"}, {151, "many"}, {20, QString::number(i)}})
                  + BrokerDataServer::makeFrame({{10, "1024"}, {151, "other"}, {20, QString::number(i)}});
    // A frame of its own whose fields, with the empty piece after the last separator, number
    // `pieces`: the context, `pieces - 3` short fields and the type.
    const auto wide = [](int pieces) {
        QByteArray body = "10=1024\x03" "151=wide\x03";
        for (int i = 0; i < pieces - 3; ++i)
            body += "1=x\x03";
        return "\x01" + QByteArray::number(body.size()) + "\x03" + body + "\x02";
    };
    const QByteArray small = BrokerDataServer::makeFrame({{10, "1024"}, {151, "wide"}, {20, "9"}});
    const QList<QByteArray> wideReplies{wide(1000001) + small, wide(1000000)};
    const auto wideAnswered = counter();
    broker.setContextHandler("many", [frames](const auto &) { return Reply::frame(frames); });
    broker.setContextHandler("wide", [wideReplies, wideAnswered](const auto &) {
        return Reply::frame(wideReplies.value(wideAnswered->fetch_add(1)));
    });
    channel->connectTo(broker.endpoint());
    channel->enqueue(readOnly("many", 0));
    channel->enqueue(readOnly("wide", 0));
    channel->enqueue(readOnly("wide", 0));
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }, 90000));

    const DataServerAnswer &many = answers[0].read;
    ASSERT_EQ(many.frames.size(), 100000);
    EXPECT_EQ(many.frames.last().fields, (QStringList{"10=1024", "151=many", "20=99999", ""}));
    EXPECT_EQ(many.overBound, 50000);
    EXPECT_EQ(many.foreign, 150000);

    ASSERT_EQ(answers[1].read.frames.size(), 1) << "the frame of 1,000,001 fields is dropped, the next kept";
    EXPECT_EQ(answers[1].read.frames[0].fields, (QStringList{"10=1024", "151=wide", "20=9", ""}));
    EXPECT_EQ(answers[1].read.overBound, 1);
    ASSERT_EQ(answers[2].read.frames.size(), 1);
    EXPECT_EQ(answers[2].read.frames[0].fields.size(), 1000000);
    EXPECT_TRUE(failed.isEmpty());
}

// An answer read before its queue was cleared and handed to the main thread after is never
// handed over: after a logout or a new login it belongs to what has ended, and its request fails.
// A reconnection alone hands it over; what the stopped thread was still waiting for goes out
// again on the next one, ahead of anything else.
TEST_F(DataServerTest, AnAnswerReadBeforeItsQueueWasClearedIsNeverHandedOverAfter)
{
    const QByteArray firstAnswer = BrokerDataServer::makeFrame({{10, "1024"}, {151, "getopenpositions"}, {20, "1"}});
    struct Case {
        const char *name;
        std::function<void(DataServerChannel &, BrokerDataServer &second)> stop;
        QList<QByteArray> failed;            // in any order
        QList<QList<QStringList>> answered; // the frames of each answer handed over, in order
        int sentAgain;                       // to the second server
    };
    const Case cases[] = {
        {"a logout, then a new login",
         [](DataServerChannel &channel, BrokerDataServer &second) {
             channel.cancel();
             channel.clear();
             channel.connectTo(second.endpoint());
         },
         {query("getopenpositions"), query("getinstruments")},
         {},
         0},
        {"a reconnection",
         [](DataServerChannel &channel, BrokerDataServer &second) { channel.connectTo(second.endpoint()); },
         {},
         {framesOf(firstAnswer, "getopenpositions"), framesOf("getinstruments")},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BrokerDataServer first;
        BrokerDataServer second;
        // The first is answered at once; the second waits, so that the answer to the first has
        // been read and handed on when the first server receives it.
        first.setContextHandler("getopenpositions", [firstAnswer](const auto &) { return Reply::frame(firstAnswer); });
        first.setContextHandler("getinstruments", [](const auto &) { return Reply::none(); });
        failed.clear();
        answers.clear();
        start(fast());
        channel->connectTo(first.endpoint());
        channel->enqueue(readOnly("getopenpositions", 0));
        channel->enqueue(readOnly("getinstruments", 0));
        // Waited for without running the main thread's events, where the answer waits.
        for (int i = 0; i < 5000 && first.receivedCount() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(first.receivedCount(), 2);

        c.stop(*channel, second);
        ASSERT_TRUE(waitUntil([&] {
            return size_t(failed.size()) == size_t(c.failed.size()) && answers.size() == size_t(c.answered.size());
        }));
        spinFor(100);
        QList<QByteArray> failedSorted = failed;
        std::sort(failedSorted.begin(), failedSorted.end());
        QList<QByteArray> expectedFailed = c.failed;
        std::sort(expectedFailed.begin(), expectedFailed.end());
        EXPECT_EQ(failedSorted, expectedFailed);
        ASSERT_EQ(answers.size(), size_t(c.answered.size()));
        for (qsizetype i = 0; i < c.answered.size(); ++i)
            EXPECT_EQ(answers[i].frames, c.answered[i]) << i;
        EXPECT_EQ(second.receivedCount(), c.sentAgain);
    }
}

TEST_F(DataServerTest, TheQueueIsBoundedAndAClearFailsWhatWaited)
{
    DataServerChannel::Limits limits;
    limits.maxQueued = 2;
    start(fast(), limits);
    EXPECT_TRUE(channel->enqueue(readOnly("a", 0)));
    EXPECT_TRUE(channel->enqueue(readOnly("b", 0)));
    EXPECT_FALSE(channel->enqueue(readOnly("c", 0)));
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed[0], query("c"));

    channel->clear();
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 3; }));
    EXPECT_EQ(failed.mid(1), (QList<QByteArray>{query("a"), query("b")}));
    EXPECT_EQ(channel->queuedCount(), 0u);
    channel->connectTo(broker.endpoint());
    spinFor(100);
    EXPECT_EQ(broker.receivedCount(), 0) << "nothing cleared is sent on a later connection";
}

} // namespace

// A channel that outlives the program's statics (its session held in a static, as a fuzz target
// holds one) stops its thread at the very end of the program: that thread is joined there, and
// the list of stopped threads, gone by then in other programs, is still at hand.
TEST(DataServerChannelAtExit, AChannelHeldInAStaticStopsItsThreadAfterTheStaticsAreGone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Made before any thread is stopped, so destroyed after what stopping one makes.
            static std::unique_ptr<DataServerChannel> held;
            held = std::make_unique<DataServerChannel>(std::make_shared<zmq::context_t>());
            held->connectTo(QStringLiteral("tcp://127.0.0.1:1"));
            held->connectTo(QStringLiteral("tcp://127.0.0.1:2")); // stops the first thread
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
