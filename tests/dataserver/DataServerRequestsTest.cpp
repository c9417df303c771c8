/*
 * Checks the frames BusinessBase sends for data-server queries and chart requests. The
 * DataServerSession fixture captures each sent RequestMessage in s.sent, and lastFields parses the
 * last frame into ordered tag/value pairs. Tests compare the exact tag order, the header values
 * shared by every query, each query's own values and its dsrequestType. They also check that a
 * query missing a value sends nothing and that a day's volume of requests writes no log line.
 */
#include "DataServerSessionFixture.h"
#include "BusinessBaseTestAccess.h"
#include "DataServerTestSupport.h"
#include "LogCapture.h"
#include "protocol/ProtocolLog.h"
#include "dataserver/SearchInfo.h"
#include "model/UserAccountMaps.h"

#include <QDateTime>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

using namespace ds_test;

namespace {

// kTo has a nonzero time, so the wire form shows it kept to the second: 20240305140709.
const QDateTime kFrom(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kTo(QDate(2024, 3, 5), QTime(14, 7, 9));

// Map form used by the statement and cancelled-history requests. Removing any one key keeps the
// request from being sent.
QVariantMap period()
{
    return {{"AccountId", "1002"}, {"FromDate", kFrom}, {"ToDate", kTo}};
}

// TransactionDetails is sent unchanged in tag 551.
SearchInfo search()
{
    SearchInfo s;
    s.FromDate = kFrom;
    s.ToDate = kTo;
    s.AccountNumber = "1002";
    s.TransactionDetails = "#DWR";
    return s;
}

struct QueryCase {
    const char *name;
    std::function<void(BusinessBase &)> ask;
    int kind;
    // Exact tag sequence of the frame, in the order the tags are written.
    QList<int> tags; // in frame order
    // Only the values specific to this query; the shared header values are checked for every case.
    FrameFields values;
};

} // namespace

TEST(DataServerRequests, EveryQueryCarriesItsKindContextAndTags)
{
    // Tags of a query with no parameters.
    const QList<int> common = {10, 151, 152, 153, 20, 115, 23, 19, 21};
    const QueryCase cases[] = {
        {"open positions", [](BusinessBase &b) { tt::test::inside(b).requestOpenPosition(); }, 0, common, {{151, "getopenpositions"}}},
        {"pending orders", [](BusinessBase &b) { tt::test::inside(b).requestPendingOrders(); }, 0, common, {{151, "getpendingorders"}}},
        {"settled", [](BusinessBase &b) { tt::test::inside(b).requestSettledOrders(); }, 0, common, {{151, "getsettledpositions"}}},
        {"cancelled", [](BusinessBase &b) { tt::test::inside(b).requestCancelledOrders(); }, 0, common, {{151, "getcancelledorders"}}},
        {"equity hit", [](BusinessBase &b) { tt::test::inside(b).requestEquityPriceinfo(1002); }, 1,
         {10, 151, 152, 160, 153, 20, 34, 115, 23, 19, 21}, {{151, "getequityhitpriceinfo"}, {160, "0"}, {34, "1002"}}},
        {"funds history", [](BusinessBase &b) { b.requestFinancialTransactions(search()); }, 2,
         {10, 151, 152, 153, 34, 575, 576, 551, 20, 115, 23, 19, 21},
         {{151, "getfinancialtransactions"}, {34, "1002"}, {575, "20240301000000"}, {576, "20240305140709"}, {551, "#DWR"}}},
        {"statement", [](BusinessBase &b) { b.requestAccountStatement(period()); }, 3,
         {10, 151, 152, 153, 34, 575, 576, 20, 115, 23, 19, 21},
         {{151, "getdsaccountstatement"}, {34, "1002"}, {575, "20240301000000"}, {576, "20240305140709"}}},
        {"executed", [](BusinessBase &b) { SearchInfo s; s.FromDate = s.ToDate = kFrom; b.requestExecutedPosition(s); }, 5,
         {10, 151, 152, 153, 575, 576, 20, 115, 23, 19, 21},
         {{151, "getexecutedpositions"}, {575, "20240301000000"}, {576, "20240301000000"}}},
        {"instruments", [](BusinessBase &b) { tt::test::inside(b).requestAdvancedInstrumentInfo(); }, 6,
         {10, 151, 152, 160, 153, 20, 115, 23, 19, 21}, {{151, "getinstruments"}, {160, "3"}}},
        {"schedule", [](BusinessBase &b) { b.requestSessionSchedule(0); }, 7,
         {10, 151, 152, 153, 581, 20, 115, 23, 19, 21}, {{151, "getsessionschedule"}, {581, "0"}}},
        {"user map", [](BusinessBase &b) { b.requestUserMapWithMyAccount(1002); }, 8,
         {10, 151, 152, 153, 34, 20, 115, 23, 19, 21}, {{151, "getusermapwithmyaccount"}, {34, "1002"}}},
        {"access edit",
         [](BusinessBase &b) {
             UserAccountMaps m;
             m.userId = 7;
             m.accountId = 1002;
             m.accountAccessTypeId = 3;
             b.requestEditUserAccountAccessByClient(m);
         },
         9, {10, 151, 152, 153, 1132, 159, 20, 115, 23, 19, 21},
         {{151, "addedituac"}, {1132, "edituabycl"}, {159, QString("7\x05" "1002\x05" "3\x05\x06")}}},
        {"cancelled history", [](BusinessBase &b) { b.requestCancelledOrderHistoryForAccount(period()); }, 10,
         {10, 151, 152, 153, 34, 575, 576, 20, 115, 23, 19, 21},
         {{151, "getcancelledorders"}, {34, "1002"}, {575, "20240301000000"}}},
        {"approval requests", [](BusinessBase &b) { tt::test::inside(b).requestApprovalRequest(); }, 0, common,
         {{151, "getapprovalrequest"}}},
        {"financial approvals", [](BusinessBase &b) { tt::test::inside(b).requestFinancialApprovals(); }, 0, common,
         {{151, "getfinancialapprovals"}}},
        {"resource search", [](BusinessBase &b) { tt::test::inside(b).requestResourceSearchForTypes({"CAL"}); }, 11,
         {10, 151, 152, 153, 159, 160, 20, 115, 23, 19, 21},
         {{151, "resourcesearch"}, {159, QString("\x05" "0\x05" "0\x05" "0\x05\x05" "CAL\x05\x05\x05" "0\x06")},
          {160, "1"}}},
    };
    for (const QueryCase &c : cases) {
        // A fresh session for each case, so s.sent holds only this case's frame.
        DataServerSession s;
        // With 41 received, every query sends 42 in tag 20 and still leaves lastRequestId at 41.
        s.receiveRequestId(41);
        c.ask(*s.session);
        ASSERT_EQ(s.sent.size(), 1u) << c.name;
        const RequestMessage &r = s.sent.back();
        EXPECT_TRUE(r.isZMQ) << c.name;
        EXPECT_EQ(r.dsrequestType, c.kind) << c.name;
        const FrameFields f = s.lastFields();
        EXPECT_EQ(tagsOf(f), c.tags) << c.name;
        // These header values are the same for every query.
        EXPECT_EQ(valueOf(f, 10), "1023") << c.name;
        EXPECT_EQ(valueOf(f, 152), "1000") << c.name;
        EXPECT_EQ(valueOf(f, 153), "1") << c.name;
        EXPECT_EQ(valueOf(f, 20), "42") << c.name;
        EXPECT_EQ(valueOf(f, 115), "5") << c.name;
        EXPECT_EQ(valueOf(f, 23), "trader01") << c.name;
        EXPECT_EQ(valueOf(f, 19), "7301") << c.name;
        // Only the 14-character length of tag 21 is checked.
        EXPECT_EQ(valueOf(f, 21).size(), 14) << c.name;
        for (const auto &[tag, value] : c.values)
            EXPECT_EQ(valueOf(f, tag), value) << c.name << " tag " << tag;
        EXPECT_EQ(tt::test::inside(*s).lastRequestId(), 41) << c.name;
    }
}

TEST(DataServerRequests, ResourceSearchSendsOneQueryPerTypeInListOrder)
{
    DataServerSession s;
    // An empty type list sends nothing.
    tt::test::inside(*s).requestResourceSearchForTypes({});
    EXPECT_TRUE(s.sent.empty());
    tt::test::inside(*s).requestResourceSearchForTypes({"CAL", "ICO"});
    ASSERT_EQ(s.sent.size(), 2u);
    EXPECT_TRUE(s.sent[0].message.contains(u"CAL"));
    EXPECT_TRUE(s.sent[1].message.contains(u"ICO"));
}

TEST(DataServerRequests, ChartDataSendsTheRaisedIdAndKeepsTheLastKind)
{
    DataServerSession s;
    // The statement request goes out with 41 received.
    s.receiveRequestId(41);
    s->requestCancelledOrderHistoryForAccount(period());
    s.receiveRequestId(42); // the chart raises it before asking
    tt::test::inside(*s).requestChartData("XAUUSD", "1", 300);
    ASSERT_EQ(s.sent.size(), 2u);
    // Sending the chart request does not change the kind recorded for the earlier statement
    // request.
    EXPECT_EQ(s.sent[0].dsrequestType, 10); // the statement's queued request keeps its kind
    const FrameFields f = s.lastFields();
    // Chart frames use their own tag set, and tag 20 carries the raised id as it stands.
    EXPECT_EQ(tagsOf(f), QList<int>({10, 12, 83, 20, 1025, 23, 19, 21}));
    EXPECT_EQ(valueOf(f, 10), "1040");
    EXPECT_EQ(valueOf(f, 12), "XAUUSD");
    EXPECT_EQ(valueOf(f, 83), "1");
    EXPECT_EQ(valueOf(f, 20), "42");
    EXPECT_EQ(valueOf(f, 1025), "300");
    // The message also records 42 as its request id.
    EXPECT_EQ(s.sent[1].requestId, 42u);
}

TEST(DataServerRequests, AQueryMissingAValueIsNotSent)
{
    DataServerSession s;
    // Each search misses one value: filter, account or end date. A default SearchInfo has no dates
    // at all.
    SearchInfo noFilter = search();
    noFilter.TransactionDetails = QString();
    SearchInfo noAccount = search();
    noAccount.AccountNumber = QString();
    SearchInfo noDate = search();
    noDate.ToDate = QDateTime();
    s->requestFinancialTransactions(noFilter);
    s->requestFinancialTransactions(noAccount);
    s->requestFinancialTransactions(noDate);
    s->requestExecutedPosition(SearchInfo());
    // Removing each key in turn from period must keep both map-based requests from being sent.
    for (const char *key : {"AccountId", "FromDate", "ToDate"}) {
        QVariantMap p = period();
        p.remove(key);
        s->requestAccountStatement(p);
        s->requestCancelledOrderHistoryForAccount(p);
    }
    // A chart request without a symbol, or without its second argument, is not sent either.
    tt::test::inside(*s).requestChartData(QString(), "1", 10);
    tt::test::inside(*s).requestChartData("XAUUSD", QString(), 10);
    EXPECT_TRUE(s.sent.empty());
    // The next request is built from a clean table.
    tt::test::inside(*s).requestOpenPosition();
    ASSERT_EQ(s.sent.size(), 1u);
    // Only the common tags appear, so no account or date tag is left over from the requests that
    // were refused.
    EXPECT_EQ(tagsOf(s.lastFields()), QList<int>({10, 151, 152, 153, 20, 115, 23, 19, 21}));
}

// Queries and chart requests come by the thousand in a day's work: by default they write no
// line, while the protocol's warnings still do.
TEST(DataServerRequests, RequestsWriteNoLogLineByDefault)
{
    DataServerSession s;
    LogCapture log;
    // 1000 rounds of two requests each.
    for (int i = 0; i < 1000; ++i) {
        tt::test::inside(*s).requestOpenPosition();
        s->requestChartBars("CL", "1", 100);
    }
    EXPECT_EQ(s.sent.size(), 2000u);
    EXPECT_TRUE(log.captured().isEmpty()) << log.captured().value(0).toStdString();
    EXPECT_STREQ(lcProtocol().categoryName(), "tt.protocol");
    EXPECT_FALSE(lcProtocol().isDebugEnabled());
    // Info is still enabled for tt.protocol while debug is not.
    EXPECT_TRUE(lcProtocol().isInfoEnabled());
}
