// The session's stores: look-up by id, the row events they raise, and the session writing its
// live collections through them.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "model/AccountStore.h"
#include "model/InstrumentStore.h"
#include "model/JournalStore.h"
#include "model/OrderStore.h"
#include "session/LiveOrderBook.h"

#include <gtest/gtest.h>

using tt::test::TestSession;

namespace {

// A listed open position keyed by its OpenPositionId, with EURUSD as the default instrument.
OrderPtr position(const QString &id, const QString &code = QStringLiteral("EURUSD"))
{
    auto o = std::make_shared<Order>();
    o->OpenPositionId = id;
    o->ItemCode = code;
    return o;
}

// Every event a store raised, as "inserted:1,2", "removed:3", "reset".
struct EventLog {
    QStringList events;
    // The lambdas capture this, so the log must stay at one address while the store can emit; it
    // is neither copied nor moved here.
    explicit EventLog(StoreEvents &store)
    {
        QObject::connect(&store, &StoreEvents::rowsInserted, [this](const QStringList &ids) {
            events << "inserted:" + ids.join(',');
        });
        QObject::connect(&store, &StoreEvents::rowsUpdated, [this](const QStringList &ids) {
            events << "updated:" + ids.join(',');
        });
        QObject::connect(&store, &StoreEvents::rowsRemoved, [this](const QStringList &ids) {
            events << "removed:" + ids.join(',');
        });
        QObject::connect(&store, &StoreEvents::storeReset, [this] { events << "reset"; });
    }
};

} // namespace

TEST(OrderStore, FindsByIdThroughInsertsRemovalsDuplicatesAndSorts)
{
    // The store is keyed by the id that openPositionId takes from each record.
    OrderStore store(&OrderStore::openPositionId);
    EventLog log(store);
    const OrderPtr a = position("7"), b = position("8"), a2 = position("7"), blank = position("");
    for (const OrderPtr &o : {a, b, a2, blank})
        store.append(o);
    EXPECT_EQ(store.size(), 4);
    EXPECT_EQ(store.find("7"), a) << "the first of two records with one id";
    // The blank record is still appended and announced as "inserted:", but the empty id finds
    // nothing.
    EXPECT_EQ(store.find(""), nullptr) << "an empty id names no record";

    EXPECT_EQ(store.take("7"), a);
    EXPECT_EQ(store.find("7"), a2) << "the other record with the id takes its place";
    EXPECT_EQ(store.takeAt(store.rowOf(blank)), blank);
    EXPECT_EQ(store.take("99"), nullptr);

    store.sort({{QStringLiteral("OpenPositionId"), false}});
    // false gives descending order here, 8 before 7, and the sort is announced as a reset.
    EXPECT_EQ(store.rows(), (QList<OrderPtr>{b, a2}));
    EXPECT_EQ(store.find("8"), b);

    // An id edited in place is found once the store is told.
    b->OpenPositionId = "80";
    // Without this call the index would still map "8" to b.
    store.updated("80");
    EXPECT_EQ(store.find("80"), b);
    EXPECT_EQ(store.find("8"), nullptr);

    store.clear();
    EXPECT_EQ(store.find("7"), nullptr);
    EXPECT_EQ(log.events, (QStringList{"inserted:7", "inserted:8", "inserted:7", "inserted:", "removed:7",
                                       "removed:", "reset", "updated:80", "reset"}));
}

TEST(OrderStore, IdRulesOfTheSessionStores)
{
    Order placed;
    placed.RequestId = 42;
    // Without a PendingOrderId the id falls back to "request:" and the RequestId.
    EXPECT_EQ(OrderStore::pendingOrderId(placed), "request:42") << "placed, not yet listed by the server";
    placed.PendingOrderId = "900";
    EXPECT_EQ(OrderStore::pendingOrderId(placed), "900");
    // Without a CancelledOrderId, cancelledOrderId falls back to the PendingOrderId.
    EXPECT_EQ(OrderStore::cancelledOrderId(placed), "900") << "a live cancellation names its order";
    placed.CancelledOrderId = "C5";
    EXPECT_EQ(OrderStore::cancelledOrderId(placed), "C5");
    Order settled;
    settled.SettlementId = "S1";
    EXPECT_EQ(OrderStore::settlementId(settled), "S1");
}

TEST(AccountAndInstrumentStores, KeepMapOrderAndAnnounceReplacements)
{
    AccountStore accounts;
    EventLog log(accounts);
    auto account = [](int32_t id) {
        auto a = std::make_shared<AccountDetails>();
        a->AccountId = id;
        return a;
    };
    accounts.insert(account(20));
    accounts.insert(account(100));
    // A second insert of id 20 replaces the record and raises updated:20, not inserted.
    accounts.insert(account(20));
    accounts.updated("100");
    accounts.updated("5"); // not an account: nothing to announce
    // Keys sort as text, so "100" comes before "20".
    EXPECT_EQ(accounts.map().keys(), (QStringList{"100", "20"})) << "rows in the order of the id texts";
    EXPECT_EQ(accounts.rows().first()->AccountId, 100);
    EXPECT_EQ(log.events, (QStringList{"inserted:20", "inserted:100", "updated:20", "updated:100"}));

    InstrumentStore instruments;
    auto item = std::make_shared<ItemDetails>();
    item->Code = "GOLD";
    item->InstrumentId = 31;
    // reset builds the id look-up as well as the code look-up.
    instruments.reset({{"GOLD", item}});
    EXPECT_EQ(instruments.byId(31), item.get());
    EXPECT_EQ(instruments.byCode(u"GOLD"), item.get());
    auto silver = std::make_shared<ItemDetails>();
    silver->Code = "SILVER";
    silver->InstrumentId = 32;
    instruments.insert(silver);
    EXPECT_EQ(instruments.byId(32), silver.get()) << "the id look-up follows an insert";
}

TEST(JournalStore, LinesKeepTheirSequenceNumbers)
{
    JournalStore journal;
    EventLog log(journal);
    journal.append("one");
    journal.append("two");
    journal.append("three");
    // Both oldest lines go in one event, "removed:1,2", and the survivor keeps id 3.
    journal.removeOldest(2);
    EXPECT_EQ(journal.rows(), QStringList{"three"});
    EXPECT_EQ(journal.idAt(0), "3");
    EXPECT_EQ(journal.find("3"), "three");
    EXPECT_TRUE(journal.find("1").isNull());
    journal.clear();
    journal.append("four");
    // Ids go on after a clear: the new line is 4, not 1.
    EXPECT_EQ(journal.idAt(0), "4") << "numbers go on after a clear";
    EXPECT_EQ(log.events, (QStringList{"inserted:1", "inserted:2", "inserted:3", "removed:1,2", "reset", "inserted:4"}));
}

// The session's handlers announce each row change once, by id, and the price stream none.
TEST(SessionStores, OrderMessagesRaiseRowEventsAndPricesNone)
{
    TestSession s;
    EventLog pending(tt::test::inside(*s).pendingOrderStore());
    EventLog open(tt::test::inside(*s).openPositionStore());
    EventLog finished(tt::test::inside(*s).finishedOrderStore());
    LiveOrderBook &book = tt::test::inside(*s).orderBook();
    // One pending order, 500, is inserted, updated, then removed into the finished store; position
    // P1 is inserted, updated twice and removed; 501 is a new pending order.
    book.orderStatus({"73=28", "79=500", "12=EURUSD", "32=2", "76=10", "34=1001"}, 0);
    book.orderStatus({"73=75", "79=500", "76=10", "38=1.5"}, 0);
    book.positionReport({"73=74", "80=P1", "79=500", "76=10", "37=10", "12=EURUSD"});
    book.orderStatus({"73=23", "79=500"}, 0);
    book.positionReport({"73=73", "80=P1", "76=4", "141=2"});
    book.orderStatus({"73=28", "79=501", "573=P1", "32=31", "38=1.1", "76=4"}, 0);
    book.positionReport({"73=73", "80=P1", "76=0"});
    EXPECT_EQ(pending.events, (QStringList{"inserted:500", "updated:500", "removed:500", "inserted:501"}));
    EXPECT_EQ(finished.events, QStringList{"inserted:500"});
    EXPECT_EQ(open.events, (QStringList{"inserted:P1", "updated:P1", "updated:P1", "removed:P1"}));
    // The closed copy of P1 carries 1.1, the value given in order 501's message that names P1.
    EXPECT_EQ(s->closedPositionStore().find("P1")->StopPrice, "1.1");

    auto item = std::make_shared<ItemDetails>();
    item->Code = "EURUSD";
    tt::test::inside(*s).instrumentStore().insert("EURUSD", item);
    tt::test::inside(*s).openPositionStore().append(position("P2"));
    open.events.clear();
    // Price fields are joined by 0x04; the update marks the instrument but must raise no
    // open-position row event.
    tt::test::inside(*s).PriceUpdateDecode(QStringList{"EURUSD", "20240131235959", "50", "10", "20", "", "", "", "", "", "1"}.join(QChar(0x04)));
    tt::test::inside(*s).refreshOpenPositionsAndAccounts();
    EXPECT_TRUE(item->isPriceUpdateReceived);
    EXPECT_TRUE(open.events.isEmpty());
}

// The instruments and the journal are the session's stores too: a status change, the watchlist
// marks, new journal lines and the journal's cut-back are announced by id.
TEST(SessionStores, InstrumentAndJournalChangesAreAnnounced)
{
    TestSession s;
    for (const char *code : {"EURUSD", "GOLD"}) {
        auto item = std::make_shared<ItemDetails>();
        item->Code = code;
        tt::test::inside(*s).instrumentStore().insert(code, item);
    }
    EventLog instruments(tt::test::inside(*s).instrumentStore());
    EventLog journal(tt::test::inside(*s).journalStore());

    // A known instrument raises updated:GOLD; the unknown code raises nothing, as the unknown name
    // in the watchlist list does.
    tt::test::inside(*s).messageCrackerOnInstrumentStatusChange({"12=GOLD", "574=3"});
    tt::test::inside(*s).messageCrackerOnInstrumentStatusChange({"12=UNKNOWN", "574=3"});
    tt::test::inside(*s).UpdateItemonAddRemoveList({"EURUSD", "UNKNOWN"});
    EXPECT_EQ(instruments.events, (QStringList{"updated:GOLD", "updated:EURUSD"}));
    EXPECT_EQ(s->instrumentStore().find("GOLD")->CurrentTradeSessionSettingId, 3);

    // The order message writes one journal line, id 1, and it is the last row.
    tt::test::inside(*s).orderBook().orderStatus({"73=28", "79=500", "12=EURUSD", "32=2", "76=10", "34=1001"}, 0);
    ASSERT_EQ(journal.events, QStringList{"inserted:1"});
    EXPECT_EQ(s->journalStore().find("1"), s->journalStore().rows().constLast());
    for (int i = 0; i < 7000; ++i)
        tt::test::inside(*s).journalStore().append(QString::number(i));
    journal.events.clear();
    // 7001 lines are cut to the newest 5000 in one removed event that starts at the oldest ids.
    tt::test::inside(*s).boundHistories();
    ASSERT_EQ(journal.events.size(), 1);
    EXPECT_TRUE(journal.events[0].startsWith("removed:1,2,"));
    EXPECT_EQ(s->journalStore().size(), 5000);
    EXPECT_EQ(s->journalStore().rows().constLast(), "6999");
}
