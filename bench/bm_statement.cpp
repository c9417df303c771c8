// The account-statement answer: an XML data set of n rows (spread over the position, order and
// transaction tables) walked into tables and parsed into the statement model. Growth should be
// linear: compare the per-row time at 1,000 and 10,000 rows. The walk alone is the floor that
// the parse adds to.
#include "SampleDataServerAnswers.h"
#include "dataserver/AccountStatementParser.h"

#include <benchmark/benchmark.h>

#include <QXmlStreamReader>

namespace {

QString statementOf(int64_t rows)
{
    return SampleDataServerAnswers().statement(QStringLiteral("5001"), int(rows));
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
    for (auto _ : state) {
        AccountStatementInfo info;
        const std::optional<DataSetTables> tables = DataSetReader::read(xml);
        static const DataSetTables none;
        AccountStatementParser::ParseAccountStatement(tables ? *tables : none, info); // no copy of the tables
        benchmark::DoNotOptimize(info.OpenPositionInfo.size());
    }
    perRow(state);
}

void StatementXmlWalkOurs(benchmark::State &state)
{
    const QString xml = statementOf(state.range(0));
    for (auto _ : state) {
        const std::optional<DataSetTables> tables = DataSetReader::read(xml);
        benchmark::DoNotOptimize(tables->size());
    }
    perRow(state);
}

// The parser's limit: QXmlStreamReader alone reading every token of the same document.
void StatementXmlWalkReference(benchmark::State &state)
{
    const QString xml = statementOf(state.range(0));
    for (auto _ : state) {
        QXmlStreamReader reader(xml);
        reader.setNamespaceProcessing(false);
        qsizetype tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    perRow(state);
}

} // namespace

BENCHMARK(BM_StatementAnswer)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatementXmlWalkOurs)->Name("BM_StatementXmlWalk/ours")->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StatementXmlWalkReference)->Name("BM_StatementXmlWalk/reference")->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
