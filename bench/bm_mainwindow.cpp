// The main window's share of a beat of the price clock: the session's one pass over the open
// positions (the P/L of each from its instrument's price, converted into its account's currency,
// and every account's figures), then the window's six summary fields and the position rows of
// the instrument that ticked. Positions spread over 20 accounts and 200 instruments; one
// instrument's price moves between beats.
#include "mainwindow/MainWindowController.h"
#include "BusinessBaseTestAccess.h"
#include "model/ClockBeat.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/TradeCurrency.h"
#include "BenchSession.h"
#include "model/ProfitLossCalculator.h"
#include "session/BusinessBase.h"
#include "MainWindowTestAccess.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>

using tt::test::mainParts;

namespace {

// Instruments that positions cycle over.
constexpr int kInstruments = 200;
// Accounts that positions cycle over, ids 1000 to 1019.
constexpr int kAccounts = 20;

// Fills the session's stores directly through test access: one group "1", 200 instruments, 20
// accounts and `positions` open positions.
std::unique_ptr<tt::bench::BenchSession> makeSession(int positions)
{
    auto desk = std::make_unique<tt::bench::BenchSession>();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    auto group = std::make_shared<GroupDetails>();
    group->LeverageOnFProfit = 100;
    group->RevLeverageOnFLoss = 80;
    desk->editLoginData([&group](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
    for (int i = 0; i < kInstruments; ++i) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("SYM%1").arg(i);
        item->InstrumentId = i + 1;
        item->PLCalcModeId = 1 + i % 4;
        item->ContractSize = 100;
        item->DecimalPlaces = 4;
        item->Bid = 1.2 + i * 0.001;
        item->Ask = item->Bid + 0.0002;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
    }
    auto currency = std::make_shared<TradeCurrency>();
    // Instrument id 2 is SYM1. Every odd-indexed account shares this one currency, with conversion
    // mode 5.
    currency->instrumentID = 2;
    currency->conversionMode = 5;
    for (int a = 0; a < kAccounts; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->GroupId = QStringLiteral("1");
        // Only the last account, 1019, is in EquityHit status; the rest are Normal.
        account->tradingStatus = a == kAccounts - 1 ? AccountDetails::EquityHit : AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->Balance = 100000;
        if (a % 2)
            account->tradeCurrency = currency;
        tt::test::inside(*session).accountStore().insert(QString::number(account->AccountId), account);
    }
    // Position p sits on SYM(p % 200) and account 1000 + p % 20, alternating buy and sell.
    for (int p = 0; p < positions; ++p) {
        auto order = std::make_shared<Order>();
        order->ItemCode = QStringLiteral("SYM%1").arg(p % kInstruments);
        order->AccountNumber = QString::number(1000 + p % kAccounts);
        order->tradingMode = p % 2;
        order->RemainingQty = QStringLiteral("2");
        // Opened 0.0005 below its instrument's starting Bid, with 4 decimals. For example, p = 3
        // uses SYM3 (Bid 1.203) and gets price 1.2025.
        order->OrderPrice = QString::number(1.2 + (p % kInstruments) * 0.001 - 0.0005, 'f', 4);
        tt::test::inside(*session).openPositionStore().append(order);
    }
    return desk;
}

void BM_MainWindowRefresh(benchmark::State &state)
{
    const auto desk = makeSession(int(state.range(0)));
    // Installed before the window below is constructed.
    desk->installForWindows();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    MainWindowController window;
    const QLabel *profitLoss = mainParts(window).ProfitLossTextField;
    // The instrument that ticks is the first entry of the instrument store's map.
    ItemDetails &moving = *session->instrumentStore().map().first();
    int64_t tick = 0;
    for (auto _ : state) {
        // ++tick % 10 walks the Bid through 1.2001 ... 1.2009, then 1.2000, so every beat changes
        // the price.
        moving.Bid = 1.2 + double(++tick % 10) * 0.0001;
        ClockBeat beat;
        beat.instruments.insert(&moving);
        // The P/L pass sees a beat naming only the moving instrument. All 20 accounts are added
        // afterwards, so the window refreshes every account's fields.
        session->profitLoss().refreshAllFigures(&beat);
        for (int a = 0; a < kAccounts; ++a)
            beat.accounts.insert(1000 + a);
        window.RefreshValues(beat);
        benchmark::DoNotOptimize(profitLoss->text().size());
    }
    // Items processed are positions.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// The runs are 1,000, 10,000 and 100,000 positions.
BENCHMARK(BM_MainWindowRefresh)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

} // namespace
