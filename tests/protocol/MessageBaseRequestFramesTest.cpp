// Golden frames of the order, chat, payment-gateway, approval, data-server, chart-data and
// keep-alive builders: each stores its tags in an order of its own plus tags the frame must not
// carry, and the frame must come out field for field in the builder's order, on its road.
#include "LogCapture.h"
#include "ProtocolTestSupport.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Golden {
    const char *name;
    int64_t type;
    int32_t subType;            // neworder / editorder / data-server kind, by type
    QStringList fields;         // the frame's fields in order, as "tag=value"
    QList<int64_t> numberTags;  // stored as numbers rather than texts
    QList<int64_t> extraTags;   // stored but not part of the frame
    bool toDataServer;
    const char *logPrefix;
    int64_t receivingStrategy = 0;
};

const QString Us = QString(QChar(0x05));
const QString Rs = QString(QChar(0x06));

// Common fields of the data-server queries.
QStringList query(const char *context, const QStringList &middle)
{
    return QStringList{"10=1023", QString("151=") + context, "152=1000"} + middle
        + QStringList{"20=8", "115=501", "23=trader", "19=REF7", "21=20240105093000"};
}

const QStringList OrderPrices = {"56=1.09498", "54=1.09512", "61=1.09505", "60=1.09900", "62=1.09100",
                                 "67=20240105092958", "78=20240105093000"};

const std::vector<Golden> Frames = {
    {"new order", 60, 0,
     QStringList{"10=60", "34=120034", "23=trader", "33=8", "19=REF7", "12=EURUSD", "32=64", "117=801", "37=100000",
                 "38=1.09500", "39=1.10000", "40=", "90=0", "36=45", "77=3", "24=0", "43=921"} + OrderPrices,
     {10}, {20, 21, 125}, false, "BuildPlaceNewOrderRequestMessage : "},
    {"offset order", 60, 1,
     QStringList{"10=60", "34=120034", "125=OP-55", "23=trader", "33=8", "19=REF7", "12=EURUSD", "32=1", "117=801",
                 "37=50000", "38=1.09500", "90=0", "36=46", "77=0", "24=0", "43="} + OrderPrices,
     {10}, {39, 40, 20}, false, "BuildOffsetOrderRequestMessage : "},
    {"edit of a bracket order", 72, 0,
     QStringList{"10=72", "1035=EBO", "34=120034", "23=trader", "573=OP-55", "33=8", "19=REF7", "12=EURUSD", "32=64",
                 "117=801", "37=100000", "38=1.09500", "39=1.10000", "40=0", "90=0", "36=45", "24=0", "43=921"}
         + OrderPrices,
     {10}, {79, 77}, false, "BuildEditBracketOrderRequestMessage : "},
    {"cancel of a working order", 72, 1,
     QStringList{"10=72", "1035=EWO", "34=120034", "23=trader", "79=PO-9", "33=8", "19=REF7", "12=EURUSD", "32=64",
                 "117=801", "37=0", "38=1.09500", "39=0", "40=0", "90=0", "36=45", "24=0", "43=921"}
         + OrderPrices,
     {10}, {573}, false, "BuildEditWorkingOrderRequestMessage : "},
    {"bulk order", 77, 0,
     QStringList{"10=77", "23=trader", "19=REF7", "12=EURUSD", "32=64", "117=801", "38=1.09500", "39=", "40=",
                 "90=0", "36=45", "77=3", "24=0", "43=921"}
         + OrderPrices + QStringList{"91=120034" + Us + "8" + Us + "1000" + Rs + "120035" + Us + "8" + Us + "2000" + Rs},
     {10}, {34, 33, 37}, false, "BuildBulkOrderRequest : "},
    {"close of hedged positions", 1052, 0,
     {"10=1052", "34=120034", "12=EURUSD", "583=OP-1" + Us + "OP-2" + Rs, "23=trader", "19=REF7", "21=20240105093000"},
     {10}, {20}, false, "BuildCloseHedgedPositions : "},
    {"close of positions", 82, 0,
     {"10=82", "583=OP-1" + Rs + "OP-2" + Rs, "20=8", "23=trader", "19=REF7", "21=20240105093000"},
     {10, 20}, {34}, false, "buildClosePositionsRequest : "},
    {"contact list", 617, 0, {"10=617", "23=trader", "520=1", "504=trader", "19=REF7", "21=20240105093000"},
     {10}, {20}, false, "BuildGetContacListInfoRequest : "},
    {"recent conversations", 626, 0, {"10=626", "23=trader", "504=trader", "19=REF7", "21=20240105093000"},
     {10}, {}, false, "BuildGetRecentConversationRequest : "},
    {"offline messages", 613, 0, {"10=613", "23=trader", "504=trader", "19=REF7", "21=20240105093000"},
     {10}, {}, false, "BuildGetOfflineMessageRequest : "},
    {"room creation", 601, 0,
     {"10=601", "20=8", "503=dealer1", "530=0", "504=trader", "19=REF7", "21=20240105093000"},
     {10}, {23}, false, "BuildNewRoomCreationRequest : "},
    {"chat message", 603, 0,
     {"10=603", "501=77", "504=trader", "502=room-77", "17={\\rtf1 hello}", "19=REF7", "21=20240105093000"},
     {10}, {23}, false, "BuildNewChatMessage : "},
    {"room messages", 615, 0,
     {"10=615", "23=trader", "502=room-77", "501=77", "504=trader", "19=REF7", "21=20240105093000"},
     {10}, {}, false, "BuildGetRoomMessageRequest : "},
    {"acknowledgement", 608, 0,
     {"10=608", "507=", "505=room-77" + Us + "9001", "504=trader", "23=trader", "19=REF7", "21=20240105093000"},
     {10}, {}, false, "BuildChatMessageAcknowledgement : "},
    {"chat request to a dealer queue", 678, 0,
     {"10=678", "1026=Q1", "34=120034", "17={\\rtf1 help}", "20=8", "530=0", "504=trader", "19=REF7",
      "21=20240105093000"},
     {10}, {23}, false, "BuildNewChatRequestToQueue : "},
    {"payment-gateway request", 93, 0,
     {"10=93", "145=3", "1152=jane@example.org", "34=120034", "1038=250.5", "564=100", "535=first deposit", "20=8",
      "1040=501", "23=trader", "19=REF7", "21=20240105093000"},
     {10, 145, 34, 1038, 564, 20, 1040}, {}, false, "buildPayGateMasterRequest : "},
    {"approval request", 693, 0,
     {"10=693", "1063=1", "1035=802", "535=rent", "20=8", "1040=501", "1059=2" + Us + "120034" + Us + "500" + Rs,
      "1060=0", "23=trader", "19=REF7", "21=20240105093000"},
     {10, 1063, 1035, 1060}, {}, false, "BuildApprovalRequest : "},
    {"chart data", 1040, 0,
     {"10=1040", "12=EURUSD", "83=1", "20=42", "1025=200", "23=trader", "19=REF7", "21=20240105093000"},
     {10, 20, 1025}, {}, true, "BuildChartDataRequest : "},
    {"keep-alive", 1002, 0, {"10=1002", "23=trader", "19=REF7", "21=20240105093000"}, {10}, {20}, true,
     "buildControlClientMessageRequest : "},
    {"query kind 0", 1023, 0, query("getopenpositions", {"153=1"}), {10}, {34}, true, "BuildDSRequest : "},
    {"query kind 1", 1023, 1,
     {"10=1023", "151=getequityhitpriceinfo", "152=1000", "160=0", "153=1", "20=8", "34=120034", "115=501",
      "23=trader", "19=REF7", "21=20240105093000"},
     {10}, {}, true, "BuildEqityHitDSRequest : "},
    {"query kind 2", 1023, 2,
     query("getfinancialtransactions",
           {"153=1", "34=ACC 120034", "575=20240101000000", "576=20240131235959", "551=DEP"}),
     {10}, {}, true, "BuildFinancialTransactionsDSRequest : "},
    {"query kind 3", 1023, 3, query("getdsaccountstatement", {"153=1", "34=120034", "575=20240101000000",
                                                              "576=20240131235959"}),
     {10}, {}, true, "BuildAccountStatementDSRequest : "},
    {"query kind 4", 1023, 4, query("getbankaccounts", {"153=1", "34=120034", "1132=1"}), {10}, {}, true,
     "BuildBankDetailsDSRequest : "},
    {"query kind 5", 1023, 5, query("getexecutedpositions", {"153=1", "575=20240101000000", "576=20240131235959"}),
     {10}, {34}, true, "BuildExecutedPositionDSRequest : "},
    {"query kind 6", 1023, 6, query("getinstruments", {"160=3", "153=1"}), {10}, {}, true,
     "BuildInstrumentDSRequest : "},
    {"query kind 7", 1023, 7, query("getsessionschedule", {"153=1", "581=12"}), {10, 581}, {}, true,
     "BuildSessionScheduleDSRequest : "},
    {"query kind 8", 1023, 8, query("getusermapwithmyaccount", {"153=1", "34=120034"}), {10}, {}, true,
     "buildUserMapWithMyAccountDSRequest : "},
    {"query kind 9", 1023, 9,
     query("addedituac", {"153=1", "1132=edituabycl", "159=12" + Us + "345" + Us + "2" + Us + Rs}), {10}, {}, true,
     "buildEditUserAccountAccessDSRequest : "},
    {"query kind 10", 1023, 10, query("getcancelledorders", {"153=1", "34=120034", "575=20240101000000",
                                                             "576=20240131235959"}),
     {10}, {}, true, "buildCancelledOrderHistoryDSRequest : "},
    {"query kind 11", 1023, 11, query("resourcesearch", {"153=1", "159=CAL" + Us + Rs, "160=1"}), {10, 160}, {},
     true, "buildDSRequestResourceSearch : "},
    {"query kind 12", 1023, 12, query("resourcedownload", {"153=1", "159=7" + Us + "CAL" + Us + "x.ics" + Rs}), {10},
     {160}, true, "buildDSRequestResourceDownload : ", 1},
    {"query kind 13", 1023, 13, query("paygategetsettings", {"153=1"}), {10}, {34}, true,
     "buildAllPayGateSettingsDSRequest : "},
};

// Stores the golden fields in reverse order (so that only the builder can put them in order),
// numbers as numbers, plus tags that must not be written.
void store(MessageBase &builder, const Golden &g)
{
    for (auto it = g.fields.crbegin(); it != g.fields.crend(); ++it) {
        const qsizetype eq = it->indexOf(u'=');
        const int64_t tag = it->left(eq).toLongLong();
        const QString value = it->mid(eq + 1);
        if (tag == 1038 || tag == 564)
            builder.messageDataDictionary.insert(tag, value.toDouble());
        else if (g.numberTags.contains(tag))
            builder.messageDataDictionary.insert(tag, value.toLongLong());
        else
            builder.messageDataDictionary.insert(tag, value);
    }
    for (int64_t tag : g.extraTags)
        if (!builder.messageDataDictionary.contains(tag))
            builder.messageDataDictionary.insert(tag, "must-not-be-sent");
    // Tag 43 of the order frames is left unstored when the order has no time in force.
    for (const QString &field : g.fields)
        if (field == "43=")
            builder.messageDataDictionary.remove(43);
}

TEST(RequestFrames, EveryBuilderWritesItsFieldsInItsOrderOnItsRoad)
{
    // The frame's line is a debug line, off by default; this test reads it.
    QLoggingCategory::setFilterRules(QStringLiteral("tt.protocol.debug=true"));
    struct Restore {
        ~Restore() { QLoggingCategory::setFilterRules(QString()); }
    } restore;
    for (const Golden &g : Frames) {
        SCOPED_TRACE(g.name);
        RecordingBuilder r;
        r.builder.setSessionKey(SessionKey);
        r.builder.messagetype = WireMessage{g.type};
        r.builder.neworderrequestType = NewOrderKind{g.type == 60 ? g.subType : 0};
        r.builder.editorderrequestType = EditOrderKind{g.type == 72 ? g.subType : 0};
        r.builder.dsrequestType = DataServerQuery{g.type == 1023 ? g.subType : 0};
        store(r.builder, g);
        LogCapture log;
        r.builder.BuildMessage();

        ASSERT_EQ(r.sent.size(), 1u) << log.all().toStdString();
        const RequestMessage &sent = r.sent[0];
        const QString expected = frameOf(g.fields);
        EXPECT_EQ(sent.isZMQ, g.toDataServer);
        EXPECT_EQ(sent.receivingStrategy, g.receivingStrategy);
        if (g.toDataServer) {
            EXPECT_EQ(sent.message, expected);
        } else {
            const OpenedEnvelope opened = openAsServer(sent, SessionKey);
            EXPECT_EQ(opened.inner, expected);
            EXPECT_EQ(opened.envelopeFields.size(), 3); // never the initial envelope
        }
        EXPECT_FALSE(expected.contains("must-not-be-sent"));
        EXPECT_TRUE(r.builder.messageDataDictionary.isEmpty());
        ASSERT_EQ(log.captured().size(), 1);
        EXPECT_EQ(log.captured().first(), g.logPrefix + expected);
    }
}

TEST(RequestFrames, SubTypesPickTheBuilderAndOrderFramesCarryTypeAndHighPrice)
{
    // A frame of type 60 holds both 10=60 and 60=the high price.
    const QString newOrder = frameOf(Frames[0].fields);
    EXPECT_TRUE(newOrder.contains("\x03" "10=60\x03"));
    EXPECT_TRUE(newOrder.contains("\x03" "60=1.09900\x03"));

    // Sub-type 2 of the edit is the modification of a working order: the same builder as 1.
    RecordingBuilder r;
    r.builder.setSessionKey(SessionKey);
    r.builder.messagetype = WireMessage{72};
    r.builder.editorderrequestType = EditOrderKind{2};
    store(r.builder, Frames[3]);
    r.builder.BuildMessage();
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(openAsServer(r.sent[0], SessionKey).inner, frameOf(Frames[3].fields));
}

TEST(RequestFrames, NumbersOfThePaymentGatewayFrameMustBePlainDecimals)
{
    for (auto [tag, value] : std::initializer_list<std::pair<int64_t, TagValue>>{
             {1038, TagValue("250,5")}, {1038, TagValue(std::numeric_limits<double>::infinity())},
             {34, TagValue("12 0034")}, {145, TagValue()}, {1040, TagValue(1e20)}}) {
        RecordingBuilder r;
        r.builder.setSessionKey(SessionKey);
        r.builder.messagetype = WireMessage{93};
        store(r.builder, Frames[15]);
        if (value.isAbsent())
            r.builder.messageDataDictionary.remove(tag);
        else
            r.builder.messageDataDictionary.insert(tag, value);
        LogCapture log;
        r.builder.BuildMessage();
        EXPECT_TRUE(r.sent.empty()) << tag;
        EXPECT_EQ(log.captured().size(), 1);
    }
}

} // namespace
