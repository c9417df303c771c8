// Loading the login data: 20,000 instruments and 100,000 per-group instrument settings in the
// delimited form, compressed as the server sends it.
//   BM_LoginData/ours:      inflate, decode as the session decodes a payload (checked UTF-8) and
//                           load every section into fresh collections;
//   BM_LoginData/reference: inflate the same payload and cut it into its fields, nothing more.
// After the runs the ratio of the two times is printed.
#include "SampleLoginData.h"
#include "protocol/FrameCodec.h"
#include "session/DelimitedLoginDataLoader.h"
#include "session/PayloadInflater.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <cstdio>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// The zlib stream of the payload (what tag 1050 carries after its Base64 and length prefix).
const QByteArray &compressedPayload()
{
    static const QByteArray stream = [] {
        const QString text = SampleLoginData::scaled(20000, 100000).delimited();
        return QByteArray::fromBase64(SampleLoginData::packed(text).toLatin1()).mid(4);
    }();
    return stream;
}

void LoginDataOurs(benchmark::State &state)
{
    const QByteArray &stream = compressedPayload();
    for (auto _ : state) {
        auto data = std::make_unique<LoginDataCollections>();
        {
            // As the session unpacks a payload: the inflated bytes are gone before loading starts.
            const QString text = [&stream] {
                const auto bytes = PayloadInflater::inflate(stream);
                return *FrameCodec::decodeUtf8(*bytes);
            }();
            DelimitedLoginDataLoader(*data).FillWireDetails(text);
            benchmark::DoNotOptimize(data->ItemCollection.size());
        }
        // The session keeps what it loaded for the whole login: freeing it is no part of a load.
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.counters["payload_MB"] = double(stream.size()) / 1e6;
}

// The inflated bytes cut into sections, rows and columns: each row's columns as views in a
// reused list, as any reader of the payload has them before it looks at a value. Its loop is
// short enough for its speed to depend on where it falls in the code (by up to a sixth): the
// function starts on a 64-byte boundary, so that code elsewhere in the program cannot move it.
[[gnu::aligned(64)]] void LoginDataReference(benchmark::State &state)
{
    const QByteArray &stream = compressedPayload();
    std::vector<std::string_view> columns;
    columns.reserve(64);
    for (auto _ : state) {
        const auto bytes = PayloadInflater::inflate(stream);
        size_t total = 0;
        const char *p = bytes->constData();
        const char *const end = p + bytes->size();
        const char *start = p;
        for (; p != end; ++p) {
            if (*p < 0x05 || *p > 0x07)
                continue;
            columns.emplace_back(start, size_t(p - start));
            start = p + 1;
            if (*p != 0x05) { // the end of a row or a section
                total += columns.size();
                columns.clear();
            }
        }
        columns.emplace_back(start, size_t(end - start));
        total += columns.size();
        columns.clear();
        benchmark::DoNotOptimize(total);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> millis;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The median CPU time of the repetitions: the machine may be busy with other work,
        // which stretches wall time far more than the work itself.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                millis[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio() const
    {
        const auto ours = millis.find("BM_LoginData/ours"), reference = millis.find("BM_LoginData/reference");
        if (ours == millis.end() || reference == millis.end())
            return;
        const double ratio = ours->second / reference->second;
        std::printf("BM_LoginData (CPU time): ours %.1f ms, reference %.1f ms, ours/reference = %.2f (aim: within 1.7x) %s\n",
                    ours->second, reference->second, ratio, ratio <= 1.7 ? "met" : "NOT met");
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The login data is read as the terminal reads it, with the terminal's hold on freed memory.
    ProcessMemory::keepFreedMemoryForReuse();
    compressedPayload(); // built once, outside the timings
    for (auto *bench : {benchmark::RegisterBenchmark("BM_LoginData/ours", LoginDataOurs),
                        benchmark::RegisterBenchmark("BM_LoginData/reference", LoginDataReference)})
        bench->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);
    // Interleaved repetitions, so that a burst of other work on the machine hits both alike.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
