// The price stream over real loopback ZeroMQ against the broker's publisher.
#include "BrokerPriceStream.h"
#include "LogCapture.h"
#include "TestWait.h"
#include "session/PriceDecoder.h"
#include "transport/PriceStreamChannel.h"
#include "transport/ZMQConstants.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zmq.hpp>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (its header is not installed with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using tt::test::spinFor;
using tt::test::waitUntil;

namespace {

// The memory the process holds: its resident pages, from /proc; under AddressSanitizer, whose
// quarantine keeps freed blocks resident for a while, the bytes allocated and not yet freed.
qint64 heldBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
#endif
}

QString tick(const QString &code, int bidOffset)
{
    return BrokerPriceStream::priceText(code, "20240102030405", "1.08", {"", QString::number(bidOffset), "", "", "", "", ""},
                                        5);
}

// Waits for a condition that another thread makes true, running no event on this one.
bool waitWithoutEvents(const std::function<bool()> &condition, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

class PriceStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&channel, &PriceStreamChannel::messageReceived, &channel, [this](const QString &text) {
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            received.append(text);
        });
    }

    // Publishes a marker on a subscribed topic until it arrives: from then on the subscriber
    // is connected and every topic set before the marker's arrival is in effect. A fence
    // published once afterwards arrives behind every copy of the marker, which go with it.
    void sync(BrokerPriceStream &broker, const QString &topic = QStringLiteral("IS;"))
    {
        const QString marker = topic + QStringLiteral("sync%1").arg(++syncCount);
        ASSERT_TRUE(waitUntil([&] {
            broker.publish(marker);
            spinFor(5);
            return received.contains(marker);
        }));
        const QString fence = marker + QStringLiteral("-fence");
        broker.publish(fence);
        ASSERT_TRUE(waitUntil([&] { return received.contains(fence); }));
        received.removeAll(marker);
        received.removeAll(fence);
    }

    std::shared_ptr<zmq::context_t> context = std::make_shared<zmq::context_t>(1);
    PriceStreamChannel channel{context};
    QStringList received;
    bool onMainThread = true;
    int syncCount = 0;
};

TEST_F(PriceStreamTest, TicksArriveInOrderOnTheMainThread)
{
    BrokerPriceStream broker;
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage, ZMQBroadcastMessage});
    channel.subscribe({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return broker.subscriptionCount("EURUSD") == 1; }));
    sync(broker);

    QStringList sent;
    for (int i = 0; i < 500; ++i) {
        sent << QStringLiteral("EURUSD;20240101120000;%1").arg(i);
        broker.publish(sent.last());
    }
    broker.publish(QStringLiteral("*#bm#*:hello"));
    sent << QStringLiteral("*#bm#*:hello");
    ASSERT_TRUE(waitUntil([&] { return received.size() >= sent.size(); }));
    EXPECT_EQ(received, sent);
    EXPECT_TRUE(onMainThread);
}

TEST_F(PriceStreamTest, SubscriptionsAreASetSoOneUnsubscribeStopsATopic)
{
    BrokerPriceStream broker;
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage, ZMQBroadcastMessage});
    channel.subscribe({"GOLD", "MD_GOLD;"});
    channel.subscribe({"GOLD", "MD_GOLD;"}); // a second owner of the same item
    sync(broker);
    EXPECT_EQ(broker.subscriptionCount("GOLD"), 1);
    EXPECT_EQ(channel.topics(), (QSet<QByteArray>{"IS;", "*#bm#*:", "GOLD", "MD_GOLD;"}));

    channel.unsubscribe({"GOLD", "MD_GOLD;", "NEVERHELD"});
    ASSERT_TRUE(waitUntil([&] { return broker.subscriptionCount("GOLD") == 0; }));
    broker.publish(QStringLiteral("GOLD;20240101120000;1"));
    broker.publish(QStringLiteral("MD_GOLD;1;2"));
    sync(broker); // published after the two above, on the same connection
    EXPECT_TRUE(received.isEmpty()) << received.join(" | ").toStdString();
    for (const auto &event : broker.subscriptionEvents())
        EXPECT_NE(event.topic, "NEVERHELD") << "a topic never held must not be unsubscribed";

    // Subscribing again after the unsubscribe works.
    channel.subscribe({"GOLD"});
    ASSERT_TRUE(waitUntil([&] { return broker.subscriptionCount("GOLD") == 1; }));
    broker.publish(QStringLiteral("GOLD;x"));
    ASSERT_TRUE(waitUntil([&] { return received == QStringList{"GOLD;x"}; }));
}

TEST_F(PriceStreamTest, MessagesThatAreNotUtf8AreDropped)
{
    BrokerPriceStream broker;
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    sync(broker);
    broker.publish(QByteArray("IS;bad\xff\xfe", 9));
    broker.publish(QByteArray("IS;cut\xc3", 7)); // ends inside a two-byte character
    broker.publish(QStringLiteral("IS;caf\u00e9"));
    ASSERT_TRUE(waitUntil([&] { return !received.isEmpty(); }));
    spinFor(50);
    EXPECT_EQ(received, QStringList{QStringLiteral("IS;caf\u00e9")});
}

TEST_F(PriceStreamTest, ReconnectionLeavesExactlyOneReader)
{
    BrokerPriceStream first;
    BrokerPriceStream second;
    channel.connectTo(first.endpoint(), {ZMQInstrumentStatusMessage});
    channel.subscribe({"EURUSD"});
    sync(first);

    // Reconnect while prices flow from the first publisher.
    for (int i = 0; i < 50; ++i)
        first.publish(QStringLiteral("EURUSD;old%1").arg(i));
    channel.connectTo(second.endpoint(), {ZMQInstrumentStatusMessage});
    received.clear(); // whatever the old reader delivered before it stopped
    EXPECT_EQ(channel.topics(), (QSet<QByteArray>{"IS;"})) << "a new socket starts with the fixed topics only";
    channel.subscribe({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] { return second.subscriptionCount("EURUSD") == 1; }));
    sync(second);

    first.publish(QStringLiteral("EURUSD;from-old-socket"));
    for (int i = 0; i < 20; ++i)
        second.publish(QStringLiteral("EURUSD;%1").arg(i));
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 20; }));
    spinFor(50);
    ASSERT_EQ(received.size(), 20) << "each price arrives once";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(received[i], QStringLiteral("EURUSD;%1").arg(i));
}

TEST_F(PriceStreamTest, ACancelledReaderDeliversNothingMore)
{
    BrokerPriceStream broker;
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    sync(broker);
    // Messages already handed over but not yet delivered on the main thread are dropped too.
    for (int i = 0; i < 100; ++i)
        broker.publish(QStringLiteral("IS;%1").arg(i));
    QThread::msleep(50);
    channel.cancel();
    EXPECT_FALSE(channel.isReading());
    broker.publish(QStringLiteral("IS;after"));
    spinFor(100);
    EXPECT_TRUE(received.isEmpty());
    channel.subscribe({"EURUSD"}); // nothing to apply it to; must not throw or block
    EXPECT_TRUE(channel.topics().contains("IS;"));
    EXPECT_FALSE(channel.topics().contains("EURUSD"));
}

TEST_F(PriceStreamTest, AFloodAgainstABlockedMainThreadHoldsOnlyTheNewestPricePerInstrument)
{
    BrokerPriceStream broker;
    const QStringList codes{"EURUSD", "GBPUSD", "USDJPY", "XAUUSD"};
    constexpr int kFlood = 400000;
    QStringList newest; // the last price of each instrument, published after the flood
    for (int k = 0; k < codes.size(); ++k)
        newest << tick(codes[k], kFlood + k);
    // A price of an instrument of its own, published until the reader takes it in: its copies
    // replace one another like any price, so however many it takes, one is held.
    const QString caughtUp = tick(QStringLiteral("MARKER"), 0);

    // The session's coalescing, watched on the reader thread: the main thread runs no event
    // while the flood lasts, so what the reader has taken in is seen there.
    struct Taken {
        std::atomic<bool> caughtUp{false};
        std::atomic<int> newest{0}; // one bit per instrument
    };
    const auto taken = std::make_shared<Taken>();
    channel.setCoalescing({[taken, newest, caughtUp](QStringView text) {
                               if (text == caughtUp)
                                   taken->caughtUp = true;
                               for (int k = 0; k < newest.size(); ++k)
                                   if (text == newest[k])
                                       taken->newest |= 1 << k;
                               return PriceDecoder::coalescingKey(text);
                           },
                           &PriceDecoder::mergeTexts});
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    channel.subscribe(codes + QStringList{"MARKER"});
    ASSERT_TRUE(waitUntil([&] { return broker.subscriptionCount("MARKER") == 1; }));
    sync(broker);

    // The main thread runs no event from here until the flood is over: whatever the reader
    // hands over waits for it.
    LogCapture log;
    const qint64 before = heldBytes();
    for (int i = 0; i < kFlood; ++i)
        broker.publish(tick(codes[i % codes.size()], i));
    // The publisher drops what finds its queue full, so the newest prices go out only once the
    // reader has worked through the flood, which the marker's arrival shows.
    ASSERT_TRUE(waitWithoutEvents([&] {
        broker.publish(caughtUp);
        QThread::msleep(5);
        return taken->caughtUp.load();
    }));
    for (const QString &text : newest)
        broker.publish(text);
    ASSERT_TRUE(waitWithoutEvents([&] { return taken->newest == (1 << newest.size()) - 1; }));
    const qint64 growth = heldBytes() - before;

    spinFor(200);
    received.removeAll(caughtUp);
    EXPECT_LT(growth, 48 * 1024 * 1024) << "held " << growth << " bytes for " << kFlood << " prices";
    QHash<QString, QString> last;
    for (const QString &text : received)
        last.insert(text.left(6), text);
    for (int k = 0; k < codes.size(); ++k)
        EXPECT_EQ(last.value(codes[k]), newest[k]) << "the newest price wins";
    EXPECT_LE(received.size(), codes.size()) << "one price per instrument, not one per message";
    EXPECT_LT(log.captured().size(), 100) << "a flood writes a few lines, not one per message";
}

TEST_F(PriceStreamTest, AMultipartMessageKeepsOnlyItsFirstPart)
{
    BrokerPriceStream broker;
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    sync(broker);
    broker.publishParts({"IS;first", "IS;second", QByteArray(60000, 'x')});
    broker.publish(QStringLiteral("IS;after"));
    ASSERT_TRUE(waitUntil([&] { return received.contains(QStringLiteral("IS;after")); }));
    spinFor(50);
    EXPECT_EQ(received, (QStringList{"IS;first", "IS;after"}));
}

TEST_F(PriceStreamTest, AnOverSizeMessageEndsTheReaderWhichSaysSoAndANewOneReadsOn)
{
    BrokerPriceStream broker;
    QStringList stops;
    int connections = 0;
    QObject::connect(&channel, &PriceStreamChannel::stopped, &channel, [&](const QString &why) { stops << why; });
    QObject::connect(&channel, &PriceStreamChannel::connected, &channel, [&] { ++connections; });
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    channel.subscribe({"EURUSD"});
    sync(broker);
    EXPECT_TRUE(waitUntil([&] { return connections == 1; }));

    // 64 KiB and one byte: the library drops the connection and would never make it again.
    broker.publish(QByteArray("EURUSD") + QByteArray(64 * 1024 + 1 - 6, '\x04'));
    ASSERT_TRUE(waitUntil([&] { return !stops.isEmpty(); }, 5000)) << "the drop is reported";
    EXPECT_FALSE(channel.isReading());
    EXPECT_EQ(stops.size(), 1);

    // What the owner does on a stop: a new socket, whose prices arrive.
    received.clear();
    channel.connectTo(broker.endpoint(), {ZMQInstrumentStatusMessage});
    channel.subscribe({"EURUSD"});
    ASSERT_TRUE(waitUntil([&] {
        broker.publish(tick(QStringLiteral("EURUSD"), 7));
        spinFor(20);
        return !received.isEmpty();
    }));
    EXPECT_EQ(received.first(), tick(QStringLiteral("EURUSD"), 7));
    EXPECT_TRUE(waitUntil([&] { return connections == 2; }));
    EXPECT_EQ(stops.size(), 1);
}

TEST_F(PriceStreamTest, AReaderGivenAnEndpointThatFailsSaysItHasStopped)
{
    channel.connectTo(QStringLiteral("nosuchtransport://127.0.0.1:1"), {ZMQInstrumentStatusMessage});
    EXPECT_TRUE(waitUntil([&] { return !channel.isReading(); }, 2000));
}

} // namespace
