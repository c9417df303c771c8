// The market watch at the sizes a trader may reach: the watchlist table's one-second refresh
// (every price moved, the live columns recomputed, the visible rows painted as the window does)
// over 50, 300 and 1,000 watched instruments; the cards' one-second rebuild with every visible
// card painted; and a search of the symbol chooser over 10,000 instruments.
// The references are the floors: formatting each row's ten live figures once with nothing
// looked up or drawn, and a plain case-blind search of the "CODE:Name" texts.
#include "model/ItemDetails.h"
#include "BusinessBaseTestAccess.h"
#include "BenchSession.h"
#include "session/BusinessBase.h"
#include "widgets/OrderTableView.h"
#include "watchlist/AddRemoveWindowController.h"
#include "watchlist/AdvancedWatchlistTableController.h"
#include "watchlist/WatchlistTableController.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStandardPaths>

namespace {

// Type names cycled by instrument index (i % 4), so each type holds a quarter of the instruments
// and becomes one key of the symbol type collection.
const char *const kTypes[] = {"Currencies", "Energy", "Indices", "Metals"};

// Builds a session holding `instruments` instruments and watching the first `watched` of them. For
// i = 42, the code is "SYM00042" (zero-padded to five digits), the type is "Indices", there are 4
// decimal places and the bid is 1.242; a `watched` above `instruments` just watches all of them.
std::unique_ptr<tt::bench::BenchSession> makeSession(int instruments, int watched)
{
    auto desk = std::make_unique<tt::bench::BenchSession>();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    QMap<QString, QString> entries;
    QStringList watchlist;
    for (int i = 0; i < instruments; ++i) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("SYM%1").arg(i, 5, 10, QLatin1Char('0'));
        item->Name = QStringLiteral("Instrument %1 of the market").arg(i);
        item->InstrumentTypeName = QString::fromLatin1(kTypes[i % 4]);
        // Decimal places cycle through 2 to 5, so the formatted widths vary from row to row.
        item->DecimalPlaces = 2 + i % 4;
        item->Bid = 1.2 + i * 0.001;
        item->Ask = item->Bid + 0.0002;
        item->High = item->Bid * 1.01;
        item->Low = item->Bid * 0.99;
        item->priceTick = 0.0001;
        item->mostSignificantDigitLength = 2;
        item->leastSignificantDigitLength = 1;
        item->UpdateTime = QStringLiteral("11/03/2025 09:30:15");
        item->instrumentTradingStatus = 1;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        QString &list = entries[item->InstrumentTypeName];
        // Each type's text is "CODE:Name" entries joined by commas; the isEmpty test keeps a comma
        // from coming before the first entry.
        list += (list.isEmpty() ? QString() : QStringLiteral(",")) + item->Code + u':' + item->Name;
        if (i < watched)
            watchlist.append(item->Code);
    }
    // The per-type texts replace whatever symbol type collection the login data held.
    desk->editLoginData([&entries](LoginDataCollections &ld) { ld.symbolTypeCollection = entries; });
    tt::test::inside(*session).setWatchlist(watchlist);
    return desk;
}

// Owns a prepared session, and installForWindows runs in the constructor, so it has run before any
// controller a benchmark builds afterwards. desk is declared before session, whose initializer
// reads desk; swapping the two fields would read an empty pointer.
struct Installed {
    Installed(int instruments, int watched) : desk(makeSession(instruments, watched)) { desk->installForWindows(); }
    void movePrices(int64_t tick)
    {
        // The step alternates sign: an odd tick adds 0.0001 and an even tick subtracts it. Prices
        // therefore swing between two values instead of drifting, yet every call still changes
        // them.
        const double step = double(tick % 2 ? 1 : -1) * 0.0001;
        // Every instrument in the store moves, not only the watched ones.
        for (const ItemDetailsPtr &item : std::as_const(session->instrumentStore().map())) {
            item->Bid += step;
            item->Ask += step;
        }
    }
    std::unique_ptr<tt::bench::BenchSession> desk;
    std::shared_ptr<BusinessBase> session = desk->session;
};

// One refresh of a watchlist view and a paint of its visible rows, per moved price set.
template <class Controller, class TableOf>
void refreshAndPaint(benchmark::State &state, TableOf tableOf)
{
    // The argument sets both the instrument count and the watched count, so every instrument is a
    // watched row.
    Installed installed(int(state.range(0)), int(state.range(0)));
    Controller view;
    view.resize(420, 900);
    view.show(); // laid out as in the window
    // The canvas takes the view's size after the resize, so the render below covers the laid-out
    // viewport.
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    int64_t tick = 0;
    for (auto _ : state) {
        installed.movePrices(++tick);
        view.RefreshTableview();
        // Rendering the viewport into an offscreen image paints only the rows that fit in the
        // 420×900 view.
        tableOf(view)->viewport()->render(&canvas);
    }
    // Items are watched rows refreshed, so per-item rates compare across the three sizes and with
    // the reference.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WatchlistRefresh_ours(benchmark::State &state)
{
    refreshAndPaint<WatchlistTableController>(state, [](auto &v) { return v.watchlistTableView(); });
}

void BM_WatchlistRefresh_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)), int(state.range(0)));
    int64_t tick = 0;
    for (auto _ : state) {
        installed.movePrices(++tick);
        int64_t characters = 0;
        for (const QString &code : std::as_const(installed.session->watchlist())) {
            // Every watched code was inserted into the store by makeSession, so find has an entry
            // to return.
            const ItemDetails &i = *installed.session->instrumentStore().find(code);
            // Ten figures per row, the two trailing zeros filling it out to ten, each formatted
            // once with the instrument's decimal places.
            for (double v : {i.Bid, i.Ask, i.Ask - i.Bid, i.Open, i.High, i.Low, i.PrevClose, i.Last, 0.0, 0.0})
                characters += QString::number(v, 'f', i.DecimalPlaces).size();
        }
        // Keeps the count alive so the formatting is not optimized away.
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CardsRefresh_ours(benchmark::State &state)
{
    refreshAndPaint<AdvancedWatchlistTableController>(state, [](auto &v) { return v.advancedWatchlistTableView(); });
}

void BM_CardsRefresh_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)), int(state.range(0)));
    int64_t tick = 0;
    for (auto _ : state) {
        installed.movePrices(++tick);
        int64_t characters = 0;
        for (const QString &code : std::as_const(installed.session->watchlist())) {
            const ItemDetails &i = *installed.session->instrumentStore().find(code);
            // The cards' floor formats five figures per row: bid, ask, spread, high and low.
            for (double v : {i.Bid, i.Ask, i.Ask - i.Bid, i.High, i.Low})
                characters += QString::number(v, 'f', i.DecimalPlaces).size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChooserSearch_ours(benchmark::State &state)
{
    // 10,000 instruments but only 20 watched, since the search reads the whole store, not the
    // watchlist.
    Installed installed(int(state.range(0)), 20);
    AddRemoveWindowController chooser;
    const auto *shown = chooser.findChild<SymbolChooserModel *>(QStringLiteral("model"));
    int64_t n = 0;
    for (auto _ : state) {
        // A new text each time, as typed: one that matches a tenth of the instruments.
        chooser.SearchSymbols(QStringLiteral("sym0%1").arg(++n % 10));
        benchmark::DoNotOptimize(shown->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChooserSearch_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)), 20);
    QStringList texts;
    // The texts are built once, outside the timed loop, so only the search itself is measured.
    for (const ItemDetailsPtr &item : std::as_const(installed.session->instrumentStore().map()))
        texts << item->Code + u':' + item->Name;
    int64_t n = 0;
    for (auto _ : state) {
        const QString wanted = QStringLiteral("sym0%1").arg(++n % 10);
        int found = 0;
        for (const QString &text : std::as_const(texts))
            found += text.contains(wanted, Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// The table refresh runs at 50, 300 and 1,000 rows, the cards only at 50, and the chooser over
// 10,000 instruments, all reported in milliseconds.
BENCHMARK(BM_WatchlistRefresh_ours)->Name("BM_WatchlistRefresh/ours")->Arg(50)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchlistRefresh_reference)->Name("BM_WatchlistRefresh/reference")->Arg(50)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsRefresh_ours)->Name("BM_CardsRefresh/ours")->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsRefresh_reference)->Name("BM_CardsRefresh/reference")->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserSearch_ours)->Name("BM_ChooserSearch/ours")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserSearch_reference)->Name("BM_ChooserSearch/reference")->Arg(10000)->Unit(benchmark::kMillisecond);
