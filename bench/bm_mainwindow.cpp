// The main window's one-second refresh: the P/L of every shown open position computed from its
// instrument's price and converted into its account's currency, the current account's figures
// and the six summary fields. Positions spread over 20 accounts and 200 instruments; the
// prices move between refreshes, as they do in a session.
#include "mainwindow/MainWindowController.h"
#include "BusinessBaseTestAccess.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/TradeCurrency.h"
#include "BenchSession.h"
#include "session/BusinessBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QStandardPaths>

namespace {

constexpr int kInstruments = 200;
constexpr int kAccounts = 20;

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
    currency->instrumentID = 2;
    currency->conversionMode = 5;
    for (int a = 0; a < kAccounts; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->GroupId = QStringLiteral("1");
        account->tradingStatus = a == kAccounts - 1 ? AccountDetails::EquityHit : AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->Balance = 100000;
        if (a % 2)
            account->tradeCurrency = currency;
        tt::test::inside(*session).accountStore().insert(QString::number(account->AccountId), account);
    }
    for (int p = 0; p < positions; ++p) {
        auto order = std::make_shared<Order>();
        order->ItemCode = QStringLiteral("SYM%1").arg(p % kInstruments);
        order->AccountNumber = QString::number(1000 + p % kAccounts);
        order->tradingMode = p % 2;
        order->RemainingQty = QStringLiteral("2");
        order->OrderPrice = QString::number(1.2 + (p % kInstruments) * 0.001 - 0.0005, 'f', 4);
        tt::test::inside(*session).openPositionStore().append(order);
    }
    return desk;
}

void BM_MainWindowRefresh(benchmark::State &state)
{
    const auto desk = makeSession(int(state.range(0)));
    desk->installForWindows();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    MainWindowController window;
    window.refreshTimer.stop(); // the benchmark drives the refresh itself
    ItemDetails &moving = *session->instrumentStore().map().first();
    int64_t tick = 0;
    for (auto _ : state) {
        moving.Bid = 1.2 + double(++tick % 10) * 0.0001;
        window.RefreshValues();
        benchmark::DoNotOptimize(window.ProfitLossTextField->text().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MainWindowRefresh)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);

} // namespace
