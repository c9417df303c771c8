// The statement window's work on a long statement: its tables filled from a parsed answer of n
// rows (spread over the position, order and transaction tables as the sample broker writes
// them), and the print document of n settled positions of seventeen columns. The fill applies
// the rows to every table and writes the summaries and status lines; the print reads every cell
// of every visible column back through the table models.
#include "SampleDataServerAnswers.h"
#include "dataserver/AccountStatementParser.h"
#include "model/StatementAmount.h"
#include "printing/TablePrint.h"
#include "statement/AccountStatementWindowController.h"
#include "statement/StatementPrintDocument.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTextDocument>

namespace {

const AccountStatementStore::Request kRequest{5001, QDateTime(QDate(2025, 11, 1), QTime(0, 0)),
                                              QDateTime(QDate(2025, 11, 3), QTime(12, 0))};

std::shared_ptr<AccountStatementInfo> parsedAnswer(int64_t rows)
{
    auto info = std::make_shared<AccountStatementInfo>();
    const std::optional<DataSetTables> tables =
        DataSetReader::read(SampleDataServerAnswers().statement(QStringLiteral("5001"), int(rows)));
    AccountStatementParser::ParseAccountStatement(tables.value_or(DataSetTables()), *info);
    return info;
}

std::shared_ptr<AccountStatementInfo> settledRows(int64_t rows)
{
    auto info = std::make_shared<AccountStatementInfo>();
    auto item = std::make_shared<InstrumentHistoryInfo>();
    item->InstrumentId = 301;
    item->Code = "EURUSD";
    item->DecimalPlaces = 4;
    info->InstrumentInfo.insert("301", item);
    for (int64_t k = 0; k < rows; ++k) {
        auto p = std::make_shared<SettledPositionHistoryInfo>();
        p->SettlementId = QString::number(100000 + k);
        p->ItemCode = "EURUSD";
        p->InstrumentId = 301;
        p->SettledQty = "1.50";
        p->OrderPrice = "1.0835";
        p->SettledPrice = "1.0901";
        p->OpenPositionId = QString::number(90000 + k);
        p->ClosingPositionId = QString::number(95000 + k);
        p->TransactionDateTime = "11/02/2025 16:00:00";
        p->OpenDate = "11/01/2025 09:00:00";
        p->CloseDate = "11/02/2025 16:00:00";
        p->CurrencyRate = 1;
        p->deliveryMode = 1;
        p->amounts.SettledPL = StatementAmount::read(u"42.375");
        p->amounts.Commision = StatementAmount::read(u"2.675");
        p->amounts.Storage = StatementAmount::read(u"0.125");
        p->amounts.OtherCharges = StatementAmount::read(u"0.335");
        info->SettledPositionInfo.append(p);
    }
    return info;
}

void BM_StatementWindowFill(benchmark::State &state)
{
    const std::shared_ptr<AccountStatementInfo> full = parsedAnswer(state.range(0));
    AccountStatementWindowController window;
    for (auto _ : state) {
        window.showStatement(full, kRequest);
        state.PauseTiming();
        window.showStatement(nullptr, std::nullopt);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StatementPrintDocument(benchmark::State &state)
{
    AccountStatementWindowController window;
    window.showStatement(settledRows(state.range(0)), kRequest);
    for (auto _ : state) {
        QTextDocument document;
        TablePrint tablePrint;
        StatementPrintDocument::build(document, tablePrint, window.printContents());
        benchmark::DoNotOptimize(document.blockCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_StatementWindowFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatementPrintDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
