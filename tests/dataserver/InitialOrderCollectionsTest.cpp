/*
 * Feeds single records, read from builder rows, to the InitialOrderCollections fill methods and
 * checks the stores they write. The fixture holds an open and an open-copy store, a pending and a
 * pending-copy store, settled and cancelled stores, the result and account stores, and an
 * instrument index over a map holding GOLD with id 12; the fill object is built over all of them,
 * so each test reads back what it wrote. The cases show records with zero remaining quantity
 * landing in the copy stores, duplicate ids being dropped, and pending orders writing limit and
 * stop prices onto the open position they name.
 */
#include "DataServerTestSupport.h"
#include "dataserver/InitialOrderCollections.h"

#include <gtest/gtest.h>

using namespace ds_test;

namespace {

class InitialOrderCollectionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto gold = std::make_shared<ItemDetails>();
        gold->InstrumentId = 12;
        gold->Code = "GOLD";
        items.insert(gold->Code, gold);
        // Account 1002 and instrument 12 are the ones the rows use;
        // CancelledOrdersOfTheUsersAccountsOnly shows a cancelled row naming another account or
        // instrument 0 being left out.
        auto account = std::make_shared<AccountDetails>();
        account->AccountId = 1002;
        accounts.insert("1002", account);
    }

    // A row that fails to read fails the test, and a default record is returned so the test still
    // runs to its end.
    template <typename HD>
    static HD record(const QString &text)
    {
        auto h = HD::initWithMessage(text);
        EXPECT_TRUE(h) << text.toStdString();
        return h.value_or(HD{});
    }

    // Each store is built with the id accessor it uses; the tests show a second record with an id
    // already present being dropped.
    OrderStore pending{&OrderStore::pendingOrderId}, pendingCopy{&OrderStore::pendingOrderId};
    OrderStore cancelled{&OrderStore::cancelledOrderId}, settled{&OrderStore::settlementId};
    OrderStore open{&OrderStore::openPositionId}, openCopy{&OrderStore::openPositionId};
    DataServerResultStore results;
    AccountStore accounts;
    QMap<QString, ItemDetailsPtr> items;
    InstrumentIndex index{items};
    // The stores go in the order open, open copy, pending, pending copy, settled, cancelled,
    // results, accounts; fill is declared last, so it is destroyed before the stores it writes.
    InitialOrderCollections fill{{open, openCopy, pending, pendingCopy, settled, cancelled, results, accounts},
                                 index};
};

} // namespace

TEST_F(InitialOrderCollectionsTest, OpenPositionBecomesAnOrder)
{
    // A sell gives tradingMode 1; quantities and prices get six decimals; the commission is scaled
    // to the open part, 5 paid / 10 ordered * 4 open = 2; server times become month/day/year with
    // time, and the value date month/day/year alone.
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P7", "1002", 12, false, 10, 4, 1.25, 5)));
    ASSERT_EQ(open.size(), 1);
    const Order &o = *open.rows()[0];
    EXPECT_EQ(o.OpenPositionId, "P7");
    EXPECT_EQ(o.AccountNumber, "1002");
    EXPECT_EQ(o.ItemCode, "GOLD");
    EXPECT_EQ(o.tradingMode, 1);
    EXPECT_EQ(o.OrderQty, "10.000000");
    EXPECT_EQ(o.RemainingQty, "4.000000");
    EXPECT_EQ(o.OrderPrice, "1.250000");
    EXPECT_DOUBLE_EQ(o.Commision, 2); // 5 / 10 * 4
    EXPECT_EQ(o.TransactionDateTime, "01/31/2024 23:59:59");
    EXPECT_EQ(o.ValueDate, "02/01/2024");
    EXPECT_EQ(o.ExpiryDate, ""); // the server's "no date"
}

TEST_F(InitialOrderCollectionsTest, OpenPositionsByQuantityAndIdentity)
{
    // The second P1, price 999, is dropped; P2 has open quantity 0 and goes to openCopy; P3 names
    // instrument 77, which the index lacks, so its item code is empty, and with 0 ordered its
    // commission of 6 is kept as paid.
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P1", "1002", 12, true, 1, 1, 100)));
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P1", "1002", 12, true, 1, 1, 999)));
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P2", "1002", 12, true, 1, 0)));
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P3", "1002", 77, true, 0, 3, 1, 6)));
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open.rows()[0]->OrderPrice, "100.000000"); // the duplicate changed nothing
    EXPECT_EQ(open.rows()[1]->OpenPositionId, "P3");
    EXPECT_EQ(open.rows()[1]->ItemCode, ""); // an instrument the session lacks
    EXPECT_EQ(open.rows()[1]->Commision, 6); // nothing ordered: kept as paid
    ASSERT_EQ(openCopy.size(), 1);
    EXPECT_EQ(openCopy.rows()[0]->OpenPositionId, "P2");
}

TEST_F(InitialOrderCollectionsTest, PendingOrdersLinkToThePositionsTheyProtect)
{
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P", "1002", 12)));
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("Q", "1002", 12)));
    struct Case {
        const char *id;
        int type;
        double price;
        const char *link;
        const char *limit;
        const char *stop;
    };
    // Type 2 sets the linked position's limit to the order price and type 3 its stop; the second
    // W2, though dropped from the pending store, still moves P's stop from 0.75 to 0.5.
    const Case cases[] = {
        {"W1", 2, 1.25, "P", "1.250000", nullptr},
        {"W2", 3, 0.75, "P", "1.250000", "0.750000"},
        {"W2", 3, 0.5, "P", "1.250000", "0.500000"}, // a duplicate still moves the link
        {"W3", 1, 9, "", "1.250000", "0.500000"},      // no link: nothing changes
    };
    for (const Case &c : cases) {
        fill.FillInitialPendingOrderCollection(
            record<PendingOrderHD>(pendingRow(c.id, "1002", 12, c.type, 1, c.price, 0, 0, c.link)));
        EXPECT_EQ(open.rows()[0]->LimitPrice, c.limit ? QString(c.limit) : QString()) << c.id;
        EXPECT_EQ(open.rows()[0]->StopPrice, c.stop ? QString(c.stop) : QString()) << c.id;
    }
    EXPECT_TRUE(open.rows()[1]->LimitPrice.isNull());
    EXPECT_TRUE(open.rows()[1]->StopPrice.isNull());
    ASSERT_EQ(pending.size(), 3);
    // The stored W2 keeps its first price, 0.75, although the link took 0.5.
    EXPECT_EQ(pending.rows()[1]->OrderPrice, "0.750000");
}

TEST_F(InitialOrderCollectionsTest, PendingOrderFields)
{
    // W1's limit field is 0, leaving its LimitPrice null while its stop 1.4 is written; W2 has
    // remaining quantity 0 and goes to pendingCopy instead.
    fill.FillInitialPendingOrderCollection(record<PendingOrderHD>(pendingRow("W1", "1002", 12, 2, 3, 1.5, 0, 1.4)));
    fill.FillInitialPendingOrderCollection(record<PendingOrderHD>(pendingRow("W2", "1002", 12, 2, 0)));
    ASSERT_EQ(pending.size(), 1);
    const Order &o = *pending.rows()[0];
    EXPECT_TRUE(o.LimitPrice.isNull());
    EXPECT_EQ(o.StopPrice, "1.400000");
    EXPECT_EQ(o.RemainingQty, "3.000000");
    EXPECT_EQ(o.TransactionDateTime, "01/31/2024 23:59:59");
    ASSERT_EQ(pendingCopy.size(), 1);
    EXPECT_EQ(pendingCopy.rows()[0]->PendingOrderId, "W2");
}

TEST_F(InitialOrderCollectionsTest, SettledPositions)
{
    // The P/L -12.346 is written with two decimals, -12.35; the second S1 is a duplicate and
    // changes nothing.
    fill.FillInitialSettledOrderCollection(record<SettledOrderHD>(settledRow("S1", "1002", 12, -12.346)));
    fill.FillInitialSettledOrderCollection(record<SettledOrderHD>(settledRow("S1", "1002", 12, 5)));
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled.rows()[0]->SettledPL, "-12.35");
    EXPECT_EQ(settled.rows()[0]->ItemCode, "GOLD");
    EXPECT_EQ(settled.rows()[0]->TransactionDateTime, "01/31/2024 23:59:59");
}

TEST_F(InitialOrderCollectionsTest, CancelledOrdersOfTheUsersAccountsOnly)
{
    const QString rows[] = {
        cancelledRow("C1", "1002", 12, 2.5, 1850.25),
        cancelledRow("C1", "1002", 12),   // duplicate
        cancelledRow("C2", "9999", 12),   // not the user's account
        cancelledRow("C3", "1002", 0),    // no instrument
    };
    for (const QString &r : rows)
        fill.FillInitialCancelledOrderCollection(record<CancelledOrderHD>(r));
    // Only C1's first row is kept: its duplicate, account 9999 and instrument 0 are all left out.
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_EQ(cancelled.rows()[0]->OrderQty, "2.500000");
    EXPECT_EQ(cancelled.rows()[0]->OrderPrice, "1850.250000");
    EXPECT_EQ(cancelled.rows()[0]->tradingMode, 0);
}

TEST_F(InitialOrderCollectionsTest, EquityHitPricesReachEveryOpenPositionWithTheId)
{
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("P", "1002", 12)));
    fill.FillInitialOpenOrderCollection(record<OpenOrderHD>(openRow("Z", "1002", 12, true, 1, 0)));
    open.append(std::make_shared<Order>(*open.rows()[0])); // a second record of P, as the server may report
    // The hit price and P/L reach both open records with id P; Z lives only in openCopy, and its
    // hit leaves it at 0, so openCopy is not searched.
    fill.SetEquityHitPriceInOrders(record<EquityHitPriceInfos>(equityHitRow("P", 1799.5, -40)));
    fill.SetEquityHitPriceInOrders(record<EquityHitPriceInfos>(equityHitRow("Z", 1, 1)));
    for (const OrderPtr &o : open.rows()) {
        EXPECT_EQ(o->EquityHitPrice, 1799.5);
        EXPECT_EQ(o->UnrealisedPL, -40);
    }
    EXPECT_EQ(openCopy.rows()[0]->EquityHitPrice, 0);
}

TEST_F(InitialOrderCollectionsTest, FinancialTransactionsAreAllKept)
{
    const QString r = row({"1", "DEP", "1002", "5", "100", "0", "100", "SUB", "Deposit", "20240131235959"});
    // The same row twice gives two transactions: these are not checked for duplicates as the
    // orders are.
    fill.fillFinancialTransactionsData(r);
    fill.fillFinancialTransactionsData(r);
    ASSERT_EQ(results.financialTransactions().size(), 2);
    EXPECT_EQ(results.financialTransactions()[0]->CrAmount, 100);
    EXPECT_EQ(results.financialTransactions()[0]->TransactionDate, "01/31/2024 23:59:59");
}
