// The queries over the live collections: visibility of orders and accounts, instrument look-ups,
// the type lists of the watchlist editor, the table sorts and the set of codes to subscribe.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/ItemType.h"
#include "model/Order.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

const QList<int32_t> kStatuses{0, 1, 2, 3, 4, 5, 6, 7};
const QList<int32_t> kAccessTypes{0, 1, 2, 3, 4, 10};

QString accountIdFor(int32_t status, int32_t access)
{
    // Status and access give ids that never collide, since every access type is below 100: status
    // 2 with access 10 gives 100 + 200 + 10 = "310", and the largest is 810, well away from the
    // "999999" used below.
    return QString::number(100 + status * 100 + access);
}

// The position id is empty unless given; the sort test uses it to name each record.
OrderPtr order(const QString &account, const QString &code, const QString &id = {})
{
    auto o = std::make_shared<Order>();
    o->AccountNumber = account;
    o->ItemCode = code;
    o->OpenPositionId = id;
    return o;
}

// The record's AccountId is parsed back from the text key, so ids passed here must be plain digits
// for accountIds to give back the same text.
void addAccount(BusinessBase &s, const QString &id, int32_t status, int32_t access)
{
    auto a = std::make_shared<AccountDetails>();
    a->AccountId = id.toInt();
    a->tradingStatus = status;
    a->accountaccessType = access;
    tt::test::inside(s).accountStore().insert(id, a);
}

// Instruments are keyed by their code, so a second insert with the same code replaces the first.
void addItem(BusinessBase &s, const QString &code, int32_t id)
{
    auto item = std::make_shared<ItemDetails>();
    item->Code = code;
    item->InstrumentId = id;
    tt::test::inside(s).instrumentStore().insert(code, item);
}

QStringList accountIds(const QList<std::shared_ptr<AccountDetails>> &accounts)
{
    QStringList ids;
    for (const auto &a : accounts)
        ids << QString::number(a->AccountId);
    return ids;
}

QStringList accountsOf(const QList<OrderPtr> &orders)
{
    QStringList ids;
    for (const auto &o : orders)
        ids << o->AccountNumber;
    return ids;
}

QStringList idsOf(const QList<OrderPtr> &orders)
{
    QStringList ids;
    for (const auto &o : orders)
        ids << o->OpenPositionId;
    return ids;
}

} // namespace

// One row per trading status; one character per access type 0, 1, 2, 3, 4, 10 ('1' shown).
TEST(SessionQueries, VisibilityOfOrdersAndAccountsByStatusAndAccessType)
{
    // Each character lines up with the same index in kAccessTypes: for status 1, orders "111100"
    // shows access 0 to 3 and hides 4 and 10, while accounts "011100" shows only access 1 to 3.
    const QMap<int32_t, QPair<QString, QString>> expected{
        // status  orders     accounts
        {0, {"111100", "000000"}}, // outside 1..6: orders shown, account not
        {1, {"111100", "011100"}}, {2, {"111100", "011100"}}, {3, {"000000", "000000"}},
        {4, {"111100", "011100"}}, {5, {"111100", "011100"}}, {6, {"000000", "000000"}},
        {7, {"111100", "000000"}},
    };
    TestSession s;
    QStringList shownOrders;
    QStringList shownAccounts;
    // Every status and access pair gets one account and one order "X" in each of the five stores,
    // and the expected lists grow in the same order, so the order comparisons below also require
    // the getters to keep the append order.
    for (int32_t status : kStatuses) {
        for (qsizetype i = 0; i < kAccessTypes.size(); ++i) {
            const QString id = accountIdFor(status, kAccessTypes[i]);
            addAccount(*s, id, status, kAccessTypes[i]);
            for (OrderStore *list : {&tt::test::inside(*s).openPositionStore(), &tt::test::inside(*s).closedPositionStore(),
                                     &tt::test::inside(*s).pendingOrderStore(),
                                     &tt::test::inside(*s).cancelledOrderStore(), &tt::test::inside(*s).settledOrderStore()})
                list->append(order(id, "X"));
            if (expected[status].first[i] == u'1')
                shownOrders << id;
            if (expected[status].second[i] == u'1')
                shownAccounts << id;
            // The flag is checked on each account record on its own, not only through the
            // collection getter; find cannot come back empty because the account was inserted just
            // above.
            EXPECT_EQ(s->canShowAccount(*s->accountStore().find(id)), expected[status].second[i] == u'1')
                << "status " << status << " access " << kAccessTypes[i];
        }
    }
    // An account missing from the map hides none of its orders.
    for (OrderStore *list : {&tt::test::inside(*s).openPositionStore(), &tt::test::inside(*s).closedPositionStore(),
                             &tt::test::inside(*s).pendingOrderStore(),
                             &tt::test::inside(*s).cancelledOrderStore(), &tt::test::inside(*s).settledOrderStore()})
        list->append(order("999999", "X"));
    // Appended after every other order, so it is expected last in each list.
    shownOrders << "999999";

    // The closed-position store is filled too, but no getter for it is checked here; the four
    // getters checked must all filter the same way.
    EXPECT_EQ(accountsOf(s->getOpenOrderCollection()), shownOrders);
    EXPECT_EQ(accountsOf(tt::test::inside(*s).getOpenOrderCollectionCopy()), shownOrders);
    EXPECT_EQ(accountsOf(s->getPendingOrderCollection()), shownOrders);
    EXPECT_EQ(accountsOf(s->getCancelledOrderCollection()), shownOrders);
    EXPECT_EQ(accountsOf(s->getSettledOrderCollection()), shownOrders);
    // The order of the account collection is not part of the contract, so both sides are sorted
    // before comparing.
    QStringList accounts = accountIds(s->getAccountCollection());
    shownAccounts.sort();
    accounts.sort();
    EXPECT_EQ(accounts, shownAccounts);
}

TEST(SessionQueries, ResultsShareTheRecordsButNotTheList)
{
    TestSession s;
    tt::test::inside(*s).openPositionStore().append(order("1", "A", "p1"));
    tt::test::inside(*s).openPositionStore().append(order("1", "B", "p2"));
    // The result is a new list that holds the same shared records: a change to a field shows in
    // the store, while removing an entry from the result leaves the store at two rows.
    QList<OrderPtr> shown = s->getOpenOrderCollection();
    shown.first()->ItemCode = "Z";
    shown.removeLast();
    EXPECT_EQ(s->openPositionStore().rows().first()->ItemCode, "Z");
    EXPECT_EQ(s->openPositionStore().size(), 2);
}

TEST(SessionQueries, InstrumentLookups)
{
    TestSession s;
    addItem(*s, "CL", 7);
    addItem(*s, "XAUUSD", 12);
    auto type = std::make_shared<ItemType>();
    type->InstrumentTypeId = 3;
    type->InstrumentTypeName = "Energy";
    // Types are keyed by their id as text, here "3".
    s.editLoginData([&](LoginDataCollections &ld) { ld.ItemTypeCollection.insert("3", type); });

    EXPECT_EQ(s->getItemCode(12), "XAUUSD");
    // An unknown instrument id gives an empty but non-null string, while an unknown type id below
    // gives a null one; callers that test isNull see the difference.
    EXPECT_TRUE(s->getItemCode(99).isEmpty());
    EXPECT_FALSE(s->getItemCode(99).isNull()) << "no instrument gives the empty text, not an absent one";
    EXPECT_EQ(s->getItemIdForItemCode("CL"), 7u);
    EXPECT_EQ(s->getItemIdForItemCode("cl"), 0u) << "codes compare case-sensitively";
    EXPECT_EQ(s->getItemIdForItemCode("NG"), 0u);
    EXPECT_EQ(s->getInstrumentTypeName(3), "Energy");
    EXPECT_TRUE(s->getInstrumentTypeName(4).isNull());
}

TEST(SessionQueries, SymbolTypesSplitEntriesAndKeepNamesThatHoldSeparators)
{
    TestSession s;
    // With no login data loaded there are no type lists at all.
    EXPECT_TRUE(s->getSymbolTypes().isEmpty());

    for (const char *code : {"CL", "NG", "XAU", "EUR:USD"})
        addItem(*s, code, 1);
    // Metals is inserted before Energy, yet Energy is expected first; the Metals text holds a
    // comma with a space inside a name and a code with its own colon, and both must survive the
    // split.
    s.editLoginData([&](LoginDataCollections &ld) { ld.symbolTypeCollection.insert("Metals", "XAU:Gold, spot: London,EUR:USD:Euro"); });
    s.editLoginData([&](LoginDataCollections &ld) { ld.symbolTypeCollection.insert("Energy", "NG:Natural Gas,CL:Crude Oil"); });
    const QList<QPair<QString, QStringList>> types = s->getSymbolTypes();
    ASSERT_EQ(types.size(), 2);
    EXPECT_EQ(types[0].first, "Energy");
    EXPECT_EQ(types[0].second, QStringList({"NG:Natural Gas", "CL:Crude Oil"})) << "load order is kept";
    EXPECT_EQ(types[1].first, "Metals");
    EXPECT_EQ(types[1].second, QStringList({"XAU:Gold, spot: London", "EUR:USD:Euro"}));
}

TEST(SessionQueries, AllItemsJoinWatchlistPositionsAndPendingOrdersOnce)
{
    TestSession s;
    addAccount(*s, "1", 1, 1);
    // Status 3 hides orders in the visibility table above, so this account's S and T need no
    // prices and must not be listed.
    addAccount(*s, "2", 3, 1); // suspended: its orders need no prices
    for (const OrderPtr &o : {order("1", "B"), order("2", "S")})
        tt::test::inside(*s).openPositionStore().append(o);
    // C is pending twice but must appear only once.
    for (const OrderPtr &o : {order("1", "C"), order("1", "C"), order("2", "T")})
        tt::test::inside(*s).pendingOrderStore().append(o);
    QStringList before = s->getAllItems();
    before.sort();
    EXPECT_EQ(before, QStringList({"B", "C"})) << "before the watchlist is loaded";

    // After the watchlist is set, its codes join the positions and pending orders, with B, found
    // in both, listed once.
    tt::test::inside(*s).setWatchlist({"A", "B"});
    QStringList all = s->getAllItems();
    all.sort();
    EXPECT_EQ(all, QStringList({"A", "B", "C"}));
}

TEST(SessionQueries, SortsReorderTheCollectionForEveryReader)
{
    TestSession s;
    auto make = [](const QString &id, const QString &code, double pl) {
        OrderPtr o = order("1", code, id);
        o->UnrealisedPL = pl;
        return o;
    };
    // Start order p10 (b, 5), p9 (A, NaN), P100 (a, -1), p9b (B, 5); the three cases that do not
    // sort must leave exactly this order.
    const QList<OrderPtr> start{make("p10", "b", 5), make("p9", "A", NAN), make("P100", "a", -1), make("p9b", "B", 5)};
    using C = SortDescriptor::Comparison;
    struct Case {
        const char *name;
        std::optional<QList<SortDescriptor>> descriptors;
        QStringList order;
    } cases[] = {
        {"absent list", std::nullopt, {"p10", "p9", "P100", "p9b"}},
        {"empty list", QList<SortDescriptor>{}, {"p10", "p9", "P100", "p9b"}},
        {"unknown field", QList<SortDescriptor>{{"NoSuchField", true, C::Compare}}, {"p10", "p9", "P100", "p9b"}},
        {"literal", QList<SortDescriptor>{{"OpenPositionId", true, C::Compare}}, {"P100", "p10", "p9", "p9b"}},
        {"natural", QList<SortDescriptor>{{"OpenPositionId", true, C::LocalizedStandardCompare}},
         {"p9", "p9b", "p10", "P100"}},
        {"case-insensitive, ties stable",
         QList<SortDescriptor>{{"ItemCode", true, C::CaseInsensitiveCompare}}, {"p9", "P100", "p10", "p9b"}},
        {"number descending, not-a-number above every number",
         QList<SortDescriptor>{{"UnrealisedPL", false, C::Compare}}, {"p9", "p10", "p9b", "P100"}},
        {"second key breaks ties",
         QList<SortDescriptor>{{"UnrealisedPL", true, C::Compare}, {"ItemCode", false, C::Compare}},
         {"P100", "p10", "p9b", "p9"}},
    };
    for (const Case &c : cases) {
        // Each store is reset to the start list before every case, so no case depends on the order
        // left by the one before it.
        tt::test::inside(*s).openPositionStore().reset(start);
        tt::test::inside(*s).pendingOrderStore().reset(start);
        tt::test::inside(*s).cancelledOrderStore().reset(start);
        tt::test::inside(*s).settledOrderStore().reset(start);
        // Every store is sorted on its own; the getters below show that the stored order itself
        // changed, not just one returned copy.
        tt::test::inside(*s).sortOpenOrderCollection(c.descriptors);
        tt::test::inside(*s).sortPendingOrderCollection(c.descriptors);
        tt::test::inside(*s).sortCancelledOrderCollection(c.descriptors);
        tt::test::inside(*s).sortSettledOrderCollection(c.descriptors);
        EXPECT_EQ(idsOf(s->getOpenOrderCollection()), c.order) << c.name;
        EXPECT_EQ(idsOf(s->getPendingOrderCollection()), c.order) << c.name;
        EXPECT_EQ(idsOf(s->getCancelledOrderCollection()), c.order) << c.name;
        EXPECT_EQ(idsOf(s->getSettledOrderCollection()), c.order) << c.name;
    }
}
