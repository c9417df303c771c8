// The account-statement answer: an XML data set of n rows (spread over the position, order and
// transaction tables) walked into tables and parsed into the statement model. Growth should be
// linear: compare the per-row time at 1,000 and 100,000 rows. The walk alone is the floor that
// the parse adds to.
//
// Every size is measured warm. The first pass of a process over memory it never had costs the
// kernel's first touch of each page, on a virtual machine several times the cost of the work
// itself, at any size. The library keeps a first pass that takes over its minimum time as the
// measurement, which made the largest size the only one measured cold; so each size makes one
// untimed pass before its timed ones.
#include "SampleDataServerAnswers.h"
#include "dataserver/AccountStatementParser.h"
#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>

#include <set>
#include <string>
#include <utility>

namespace {

QString statementOf(int64_t rows)
{
    return SampleDataServerAnswers().statement(QStringLiteral("5001"), int(rows));
}

// One untimed pass of `pass` for each benchmark and size, the first time the library runs it.
template<typename Pass>
void warmOnce(const benchmark::State &state, const char *name, Pass &&pass)
{
    static std::set<std::pair<std::string, int64_t>> warmed;
    if (warmed.emplace(name, state.range(0)).second)
        pass();
}

void perRow(benchmark::State &state)
{
    state.counters["per_row"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StatementAnswer(benchmark::State &state)
{
    const QString xml = statementOf(state.range(0));
    const auto pass = [&xml] {
        AccountStatementInfo info;
        const std::optional<DataSetTables> tables = DataSetReader::read(xml);
        static const DataSetTables none;
        AccountStatementParser::ParseAccountStatement(tables ? *tables : none, info); // no copy of the tables
        benchmark::DoNotOptimize(info.OpenPositionInfo.size());
    };
    warmOnce(state, "answer", pass);
    for (auto _ : state)
        pass();
    perRow(state);
}

void StatementXmlWalkOurs(benchmark::State &state)
{
    const QString xml = statementOf(state.range(0));
    const auto pass = [&xml] {
        const std::optional<DataSetTables> tables = DataSetReader::read(xml);
        benchmark::DoNotOptimize(tables->size());
    };
    warmOnce(state, "walk", pass);
    for (auto _ : state)
        pass();
    perRow(state);
}

// The parser's limit: QXmlStreamReader alone reading every token of the same document.
void StatementXmlWalkReference(benchmark::State &state)
{
    const QString xml = statementOf(state.range(0));
    const auto pass = [&xml] {
        QXmlStreamReader reader(xml);
        reader.setNamespaceProcessing(false);
        qsizetype tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    };
    warmOnce(state, "reference", pass);
    for (auto _ : state)
        pass();
    perRow(state);
}

} // namespace

BENCHMARK(BM_StatementAnswer)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatementXmlWalkOurs)->Name("BM_StatementXmlWalk/ours")->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatementXmlWalkReference)->Name("BM_StatementXmlWalk/reference")->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
int main(int argc, char **argv)
{
    // The statement is read as the terminal reads it, with the terminal's hold on freed memory.
    ProcessMemory::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
