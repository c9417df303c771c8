// Golden frames of the typed order, chat, payment-gateway, approval, data-server, chart-data and
// keep-alive requests: each frame must come out field for field in its message's order, on its
// road, with its log line.
#include "LogCapture.h"
#include "ProtocolTestSupport.h"

#include "protocol/ChatRequests.h"
#include "protocol/DataServerRequests.h"
#include "protocol/FundsRequests.h"
#include "protocol/OrderRequests.h"

#include <QLoggingCategory>
#include <functional>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

using Send = std::function<void(MessageBase &)>;

// One golden request. It holds the lambda that builds it on a MessageBase, the fields expected in
// order, and whether it goes plain to the data server (isZMQ) or inside an encrypted envelope. It
// also holds the exact log prefix and, for data-server rows, the kind and receiving strategy
// expected.
struct Golden {
    const char *name;
    Send send;
    QStringList fields; // the frame's fields in order, as "tag=value"
    bool toDataServer;
    const char *logPrefix;
    // Checked only for data-server rows; the other rows leave it at 0.
    int32_t kind = 0; // the data-server kind the request carries
    // Checked for every row; only "query kind 12" expects 1.
    int64_t receivingStrategy = 0;
};

// 0x05 and 0x06 join sub-values inside a single field. Only 0x03 ends a field, so these must come
// through into the value unchanged, as the bulk-order and close rows expect.
const QString Us = QString(QChar(0x05));
const QString Rs = QString(QChar(0x06));

// Its three values come out as 23=, 19= and 21= in the frames that carry the header.
const RequestHeader Header{"trader", "REF7", "20240105093000"};

// Common fields of the data-server queries.
QStringList query(const char *context, const QStringList &middle)
{
    // Every query frame has the same head (10=1023, 151=context, 152=1000) and the same tail; only
    // the middle differs by kind. For example query("getinstruments", {"160=3", "153=1"}) gives
    // 10=1023, 151=getinstruments, 152=1000, 160=3, 153=1, 20=8, 115=501, 23=trader, 19=REF7,
    // 21=….
    return QStringList{"10=1023", QString("151=") + context, "152=1000"} + middle
        + QStringList{"20=8", "115=501", "23=trader", "19=REF7", "21=20240105093000"};
}

DataServerRequests::Query asked(const char *context)
{
    // The 8 and 501 come back as the 20=8 and 115=501 of the tail. The 8 is also the requestId
    // that the kind test below expects from a query.
    return {context, 8, 501, Header};
}

// The tail of every order frame, in order: bid 56=, ask 54=, last 61=, high 60=, low 62=, price
// time 67=, transaction time 78=, all taken from market().
const QStringList OrderPrices = {"56=1.09498", "54=1.09512", "61=1.09505", "60=1.09900", "62=1.09100",
                                 "67=20240105092958", "78=20240105093000"};

OrderRequests::OrderMarket market(int32_t type, int32_t side, const char *timeInForce)
{
    // Only type, side and time in force vary between rows. They come out as 32=, 36= and 43=; the
    // item code goes to 12=, delivery mode to 117= and price to 38=.
    return {.userName = "trader",
            .referenceId = "REF7",
            .itemCode = "EURUSD",
            .orderType = type,
            .deliveryMode = 801,
            .price = "1.09500",
            .spread = "0",
            .side = side,
            .currentStatus = "0",
            .timeInForce = timeInForce,
            .bid = "1.09498",
            .ask = "1.09512",
            .last = "1.09505",
            .high = "1.09900",
            .low = "1.09100",
            .priceTime = "20240105092958",
            .transactionTime = "20240105093000"};
}

// Built from Us and Rs; the approval row expects it back unchanged in 1059=.
const QString Approval = "2" + Us + "120034" + Us + "500" + Rs;

// The "query kind N" rows pin the kind that each data-server builder sets, from 0 to 13. The order
// test below reads Frames[0], so the new-order row must stay first.
const std::vector<Golden> Frames = {
    {"new order",
     [](MessageBase &b) {
         // "120034" goes to 34=, 8 to 33=, "100000" to 37=, "1.10000" to 39= and 3 to 77=. The
         // empty fourth string still writes an empty "40=".
         OrderRequests::newOrder(b, market(64, 45, "921"),
                                 {"120034", 8, "100000", "1.10000", "", 3});
     },
     QStringList{"10=60", "34=120034", "23=trader", "33=8", "19=REF7", "12=EURUSD", "32=64", "117=801", "37=100000",
                 "38=1.09500", "39=1.10000", "40=", "90=0", "36=45", "77=3", "24=0", "43=921"} + OrderPrices,
     false, "BuildPlaceNewOrderRequestMessage : "},
    {"offset order",
     [](MessageBase &b) { OrderRequests::offsetOrder(b, market(1, 46, ""), {"120034", "OP-55", 8, "50000", 0}); },
     QStringList{"10=60", "34=120034", "125=OP-55", "23=trader", "33=8", "19=REF7", "12=EURUSD", "32=1", "117=801",
                 "37=50000", "38=1.09500", "90=0", "36=46", "77=0", "24=0", "43="} + OrderPrices,
     false, "BuildOffsetOrderRequestMessage : "},
    {"edit of a bracket order",
     [](MessageBase &b) {
         // Unlike the new order, 1035=EBO comes first, the position id goes to 573= after 23=, and
         // there is no 77=.
         OrderRequests::bracketEdit(b, market(64, 45, "921"), {"120034", "OP-55", 8, "100000", "1.10000", "0"});
     },
     QStringList{"10=72", "1035=EBO", "34=120034", "23=trader", "573=OP-55", "33=8", "19=REF7", "12=EURUSD", "32=64",
                 "117=801", "37=100000", "38=1.09500", "39=1.10000", "40=0", "90=0", "36=45", "24=0", "43=921"}
         + OrderPrices,
     false, "BuildEditBracketOrderRequestMessage : "},
    {"cancel of a working order",
     [](MessageBase &b) {
         // The same layout as the bracket edit, but with 1035=EWO and the order id in 79=. The
         // zero quantity and prices give 37=0, 39=0 and 40=0.
         OrderRequests::workingOrderEdit(b, market(64, 45, "921"), {"120034", "PO-9", 8, "0", "0", "0"});
     },
     QStringList{"10=72", "1035=EWO", "34=120034", "23=trader", "79=PO-9", "33=8", "19=REF7", "12=EURUSD", "32=64",
                 "117=801", "37=0", "38=1.09500", "39=0", "40=0", "90=0", "36=45", "24=0", "43=921"}
         + OrderPrices,
     false, "BuildEditWorkingOrderRequestMessage : "},
    {"bulk order",
     [](MessageBase &b) {
         // The two empty strings leave 39= and 40= empty, and there is no 34= or 37=. The packed
         // list becomes the last field, 91=, after the prices.
         OrderRequests::bulkOrder(b, market(64, 45, "921"),
                                  {"", "", 3, "120034" + Us + "8" + Us + "1000" + Rs + "120035" + Us + "8" + Us + "2000" + Rs});
     },
     QStringList{"10=77", "23=trader", "19=REF7", "12=EURUSD", "32=64", "117=801", "38=1.09500", "39=", "40=",
                 "90=0", "36=45", "77=3", "24=0", "43=921"}
         + OrderPrices + QStringList{"91=120034" + Us + "8" + Us + "1000" + Rs + "120035" + Us + "8" + Us + "2000" + Rs},
     false, "BuildBulkOrderRequest : "},
    {"close of hedged positions",
     [](MessageBase &b) { OrderRequests::closeHedgedPositions(b, Header, "120034", "EURUSD", "OP-1" + Us + "OP-2" + Rs); },
     {"10=1052", "34=120034", "12=EURUSD", "583=OP-1" + Us + "OP-2" + Rs, "23=trader", "19=REF7", "21=20240105093000"},
     false, "BuildCloseHedgedPositions : "},
    {"close of positions",
     [](MessageBase &b) { OrderRequests::closePositions(b, Header, "OP-1" + Rs + "OP-2" + Rs, 8); },
     {"10=82", "583=OP-1" + Rs + "OP-2" + Rs, "20=8", "23=trader", "19=REF7", "21=20240105093000"},
     false, "buildClosePositionsRequest : "},
    {"contact list", [](MessageBase &b) { ChatRequests::contactList(b, Header); },
     {"10=617", "23=trader", "520=1", "504=trader", "19=REF7", "21=20240105093000"}, false,
     "BuildGetContacListInfoRequest : "},
    {"recent conversations", [](MessageBase &b) { ChatRequests::recentConversation(b, Header); },
     {"10=626", "23=trader", "504=trader", "19=REF7", "21=20240105093000"}, false,
     "BuildGetRecentConversationRequest : "},
    {"offline messages", [](MessageBase &b) { ChatRequests::offlineMessages(b, Header); },
     {"10=613", "23=trader", "504=trader", "19=REF7", "21=20240105093000"}, false,
     "BuildGetOfflineMessageRequest : "},
    {"room creation", [](MessageBase &b) { ChatRequests::roomCreation(b, Header, 8, "dealer1"); },
     {"10=601", "20=8", "503=dealer1", "530=0", "504=trader", "19=REF7", "21=20240105093000"}, false,
     "BuildNewRoomCreationRequest : "},
    {"chat message", [](MessageBase &b) { ChatRequests::chatMessage(b, Header, "77", "room-77", "{\\rtf1 hello}"); },
     {"10=603", "501=77", "504=trader", "502=room-77", "17={\\rtf1 hello}", "19=REF7", "21=20240105093000"}, false,
     "BuildNewChatMessage : "},
    {"room messages", [](MessageBase &b) { ChatRequests::roomMessages(b, Header, "room-77", "77"); },
     {"10=615", "23=trader", "502=room-77", "501=77", "504=trader", "19=REF7", "21=20240105093000"}, false,
     "BuildGetRoomMessageRequest : "},
    {"acknowledgement", [](MessageBase &b) { ChatRequests::acknowledgement(b, Header, "room-77", "9001"); },
     {"10=608", "507=", "505=room-77" + Us + "9001", "504=trader", "23=trader", "19=REF7", "21=20240105093000"},
     false, "BuildChatMessageAcknowledgement : "},
    {"chat request to a dealer queue",
     [](MessageBase &b) { ChatRequests::queueRequest(b, Header, "Q1", "120034", "{\\rtf1 help}", 8); },
     {"10=678", "1026=Q1", "34=120034", "17={\\rtf1 help}", "20=8", "530=0", "504=trader", "19=REF7",
      "21=20240105093000"},
     false, "BuildNewChatRequestToQueue : "},
    {"payment-gateway request",
     [](MessageBase &b) {
         // 3 goes to 145=, 120034 to 34=, "250.5" to 1038=, "100" to 564=, the note to 535=, 8 to
         // 20= and 501 to 1040=.
         FundsRequests::payGateDeposit(b, Header, {3, "jane@example.org", 120034, "250.5", "100", "first deposit"}, 8,
                                       501);
     },
     {"10=93", "145=3", "1152=jane@example.org", "34=120034", "1038=250.5", "564=100", "535=first deposit", "20=8",
      "1040=501", "23=trader", "19=REF7", "21=20240105093000"},
     false, "buildPayGateMasterRequest : "},
    {"approval request",
     [](MessageBase &b) { FundsRequests::approval(b, Header, ApprovalActionType::NewWithdrawal, "rent", 8, 501, Approval); },
     {"10=693", "1063=1", "1035=802", "535=rent", "20=8", "1040=501", "1059=" + Approval, "1060=0", "23=trader",
      "19=REF7", "21=20240105093000"},
     false, "BuildApprovalRequest : "},
    {"chart data", [](MessageBase &b) { DataServerRequests::chartData(b, Header, "EURUSD", "1", 42, 200); },
     {"10=1040", "12=EURUSD", "83=1", "20=42", "1025=200", "23=trader", "19=REF7", "21=20240105093000"}, true,
     "BuildChartDataRequest : "},
    {"keep-alive", [](MessageBase &b) { DataServerRequests::keepAlive(b, Header); },
     {"10=1002", "23=trader", "19=REF7", "21=20240105093000"}, true, "buildControlClientMessageRequest : "},
    {"query kind 0", [](MessageBase &b) { DataServerRequests::lists(b, asked("getopenpositions")); },
     query("getopenpositions", {"153=1"}), true, "BuildDSRequest : ", 0},
    {"query kind 1", [](MessageBase &b) { DataServerRequests::equityHit(b, asked("getequityhitpriceinfo"), 120034); },
     {"10=1023", "151=getequityhitpriceinfo", "152=1000", "160=0", "153=1", "20=8", "34=120034", "115=501",
      "23=trader", "19=REF7", "21=20240105093000"},
     true, "BuildEqityHitDSRequest : ", 1},
    {"query kind 2",
     [](MessageBase &b) {
         // The account text goes into 34= as it is, blank included.
         DataServerRequests::financialTransactions(b, asked("getfinancialtransactions"), "ACC 120034", "20240101000000",
                                                   "20240131235959", "DEP");
     },
     query("getfinancialtransactions",
           {"153=1", "34=ACC 120034", "575=20240101000000", "576=20240131235959", "551=DEP"}),
     true, "BuildFinancialTransactionsDSRequest : ", 2},
    {"query kind 3",
     [](MessageBase &b) {
         // The same middle as the cancelled-order history: account, then the 575= and 576= bounds.
         DataServerRequests::accountStatement(b, asked("getdsaccountstatement"), "120034", "20240101000000",
                                              "20240131235959");
     },
     query("getdsaccountstatement", {"153=1", "34=120034", "575=20240101000000", "576=20240131235959"}), true,
     "BuildAccountStatementDSRequest : ", 3},
    {"query kind 4", [](MessageBase &b) { DataServerRequests::bankDetails(b, asked("getbankaccounts"), 120034); },
     query("getbankaccounts", {"153=1", "34=120034", "1132=1"}), true, "BuildBankDetailsDSRequest : ", 4},
    {"query kind 5",
     [](MessageBase &b) {
         // Only the two bounds follow 153=1; no account is sent.
         DataServerRequests::executedPositions(b, asked("getexecutedpositions"), "20240101000000", "20240131235959");
     },
     query("getexecutedpositions", {"153=1", "575=20240101000000", "576=20240131235959"}), true,
     "BuildExecutedPositionDSRequest : ", 5},
    {"query kind 6", [](MessageBase &b) { DataServerRequests::instruments(b, asked("getinstruments")); },
     query("getinstruments", {"160=3", "153=1"}), true, "BuildInstrumentDSRequest : ", 6},
    {"query kind 7", [](MessageBase &b) { DataServerRequests::sessionSchedule(b, asked("getsessionschedule"), 12); },
     query("getsessionschedule", {"153=1", "581=12"}), true, "BuildSessionScheduleDSRequest : ", 7},
    {"query kind 8", [](MessageBase &b) { DataServerRequests::userMap(b, asked("getusermapwithmyaccount"), 120034); },
     query("getusermapwithmyaccount", {"153=1", "34=120034"}), true, "buildUserMapWithMyAccountDSRequest : ", 8},
    {"query kind 9",
     [](MessageBase &b) {
         // Adds a fixed 1132=edituabycl ahead of the packed list in 159=.
         DataServerRequests::accessEdit(b, asked("addedituac"), "12" + Us + "345" + Us + "2" + Us + Rs);
     },
     query("addedituac", {"153=1", "1132=edituabycl", "159=12" + Us + "345" + Us + "2" + Us + Rs}), true,
     "buildEditUserAccountAccessDSRequest : ", 9},
    {"query kind 10",
     [](MessageBase &b) {
         // Its middle matches the account statement's; only the context and the kind tell the two
         // apart.
         DataServerRequests::cancelledOrderHistory(b, asked("getcancelledorders"), "120034", "20240101000000",
                                                   "20240131235959");
     },
     query("getcancelledorders", {"153=1", "34=120034", "575=20240101000000", "576=20240131235959"}), true,
     "buildCancelledOrderHistoryDSRequest : ", 10},
    {"query kind 11", [](MessageBase &b) { DataServerRequests::resourceSearch(b, asked("resourcesearch"), "CAL" + Us + Rs); },
     query("resourcesearch", {"153=1", "159=CAL" + Us + Rs, "160=1"}), true, "buildDSRequestResourceSearch : ", 11},
    {"query kind 12",
     [](MessageBase &b) {
         // The only row that expects receivingStrategy 1.
         DataServerRequests::resourceDownload(b, asked("resourcedownload"), "7" + Us + "CAL" + Us + "x.ics" + Rs);
     },
     query("resourcedownload", {"153=1", "159=7" + Us + "CAL" + Us + "x.ics" + Rs}), true,
     "buildDSRequestResourceDownload : ", 12, 1},
    {"query kind 13", [](MessageBase &b) { DataServerRequests::payGateSettings(b, asked("paygategetsettings")); },
     query("paygategetsettings", {"153=1"}), true, "buildAllPayGateSettingsDSRequest : ", 13},
};

TEST(RequestFrames, EveryRequestWritesItsFieldsInItsOrderOnItsRoad)
{
    // The frame's line is a debug line, off by default; this test reads it.
    QLoggingCategory::setFilterRules(QStringLiteral("tt.protocol.debug=true"));
    // Resets the filter rules when the test leaves scope, even when an ASSERT returns early, so
    // later tests do not run with debug output on.
    struct Restore {
        ~Restore() { QLoggingCategory::setFilterRules(QString()); }
    } restore;
    for (const Golden &g : Frames) {
        SCOPED_TRACE(g.name);
        // A fresh recorder and log for each row, so sent and captured hold only this row's
        // request.
        RecordingBuilder r;
        r.builder.setSessionKey(SessionKey);
        LogCapture log;
        g.send(r.builder);

        // Exactly one hand-over per request. ASSERT ends the test here, since the lines below
        // index sent[0].
        ASSERT_EQ(r.sent.size(), 1u) << log.all().toStdString();
        const RequestMessage &sent = r.sent[0];
        // The expected frame: each field followed by 0x03, then length-prefixed by
        // FrameCodec::frame.
        const QString expected = frameOf(g.fields);
        EXPECT_EQ(sent.isZMQ, g.toDataServer);
        EXPECT_EQ(sent.receivingStrategy, g.receivingStrategy);
        if (g.toDataServer) {
            // Data-server frames go out with no envelope and must equal the expected frame
            // exactly.
            EXPECT_EQ(sent.message, expected);
            EXPECT_EQ(sent.dsrequestType, g.kind);
        } else {
            // Envelope frames are decrypted by the test's own OpenSSL code, and the frame inside
            // must equal the expected one.
            const OpenedEnvelope opened = openAsServer(sent, SessionKey);
            EXPECT_EQ(opened.inner, expected);
            EXPECT_EQ(opened.envelopeFields.size(), 3); // never the initial envelope
        }
        ASSERT_EQ(log.captured().size(), 1);
        // The single log line is the prefix plus the frame before encryption, for both roads.
        EXPECT_EQ(log.captured().first(), g.logPrefix + expected);
    }
}

TEST(RequestFrames, OrderFramesCarryTypeAndHighPriceAndRefuseValuesNotWorkedOut)
{
    // A frame of type 60 holds both 10=60 and 60=the high price.
    const QString newOrder = frameOf(Frames[0].fields);
    // The literal is split after "\x03" so the hex escape does not swallow the digits that follow.
    // Both sides are bounded by 0x03, so only the whole field "10=60" matches.
    EXPECT_TRUE(newOrder.contains("\x03" "10=60\x03"));
    // Tag 10 with value 60, and tag 60 holding the high price, must both be present.
    EXPECT_TRUE(newOrder.contains("\x03" "60=1.09900\x03"));

    // An order goes out with no field the order manager could not work out, and none holding a
    // separator: such a request is refused, not sent with an empty or broken field.
    OrderRequests::OrderMarket noReference = market(64, 45, "921");
    // A null reference id stands for a value that could not be worked out.
    noReference.referenceId = QString();
    OrderRequests::OrderMarket separator = market(64, 45, "921");
    // A 0x03 inside the item code would split the field in two.
    separator.itemCode = "EUR\x03" "USD";
    for (const OrderRequests::OrderMarket &m : {noReference, separator}) {
        RecordingBuilder r;
        r.builder.setSessionKey(SessionKey);
        LogCapture log;
        // Both builders must return false, for this market and for the bulk variant below.
        EXPECT_FALSE(OrderRequests::newOrder(r.builder, m, {"120034", 8, "1", "", "", 0}));
        EXPECT_FALSE(OrderRequests::bulkOrder(r.builder, m, {"", "", 0, "120034" + Us + "1" + Rs}));
        EXPECT_TRUE(r.sent.empty());
    }
}

// No session key is set here, and all three data-server requests still go out.
TEST(RequestFrames, DataServerRequestsCarryTheirKindAndRequestIdAndTheChartTheKindOfTheLastQuery)
{
    RecordingBuilder r;
    DataServerRequests::instruments(r.builder, asked("getinstruments"));
    DataServerRequests::chartData(r.builder, Header, "EURUSD", "1", 42, 200);
    DataServerRequests::keepAlive(r.builder, Header);
    ASSERT_EQ(r.sent.size(), 3u);
    // From asked()'s 8.
    EXPECT_EQ(r.sent[0].requestId, 8u);
    // From the chart request's 42.
    EXPECT_EQ(r.sent[1].requestId, 42u);
    // Keep-alive carries no request id of its own.
    EXPECT_EQ(r.sent[2].requestId, 0u);
    // Instruments sets kind 6, and chart data and keep-alive repeat the kind of the last query.
    // With a fresh builder, as in the golden rows, they carry 0.
    for (const RequestMessage &sent : r.sent)
        EXPECT_EQ(sent.dsrequestType, 6);
}

TEST(RequestFrames, AmountsOfThePaymentGatewayFrameMustBePlainDecimals)
{
    // A comma decimal, empty text, an exponent, an inner blank, a lone minus and a minus after the
    // point must all be refused.
    for (const char *amount : {"250,5", "", "1e5", "2 50", "-", "1.-5"}) {
        for (bool estimated : {false, true}) {
            FundsRequests::PayGateDeposit deposit{3, "jane@example.org", 120034, "250.5", "100", ""};
            (estimated ? deposit.estimatedAmount : deposit.depositAmount) = amount;
            RecordingBuilder r;
            r.builder.setSessionKey(SessionKey);
            LogCapture log;
            FundsRequests::payGateDeposit(r.builder, Header, deposit, 8, 501);
            EXPECT_TRUE(r.sent.empty()) << amount;
            // Each refusal must log exactly one line.
            EXPECT_EQ(log.captured().size(), 1);
        }
    }
}

} // namespace
