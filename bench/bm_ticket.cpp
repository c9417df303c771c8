// The trade ticket's one-second refresh and its price-text routine.
//
// BM_TicketRefresh: the whole refresh of an open ticket with its multi-account drawer open over
// 20 accounts holding the given number of open positions (labels, both price titles, arrows,
// depth tables, tick chart, price hints and colours, every account's available margin). The
// reference is the part no refresh can skip: the 20 accounts' figures computed afresh.
//
// BM_PriceText: one price turned into its highlighted runs, with the enlarged and reduced fonts
// kept from call to call; the reference makes the two fonts and measures them on every call,
// as a routine without the cache would.
#include "model/GroupDetails.h"
#include "BusinessBaseTestAccess.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "model/ProfitLossCalculator.h"
#include "orders/OrderMananger.h"
#include "BenchSession.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomLabelStyle.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Position p trades SYM(p % 50) on account 1000 + p % 20, so at 8,000 positions each account holds
// 400.
constexpr int kInstruments = 50;
constexpr int kAccounts = 20;

// Unlike the positions session, this one enables trading in the group, gives every account a
// 100,000 balance and feeds each instrument a depth message. This gives the ticket's depth tables,
// hints and margins real data.
std::unique_ptr<tt::bench::BenchSession> makeSession(int positions)
{
    auto desk = std::make_unique<tt::bench::BenchSession>();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    auto group = std::make_shared<GroupDetails>();
    group->TradingEnabled = true;
    group->LeverageOnFProfit = 100;
    group->RevLeverageOnFLoss = 80;
    for (int i = 0; i < kInstruments; ++i) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("SYM%1").arg(i);
        item->Name = QStringLiteral("Instrument %1").arg(i);
        item->InstrumentId = i + 1;
        item->PLCalcModeId = 1;
        item->ContractSize = 100000;
        item->DecimalPlaces = 5;
        // The tick is one unit in the fifth place, matching the five decimal places above.
        item->TickSize = item->priceTick = 0.00001;
        item->Bid = 1.08 + i * 0.001;
        item->Ask = item->Bid + 0.0001;
        item->High = item->Ask + 0.01;
        item->Low = item->Bid - 0.01;
        item->UpdateTime = QStringLiteral("11/03/2025 09:30:15");
        item->availableOrderTypes = 1 | 2 | 4 | 64 | 128;
        item->mostSignificantDigitLength = 2;
        item->leastSignificantDigitLength = 1;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        auto settings = std::make_shared<GroupInstruments>();
        settings->InstrumentId = item->InstrumentId;
        settings->MinOrderQty = settings->OrderQtyStep = 0.01;
        settings->MaxOrderQty = 50;
        settings->InitialMargin = 1000;
        settings->LimitMinPips = settings->StopMinPips = 5;
        settings->availableOrderSettings = 3;
        group->GroupInstrumentCollection.insert(QString::number(item->InstrumentId), settings);
        QStringList depth;
        // Five levels, each written as "price,size": the price steps down 0.00001 a level and the
        // size is 10 + level. For SYM0, level 2 is "1.07998,12". Levels are joined by '|'.
        for (int level = 0; level < 5; ++level)
            depth.append(QStringLiteral("%1,%2").arg(item->Bid - level * 0.00001, 0, 'f', 5).arg(10 + level));
        const QString levels = depth.join(QLatin1Char('|'));
        // Both fields after the code receive the same level list, because %2 appears twice.
        tt::test::inside(*session).ZMQNewMessage(QStringLiteral("MD_%1;%2;%2").arg(item->Code, levels));
    }
    desk->editLoginData([&group](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
    tt::test::inside(*session).setWatchlist({QStringLiteral("SYM0"), QStringLiteral("SYM1")});
    for (int a = 0; a < kAccounts; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->GroupId = QStringLiteral("1");
        account->tradingStatus = AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        account->tradeAccountType = 1;
        account->availableOrderTypes = 1 | 2 | 4 | 64 | 128;
        account->Balance = 100000;
        tt::test::inside(*session).accountStore().insert(QString::number(account->AccountId), account);
    }
    for (int p = 0; p < positions; ++p) {
        auto order = std::make_shared<Order>();
        order->ItemCode = QStringLiteral("SYM%1").arg(p % kInstruments);
        order->AccountNumber = QString::number(1000 + p % kAccounts);
        order->tradingMode = p % 2;
        // The price is the starting bid less 0.0005, at five places. For p = 3 it is 1.08 + 0.003
        // - 0.0005, giving "1.08250".
        order->RemainingQty = QStringLiteral("2");
        order->OrderPrice = QString::number(1.08 + (p % kInstruments) * 0.001 - 0.0005, 'f', 5);
        tt::test::inside(*session).openPositionStore().append(order);
    }
    return desk;
}

// The ticket member is built before the constructor body runs, that is, before the session is
// installed and the order manager set. It is opened only afterwards, then both drawers are toggled
// open. The destructor closes it before the members are destroyed in reverse order.
struct OpenTicket {
    explicit OpenTicket(int positions) : desk(makeSession(positions))
    {
        desk->installForWindows();
        AppDelegate::shared().setOrderMananger(std::make_shared<OrderMananger>(session.get()));
        ticket.runModalWindow();
        ticket.stopRefresh(); // the benchmark drives the refresh itself
        ticket.toggleLeftDrawer();
        ticket.toggleRightDrawer();
    }
    ~OpenTicket() { ticket.close(); }
    std::unique_ptr<tt::bench::BenchSession> desk;
    std::shared_ptr<BusinessBase> session = desk->session;
    TradeTicketWindowController ticket;
};

void BM_TicketRefresh_ours(benchmark::State &state)
{
    OpenTicket open(int(state.range(0)));
    // Only SYM0 moves: its bid cycles through ten values, 1.08 + (tick % 10) × 0.00001. Tick 1
    // gives 1.08001 and tick 10 returns to 1.08.
    ItemDetails &item = *open.session->instrumentStore().find(QStringLiteral("SYM0"));
    int64_t tick = 0;
    for (auto _ : state) {
        item.Bid = 1.08 + double(++tick % 10) * 0.00001;
        item.Ask = item.Bid + 0.0001;
        open.ticket.UpdateValuesinTimer();
        benchmark::DoNotOptimize(open.ticket.form());
    }
    // Records how many rows the form held after the last refresh, reported beside the time.
    state.counters["rows"] = double(open.ticket.form().rows().size());
}

void BM_TicketRefresh_reference(benchmark::State &state)
{
    // This session is neither installed nor shown in a ticket; the loop only recomputes the
    // figures of accounts 1000 to 1019.
    const auto desk = makeSession(int(state.range(0)));
    for (auto _ : state)
        for (int a = 0; a < kAccounts; ++a)
            desk->session->profitLoss().calcAccountDetails(1000 + a);
}

// The base font is built once at 13 points. The price cycles through 1,000 values, so successive
// calls get different text: i = 1234 gives 1.08234. The "2" and "1" match the digit lengths the
// reference passes to splitPriceDigits.
PriceHighlightSettings settingsFor(int64_t i)
{
    static const QFont base = [] {
        QFont f = QApplication::font();
        f.setPointSizeF(13);
        return f;
    }();
    return {base, QString::number(1.08 + double(i % 1000) * 0.00001, 'f', 5), QStringLiteral("2"), QStringLiteral("1"),
            Qt::white};
}

void BM_PriceText_ours(benchmark::State &state)
{
    int64_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(CustomLabelStyle::getPriceHighlightAttributedStringWithSettings(settingsFor(++i)));
}

void BM_PriceText_reference(benchmark::State &state)
{
    int64_t i = 0;
    for (auto _ : state) {
        const PriceHighlightSettings s = settingsFor(++i);
        // Rebuilds both fonts on every call, 25 points and 13 / 1.5 ≈ 8.67 points, then measures
        // their cap heights. This is the work the cached routine keeps between calls.
        QFont big = s.kFont, small = s.kFont;
        big.setPointSizeF(s.kFont.pointSizeF() + 12);
        small.setPointSizeF(s.kFont.pointSizeF() / 1.5);
        // The raise is the large font's cap height less half the small font's.
        const double raise = QFontMetricsF(big).capHeight() - QFontMetricsF(small).capHeight() / 2;
        benchmark::DoNotOptimize(raise);
        benchmark::DoNotOptimize(CustomLabelStyle::splitPriceDigits(s.kPrice, 2, 1));
    }
}

} // namespace

// Ticket refresh runs at 500, 2,000 and 8,000 positions, reported in microseconds.
BENCHMARK(BM_TicketRefresh_ours)->Name("BM_TicketRefresh/ours")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicketRefresh_reference)->Name("BM_TicketRefresh/reference")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceText_ours)->Name("BM_PriceText/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PriceText_reference)->Name("BM_PriceText/reference")->Unit(benchmark::kMicrosecond);
