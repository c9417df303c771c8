// The tick's whole road, as a trader waits for it:
//   BM_TickRoad/ours:      a price published on the loopback broker's price stream, received by
//                          the session's subscriber thread, handed to the main thread, decoded
//                          and applied, timed until the instrument record holds the new bid;
//   BM_TickRoad/reference: the same bytes from a raw ZeroMQ PUB socket to a SUB socket on
//                          loopback, timed until they are received.
// Each reports the median and the 99th percentile of its latencies (median_us, p99_us).
#include "BenchSession.h"
#include "BusinessBaseTestAccess.h"
#include "BrokerPriceStream.h"
#include "model/ItemDetails.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <vector>
#include <zmq.hpp>

namespace {

using Clock = std::chrono::steady_clock;

const QString kCode = QStringLiteral("EURUSD");

// The tick that sets the bid to 1.08000 + n/100000.
QByteArray tickOf(int n)
{
    return BrokerPriceStream::priceText(kCode, QStringLiteral("20240102030405"), QStringLiteral("1.08"),
                                        {QString(), QString::number(n), QString(), QString(), QString(), QString(),
                                         QString()},
                                        5)
        .toUtf8();
}

void reportLatencies(benchmark::State &state, std::vector<double> &micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void TickRoadOurs(benchmark::State &state)
{
    BrokerPriceStream stream;
    tt::bench::BenchSession desk{tt::bench::BenchSession::Sender::Connection};
    BusinessBase &session = *desk;
    auto item = std::make_shared<ItemDetails>();
    item->Code = kCode;
    item->InstrumentId = 1;
    item->DecimalPlaces = 5;
    tt::test::inside(session).instrumentStore().insert(kCode, item);
    session.connection()->ConnectToZMQSubServer(QStringLiteral("127.0.0.1"), stream.port());
    session.connection()->ProcessSubscribeandUnSubscribeItems({kCode}, true);

    // Consecutive ticks carry different bids: a tick has arrived when the bid moved.
    const auto arrives = [&](double before, Clock::time_point deadline) {
        while (item->Bid == before) {
            QCoreApplication::processEvents();
            if (Clock::now() > deadline)
                return false;
        }
        return true;
    };
    // Published until the first tick arrives: the subscriber may still be connecting.
    bool connected = false;
    for (int attempt = 0; attempt < 500 && !connected; ++attempt) {
        stream.publish(tickOf(1));
        connected = arrives(0, Clock::now() + std::chrono::milliseconds(10));
    }
    if (!connected) {
        state.SkipWithError("the session's subscriber received nothing");
        return;
    }
    std::vector<double> micros;
    int n = 1;
    for (auto _ : state) {
        n = n % 999 + 2; // never the bid the record already holds
        const QByteArray tick = tickOf(n);
        const double before = item->Bid;
        const Clock::time_point start = Clock::now();
        stream.publish(tick);
        if (!arrives(before, start + std::chrono::seconds(5))) {
            state.SkipWithError("a tick was lost");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    reportLatencies(state, micros);
    session.connection()->cancelZMQThreads();
}

void TickRoadReference(benchmark::State &state)
{
    zmq::context_t context;
    zmq::socket_t pub(context, zmq::socket_type::pub);
    zmq::socket_t sub(context, zmq::socket_type::sub);
    pub.bind("tcp://127.0.0.1:*");
    sub.connect(pub.get(zmq::sockopt::last_endpoint));
    sub.set(zmq::sockopt::subscribe, kCode.toStdString());
    sub.set(zmq::sockopt::rcvtimeo, 10);
    zmq::message_t received;
    bool connected = false;
    const QByteArray first = tickOf(1);
    for (int attempt = 0; attempt < 500 && !connected; ++attempt) {
        pub.send(zmq::buffer(first.constData(), size_t(first.size())), zmq::send_flags::none);
        connected = bool(sub.recv(received));
    }
    if (!connected) {
        state.SkipWithError("the subscriber received nothing");
        return;
    }
    while (sub.recv(received, zmq::recv_flags::dontwait)) {
    }
    sub.set(zmq::sockopt::rcvtimeo, 5000);
    std::vector<double> micros;
    int n = 1;
    for (auto _ : state) {
        n = n % 999 + 2;
        const QByteArray tick = tickOf(n);
        const Clock::time_point start = Clock::now();
        pub.send(zmq::buffer(tick.constData(), size_t(tick.size())), zmq::send_flags::none);
        if (!sub.recv(received)) {
            state.SkipWithError("a message was lost");
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    reportLatencies(state, micros);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    for (auto *bench : {benchmark::RegisterBenchmark("BM_TickRoad/ours", TickRoadOurs),
                        benchmark::RegisterBenchmark("BM_TickRoad/reference", TickRoadReference)})
        bench->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
