// One frame of the trading connection that unpacks to 16 MiB, the most one frame may: a
// compressed envelope holding a password-change answer whose last field fills it.
//   BM_LargeFrame: the session handles the frame's text, from its reassembly through the
//                  envelope's inflating to the answer's handler (the turns of the event loop it
//                  takes, run back to back).
#include "BenchSession.h"
#include "LoopbackBroker.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

namespace {

// The answer, exactly `bytes` long with its framing.
QString answerOfBytes(qsizetype bytes)
{
    const auto answer = [](qsizetype padding) {
        return BrokerTcpServer::makeFrame({{10, "38"}, {17, "Success"}, {103, "p"}, {9999, QString(padding, u'x')}});
    };
    qsizetype padding = bytes - answer(0).size();
    QString frame = answer(padding);
    while (frame.size() != bytes) {
        padding += bytes - frame.size();
        frame = answer(padding);
    }
    return frame;
}

void LargeFrame(benchmark::State &state)
{
    const QString frame = BrokerTcpServer::makeFrame(
        {{10, "105"}, {1050, BrokerTcpServer::compressPayload(answerOfBytes(16 * 1024 * 1024))}});
    tt::bench::BenchSession session;
    for (auto _ : state) {
        tt::test::inside(*session).ProcessMessage(frame);
        // What the answer queued for later turns (the tables' refresh) runs outside the timing.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (session.login->password != QStringLiteral("p"))
        state.SkipWithError("the answer inside the envelope was not handled");
}

} // namespace

BENCHMARK(LargeFrame)->Name("BM_LargeFrame")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The terminal's hold on freed memory: a frame's buffers come back from the heap where the
    // terminal's would.
    ProcessMemory::keepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
