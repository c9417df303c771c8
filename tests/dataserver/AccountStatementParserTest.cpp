/*
 * Checks the account statement parser end to end on small XML data sets built in memory, and also
 * covers StatementRow's display dates and NaturalCompare ordering. Each test describes rows as Row
 * values. dataSet writes them as XML, DataSetReader::read turns that into tables, and
 * ParseAccountStatement fills an AccountStatementInfo that the test then inspects. parsed takes an
 * earlier result as its starting info, so a test can parse twice and see what a second parse
 * keeps. Table-driven cases stream their name or input into each failure message.
 */
#include "DataServerTestSupport.h"
#include "dataserver/AccountStatementParser.h"
#include "dataserver/StatementRow.h"
#include "support/NaturalCompare.h"

#include <gtest/gtest.h>

namespace {

// One element per row: <Table1><PositionId>7</PositionId>...</Table1>.
struct Row {
    // Element name of the row, such as "Table1". Each row becomes one element of this name
    // directly under NewDataSet.
    QString table;
    // Child elements in the order written. A missing pair means the column is absent, which is not
    // the same as an empty element.
    QList<std::pair<QString, QString>> columns;
};

// Only values are HTML-escaped, so table and column names must already be valid element names. For
// example, Row{"Table5", {{"Code", "GOLD"}}} gives
// <NewDataSet><Table5><Code>GOLD</Code></Table5></NewDataSet>.
QString dataSet(const QList<Row> &rows)
{
    QString xml = QStringLiteral("<NewDataSet>");
    for (const Row &r : rows) {
        xml += QStringLiteral("<%1>").arg(r.table);
        for (const auto &[name, value] : r.columns)
            xml += QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
        xml += QStringLiteral("</%1>").arg(r.table);
    }
    return xml + QStringLiteral("</NewDataSet>");
}

// info is taken by value, so the caller's copy stays as it was. Passing an earlier result as info
// shows which parts a new parse replaces and which it leaves.
AccountStatementInfo parsed(const QList<Row> &rows, AccountStatementInfo info = {})
{
    const auto tables = DataSetReader::read(dataSet(rows));
    // A read failure is reported but not fatal. The parse still runs on an empty table set, so the
    // test's own checks show what that produced.
    EXPECT_TRUE(tables);
    AccountStatementParser::ParseAccountStatement(tables.value_or(DataSetTables{}), info);
    return info;
}

// Collects one QString member from each record through a pointer to member. Records are
// dereferenced, so they can be shared pointers to Order or to a type derived from it, as the
// open-position list is.
QStringList ids(const auto &records, QString Order::*id)
{
    QStringList out;
    for (const auto &r : records)
        out << (*r).*id;
    return out;
}

// Instrument 12 with code GOLD and two decimal places. Tests that expect ItemCode "GOLD" depend on
// this row being parsed.
const Row kGold{"Table5", {{"InstrumentId", "12"}, {"Name", "Gold"}, {"Code", "GOLD"}, {"DecimalPlaces", "2"}}};
// Close prices for instrument 12. The bid and ask become the instrument's prices and, in
// OpenPositions, a position's CurrentPrice by side.
const Row kGoldClose{"Table6", {{"InstrumentId", "12"}, {"Bid", "99.5"}, {"Ask", "100.5"}}};

} // namespace

TEST(AccountStatementParser, AnAnswerWithoutTablesEmptiesTheTablesButKeepsTheAccountRows)
{
    // The first parse fills every list and, from the single account row, both StartInfo and
    // EndInfo.
    AccountStatementInfo before = parsed({kGold, {"Table1", {{"PositionId", "1"}}}, {"Table", {{"AccountId", "5"}}},
                                          {"Table7", {{"AccountId", "5"}}}});
    // cancelledOrderInfo is filled by hand, not from a table, to show that an empty parse leaves
    // it untouched.
    before.cancelledOrderInfo.append(std::make_shared<Order>());
    ASSERT_EQ(before.OpenPositionInfo.size(), 1);
    const AccountHistoryInfoPtr start = before.StartInfo;
    // Parsing an empty NewDataSet on top of the first result.
    const AccountStatementInfo after = parsed({}, before);
    EXPECT_TRUE(after.InstrumentInfo.isEmpty());
    EXPECT_TRUE(after.OpenPositionInfo.isEmpty());
    EXPECT_TRUE(after.marginCallSummaryInfo.isEmpty());
    // The account rows survive: StartInfo is the same pointer and EndInfo still points to it.
    EXPECT_EQ(after.StartInfo, start);
    EXPECT_EQ(after.EndInfo, start);
    EXPECT_EQ(after.cancelledOrderInfo.size(), 1);
}

// Three account rows are parsed. Only the first two carry dates, and the undated third row never
// clears the result in these cases.
TEST(AccountStatementParser, StartAndEndFromTheAccountRowDates)
{
    struct Case {
        const char *name;
        // A null QString leaves the TAHDate element out entirely.
        QString firstDate; // null: the column is missing
        QString secondDate;
        // Expected start is an index into the first two rows, derived from AccountId - 1; end uses
        // the same scale.
        int start; // row index of StartInfo: 0, 1; -1 cleared
        int end;
    };
    // In the equal-dates case both texts are the same instant, and the outcome is the same as
    // later-first: the second row becomes start. A missing second date or a first date in another
    // format clears both.
    const Case cases[] = {
        {"later row first, dates with and without milliseconds", "2024-03-01T00:00:00", "2024-02-01T00:00:00.250", 1, 0},
        {"earlier row first", "2024-02-01T00:00:00.250", "2024-03-01T00:00:00", 0, 1},
        {"equal dates", "2024-02-01T00:00:00", "2024-02-01T00:00:00.000", 1, 0},
        {"second row without a date", "2024-02-01T00:00:00", QString(), -1, -1},
        {"first row in another form", "02/01/2024", "2024-03-01T00:00:00", -1, -1},
    };
    for (const Case &c : cases) {
        Row a{"Table", {{"AccountId", "1"}}};
        Row b{"Table", {{"AccountId", "2"}}};
        if (!c.firstDate.isNull())
            a.columns.append({"TAHDate", c.firstDate});
        if (!c.secondDate.isNull())
            b.columns.append({"TAHDate", c.secondDate});
        const AccountStatementInfo info = parsed({a, b, {"Table", {{"AccountId", "3"}}}});
        // AccountIds 1, 2 and 3 map to 0, 1 and 2, and a null pointer maps to -1, so the result
        // can be compared with the case table.
        const auto idOf = [](const AccountHistoryInfoPtr &p) { return p ? p->AccountId - 1 : -1; };
        EXPECT_EQ(idOf(info.StartInfo), c.start) << c.name;
        EXPECT_EQ(idOf(info.EndInfo), c.end) << c.name;
    }
}

TEST(AccountStatementParser, OneAccountRowIsStartAndEnd)
{
    const AccountStatementInfo info = parsed({{"Table",
                                               {{"AccountId", "1002"}, {"Balance", ""}, {"TradingEnabled", "true"},
                                                {"Enabled", "false"}, {"StorageWaiveOffModeId", "2.7"},
                                                {"TradingStatusId", "5"}, {"MarginStatusId", "2"},
                                                {"CreditRating", "-1"}}}});
    ASSERT_TRUE(info.StartInfo);
    // Compares pointers, not contents: one row gives one shared object for both start and end.
    EXPECT_EQ(info.StartInfo, info.EndInfo);
    const AccountHistoryInfo &a = *info.StartInfo;
    EXPECT_EQ(a.AccountId, 1002);
    // An empty Balance element reads as 0.
    EXPECT_EQ(a.Balance, 0);
    EXPECT_TRUE(a.TradingEnabled);
    EXPECT_FALSE(a.Enabled);
    // "2.7" in an unsigned field comes out as 2, with the fraction dropped.
    EXPECT_EQ(a.StorageWaiveOffModeId, 2u);
    EXPECT_EQ(a.TradingStatusId, 5);
    // TradingStatusId is copied into tradingStatus as well, and MarginStatusId into
    // accountMarginStatus.
    EXPECT_EQ(a.tradingStatus, 5);
    EXPECT_EQ(a.accountMarginStatus, 2);
    EXPECT_EQ(a.CreditRating, UINT64_MAX); // all 64 bits kept
}

TEST(AccountStatementParser, InstrumentsAndClosePrices)
{
    const AccountStatementInfo info =
        parsed({kGold, {"Table5", {{"Code", "NOID"}}}, kGoldClose, {"Table6", {{"Bid", "1"}}},
                {"Table6", {{"InstrumentId", "0"}, {"Bid", "2"}}}, {"Table6", {{"InstrumentId", "77"}, {"Bid", "3"}}}});
    // A Table5 row without InstrumentId is filed under "0". Table6 rows without an id, with id 0
    // or with the unknown id 77 create no instrument, so the map holds two.
    ASSERT_EQ(info.InstrumentInfo.size(), 2);
    EXPECT_EQ(info.InstrumentInfo.value("0")->Code, "NOID");
    const InstrumentHistoryInfoPtr gold = info.InstrumentInfo.value("12");
    EXPECT_EQ(gold->Bid, 99.5);
    EXPECT_EQ(gold->Ask, 100.5);
    EXPECT_EQ(gold->DecimalPlaces, 2);
    // The close row with InstrumentId 0 does not reach the "0" instrument, so its Bid stays 0.
    EXPECT_EQ(info.InstrumentInfo.value("0")->Bid, 0);
}

TEST(AccountStatementParser, OpenPositions)
{
    const AccountStatementInfo info = parsed(
        {kGold, kGoldClose,
         {"Table1", {{"PositionId", "10"}, {"InstrumentId", "12"}, {"IsBuy", "false"}, {"PositionInitialQty", "10"},
                     {"PositionQty", "4"}, {"CommisionPaid", "5"}, {"PositionDate", "2024-03-05T14:07:09.123"},
                     {"ValueDate", "2024-03-06T10:00:00"}, {"RefPendingOrderId", "W1"}}},
         {"Table1", {{"PositionId", "9"}, {"InstrumentId", "12"}, {"IsBuy", "true"}, {"PositionInitialQty", "0"},
                     {"CommisionPaid", "5"}}},
         {"Table1", {{"PositionId", "100"}, {"InstrumentId", "77"}}},
         {"Table1", {{"PositionId", "0"}}},
         {"Table1", {{"PositionId", "abc"}}},
         {"Table1", {{"AccountId", "1002"}}}});
    // Rows with PositionId 0, "abc" or no PositionId are dropped. The rest come in natural order:
    // 9, 10, 100 rather than text order 10, 100, 9.
    EXPECT_EQ(ids(info.OpenPositionInfo, &Order::OpenPositionId), QStringList({"9", "10", "100"}));
    const OpenPositionHistoryInfo &sell = *info.OpenPositionInfo[1];
    EXPECT_EQ(sell.tradingMode, 1);
    // A sell position's current price is the ask (100.5) and a buy's is the bid (99.5).
    EXPECT_EQ(sell.CurrentPrice, 100.5);
    // Commission is scaled by the share still open: 5 paid × 4 remaining / 10 initial = 2.
    EXPECT_DOUBLE_EQ(sell.Commision, 2);
    EXPECT_EQ(sell.ItemCode, "GOLD");
    // Milliseconds are cut off and the date is shown month first. ValueDate keeps only the date.
    EXPECT_EQ(sell.TransactionDateTime, "03/05/2024 14:07:09");
    EXPECT_EQ(sell.ValueDate, "03/06/2024");
    EXPECT_EQ(sell.RefPositionIdOfBracket, "W1");
    const OpenPositionHistoryInfo &buy = *info.OpenPositionInfo[0];
    EXPECT_EQ(buy.CurrentPrice, 99.5);
    EXPECT_EQ(buy.Commision, 5); // nothing ordered: kept as received
    // Instrument 77 is unknown, so the position gets no price (0) and a null ItemCode.
    EXPECT_EQ(info.OpenPositionInfo[2]->CurrentPrice, 0);
    EXPECT_TRUE(info.OpenPositionInfo[2]->ItemCode.isNull());
}

TEST(AccountStatementParser, PendingAndSettledRowsNeedTheirIdColumn)
{
    const AccountStatementInfo info = parsed(
        {kGold,
         {"Table2", {{"PendingOrderId", ""}, {"OrderTime", "2024-03-05T14:07:09"}}},
         {"Table2", {{"AccountId", "1002"}}},
         {"Table2", {{"PendingOrderId", "w10"}, {"InstrumentId", "12"}, {"OrderStatusId", "3"}}},
         {"Table2", {{"PendingOrderId", "W9"}, {"ExpiryDateTime", "not a date"}}},
         {"Table3", {{"SettlementId", "S2"}, {"OpenDate", "2024-01-31T23:59:59.999"}}},
         {"Table3", {{"ClosePrice", "5"}}}});
    // A row with an empty PendingOrderId element is kept, but a row without the column is dropped.
    // Ordering is natural and ignores case, so W9 comes before w10.
    EXPECT_EQ(ids(info.PendingOrderInfo, &Order::PendingOrderId), QStringList({"", "W9", "w10"}));
    EXPECT_EQ(info.PendingOrderInfo[0]->TransactionDateTime, "03/05/2024 14:07:09");
    // An expiry that does not parse as a date is passed through as received.
    EXPECT_EQ(info.PendingOrderInfo[1]->ExpiryDate, "not a date");
    // OrderStatusId is kept as text.
    EXPECT_EQ(info.PendingOrderInfo[2]->OrderStatus, "3");
    EXPECT_EQ(info.PendingOrderInfo[2]->ItemCode, "GOLD");
    // The Table3 row without SettlementId is dropped.
    ASSERT_EQ(info.SettledPositionInfo.size(), 1);
    // .999 is cut off, not rounded, so the time stays on January 31.
    EXPECT_EQ(info.SettledPositionInfo[0]->OpenDate, "01/31/2024 23:59:59");
}

TEST(AccountStatementParser, TransactionsAndPerAccountTables)
{
    const AccountStatementInfo info = parsed(
        {{"Table4", {{"CrAmount", "100"}, {"SubFinancialTransactionTypeId", "1"}, {"AccountId", "1002"}}},
         {"Table4", {{"DrAmount", "40"}, {"SubFinancialTransactionTypeId", "2"}}},
         {"Table7", {{"AccountId", "1002"}, {"MarginCallCount", "1"}}},
         {"Table7", {{"AccountId", "1002"}, {"MarginCallCount", "3"}}},
         {"Table8", {{"AccountId", "1002"}, {"ClientId", "7"}, {"Address1", "1 Main St"}}},
         {"Table9", {{"CompanyAddress", "Broker House"}}}});
    ASSERT_EQ(info.FinancialTransactionInfo.size(), 2);
    // The CrAmount of the row with sub type 1 counts as the deposit.
    EXPECT_EQ(info.getDeposit(), 100);
    // The DrAmount of the sub type 2 row is reported with a negative sign.
    EXPECT_EQ(info.getWithDrawal(), -40);
    // Two margin-call rows for account 1002 give one summary entry, and the second row's count of
    // 3 is the one reported.
    EXPECT_EQ(info.marginCallSummaryInfo.size(), 1);
    EXPECT_EQ(info.getMarginCallCountForAccountId(1002), 3u);
    EXPECT_EQ(info.getClientAddressForAccountId(1002), "1 Main St");
    // Table9 has no id column and is filed under "0".
    EXPECT_EQ(info.organizationInfo.value("0")->companyAddress, "Broker House");
}

TEST(AccountStatementParser, RowsAreVisitedInDocumentOrder)
{
    QList<Row> rows;
    // Twelve rows, so positions 10 and 11 are checked as well. Each CrAmount equals its row index,
    // so any reordering shows up.
    for (int i = 0; i < 12; ++i)
        rows.append({"Table4", {{"CrAmount", QString::number(i)}}});
    const AccountStatementInfo info = parsed(rows);
    ASSERT_EQ(info.FinancialTransactionInfo.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(info.FinancialTransactionInfo[i]->CrAmount, i);
}

TEST(AccountStatementParser, DisplayTimesKeepTheirClockTime)
{
    struct Case {
        const char *in;
        const char *dateTime;
        const char *date;
    };
    // Results are month first; milliseconds are dropped. A date that cannot exist, an empty string
    // and free text all come back unchanged from both functions.
    const Case cases[] = {
        {"2024-03-31T02:30:00", "03/31/2024 02:30:00", "03/31/2024"}, // skipped by a DST change here
        {"2024-02-29T23:59:59.999", "02/29/2024 23:59:59", "02/29/2024"},
        {"2023-02-29T00:00:00", "2023-02-29T00:00:00", "2023-02-29T00:00:00"}, // no such day
        {"", "", ""},
        {"yesterday", "yesterday", "yesterday"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StatementRow::displayDateTime(c.in), c.dateTime) << c.in;
        EXPECT_EQ(StatementRow::displayDate(c.in), c.date) << c.in;
    }
}

TEST(NaturalCompare, OrdersDigitRunsByValueAndLettersWithoutCase)
{
    // Strictly ascending list. The empty string is least, digit runs compare by value, digits come
    // before letters, and letters compare without case, so "a2" comes before "A10" because 2 < 10.
    const char *ascending[] = {"", "1", "9", "009a", "10", "99", "100", "999", "1000", "a2", "A10", "b", "B2"};
    // Thirteen entries give twelve neighbouring pairs, and each pair is checked in both
    // directions.
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(NaturalCompare::compare(QString(ascending[i]), QString(ascending[i + 1])), 0)
            << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(NaturalCompare::compare(QString(ascending[i + 1]), QString(ascending[i])), 0);
    }
    EXPECT_EQ(NaturalCompare::compare(u"abc", u"ABC"), 0);
    // A 23-digit run against a 24-digit one. Both exceed 64 bits, yet the longer value still sorts
    // after.
    EXPECT_LT(NaturalCompare::compare(u"99999999999999999999999", u"100000000000000000000000"), 0);
}
