// The accounts table's share of a beat of the price clock: every account's figures worked out
// from its open positions (the session's pass, which every window's beat shares) and the table's
// figure cells written from the beat, for 20 accounts over 5,000 open positions.
#include "funds/AccountsTableController.h"
#include "BusinessBaseTestAccess.h"
#include "funds/AccountsTableModel.h"
#include "model/ClockBeat.h"
#include "model/GroupDetails.h"
#include "model/ProfitLossCalculator.h"
#include "model/Order.h"
#include "model/TradeCurrency.h"
#include "BenchSession.h"
#include "session/BusinessBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace {

// Account ids run from 1000 to 1019, and positions go to accounts by p % kAccounts.
constexpr int kAccounts = 20;

// All accounts share group "1". Only the last account is EquityHit. With 5,000 positions, each
// account gets 250, and item codes cycle through 200 symbols. UnrealisedPL lies in -3..3.
std::unique_ptr<tt::bench::BenchSession> makeSession(int positions)
{
    auto desk = std::make_unique<tt::bench::BenchSession>();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    auto group = std::make_shared<GroupDetails>();
    group->LeverageOnFProfit = 100;
    group->RevLeverageOnFLoss = 80;
    desk->editLoginData([&group](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
    auto currency = std::make_shared<TradeCurrency>();
    currency->currencyCode = QStringLiteral("USD");
    for (int a = 0; a < kAccounts; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->AccountName = QStringLiteral("Account %1").arg(a);
        account->GroupId = QStringLiteral("1");
        account->tradingStatus = a == kAccounts - 1 ? AccountDetails::EquityHit : AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->Balance = 100000;
        account->UsedMargin = 2500;
        account->tradeCurrency = currency;
        tt::test::inside(*session).accountStore().insert(QString::number(account->AccountId), account);
    }
    for (int p = 0; p < positions; ++p) {
        auto order = std::make_shared<Order>();
        order->OpenPositionId = QString::number(p + 1);
        order->ItemCode = QStringLiteral("SYM%1").arg(p % 200);
        order->AccountNumber = QString::number(1000 + p % kAccounts);
        order->RemainingQty = QStringLiteral("2");
        order->UnrealisedPL = (p % 7) - 3;
        tt::test::inside(*session).openPositionStore().append(order);
    }
    return desk;
}

void BM_AccountsTableRefresh(benchmark::State &state)
{
    const auto desk = makeSession(int(state.range(0)));
    // The session is installed before the controller is made, because the controller is given no
    // session of its own.
    desk->installForWindows();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    AccountsTableController table;
    // The list is taken once, outside the loop. Each beat bumps one position in turn: with 5,000
    // positions, tick 5001 hits index 1.
    const QList<OrderPtr> positions = session->openPositionStore().rows();
    int64_t tick = 0;
    for (auto _ : state) {
        // The prices moved since the last second: every position's stored P/L changes.
        positions[qsizetype(++tick % positions.size())]->UnrealisedPL += 1;
        session->profitLoss().calcAllAccountDetails();
        table.model()->refreshFigures(ClockBeat::all());
        // Reading column 4 of row 0 ties the measured result to the refresh.
        benchmark::DoNotOptimize(table.model()->index(0, 4).data().toString().size());
    }
    // Each beat counts as one refresh of all 20 accounts.
    state.SetItemsProcessed(state.iterations() * kAccounts);
}
BENCHMARK(BM_AccountsTableRefresh)->Arg(5000)->Unit(benchmark::kMicrosecond);

} // namespace
