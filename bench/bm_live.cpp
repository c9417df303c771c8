// Live trading state: (a) one price tick decoded, spread and applied to its instrument, against
// a memchr scan that splits the same bytes at their separators; (b) the one-second refresh of the
// P/L of every open position and the figures of every account.
#include "model/OrderStore.h"
#include "model/ProfitLossCalculator.h"
#include "session/PriceDecoder.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <cstring>
#include <vector>

namespace {

// Instrument count shared by the map, the tick codes and the account currencies' instrument ids,
// which are all reduced modulo it.
constexpr int kInstruments = 5000;

QString codeOf(int i)
{
    return QStringLiteral("SYM%1").arg(i);
}

// Two passes: the first files every instrument under its code, the second links each one's
// CalculationItems to another instrument. The second pass needs the whole map, since the target
// may be filed later.
ProfitLossCalculator::ItemMap makeInstruments()
{
    ProfitLossCalculator::ItemMap items;
    for (int i = 0; i < kInstruments; ++i) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = codeOf(i);
        item->InstrumentId = i + 1;
        item->PLCalcModeId = 1 + i % 6;
        item->ContractSize = 100;
        item->DecimalPlaces = 4;
        item->Point = 1;
        // Bid rises 0.0001 per index and Ask sits 0.0002 above it. Spreadtype cycles 0 to 3 and
        // PLCalcModeId cycles 1 to 6 over consecutive instruments.
        item->Bid = 1.2345 + i * 0.0001;
        item->Ask = item->Bid + 0.0002;
        item->Spreadtype = i % 4;
        item->BidSpread = 1;
        item->AskSpread = 2;
        item->priceTick = 0.0001;
        item->TickSize = 0.0001;
        items.insert(item->Code, item);
    }
    for (const ItemDetailsPtr &item : items)
        item->CalculationItems = items.value(codeOf((item->InstrumentId * 7) % kInstruments));
    return items;
}

// Ticks of 64 instruments spread over the collection, as the stream would interleave them.
QStringList makeTicks()
{
    QStringList ticks;
    for (int k = 0; k < 64; ++k) {
        // k * 77 stays below 5000 for k up to 63 (63 * 77 = 4851), so the 64 codes are distinct
        // and 77 apart, e.g. k = 1 gives SYM77. Each tick has 11 fields joined by 0x04.
        const QStringList fields = {codeOf(k * 77 % kInstruments), "20240131235959", "1.2345",
                                    QString::number(12 + k), QString::number(10 + k), QString::number(14 + k),
                                    "40", "-10", "15", "5", "4"};
        ticks.append(fields.join(QChar(0x04)));
    }
    return ticks;
}

void tickOurs(benchmark::State &state)
{
    const ProfitLossCalculator::ItemMap items = makeInstruments();
    const QStringList ticks = makeTicks();
    // The index is built once, outside the timing. Each iteration decodes one tick and moves on to
    // the next, wrapping after the 64th.
    const InstrumentIndex index(items);
    PriceDecoder decoder;
    qsizetype k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decoder.PriceUpdateDecode(ticks[k], index));
        k = (k + 1) % ticks.size();
    }
}

// Baseline over the same ticks: converted to UTF-8 once, then each iteration only counts fields,
// which is separators plus one (11 per tick here).
void tickReference(benchmark::State &state)
{
    std::vector<QByteArray> ticks;
    for (const QString &t : makeTicks())
        ticks.push_back(t.toUtf8());
    size_t k = 0;
    for (auto _ : state) {
        const QByteArray &t = ticks[k];
        const char *p = t.constData();
        const char *end = p + t.size();
        int fields = 1;
        // The loop ends when memchr finds no further separator; p then points just past the last
        // one.
        while (const void *hit = std::memchr(p, 0x04, size_t(end - p))) {
            p = static_cast<const char *>(hit) + 1;
            ++fields;
        }
        benchmark::DoNotOptimize(fields);
        k = (k + 1) % ticks.size();
    }
}

// Twenty accounts in group "1", with conversionMode cycling 0 to 5 and the direct flag
// alternating.
void accountRefresh(benchmark::State &state)
{
    const ProfitLossCalculator::ItemMap items = makeInstruments();
    ProfitLossCalculator::AccountMap accounts;
    ProfitLossCalculator::GroupMap groups;
    auto group = std::make_shared<GroupDetails>();
    group->LeverageOnFProfit = 100;
    group->RevLeverageOnFLoss = 100;
    groups.insert("1", group);
    for (int a = 0; a < 20; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->GroupId = "1";
        account->tradingStatus = AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        auto currency = std::make_shared<TradeCurrency>();
        currency->conversionMode = a % 6;
        // a * 211 reaches at most 19 * 211 = 4009, so no wrap: a = 3 gives instrument 634.
        currency->instrumentID = uint64_t(1 + a * 211 % kInstruments);
        currency->isDirect = a % 2;
        currency->bidRate = 1.1;
        currency->askRate = 1.2;
        account->tradeCurrency = currency;
        accounts.insert(QString::number(account->AccountId), account);
    }
    // Filed through a store as the session files them, so they share their texts as the session's do.
    OrderStore store(OrderStore::openPositionId);
    // Positions spread over instruments SYM(p * 13 mod 5000) and accounts 1000 to 1019, which
    // match the account ids above, alternating buy and sell.
    for (int64_t p = 0; p < state.range(0); ++p) {
        auto o = std::make_shared<Order>();
        o->OpenPositionId = QString::number(p + 1);
        o->ItemCode = codeOf(int(p * 13 % kInstruments));
        o->AccountNumber = QString::number(1000 + p % 20);
        o->tradingMode = int32_t(p % 2);
        o->RemainingQty = "2";
        o->OrderPrice = "1.2300";
        store.append(o);
    }
    const ProfitLossCalculator::OrderList &positions = store.rows();
    const InstrumentIndex index(items);
    ProfitLossCalculator calc(index, accounts, groups, positions);
    for (auto _ : state) {
        // Each iteration recomputes every position's P/L and every account's figures.
        calc.refreshAllFigures();
        benchmark::DoNotOptimize(accounts.first()->Equity);
    }
    // Items processed are positions, so the rate reads as positions per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Registration below runs during static initialisation, before this main calls
// RunSpecifiedBenchmarks.
BENCHMARK_MAIN();

static const bool registered = [] {
    benchmark::RegisterBenchmark("BM_Tick/ours", tickOurs);
    benchmark::RegisterBenchmark("BM_Tick/reference", tickReference);
    // With multiplier 10, the runs are 1,000, 10,000 and 100,000 positions.
    benchmark::RegisterBenchmark("BM_AccountRefresh", accountRefresh)
        ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);
    return true;
}();
