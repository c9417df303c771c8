// The positions panel's tables at the sizes of a busy book: the reload of 5,000 open positions
// (17 columns) and its one-second refresh of the live columns, the reload of 1,000 pending
// orders (15 columns) and 10,000 journal lines, each with a view attached as in the window.
// A reload here is the snapshot and the read of every cell's text, as a full repaint would.
// The reference is the floor of each: taking the session's filtered list (for the journal,
// splitting each line once), with nothing looked up or formatted.
#include "model/GroupDetails.h"
#include "BusinessBaseTestAccess.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "positions/JournalTableModel.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "positions/PendingOrderTableModel.h"
#include "BenchSession.h"
#include "session/BusinessBase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace {

// Positions are dealt round-robin over these: position p trades SYM(p % 200) on account 1000 + p %
// 20. At 5,000 positions each instrument carries 25 rows and each account carries 250.
constexpr int kInstruments = 200;
constexpr int kAccounts = 20;

// Builds a session with 200 instruments in one group, 20 accounts in that group and `orders` order
// objects. Each order object is appended to both the open-position store and the pending-order
// store, so the same pointers feed both tables.
std::unique_ptr<tt::bench::BenchSession> makeSession(int orders)
{
    auto desk = std::make_unique<tt::bench::BenchSession>();
    const std::shared_ptr<BusinessBase> &session = desk->session;
    auto group = std::make_shared<GroupDetails>();
    for (int i = 0; i < kInstruments; ++i) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QStringLiteral("SYM%1").arg(i);
        item->InstrumentId = i + 1;
        // Precision cycles through 2 to 5 places, so the tables format prices four ways. For
        // example, SYM7 gets 2 + 7 % 4 = 5 places.
        item->DecimalPlaces = 2 + i % 4;
        item->ContractSize = 100;
        item->Bid = 1.2 + i * 0.001;
        item->Ask = item->Bid + 0.0002;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
        auto settings = std::make_shared<GroupInstruments>();
        settings->InitialMargin = 250;
        // Group settings are keyed by the instrument id as text, so SYM0 is stored under "1", not
        // under its code.
        group->GroupInstrumentCollection.insert(QString::number(item->InstrumentId), settings);
    }
    // The group goes into the login data under "1", which is the GroupId every account below
    // names.
    desk->editLoginData([&group](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
    for (int a = 0; a < kAccounts; ++a) {
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1000 + a;
        account->GroupId = QStringLiteral("1");
        // Only the last account, 1019, is suspended, so the rows with p % 20 == 19 (one in twenty)
        // belong to a suspended account.
        account->tradingStatus = a == kAccounts - 1 ? AccountDetails::Suspended : AccountDetails::Normal;
        account->accountaccessType = AccountDetails::TRADE_AC;
        tt::test::inside(*session).accountStore().insert(account);
    }
    for (int p = 0; p < orders; ++p) {
        auto o = std::make_shared<Order>();
        // One number serves as both the open-position id and the pending-order id, counting up
        // from 100000.
        o->OpenPositionId = o->PendingOrderId = QString::number(100000 + p);
        o->ItemCode = QStringLiteral("SYM%1").arg(p % kInstruments);
        o->AccountNumber = QString::number(1000 + p % kAccounts);
        // Rows alternate between mode 0 and mode 1, and order types 2 and 3. The refresh reference
        // reads previousBid for mode 0 and previousAsk otherwise.
        o->tradingMode = p % 2;
        o->orderType = 2 + p % 2;
        o->timeinForce = 5;
        o->deliveryMode = 1;
        o->RemainingQty = o->OrderQty = QStringLiteral("2.50");
        // The price is the instrument's starting bid less 0.0005, at four places. For p = 7 that
        // is 1.2 + 0.007 - 0.0005 = 1.2065.
        o->OrderPrice = QString::number(1.2 + (p % kInstruments) * 0.001 - 0.0005, 'f', 4);
        o->LimitPrice = QStringLiteral("1.3");
        o->Commision = 2.5;
        // Unrealised P/L starts at -100 and climbs by 0.25 a row, crossing zero at p = 400, so
        // rows of both signs appear.
        o->UnrealisedPL = p * 0.25 - 100;
        o->TransactionDateTime = QStringLiteral("11/03/2025 09:15:00");
        o->ValueDate = QStringLiteral("11/04/2025");
        tt::test::inside(*session).openPositionStore().append(o);
        tt::test::inside(*session).pendingOrderStore().append(o);
    }
    return desk;
}

// Holds a session already installed for windows, so it must be built before any model or view.
// `session` is declared after `desk` because its initialiser reads the constructed desk; swapping
// the two members would read a null pointer.
struct Installed {
    explicit Installed(int orders) : desk(makeSession(orders)) { desk->installForWindows(); }
    std::unique_ptr<tt::bench::BenchSession> desk;
    std::shared_ptr<BusinessBase> session = desk->session;
};

// Reads every cell's text, as a full repaint of every row would.
int64_t readAllCells(const QAbstractItemModel &model)
{
    // The summed text lengths give the loop a result the optimiser cannot drop. The row and column
    // counts are asked for again on each pass.
    int64_t characters = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            characters += model.index(r, c).data().toString().size();
    return characters;
}

// A table reloaded from its session rows, every cell then read once as the view would.
template <class Model, QList<OrderPtr> (BusinessBase::*Rows)() const>
void tableReload(benchmark::State &state)
{
    // The session is built once per run, outside the timing loop, so only the reload and the cell
    // reads are timed.
    Installed installed(int(state.range(0)));
    Model model;
    // The lambda holds its own shared pointer to the session and calls the member pointer `Rows`,
    // so each reload takes a fresh copy of the session's list.
    model.setRowSource([s = installed.session] { return (s.get()->*Rows)(); });
    OrderTableView view;
    view.setTableModel(&model);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(readAllCells(model));
    }
    // Items are rows per iteration, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenPositionsReload_ours(benchmark::State &state)
{
    tableReload<OpenPositionTableModel, &BusinessBase::getOpenOrderCollection>(state);
}

void BM_OpenPositionsReload_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)));
    // Only the list is fetched and its size taken; nothing is looked up or formatted.
    for (auto _ : state)
        benchmark::DoNotOptimize(installed.session->getOpenOrderCollection().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every instrument's price moves between two refreshes: the worst second.
void BM_OpenPositionsRefresh_ours(benchmark::State &state)
{
    Installed installed(int(state.range(0)));
    OpenPositionTableModel model;
    model.setRowSource([s = installed.session] { return s->getOpenOrderCollection(); });
    OrderTableView view;
    view.setTableModel(&model);
    // One reload before the loop gives the refresh rows to work on; only the live-column refresh
    // is timed.
    model.reload();
    int64_t tick = 0;
    for (auto _ : state) {
        // The step alternates +0.0001 and -0.0001, so prices swing between two values and do not
        // drift over millions of iterations.
        const double step = double(++tick % 2 ? 1 : -1) * 0.0001;
        // All 200 instruments move, so every row's live columns change on every refresh.
        for (const ItemDetailsPtr &item : std::as_const(installed.session->instrumentStore().map())) {
            item->Bid += step;
            item->Ask += step;
        }
        model.refreshLiveColumns();
        benchmark::DoNotOptimize(model.totals().profitLoss);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenPositionsRefresh_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)));
    // The snapshot is taken once, so the loop times only the summing of the stored previous
    // prices.
    const QList<OrderPtr> positions = installed.session->getOpenOrderCollection();
    for (auto _ : state) {
        double sum = 0;
        for (const OrderPtr &p : positions)
            sum += p->tradingMode == 0 ? p->previousBid : p->previousAsk;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PendingOrdersReload_ours(benchmark::State &state)
{
    tableReload<PendingOrderTableModel, &BusinessBase::getPendingOrderCollection>(state);
}

void BM_PendingOrdersReload_reference(benchmark::State &state)
{
    Installed installed(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(installed.session->getPendingOrderCollection().size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Minutes are i / 60 % 60 and seconds are i % 60. For example, i = 3725 gives 09:02:05. The fields
// are separated by "#$#".
QStringList journalOf(int lines)
{
    QStringList journal;
    for (int i = 0; i < lines; ++i)
        journal << QStringLiteral("11/03/2025 09:%1:%2#$#Order executed: Buy 1 SYM%3 @ 1.2345")
                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % kInstruments);
    return journal;
}

void BM_JournalReload_ours(benchmark::State &state)
{
    const QStringList journal = journalOf(int(state.range(0)));
    JournalTableModel model;
    // The lambda holds the journal by reference. This holds because `journal` is declared before
    // `model` and so outlives it.
    model.setLineSource([&journal] { return journal; });
    OrderTableView view;
    view.setTableModel(&model);
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(readAllCells(model));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_JournalReload_reference(benchmark::State &state)
{
    const QStringList journal = journalOf(int(state.range(0)));
    for (auto _ : state) {
        int64_t characters = 0;
        // Walks the lines from last to first and splits each once on the separator, summing the
        // part lengths as the floor the model's reload is compared with.
        for (qsizetype i = journal.size() - 1; i >= 0; --i)
            for (const QString &part : journal.at(i).split(QStringLiteral("#$#")))
                characters += part.size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Each pair shares a prefix with "/ours" and "/reference" suffixes, so the two report side by side
// at the same row count.
BENCHMARK(BM_OpenPositionsReload_ours)->Name("BM_OpenPositionsReload/ours")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPositionsReload_reference)->Name("BM_OpenPositionsReload/reference")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPositionsRefresh_ours)->Name("BM_OpenPositionsRefresh/ours")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPositionsRefresh_reference)->Name("BM_OpenPositionsRefresh/reference")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingOrdersReload_ours)->Name("BM_PendingOrdersReload/ours")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingOrdersReload_reference)->Name("BM_PendingOrdersReload/reference")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalReload_ours)->Name("BM_JournalReload/ours")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalReload_reference)->Name("BM_JournalReload/reference")->Arg(10000)->Unit(benchmark::kMillisecond);
