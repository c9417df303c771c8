// Golden frames of every request the terminal sends, as the operations that send them write
// them: one row per message, the whole frame (opened from its envelope on the trading road).
// The time a request is built and the facts of this machine vary from run to run, so their
// values are blanked before the comparison; everything else is compared byte for byte.
#include "../orders/OrdersTestSupport.h"
#include "BusinessBaseTestAccess.h"
#include "FrameFields.h"
#include "TestSession.h"

#include "chat/ChatSession.h"
#include "dataserver/SearchInfo.h"
#include "model/ChatRecords.h"
#include "model/DemoRegistration.h"
#include "model/FileResource.h"
#include "model/FundsRequest.h"
#include "model/NewDeposit.h"
#include "model/NewWithdrawal.h"
#include "model/PayGateSetting.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "session/WindowCommands.h"
#include "transport/ConnectionBase.h"

#include <QDateTime>
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// '|' ends a field (0x03); '^', '~' and '`' are the inner separators 0x05, 0x06 and 0x07.
QString body(const char *readable)
{
    // For example, "10=1018|20=42|" becomes two fields, each ended by 0x03.
    QString s = QString::fromUtf8(readable);
    s.replace(u'|', QChar(0x03));
    s.replace(u'^', QChar(0x05));
    s.replace(u'~', QChar(0x06));
    s.replace(u'`', QChar(0x07));
    return s;
}

// The last request's frame as the server reads it: the inner frame of an envelope, or the plain
// frame of a data-server request.
QString lastFrame(const OrderDesk &desk)
{
    // With nothing sent this returns an empty string, which the caller's isEmpty assertion then
    // rejects.
    if (desk.sent.empty())
        return QString();
    const RequestMessage &r = desk.sent.back();
    // Data-server requests go out unwrapped, so their message is compared as written.
    if (r.isZMQ)
        return r.message;
    QString payload;
    bool initial = false;
    // The envelope's tag 27 holds the sealed inner frame, and the last 27 field wins. A field
    // exactly "1153=2" selects the login's SecurityKey to open it; otherwise the session's current
    // message key is used.
    for (const QString &f : bodyFields(r.message.toUtf8())) {
        if (f.startsWith(u"27="))
            payload = f.mid(3);
        initial = initial || f == u"1153=2";
    }
    const QString key = initial ? desk.login->SecurityKey : inside(*desk.session).currentMessageKey();
    // If the envelope cannot be opened with that key, the result is an empty string, so the frame
    // comparison fails rather than crashing.
    const auto inner = Envelope::open(payload, key);
    return inner ? QString::fromUtf8(*inner) : QString();
}

// The frame with the values of the given tags blanked to "*", framed again.
QString blanked(const QString &frame, const QSet<int64_t> &tags)
{
    // With no tags the frame is returned untouched, so every byte is compared.
    if (tags.isEmpty())
        return frame;
    QString out;
    for (const QString &field : bodyFields(frame.toUtf8())) {
        const qsizetype eq = field.indexOf(u'=');
        // For example, with tags {21}, "21=20240305140709" becomes "21=*". A field without '=' or
        // with a non-numeric tag reads as tag 0 and is kept whole.
        out += tags.contains(field.left(eq).toLongLong()) ? field.left(eq + 1) + u'*' : field;
        out += QChar(0x03);
    }
    // Both sides are reframed by the same FrameCodec call, so only the field texts decide
    // equality.
    return FrameCodec::frame(out);
}

// These print as 20240301000000 and 20240305140709 in tags 575 and 576 of the query frames.
const QDateTime kFrom(QDate(2024, 3, 1), QTime(0, 0));
const QDateTime kTo(QDate(2024, 3, 5), QTime(14, 7, 9));

// One expected request. send drives a fresh desk, body is the expected frame in readable form,
// varying lists the tags blanked on both sides, and toDataServer is what the last request's isZMQ
// must be.
struct Golden {
    const char *message;
    std::function<void(OrderDesk &)> send;
    const char *body;          // readable, see body()
    // Entries that pass {} compare every field, tag 21 included.
    QSet<int64_t> varying = {21}; // blanked on both sides
    bool toDataServer = false;
};

const QSet<int64_t> kMachine = {105, 1018, 504}; // host address, host description, the user's full name

// Sets account setting bits 0x10, 0x20 and 0x100 (0x130 together) and a UserInfo with UserId 9 and
// productID 3. Entries that call this show 115=9 where the other queries show 115=0.
void addFundsRights(OrderDesk &d)
{
    d.account->accountSettings = 0x10 | 0x20 | 0x100;
    d.editLoginData([](LoginDataCollections &ld) {
        ld.userInfo = std::make_shared<UserInfo>();
        ld.userInfo->UserId = 9;
        ld.userInfo->productID = 3;
    });
}

// Asks for a room with "peer", then feeds the reply naming room 100, "room-100". A later
// room-messages request finds the room through this.
void addChatRoom(OrderDesk &d)
{
    ChatSession::of(*d).CreateRoomforChat("peer");
    d.feed({{10, "601"}, {503, "peer"}, {501, "100"}, {502, "room-100"}, {504, "peer"}});
}

const std::vector<Golden> &goldenFrames()
{
    // Built once on first use. The order of entries is the order in which they are checked.
    static const std::vector<Golden> frames = {
        // ---- Login, ping, password, demo user
        {"login",
         [](OrderDesk &d) {
             // The password contains '=', so the expected frame also shows that a value is sent
             // verbatim past its own '='.
             d.login->password = "s3cret=pw";
             // The login frame blanks the machine-dependent tags and tag 21.
             d->connection()->LoginRequest();
         },
         "10=32|23=trader01|18=s3cret=pw|20=0|19=1|563=Trade Terminal|114=0.1|105=*|1018=*|504=*|160=WIRE|21=*|", kMachine + QSet<int64_t>{21}},
        {"ping", [](OrderDesk &d) { inside(*d).pingToserver(); },
         "10=1018|20=42|21=*|"},
        {"change of password", [](OrderDesk &d) { d->changeMyPassword("old-pw", "new-pw"); },
         "10=37|23=trader01|104=old-pw|103=new-pw|20=42|19=7301|21=*|"},
        {"demo user",
         [](OrderDesk &d) {
             DemoRegistration form;
             form.name = "Jane Trader";
             form.email = "jane@example.org";
             form.telephone = "+977 1 234";
             form.country = "Nepal";
             form.deposit = "10000";
             form.newsletter = true;
             // Form fields that are not set still go out as empty tags, 1133 to 1136.
             WindowCommands::requestDemoRegistration(*d, form);
         },
         "10=1026|1152=jane@example.org|1033=Trade|564=10000|1132=Nepal|1133=|1134=|1135=|1136=|1137=+977 1 234|1138=1|1139=Jane Trader|1140=Trade Terminal|20=1|19=1|105=*|1018=*|504=*|", kMachine},
        // ---- Orders
        {"new order", [](OrderDesk &d) { d.manager->PlaceOrder(OrderDesk::pendingOrder(2, 0, "1", "99.00")); },
         "10=60|34=1001|23=trader01|33=42|19=7301|12=GOLD|32=30|117=51|37=1|38=99.00|39=|40=|90=0|36=45|77=-1|24=0|43=54|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|", {}},
        {"offset order", [](OrderDesk &d) { d.manager->PlacePartialOrder(OrderDesk::close(*d.addPosition("P1", 1, "2"), "1")); },
         "10=60|34=1001|125=P1|23=trader01|33=42|19=7301|12=GOLD|32=29|117=51|37=1|38=100.50|90=0|36=45|77=-1|24=0|43=|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|", {}},
        {"bracket edit",
         [](OrderDesk &d) {
             // The position's price is set first so that the edited close carries 99.00 in tag 38.
             const OrderPtr p = d.addPosition("P1", 0, "2");
             p->OrderPrice = "99.00";
             OrderInfo info = OrderDesk::close(*p, p->RemainingQty);
             info.isCloseNew = false;
             info.isEBO = true;
             info.price = p->OrderPrice;
             info.StopLossEnabled = true;
             info.stopPrice = "99.50";
             d.manager->PlaceEditBracketOrder(info);
         },
         "10=72|1035=EBO|34=1001|23=trader01|573=P1|33=42|19=7301|12=GOLD|32=29|117=51|37=2|38=99.00|39=0|40=99.50|90=0|36=46|24=0|43=|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|", {}},
        {"cancel of a working order",
         [](OrderDesk &d) {
             const OrderPtr w = d.addPending("W1", 0, "3");
             OrderInfo info = OrderDesk::market(w->tradingMode, w->RemainingQty);
             info.price = w->OrderPrice;
             // The chained assignment sets both the limit and stop prices to "0", which go out as
             // 39=0 and 40=0.
             info.limitPrice = info.stopPrice = "0";
             info.orderNo = "W1";
             info.editorderReqType = 1;
             info.isEWO = info.isCancelOrder = true;
             d.manager->PlaceEditWorkingOrder(info);
         },
         "10=72|1035=EWO|34=1001|23=trader01|79=W1|33=42|19=7301|12=GOLD|32=29|117=51|37=0|38=99.00|39=0|40=0|90=0|36=45|24=0|43=54|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|", {}},
        {"change of a working order",
         [](OrderDesk &d) {
             const OrderPtr w = d.addPending("W1", 0, "3");
             OrderInfo info = OrderDesk::pendingOrder(w->orderType, w->tradingMode, "2", "98.00");
             info.orderNo = "W1";
             info.editorderReqType = 2;
             info.isEWO = true;
             d.manager->PlaceEditWorkingOrder(info);
         },
         "10=72|1035=EWO|34=1001|23=trader01|79=W1|33=42|19=7301|12=GOLD|32=30|117=51|37=2|38=98.00|39=0|40=0|90=0|36=45|24=0|43=54|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|", {}},
        {"bulk order",
         [](OrderDesk &d) {
             OrderInfo info = OrderDesk::market(1, "1");
             // body() gives orderDetails real 0x05 and 0x06 separators, so they match the expected
             // frame's tag 91 after its own conversion.
             info.orderDetails = body("1001^2.000000^42~");
             d.manager->CreateNewBulkOrderMessage(info);
         },
         "10=77|23=trader01|19=7301|12=GOLD|32=29|117=51|38=100.00|39=|40=|90=0|36=46|77=-1|24=0|43=54|56=100.00|54=100.50|61=100.25|60=101.00|62=99.00|67=20240305140700|78=20240305140709|91=1001^2.000000^42~|", {}},
        {"close of hedged positions",
         [](OrderDesk &d) {
             d.addPosition("5001", 0, "3");
             d.addPosition("5007", 1, "2");
             d.addPosition("5009", 1, "2");
             // The grouping text is passed through unchanged and appears as tag 583. Its tag 21 is
             // not blanked, because this entry passes {}.
             d.manager->PlaceOffsetOrder(body("5001^3~`5009^2~5007^1~`"), "GOLD", "1001");
         },
         "10=1052|34=1001|12=GOLD|583=5001^3~`5009^2~5007^1~`|23=trader01|19=7301|21=20240305140709|", {}},
        {"close of positions",
         [](OrderDesk &d) { d.manager->createBulkClosePositionInfo({d.addPosition("P1", 0, "2")}, 3); },
         "10=82|583=1001~`3`2`7~`P1^^2^1001~`7^100.000000^100.500000^20240305140700~`0`0`0`0``|20=42|23=trader01|19=7301|21=20240305140709|", {}},
        // ---- Data-server queries, the chart data and the keep-alive
        {"keep-alive", [](OrderDesk &d) { inside(*d).requestControlClientConnectMessage(); },
         "10=1002|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 0", [](OrderDesk &d) { inside(*d).requestOpenPosition(); },
         "10=1023|151=getopenpositions|152=1000|153=1|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 1", [](OrderDesk &d) { inside(*d).requestEquityPriceinfo(1001); },
         "10=1023|151=getequityhitpriceinfo|152=1000|160=0|153=1|20=42|34=1001|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 2",
         [](OrderDesk &d) {
             // SearchInfo's dates come out as tags 575 and 576, the account as 34, and the
             // transaction filter as 551.
             SearchInfo s;
             s.FromDate = kFrom;
             s.ToDate = kTo;
             s.AccountNumber = "1001";
             s.TransactionDetails = "#DWR";
             d->requestFinancialTransactions(s);
         },
         "10=1023|151=getfinancialtransactions|152=1000|153=1|34=1001|575=20240301000000|576=20240305140709|551=#DWR|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 3",
         [](OrderDesk &d) { d->requestAccountStatement({{"AccountId", "1001"}, {"FromDate", kFrom}, {"ToDate", kTo}}); },
         "10=1023|151=getdsaccountstatement|152=1000|153=1|34=1001|575=20240301000000|576=20240305140709|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 4", [](OrderDesk &d) { d->requestBankDetails(*d.account); },
         "10=1023|151=getbankaccounts|152=1000|153=1|34=1001|1132=1|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 5",
         [](OrderDesk &d) {
             SearchInfo s;
             s.FromDate = kFrom;
             s.ToDate = kTo;
             d->requestExecutedPosition(s);
         },
         "10=1023|151=getexecutedpositions|152=1000|153=1|575=20240301000000|576=20240305140709|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 6", [](OrderDesk &d) { inside(*d).requestAdvancedInstrumentInfo(); },
         "10=1023|151=getinstruments|152=1000|160=3|153=1|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 7", [](OrderDesk &d) { d->requestSessionSchedule(12); },
         "10=1023|151=getsessionschedule|152=1000|153=1|581=12|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 8", [](OrderDesk &d) { d->requestUserMapWithMyAccount(1001); },
         "10=1023|151=getusermapwithmyaccount|152=1000|153=1|34=1001|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 9",
         [](OrderDesk &d) {
             UserAccountMaps m;
             m.userId = 7;
             m.accountId = 1001;
             m.accountAccessTypeId = 3;
             d->requestEditUserAccountAccessByClient(m);
         },
         "10=1023|151=addedituac|152=1000|153=1|1132=edituabycl|159=7^1001^3^~|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 10",
         [](OrderDesk &d) {
             // The map keys AccountId, FromDate and ToDate become tags 34, 575 and 576, as in
             // query kind 3.
             d->requestCancelledOrderHistoryForAccount({{"AccountId", "1001"}, {"FromDate", kFrom}, {"ToDate", kTo}});
         },
         "10=1023|151=getcancelledorders|152=1000|153=1|34=1001|575=20240301000000|576=20240305140709|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 11",
         [](OrderDesk &d) {
             addFundsRights(d);
             // Without addFundsRights the UserInfo would be missing. With it, productID 3 shows in
             // the second-to-last slot of the tag 159 record.
             inside(*d).requestResourceSearchForTypes({"CAL"});
         },
         "10=1023|151=resourcesearch|152=1000|153=1|159=^0^3^0^^CAL^^^0~|160=1|20=42|115=9|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 12",
         [](OrderDesk &d) {
             FileResource r;
             r.resourceName = "holidays.ics";
             r.resourceType = 2;
             r.productID = 3;
             r.organization = 4;
             r.resourceServerName = "srv";
             r.searchKey = "CAL";
             r.searchPattern = "*.ics";
             r.fileCRC = "abc";
             r.fileEncodeType = 1;
             // Each set field of the resource lands in the tag 159 record, separated by 0x05 and
             // ended by 0x06. searchKey and searchPattern do not appear in it.
             inside(*d).requestFileResourceDownload(r);
         },
         "10=1023|151=resourcedownload|152=1000|153=1|159=holidays.ics^2^3^4^srv^abc^1~|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"query kind 13", [](OrderDesk &d) { d->requestGetAllPayGateSettings(); },
         "10=1023|151=paygategetsettings|152=1000|153=1|20=42|115=0|23=trader01|19=7301|21=*|", {21}, true},
        {"chart data", [](OrderDesk &d) { d->requestChartBars("GOLD", "1", 200); },
         "10=1040|12=GOLD|83=1|20=42|1025=200|23=trader01|19=7301|21=*|", {21}, true},
        // ---- Chat
        {"contact list", [](OrderDesk &d) { ChatSession::of(*d).requestContactlist(); },
         "10=617|23=trader01|520=1|504=trader01|19=7301|21=*|"},
        {"recent conversations", [](OrderDesk &d) { ChatSession::of(*d).requestRecentConversation(); },
         "10=626|23=trader01|504=trader01|19=7301|21=*|"},
        {"offline messages", [](OrderDesk &d) { ChatSession::of(*d).requestOfflineMessages(); },
         "10=613|23=trader01|504=trader01|19=7301|21=*|"},
        {"room creation", [](OrderDesk &d) { ChatSession::of(*d).SendRoomRequest("peer"); },
         "10=601|20=42|503=peer|530=0|504=trader01|19=7301|21=*|"},
        {"chat message",
         [](OrderDesk &d) { ChatSession::of(*d).SendNewChatMessageToServer("{\\rtf1 hello}", "100", "room-100"); },
         "10=603|501=100|504=trader01|502=room-100|17={\\rtf1 hello}|19=7301|21=*|"},
        {"room messages",
         [](OrderDesk &d) {
             addChatRoom(d);
             // The room-creation traffic from addChatRoom is cleared, so the room-messages request
             // is the last one sent.
             d.sent.clear();
             ChatSession::of(*d).requestRoomMessage("peer");
         },
         "10=615|23=trader01|502=room-100|501=100|504=trader01|19=7301|21=*|"},
        {"acknowledgement",
         [](OrderDesk &d) {
             ChatRoom room;
             room.RoomName = "room-100";
             room.MessageId = "9001";
             ChatSession::of(*d).requestChatMessageAcknowledgement(room);
         },
         "10=608|507=|505=room-100^9001|504=trader01|23=trader01|19=7301|21=*|"},
        {"chat request to a dealer queue",
         [](OrderDesk &d) {
             // A queue list with queue 7 is fed first, so SendChatQueueRequest finds it. The
             // expected frame shows "Hi" wrapped in an RTF document.
             d.feed({{10, "618"}, {1019, body("7^Metals^1^1~")}});
             ChatSession::of(*d).SendChatQueueRequest("7", "Hi");
         },
         "10=678|1026=7|34=1001|17={\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Microsoft Sans Serif;}}\n\\viewkind4\\uc1\\pard\\f0\\fs17 Hi\\par}|20=42|530=0|504=trader01|19=7301|21=*|"},
        // ---- Funds
        {"payment-gateway deposit",
         [](OrderDesk &d) {
             addFundsRights(d);
             auto gateway = std::make_shared<PayGateSetting>();
             gateway->payGateId = 7;
             NewDeposit deposit;
             deposit.accountDetail = d.account;
             deposit.mode = 3;
             deposit.payGate = gateway;
             deposit.email = "e@x.io";
             // 250.5 is parsed as a Decimal and leaves as 1038=250.5. estimatedAmount leaves as
             // 564=500.
             deposit.amount = *Decimal::parse(u"250.5");
             deposit.estimatedAmount = 500;
             deposit.remarks = "first";
             d.funds().sendDepositRequest(deposit);
         },
         "10=93|145=7|1152=e@x.io|34=1001|1038=250.5|564=500|535=first|20=42|1040=9|23=trader01|19=7301|21=*|"},
        {"deposit approval",
         [](OrderDesk &d) {
             addFundsRights(d);
             NewDeposit deposit;
             deposit.accountDetail = d.account;
             // With mode 2 and no pay gate the deposit leaves as 10=693 with 1035=801, while mode
             // 3 with a gateway left as 10=93. The amount 100 prints as 100.00 inside the tag 1059
             // record.
             deposit.mode = 2;
             deposit.amount = 100;
             deposit.depositDate = "20251103091500";
             deposit.bankName = "First Bank";
             deposit.bankBranch = "Main";
             deposit.sourceAccount = "SRC-1";
             deposit.depositedAccount = "DST-2";
             deposit.remarks = "salary";
             d.funds().sendDepositRequest(deposit);
         },
         "10=693|1063=1|1035=801|535=salary|20=42|1040=9|1059=0^0^1001^^100.00^0.00^1^0^2^20251103091500^First Bank^Main^SRC-1^DST-2~|1060=0|23=trader01|19=7301|21=*|"},
        {"withdrawal approval",
         [](OrderDesk &d) {
             addFundsRights(d);
             NewWithdrawal withdrawal;
             withdrawal.accountDetail = d.account;
             withdrawal.amount = 300;
             withdrawal.remarks = "rent";
             // A withdrawal leaves as 10=693 with 1035=802; its 300 prints as 300.00 in the
             // record.
             d.funds().sendWithdrawalRequest(withdrawal);
         },
         "10=693|1063=1|1035=802|535=rent|20=42|1040=9|1059=0^0^^1001^300.00^0.00^2^0^0^^^^^~|1060=0|23=trader01|19=7301|21=*|"},
    };
    return frames;
}

TEST(OutgoingFrames, EveryRequestLeavesAsItsGoldenFrame)
{
    // Each entry gets its own desk, so no state from one request reaches the next.
    for (const Golden &g : goldenFrames()) {
        SCOPED_TRACE(g.message);
        OrderDesk desk;
        g.send(desk);
        // If nothing was sent, the desk's last notice is printed to show why.
        ASSERT_FALSE(desk.sent.empty()) << desk.lastNotice().toStdString();
        // Checks that the request went by the expected road before its frame is opened.
        EXPECT_EQ(desk.sent.back().isZMQ, g.toDataServer);
        const QString frame = lastFrame(desk);
        ASSERT_FALSE(frame.isEmpty());
        // The expected body is framed by the same codec and both sides have the same tags blanked,
        // so only field content can differ.
        EXPECT_EQ(blanked(frame, g.varying), blanked(FrameCodec::frame(body(g.body)), g.varying));
    }
}

} // namespace
