// The order rules at the size of a busy account:
//   BM_Validate/<n>:         the whole first-level validation and verification of one sell order
//                            against n open positions and n pending orders, on the path that
//                            reads the most (short selling forbidden, the margin rule reaching
//                            the open lots). Aim: under 50 us at 1,000.
//   BM_CloseAllDryRun/<n>:   the close-all sheet's dry run over n open positions: the close
//                            rules of each, nothing sent. Aim: under 5 ms at 1,000.
//   BM_CloseAllRequest/<n>:  building and sending the close-all request for n positions.
//   BM_InitialOrderCollections/<n>: a login's order answers at the size of a large book: n open
//                            positions, a take profit or stop loss naming each and an equity-hit
//                            price for each, read from their rows into fresh lists. Each answer
//                            holds the main thread for one turn: under 250 ms at 10,000, the
//                            time per position growing at most 1.5x from 1,000.
//   BM_UnansweredAtEnd/<n>:  the end of a connection that leaves n orders unanswered (the first
//                            half sent and not confirmed, the rest never sent): each leaves the
//                            pending list, is journaled and listed, and the alert's text is made.
//                            One turn of the window thread: under 250 ms at 20,000.
//   BM_UnlistedExecutions/<n>: n executions of orders a server executes without listing them,
//                            placed ten to a request (between two server messages) for one account
//                            and instrument, buys and sells in turn, each filled in two parts: in
//                            each request the sells first, each part naming the side and a new
//                            pending order id, then neither side nor id. The time per execution
//                            grows at most 1.5x from 1,000 to 20,000.
//   BM_UnlistedExecutionsWorst/<n>: the worst case of the match: n orders under one request,
//                            n - 1 of them too small for any fill ahead of one that takes them all,
//                            each fill naming the side and no order. Growth as above.
#include "BenchSession.h"
#include "OrderBookAlone.h"
#include "BusinessBaseTestAccess.h"
#include "dataserver/InitialOrderCollections.h"
#include "model/AccountStore.h"
#include "model/DataServerResultStore.h"
#include "model/InstrumentIndex.h"
#include "model/JournalStore.h"
#include "model/Order.h"
#include "model/OrderStore.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/SessionSettings.h"
#include "orders/OrderMananger.h"
#include "protocol/MessageBase.h"
#include "session/BusinessBase.h"
#include "session/LiveOrderBook.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QList>
#include <QLoggingCategory>
#include <cstdint>
#include <functional>
#include <memory>

namespace {

constexpr int kInstruments = 50;
constexpr int kAccounts = 4;

QString codeOf(int i)
{
    return QStringLiteral("SYM%1").arg(i);
}

// A session with instruments, accounts in one group, and n positions and n pending orders spread
// over them. Requests are built and sealed but go nowhere.
struct Market {
    tt::bench::BenchSession desk;
    const std::shared_ptr<BusinessBase> &session = desk.session;
    std::unique_ptr<OrderMananger> manager;

    explicit Market(int n)
    {
        desk.login->userName = QStringLiteral("trader01");
        session->connection()->isNetworkAvailable = true;
        desk.receiveReferenceId(QStringLiteral("7301"));
        desk.receiveRequestId(41);
        desk.receiveServerTime(Formatter::setWireFormat(QDateTime::currentDateTime()));
        addReferenceData();
        for (int i = 0; i < n; ++i) {
            tt::test::inside(*session).openPositionStore().append(order(i, QStringLiteral("OpenPositionId")));
            tt::test::inside(*session).pendingOrderStore().append(order(i, QStringLiteral("PendingOrderId")));
        }
        manager = std::make_unique<OrderMananger>(session.get());
    }

    void addReferenceData()
    {
        auto trading = std::make_shared<SessionSettings>();
        trading->allowNewMarket = trading->allowNewContigent = trading->allowNewTpSl = true;
        desk.editLoginData([&trading](LoginDataCollections &ld) { ld.SessionSettingCollection.insert(QStringLiteral("1"), trading); });
        auto group = std::make_shared<GroupDetails>();
        group->TradingEnabled = true;
        for (int i = 0; i < kInstruments; ++i) {
            auto item = std::make_shared<ItemDetails>();
            item->InstrumentId = i + 1;
            item->Code = codeOf(i);
            item->DecimalPlaces = 2;
            item->TickSize = 0.05;
            item->Bid = 100;
            item->Ask = 100.5;
            item->Last = 100.25;
            item->UpdateTime = QStringLiteral("03/05/2024 14:07:00");
            item->CurrentTradeSessionSettingId = 1;
            item->availableOrderTypes = 0xC7;
            item->instrumentTradingStatus = 1;
            item->isAvailableForTrading = true;
            item->orderSettings2 = 2; // daily limits on
            item->CircuitLimit = 10;
            item->PrevClose = 100;
            tt::test::inside(*session).instrumentStore().insert(item->Code, item);
            auto settings = std::make_shared<GroupInstruments>();
            settings->MinOrderQty = 0.01;
            settings->MaxOrderQty = 1000;
            settings->OrderQtyStep = 0.01;
            settings->LimitMinPips = 2;
            settings->StopMinPips = 2;
            settings->availableOrderSettings = 3;
            settings->InitialMargin = 1000;
            settings->LiquidationMargin = 50;
            settings->AllowShortSelling = false;
            group->GroupInstrumentCollection.insert(QString::number(item->InstrumentId), settings);
        }
        desk.editLoginData([&group](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("1"), group); });
        for (int a = 0; a < kAccounts; ++a) {
            auto account = std::make_shared<AccountDetails>();
            account->AccountId = 1001 + a;
            account->GroupId = QStringLiteral("1");
            account->tradingStatus = 1;
            account->accountaccessType = 1;
            account->availableOrderTypes = 0xC1;
            account->Equity = 1e9;
            account->HedgeModeId = 1;
            tt::test::inside(*session).accountStore().insert(QString::number(account->AccountId), account);
        }
    }

    static OrderPtr order(int i, const QString &idField)
    {
        auto o = std::make_shared<Order>();
        const QString id = QString::number(100000 + i);
        (idField == u"OpenPositionId" ? o->OpenPositionId : o->PendingOrderId) = id;
        o->AccountNumber = QString::number(1001 + i % kAccounts);
        o->ItemCode = codeOf(i % kInstruments);
        o->tradingMode = i % 7 == 3 ? 1 : 0; // mostly bought: the sells pass the short-selling rule
        o->deliveryMode = 1;
        o->orderType = 2;
        o->RemainingQty = QStringLiteral("1.5");
        o->OrderPrice = QStringLiteral("99.00");
        o->RefPositionIdOfBracket = i % 5 == 0 ? QString::number(100000 + i) : QStringLiteral("0");
        return o;
    }
};

// The time per position or order, so that growth shows as a change in this figure.
void perItem(benchmark::State &state)
{
    state.counters["per_item"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

OrderInfo sellLimit()
{
    OrderInfo info;
    info.itemCode = codeOf(0);
    info.accountNo = 1001;
    info.tradingMode = 1;
    info.orderType = 2;
    info.deliveryMode = 1;
    info.timeinForce = 5;
    info.quantity = QStringLiteral("0.5");
    info.price = QStringLiteral("101.00");
    info.deviation = -1;
    return info;
}

void Validate(benchmark::State &state)
{
    Market market(static_cast<int>(state.range(0)));
    const OrderInfo info = sellLimit();
    const OrderMananger::Reply ignore = [](const QString &, const OrderPtr &) {};
    if (!market.manager->ValidationsBeforeOrderPlacing(info, ignore)) {
        state.SkipWithError("the benchmark's order does not pass the rules");
        return;
    }
    // The order is built once; the timing is the rules alone.
    const OrderPtr order = market.manager->GenerateOrder(info);
    for (auto _ : state)
        benchmark::DoNotOptimize(market.manager->Validate(order));
    perItem(state);
}

void CloseAllDryRun(benchmark::State &state)
{
    Market market(static_cast<int>(state.range(0)));
    int refused = 0;
    const OrderMananger::Reply reply = [&](const QString &, const OrderPtr &) { ++refused; };
    for (auto _ : state) {
        for (const OrderPtr &p : market.session->openPositionStore().rows()) {
            OrderInfo info;
            info.itemCode = p->ItemCode;
            info.tradingMode = p->tradingMode == 0 ? 1 : 0;
            info.accountNo = p->AccountNumber.toInt();
            info.orderType = 1;
            info.quantity = info.previousQuantity = p->RemainingQty;
            info.deliveryMode = p->deliveryMode;
            info.orderNo = p->OpenPositionId;
            info.isCloseNew = true;
            info.deviation = -1;
            market.manager->validateBeforeCloseAllPositions(info, reply);
        }
    }
    state.counters["refused"] = refused / static_cast<double>(state.iterations());
    perItem(state);
}

void CloseAllRequest(benchmark::State &state)
{
    Market market(static_cast<int>(state.range(0)));
    const QList<OrderPtr> positions = market.session->openPositionStore().rows();
    for (auto _ : state)
        market.manager->createBulkClosePositionInfo(positions, OrderMananger::kCloseListedPositions);
}

// The rows of the three answers: open positions, their brackets and their equity-hit prices.
struct LoginAnswers {
    QStringList positions, brackets, equityHits;

    explicit LoginAnswers(int n)
    {
        const auto row = [](int count, std::initializer_list<std::pair<int, QString>> set) {
            QStringList f(count, QStringLiteral("0"));
            for (const auto &[at, value] : set)
                f[at] = value;
            return f.join(QChar(0x05));
        };
        for (int i = 0; i < n; ++i) {
            const QString id = QString::number(100000 + i), price = QString::number(90 + i % 20) + ".5";
            positions << row(22, {{0, id}, {1, "1001"}, {2, "1"}, {3, "1"}, {7, "1"}, {8, "1"}, {9, "99.5"},
                                  {11, "20240131235959"}});
            // Even positions get a take profit (a limit order), odd ones a stop loss.
            brackets << row(29, {{0, QString::number(500000 + i)}, {2, "1001"}, {3, "1"}, {5, i % 2 ? "3" : "2"},
                                 {9, "1"}, {10, price}, {24, "20240131235959"}, {25, id}});
            equityHits << row(14, {{2, id}, {5, price}, {7, "-12.5"}});
        }
    }
};

void InitialOrderCollections_(benchmark::State &state)
{
    const LoginAnswers answers(static_cast<int>(state.range(0)));
    auto item = std::make_shared<ItemDetails>();
    item->InstrumentId = 1;
    item->Code = codeOf(0);
    const QMap<QString, ItemDetailsPtr> items{{item->Code, item}};
    const InstrumentIndex instruments(items);
    const AccountStore accounts;
    DataServerResultStore results;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OrderStore>(&OrderStore::openPositionId);
        auto closed = std::make_unique<OrderStore>(&OrderStore::openPositionId);
        auto pending = std::make_unique<OrderStore>(&OrderStore::pendingOrderId);
        auto finished = std::make_unique<OrderStore>(&OrderStore::pendingOrderId);
        auto settled = std::make_unique<OrderStore>(&OrderStore::settlementId);
        auto cancelled = std::make_unique<OrderStore>(&OrderStore::cancelledOrderId);
        InitialOrderCollections fill({*open, *closed, *pending, *finished, *settled, *cancelled, results, accounts},
                                     instruments);
        state.ResumeTiming();
        for (const QString &r : answers.positions)
            fill.FillInitialOpenOrderCollection(*OpenOrderHD::initWithMessage(r));
        for (const QString &r : answers.brackets)
            fill.FillInitialPendingOrderCollection(*PendingOrderHD::initWithMessage(r));
        for (const QString &r : answers.equityHits)
            fill.SetEquityHitPriceInOrders(*EquityHitPriceInfos::initWithMessage(r));
        benchmark::DoNotOptimize(open->rows().last()->EquityHitPrice);
        state.PauseTiming();
        if (open->rows().last()->StopPrice.isEmpty() || open->rows().last()->EquityHitPrice == 0)
            state.SkipWithError("a bracket or equity-hit price did not reach its position");
        open.reset();
        pending.reset();
        state.ResumeTiming();
    }
    perItem(state);
}

// An order as the ticket places it: mostly limit orders at prices of their own, every fourth at
// the market.
OrderPtr placedOrder(int i)
{
    auto o = std::make_shared<Order>();
    o->AccountNumber = QString::number(1001 + i % kAccounts);
    o->ItemCode = codeOf(i % kInstruments);
    o->tradingMode = i % 3 == 0 ? 1 : 0;
    o->orderType = i % 4 == 0 ? 1 : 2;
    o->OrderQty = QStringLiteral("1");
    o->OrderPrice = QString::number(60.0 + 0.01 * (i % 1000), 'f', 2);
    o->TransactionDateTime = QStringLiteral("20261217184937");
    return o;
}

void UnansweredAtEnd(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    tt::bench::BenchSession desk;
    desk.receiveServerTime(QStringLiteral("20261217184937"));
    BusinessBase &session = *desk.session;
    QList<OrderPtr> orders;
    for (int i = 0; i < n; ++i)
        orders << placedOrder(i);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < n; ++i) {
            tt::test::inside(session).tradingSendTaken(uint64_t(i) + 1);
            session.addSentOrder(orders.at(i));
        }
        state.ResumeTiming();
        // None acknowledged: the first half left the terminal, the second never did.
        tt::test::inside(session).connectionEnded(uint64_t(1), uint64_t(n / 2) + 1);
        state.PauseTiming();
        if (session.pendingOrderStore().size() != 0 || session.journalStore().size() < n)
            state.SkipWithError("an order was not told");
        QCoreApplication::processEvents(); // the alert
        tt::test::inside(session).journalStore().clear();
        state.ResumeTiming();
    }
    perItem(state);
}

// What the order book announces, going nowhere.
struct NoEvents : OrderEvents {
    void pendingOrder(const OrderPtr &) override {}
    void orderRejected(const QString &) override {}
    void bulkCloseRejected(const QVariantMap &) override {}
    void orderExecuted(const OrderPtr &) override {}
    void settlementAnnounced(const QString &) override {}
    void bulkCloseSettled(const OrderPtr &) override {}
};

struct Book : tt::test::OrderBookAlone<NoEvents> {
    void place(int64_t requestId, int32_t side, const QString &quantity)
    {
        auto o = std::make_shared<Order>();
        o->RequestId = requestId;
        o->AccountNumber = QStringLiteral("1001");
        o->ItemCode = QStringLiteral("CL");
        o->tradingMode = side;
        o->orderType = 1;
        o->OrderQty = quantity;
        book.addPlacedOrder(o);
    }
};

// An execution under the request for 1001 and CL of the quantity, opening position `position`.
QStringList execution(int64_t requestId, int position, const QString &quantity, const QString &extra)
{
    QStringList fields = {QStringLiteral("10=67"), QStringLiteral("73=74"), QStringLiteral("33=%1").arg(requestId),
                          QStringLiteral("34=1001"), QStringLiteral("12=CL"),
                          QStringLiteral("80=P%1").arg(position), QStringLiteral("76=") + quantity,
                          QStringLiteral("37=") + quantity, QStringLiteral("38=71.25")};
    if (!extra.isEmpty())
        fields << extra;
    fields << QString();
    return fields;
}

// Runs the executions a thousand at a time. Between two runs, with the clock stopped, the open
// positions go (so that no list is full) and `before` is called with the first execution of the
// next run.
constexpr qsizetype kRun = 1000;

void execute(benchmark::State &state, Book &book, const QList<QStringList> &executions,
             const std::function<void(qsizetype)> &before = {})
{
    for (qsizetype i = 0; i < executions.size(); i += kRun) {
        state.PauseTiming();
        book.open.reset({});
        if (before)
            before(i);
        state.ResumeTiming();
        for (qsizetype j = i; j < std::min(executions.size(), i + kRun); ++j)
            book.book.positionReport(executions[j]);
    }
}

void UnlistedExecutions(benchmark::State &state)
{
    constexpr int kPerRequest = 10;
    const int n = static_cast<int>(state.range(0));
    const int orders = n / 2;
    QList<QStringList> executions;
    for (int first = 0; first < orders; first += kPerRequest) {
        const int64_t request = 1 + first / kPerRequest;
        for (int side : {1, 0}) {
            for (int i = first + side; i < std::min(orders, first + kPerRequest); i += 2) {
                executions << execution(request, 2 * i, QStringLiteral("1"),
                                        QStringLiteral("36=%1 79=X%2").arg(side == 0 ? 45 : 46).arg(i));
                executions << execution(request, 2 * i + 1, QStringLiteral("1"), QString());
            }
        }
    }
    // Each run's orders are placed just before it (two executions an order, whole requests in a
    // run), so the pending list is as long at every size: what grows is only what the executions do.
    const auto placeFor = [orders](Book &book, qsizetype firstExecution) {
        const int first = int(firstExecution / 2);
        for (int i = first; i < std::min(orders, first + int(kRun / 2)); ++i)
            book.place(1 + i / kPerRequest, i % 2, QStringLiteral("2"));
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>();
        state.ResumeTiming();
        execute(state, *book, executions, [&](qsizetype first) { placeFor(*book, first); });
        state.PauseTiming();
        if (!book->pending.isEmpty())
            state.SkipWithError("an order was not answered");
        book.reset();
        state.ResumeTiming();
    }
    perItem(state);
}

void UnlistedExecutionsWorst(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    QList<QStringList> executions;
    for (int i = 0; i < n; ++i)
        executions << execution(1, i, QStringLiteral("2"), QStringLiteral("36=45"));
    for (auto _ : state) {
        state.PauseTiming();
        auto book = std::make_unique<Book>();
        for (int i = 0; i < n - 1; ++i)
            book->place(1, 0, QStringLiteral("1"));
        book->place(1, 0, QString::number(2 * n));
        state.ResumeTiming();
        execute(state, *book, executions);
        state.PauseTiming();
        if (book->pending.size() != n - 1)
            state.SkipWithError("a fill answered an order too small for it");
        book.reset();
        state.ResumeTiming();
    }
    perItem(state);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every request writes its frame to the log; the timings are of the work, not the terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    benchmark::RegisterBenchmark("BM_Validate", Validate)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_CloseAllDryRun", CloseAllDryRun)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CloseAllRequest", CloseAllRequest)->Arg(1000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_InitialOrderCollections", InitialOrderCollections_)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UnansweredAtEnd", UnansweredAtEnd)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UnlistedExecutions", UnlistedExecutions)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_UnlistedExecutionsWorst", UnlistedExecutionsWorst)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
