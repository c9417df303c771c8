// The data-server queries of a session and their answers over real loopback ZeroMQ: the
// session's request builder feeds a data-server channel connected to the broker's data server,
// which answers from its sample data; the answers go back into the session with the kind and id
// of their requests.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "BrokerDataServer.h"
#include "ChartAnswerText.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleDataServerAnswers.h"
#include "TestWait.h"
#include "dataserver/ResourceFileStore.h"
#include "model/AccountStatementInfo.h"
#include "model/BankDetails.h"
#include "model/ChartDataStore.h"
#include "model/DataServerResultStore.h"
#include "model/FileResource.h"
#include "model/ItemDetails.h"
#include "model/JournalStore.h"
#include "model/PayGateSetting.h"
#include "model/ResourceDetails.h"
#include "model/UserAccountMaps.h"
#include "protocol/MessageBase.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"
#include "transport/DataServerChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <zmq.hpp>

using namespace std::chrono_literals;
using tt::test::waitUntil;
using Failure = SampleDataServerAnswers::Failure;
namespace N = NotificationNames;

namespace {

class DataServerAnswersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        login->userName = "trader01";
        session.renew();
        loadSampleReferenceData();
        answers.install(broker);
        openChannel(10000ms);
    }

    // A channel that waits `answerTimeout` for each answer; the tests of answers many megabytes
    // long give it longer, since a sanitizer build writes and reads them several times slower.
    void openChannel(std::chrono::milliseconds answerTimeout)
    {
        DataServerChannel::Timing timing;
        timing.pollInterval = 20ms;
        timing.answerTimeout = answerTimeout;
        channel = std::make_unique<DataServerChannel>(context, timing);
        session->requestBuilder()->sender = [this](const RequestMessage &r) {
            channel->enqueue({r.message.toUtf8(), r.receivingStrategy, r.dsrequestType, r.requestId});
        };
        QObject::connect(channel.get(), &DataServerChannel::answerReceived, channel.get(),
                         [this](const DataServerAnswer &answer, int32_t kind, uint64_t requestId, int32_t type,
                                const QString &context) {
                             const auto start = std::chrono::steady_clock::now();
                             tt::test::inside(*session).dataServerAnswerReceived(answer, kind, requestId, WireMessage{type},
                                                                                 context);
                             longestDispatch = std::max(longestDispatch, std::chrono::steady_clock::now() - start);
                             ++answered;
                         });
        QObject::connect(channel.get(), &DataServerChannel::requestFailed, channel.get(),
                         [this](const QByteArray &message, int32_t kind, uint64_t requestId) {
                             tt::test::inside(*session).dataServerRequestFailed(message, kind, requestId);
                         });
        channel->connectTo(broker.endpoint());
    }

    void loadSampleReferenceData()
    {
        const SampleLoginData &data = answers.data();
        session.editLoginData([&data](LoginDataCollections &ld) { ld.userInfo = std::make_shared<UserInfo>(data.user); });
        for (const ItemDetails &i : data.instruments)
            tt::test::inside(*session).instrumentStore().insert(i.Code, std::make_shared<ItemDetails>(i));
        for (const AccountDetails &a : data.accounts)
            tt::test::inside(*session).accountStore().insert(QString::number(a.AccountId), std::make_shared<AccountDetails>(a));
    }

    // Generous: under the sanitizers, with other tests beside it, a many-megabyte answer takes seconds.
    bool answersReach(int count) { return waitUntil([&] { return answered >= count; }, 60000); }

    OrderPtr open(const QString &id) const
    {
        for (const OrderPtr &o : session->openPositionStore().rows())
            if (o->OpenPositionId == id)
                return o;
        return nullptr;
    }

    void requestResourceDownload(const QString &name)
    {
        FileResource file;
        file.resourceName = name;
        tt::test::inside(*session).requestFileResourceDownload(file);
    }

    BrokerDataServer broker;
    SampleDataServerAnswers answers;
    std::shared_ptr<zmq::context_t> context = std::make_shared<zmq::context_t>(1);
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    std::unique_ptr<DataServerChannel> channel;
    int answered = 0;
    std::chrono::steady_clock::duration longestDispatch{};
};

// A file as the data server packs it: Base64 of a 4-byte length and a zlib stream.
QString packedFile(const QByteArray &content)
{
    return QString::fromLatin1(qCompress(content, 9).toBase64());
}

// A download answer: one record per name, all sharing the one packed file.
BrokerDataServer::Reply downloadAnswer(const BrokerDataServer::Request &r, const QStringList &names, const QString &packed)
{
    QString records;
    for (const QString &name : names)
        records += name + QChar(0x05) + "1" + QChar(0x06);
    return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
        {{10, "1024"}, {20, r.fields.value(20)}, {151, "resourcedownload"}, {159, records}, {1050, packed}}));
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}

qint64 bytesIn(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        bytes += f.size();
    return bytes;
}

} // namespace

TEST_F(DataServerAnswersTest, TheLoginListsAndEquityHitPricesFillTheLiveCollections)
{
    session->accountStore().find("5001")->tradingStatus = AccountDetails::EquityHit;
    tt::test::inside(*session).requestOpenPosition();
    tt::test::inside(*session).requestPendingOrders();
    tt::test::inside(*session).requestSettledOrders();
    tt::test::inside(*session).requestCancelledOrders();
    tt::test::inside(*session).requestEquityPriceinfo(5001);
    tt::test::inside(*session).requestAdvancedInstrumentInfo();
    ASSERT_TRUE(answersReach(6));

    ASSERT_EQ(session->openPositionStore().size(), 3);
    EXPECT_EQ(open("9001")->ItemCode, "CL");
    EXPECT_EQ(open("9003")->ItemCode, "EURUSD");
    EXPECT_EQ(open("9002")->LimitPrice, "2370.000000"); // its take profit
    EXPECT_EQ(open("9002")->StopPrice, "2400.500000");  // its stop loss
    EXPECT_DOUBLE_EQ(open("9001")->EquityHitPrice, 71.1 * 0.98);
    EXPECT_EQ(open("9001")->UnrealisedPL, -150);
    EXPECT_EQ(open("9003")->EquityHitPrice, 0); // another account
    EXPECT_EQ(session->pendingOrderStore().size(), 3);
    ASSERT_EQ(session->settledOrderStore().size(), 3);
    EXPECT_EQ(session->settledOrderStore().rows()[0]->SettledPL, "125.50");
    EXPECT_EQ(session->closedPositionStore().size(), 1); // closed earlier in the day
    ASSERT_EQ(session->cancelledOrderStore().size(), 3);
    EXPECT_EQ(session->cancelledOrderStore().rows()[0]->ItemCode, "CL");
    EXPECT_EQ(session->instrumentStore().find("XAUUSD")->exchangeName, "LBX");
    EXPECT_EQ(session->instrumentStore().find("XAUUSD")->marketID, 2u);
}

TEST_F(DataServerAnswersTest, AStatementQueryReturnsTheStatementModel)
{
    NotificationRecorder posted({N::AccountStatementNotification});
    // The broker's ledger of account 5001 for this morning.
    const QDate today = QDate::currentDate();
    const QVariantMap period{{"AccountId", "5001"},
                             {"FromDate", QDateTime(today, QTime(0, 0))},
                             {"ToDate", QDateTime(today, QTime(12, 0))}};
    session->requestAccountStatement(period);
    session->requestCancelledOrderHistoryForAccount(period);
    tt::test::inside(*session).requestChartData("CL", "1", 5); // built after them: their kinds stay theirs
    ASSERT_TRUE(answersReach(3));
    ASSERT_TRUE(waitUntil([&] { return posted.count(N::AccountStatementNotification) == 2; }));

    const AccountStatementInfo &st = session->accountStatementStore().statement();
    ASSERT_TRUE(st.StartInfo && st.EndInfo);
    // 25,000 now, less what the afternoon's position paid, less the morning's movements.
    EXPECT_DOUBLE_EQ(st.StartInfo->Balance, 23468.135);
    EXPECT_DOUBLE_EQ(st.EndInfo->Balance, 25002.5);
    ASSERT_EQ(st.OpenPositionInfo.size(), 1);
    EXPECT_EQ(st.OpenPositionInfo[0]->ItemCode, "CL");
    EXPECT_EQ(st.OpenPositionInfo[0]->TransactionDateTime, today.toString("MM/dd/yyyy") + " 07:30:00");
    EXPECT_EQ(st.PendingOrderInfo.size(), 1);
    EXPECT_EQ(st.SettledPositionInfo.size(), 1);
    // The deposit, the withdrawal, and the commission, tax, storage and profit of the period.
    EXPECT_EQ(st.FinancialTransactionInfo.size(), 6);
    EXPECT_EQ(st.getCompanyAddressForAccountId(5001), "Loopback Brokers, 127 Local Road");
    ASSERT_EQ(st.cancelledOrderInfo.size(), 2); // the sample's cancelled orders of account 5001
    for (const OrderPtr &o : st.cancelledOrderInfo)
        EXPECT_EQ(o->AccountNumber, "5001");
    EXPECT_TRUE(session->cancelledOrderStore().isEmpty());
}

// A statement whose tables stand inside an element of their own under the root reads as the
// bare one does.
TEST_F(DataServerAnswersTest, AStatementWithItsTablesWrappedReadsTheSame)
{
    // The handlers take their own copy of the answers, as install() does: the fixture's answers
    // go before its broker, whose thread may still be answering.
    broker.setContextHandler("getdsaccountstatement", [answers = answers](const BrokerDataServer::Request &r) {
        QString statement = answers.statement(r.fields.value(34));
        statement.replace(QStringLiteral("<NewDataSet>"), QStringLiteral("<NewDataSet><Statement>"));
        statement.replace(QStringLiteral("</NewDataSet>"), QStringLiteral("</Statement></NewDataSet>"));
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, r.context}, {159, statement}}));
    });
    NotificationRecorder posted({N::AccountStatementNotification});
    session->requestAccountStatement({{"AccountId", "5001"},
                                      {"FromDate", QDateTime(QDate(2025, 11, 1), QTime(0, 0))},
                                      {"ToDate", QDateTime(QDate(2025, 11, 3), QTime(23, 59))}});
    ASSERT_TRUE(answersReach(1));
    ASSERT_TRUE(waitUntil([&] { return posted.count(N::AccountStatementNotification) == 1; }));

    const AccountStatementInfo &st = session->accountStatementStore().statement();
    ASSERT_TRUE(st.StartInfo && st.EndInfo);
    EXPECT_EQ(st.StartInfo->Balance, 20000);
    EXPECT_EQ(st.EndInfo->Balance, 24000);
    ASSERT_EQ(st.OpenPositionInfo.size(), 1);
    EXPECT_EQ(st.OpenPositionInfo[0]->ItemCode, "CL");
    EXPECT_EQ(st.PendingOrderInfo.size(), 1);
    EXPECT_EQ(st.SettledPositionInfo.size(), 1);
    EXPECT_EQ(st.FinancialTransactionInfo.size(), 1);
    EXPECT_EQ(st.getCompanyAddressForAccountId(5001), "Loopback Brokers, 127 Local Road");
}

// The chart that asked hears of its answer under its own id, however the session's request id
// has moved since.
TEST_F(DataServerAnswersTest, ChartDataReachesTheChartThatAsked)
{
    broker.setTypeHandler(1040, [answers = answers](const BrokerDataServer::Request &r) {
        // No request id in the answer: it cannot tell which chart it is for.
        const QString text = answers.chartData(r.fields.value(12), r.fields.value(83), 3);
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame({{10, "1041"}, {17, text}}));
    });
    session.receiveRequestId(42);
    const uint64_t gold = session->requestChartBars("XAUUSD", "1", 3);
    tt::test::inside(*session).requestOpenPosition();
    const uint64_t cl = session->requestChartBars("CL", "5", 3);
    session.receiveRequestId(99); // other messages came in meanwhile
    const QString goldName = QStringLiteral("ChartDataReceivedNotification%1").arg(gold);
    const QString clName = QStringLiteral("ChartDataReceivedNotification%1").arg(cl);
    NotificationRecorder posted({goldName, clName});
    ASSERT_TRUE(answersReach(3));
    ASSERT_TRUE(waitUntil([&] { return posted.names.size() == 2; }));
    EXPECT_EQ(posted.names, QStringList({goldName, clName}));
    EXPECT_EQ(posted.posted[0].objectAs<QString>(), QString::number(gold));
    ASSERT_TRUE(session->chartDataStore().entry("XAUUSD^1"));
    EXPECT_EQ(session->chartDataStore().entry("XAUUSD^1")->status, ChartAnswerStatus::Loaded);
    EXPECT_TRUE(session->chartDataStore().contains("CL^5"));
}

// A chart answer keeps the newest 100,000 bars however many it brings, and an answer to a chart
// request the store did not file is not kept. (The store's byte budget is the store's own test.)
TEST_F(DataServerAnswersTest, ChartAnswersAreBoundedAndFiledOnlyForTheirRequests)
{
    openChannel(30000ms);
    // The answer brings 150,000 bars. The bars are written once, here: writing them in the
    // handler would take much of the channel's wait.
    const int count = 150000;
    const QString body = tt::test::chartAnswerBody(count);
    broker.setTypeHandler(1040, [body, count](const BrokerDataServer::Request &r) {
        const QString text = QStringLiteral("<CH~X%1^1~%2>").arg(r.fields.value(20)).arg(count) + body;
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame({{10, "1041"}, {17, text}}));
    });
    const uint64_t id = session->requestChartBars("CL", "1", 100000);
    ASSERT_TRUE(answersReach(1));
    session.receiveRequestId(5000);
    tt::test::inside(*session).requestChartData("CL", "99", 100000); // not filed with the store
    ASSERT_TRUE(answersReach(2));

    const ChartDataStore &store = session->chartDataStore();
    const QString key = QStringLiteral("X%1^1").arg(id);
    ASSERT_TRUE(store.entry(key));
    const ChartBars &bars = *store.entry(key)->bars;
    ASSERT_EQ(bars.size(), 100000u);
    EXPECT_DOUBLE_EQ(bars.close.front(), 50000) << "the newest bars are kept";
    EXPECT_DOUBLE_EQ(bars.close.back(), 149999);
    EXPECT_FALSE(store.contains("X5000^1"));
}

TEST_F(DataServerAnswersTest, FailedAnswersSkipWhatTheyLackAndTheChannelGoesOn)
{
    answers.fail(broker, "getpendingorders", Failure::TruncatedRow);
    answers.fail(broker, "getsettledpositions", Failure::NoAnswer);
    answers.fail(broker, "getcancelledorders", Failure::Error);
    tt::test::inside(*session).requestOpenPosition();
    tt::test::inside(*session).requestPendingOrders();
    tt::test::inside(*session).requestCancelledOrders();
    // Never answered: given up after its time-out and one retry. Asked last, since what waits
    // behind it would reach its own deadline meanwhile.
    tt::test::inside(*session).requestSettledOrders();
    ASSERT_TRUE(answersReach(3));
    EXPECT_EQ(session->openPositionStore().size(), 3);
    EXPECT_EQ(session->pendingOrderStore().size(), 2); // the cut row alone is lost
    EXPECT_TRUE(session->settledOrderStore().isEmpty());
    EXPECT_TRUE(session->cancelledOrderStore().isEmpty());
}

TEST_F(DataServerAnswersTest, DownloadedCalendarsAreSavedAndMergedAndForeignNamesRefused)
{
    NotificationRecorder posted({N::ResourceDownloadCompletedNotification});
    const ResourceFileStore store;
    QDir(store.folder()).removeRecursively();
    // The calendars the login data's links name.
    for (const QString name : {"calendar.ics", "holidays.ics"}) {
        auto link = std::make_shared<ResourceDetails>();
        link->iconResourceId = name;
        session.editLoginData([&](LoginDataCollections &data) { data.resourceCollection.insert(name, link); });
    }
    requestResourceDownload("../outside.ics");
    requestResourceDownload("calendar.ics");
    requestResourceDownload("holidays.ics");
    ASSERT_TRUE(answersReach(3));
    ASSERT_TRUE(waitUntil([&] { return posted.names.size() == 1; }));

    for (const char *name : {"calendar.ics", "holidays.ics"}) {
        QFile file(QDir(store.folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(QString::fromUtf8(file.readAll()), SampleDataServerAnswers::resourceFileText(name));
    }
    QFile merged(QDir(store.folder()).filePath("calendar_ios.ics"));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(merged.readAll()), SampleDataServerAnswers::resourceFileText("calendar.ics")
                                                     + SampleDataServerAnswers::resourceFileText("holidays.ics"));
    EXPECT_FALSE(QFile::exists(QDir(store.folder()).filePath("../outside.ics")));
}

// An answer carries only what the data server sends for its query: trading-server messages
// riding along with it (logged in elsewhere, an order status, an instrument status, a log-in
// again, an account summary, an envelope) change nothing, and the answer itself still counts.
TEST_F(DataServerAnswersTest, TradingServerMessagesInsideAnAnswerAreDroppedAndCounted)
{
    RecordingAppDelegate app;
    const QList<QByteArray> riders{
        BrokerDataServer::makeFrame({{10, "44"}, {105, "10.9.9.9"}}),
        BrokerDataServer::makeFrame({{10, "62"}, {73, "28"}, {79, "7777"}, {34, "5001"}, {12, "CL"}, {32, "30"},
                                     {36, "45"}, {37, "2"}, {38, "70.00"}, {76, "2"}}),
        BrokerDataServer::makeFrame({{10, "1049"}, {12, "CL"}, {574, "4"}}),
        BrokerDataServer::makeFrame({{10, "1028"}}),
        BrokerDataServer::makeFrame({{10, "1045"}, {34, "5001"}, {560, "999999"}}),
        BrokerDataServer::makeFrame({{10, "1041"}, {17, "<CH~CL^1~1>x<END>"}}),
    };
    broker.setContextHandler("getpendingorders", [this, riders](const BrokerDataServer::Request &r) {
        QByteArray all = answers.answer(r).parts.value(0);
        for (const QByteArray &rider : riders)
            all += rider;
        return BrokerDataServer::Reply::frame(all);
    });
    const int settingBefore = session->instrumentStore().find("CL")->CurrentTradeSessionSettingId;
    const double balanceBefore = session->accountStore().find("5001")->Balance;
    tt::test::inside(*session).requestPendingOrders();
    ASSERT_TRUE(answersReach(1));
    QCoreApplication::processEvents();

    EXPECT_EQ(session->pendingOrderStore().size(), 3); // the answer's own rows, and no more
    for (const OrderPtr &o : session->pendingOrderStore().rows())
        EXPECT_NE(o->PendingOrderId, "7777");
    EXPECT_TRUE(app.elsewhere.isEmpty());
    EXPECT_EQ(app.terminations, 0);
    EXPECT_EQ(session->instrumentStore().find("CL")->CurrentTradeSessionSettingId, settingBefore);
    EXPECT_EQ(session->accountStore().find("5001")->Balance, balanceBefore);
    EXPECT_FALSE(session->chartDataStore().contains("CL^1"));
    EXPECT_EQ(tt::test::inside(*session).droppedDataServerMessages(), 6u);
}

// A chart request is answered with chart data only; a data-server answer inside it is dropped.
TEST_F(DataServerAnswersTest, AChartAnswerCarriesChartDataOnly)
{
    broker.setTypeHandler(1040, [this](const BrokerDataServer::Request &r) {
        const QString text = answers.chartData(r.fields.value(12), r.fields.value(83), 3);
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{10, "1041"}, {17, text}})
            + BrokerDataServer::makeFrame({{10, "1024"}, {151, "getpendingorders"}, {159, answers.pendingOrders()}}));
    });
    session->requestChartBars("CL", "5", 3);
    ASSERT_TRUE(answersReach(1));
    EXPECT_TRUE(session->chartDataStore().contains("CL^5"));
    EXPECT_TRUE(session->pendingOrderStore().isEmpty());
    EXPECT_EQ(tt::test::inside(*session).droppedDataServerMessages(), 1u);
}

// One small answer naming 2,000 files over one payload that inflates to 16 MiB: only the name
// asked for is written, once; the same answer to a pending-orders query writes nothing; and the
// unpacking and writing do not hold up the main thread.
TEST_F(DataServerAnswersTest, ADownloadAnswerWritesOnlyWhatWasAskedOffTheMainThread)
{
    const ResourceFileStore store;
    QDir(store.folder()).removeRecursively();
    const QString packed = packedFile(QByteArray(16 * 1024 * 1024, 'A'));
    QStringList names;
    for (int i = 0; i < 2000; ++i)
        names << QStringLiteral("f%1.txt").arg(i);
    names << "asked.txt" << "asked.txt";
    for (const char *context : {"resourcedownload", "getpendingorders"})
        broker.setContextHandler(context, [names, packed](const BrokerDataServer::Request &r) {
            return downloadAnswer(r, names, packed);
        });

    tt::test::inside(*session).requestPendingOrders();
    requestResourceDownload("asked.txt");
    ASSERT_TRUE(answersReach(2));
    ASSERT_TRUE(waitUntil([&] { return filesIn(store.folder()).size() == 1; }, 20000));
    tt::test::spinFor(300);
    EXPECT_EQ(filesIn(store.folder()), QStringList{"asked.txt"});
    EXPECT_EQ(QFileInfo(QDir(store.folder()).filePath("asked.txt")).size(), 16 * 1024 * 1024);
    EXPECT_LT(longestDispatch, std::chrono::milliseconds(250));
    QDir(store.folder()).removeRecursively();
}

// The resource folder keeps at most 256 downloaded files and 64 MiB, however many are asked.
TEST_F(DataServerAnswersTest, TheResourceFolderIsCappedInFilesAndBytes)
{
    openChannel(30000ms);
    const ResourceFileStore store;
    QDir(store.folder()).removeRecursively();
    // Packed once, here: packing 20 MiB in the handler would take much of the channel's wait.
    const auto big = packedFile(QByteArray(20 * 1024 * 1024, 'B'));
    const auto small = packedFile(QByteArray("x"));
    broker.setContextHandler("resourcedownload", [big, small](const BrokerDataServer::Request &r) {
        const QString name = r.fields.value(159).section(QChar(0x05), 0, 0);
        return downloadAnswer(r, {name}, name.startsWith(u"big") ? big : small);
    });
    // One at a time, so that each answer has the channel's whole wait to itself.
    for (int i = 0; i < 300; ++i) {
        requestResourceDownload(QStringLiteral("s%1.txt").arg(i));
        ASSERT_TRUE(answersReach(i + 1));
    }
    ASSERT_TRUE(waitUntil([&] { return filesIn(store.folder()).size() == 256; }, 90000));
    tt::test::spinFor(300);
    EXPECT_EQ(filesIn(store.folder()).size(), 256);

    // The writer takes the downloads in turn: once a file asked after them is on disk, the
    // refused ones are done with, and the folder can be emptied for the next part.
    int asked = 300;
    const auto askAndWaitFor = [&](const QString &name) {
        requestResourceDownload(name);
        return answersReach(++asked) && waitUntil([&] { return filesIn(store.folder()).contains(name); }, 90000);
    };
    QDir(store.folder()).removeRecursively();
    ASSERT_TRUE(askAndWaitFor("drained.txt"));
    QDir(store.folder()).removeRecursively();

    for (int i = 0; i < 5; ++i) {
        requestResourceDownload(QStringLiteral("big%1.txt").arg(i));
        ASSERT_TRUE(answersReach(++asked));
    }
    ASSERT_TRUE(askAndWaitFor("after.txt"));
    EXPECT_EQ(filesIn(store.folder()), (QStringList{"after.txt", "big0.txt", "big1.txt", "big2.txt"}));
    EXPECT_LE(bytesIn(store.folder()), 64 * 1024 * 1024);
    QDir(store.folder()).removeRecursively();
}

// The merged calendar is the terminal's own: a server file of its name is refused and one
// already in the folder is written over; it is merged from the files on disk once every linked
// calendar is there, each once, and a calendar over 16 MiB is left out of it.
TEST_F(DataServerAnswersTest, TheMergedCalendarIsWrittenFromTheFilesOnDiskWithinItsCap)
{
    NotificationRecorder posted({N::ResourceDownloadCompletedNotification});
    const ResourceFileStore store;
    QDir(store.folder()).removeRecursively();
    ASSERT_TRUE(store.save("calendar_ios.ics", "left by a server"));
    for (const QString name : {"calendar.ics", "holidays.ics", "big.ics"}) {
        auto link = std::make_shared<ResourceDetails>();
        link->iconResourceId = name;
        session.editLoginData([&](LoginDataCollections &data) { data.resourceCollection.insert(name, link); });
    }
    const QByteArray big = "BEGIN:VCALENDAR\r\n" + QByteArray(17 * 1024 * 1024, 'Z') + "\r\nEND:VCALENDAR\r\n";
    broker.setContextHandler("resourcedownload", [big](const BrokerDataServer::Request &r) {
        const QString name = r.fields.value(159).section(QChar(0x05), 0, 0);
        const QByteArray content = name == u"big.ics" ? big : SampleDataServerAnswers::resourceFileText(name).toUtf8();
        return downloadAnswer(r, {name}, packedFile(content));
    });
    int asked = 0;
    for (const char *name : {"calendar_ios.ics", "calendar.ics", "big.ics", "calendar.ics"}) { // one asked twice
        requestResourceDownload(name);
        ASSERT_TRUE(answersReach(++asked));
    }
    tt::test::spinFor(300);
    EXPECT_TRUE(posted.names.isEmpty()) << "holidays.ics is still missing";
    requestResourceDownload("holidays.ics");
    ASSERT_TRUE(waitUntil([&] { return posted.names.size() == 1; }, 20000));

    QFile merged(QDir(store.folder()).filePath("calendar_ios.ics"));
    ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(merged.readAll()), SampleDataServerAnswers::resourceFileText("calendar.ics")
                                                     + SampleDataServerAnswers::resourceFileText("holidays.ics"));
    EXPECT_LE(merged.size(), 16 * 1024 * 1024);
    QDir(store.folder()).removeRecursively();
}

// A query's answer is read as the answer to that query alone: frames naming other contexts are
// dropped and counted, whatever they carry, and a keep-alive reply, inside a query's answer or
// as the keep-alive's own, sets neither the session's request id nor its clock.
TEST_F(DataServerAnswersTest, AnAnswerIsReadOnlyAsTheRequestItAnswers)
{
    NotificationRecorder posted({N::EditUserAccountAccessSucessNotification, N::AccountStatementNotification,
                                 N::DepositWithdrawalTableNotification});
    const QByteArray keepAliveReply = BrokerDataServer::makeFrame({{10, "1003"}, {20, "4242"}, {21, "20991231235959"}});
    const QByteArray openPositions =
        BrokerDataServer::makeFrame({{10, "1024"}, {151, "getopenpositions"}, {159, answers.openPositions()}});
    const QList<QByteArray> riders{
        openPositions,
        BrokerDataServer::makeFrame({{10, "1024"}, {151, "getdsaccountstatement"}, {159, answers.statement("5001")}}),
        BrokerDataServer::makeFrame(
            {{10, "1024"}, {151, "getfinancialtransactions"}, {159, answers.financialTransactions("5001")}}),
        BrokerDataServer::makeFrame({{10, "1024"}, {151, "addedituac"}, {159, "success"}}),
        keepAliveReply,
    };
    broker.setContextHandler("getpendingorders", [this, riders](const BrokerDataServer::Request &r) {
        QByteArray all = answers.answer(r).parts.value(0);
        for (const QByteArray &rider : riders)
            all += rider;
        return BrokerDataServer::Reply::frame(all);
    });
    broker.setTypeHandler(1002, [keepAliveReply, openPositions](const BrokerDataServer::Request &) {
        return BrokerDataServer::Reply::frame(keepAliveReply + openPositions);
    });
    const std::shared_ptr<const AccountStatementInfo> statementBefore = session->accountStatementStore().sharedStatement();

    tt::test::inside(*session).requestPendingOrders();
    ASSERT_TRUE(answersReach(1));
    tt::test::spinFor(30);
    EXPECT_EQ(session->pendingOrderStore().size(), 3); // the answer's own rows
    EXPECT_NE(tt::test::inside(*session).lastRequestId(), 4242);
    EXPECT_NE(session->lastMessageTime(), "20991231235959");

    tt::test::inside(*session).requestControlClientConnectMessage();
    ASSERT_TRUE(answersReach(2));
    tt::test::spinFor(30);
    EXPECT_NE(tt::test::inside(*session).lastRequestId(), 4242);
    EXPECT_NE(session->lastMessageTime(), "20991231235959");

    EXPECT_TRUE(session->openPositionStore().isEmpty());
    EXPECT_EQ(session->accountStatementStore().sharedStatement(), statementBefore);
    EXPECT_TRUE(session->dataServerResults().financialTransactions().isEmpty());
    EXPECT_TRUE(posted.names.isEmpty()) << posted.names.join(u", ").toStdString();
    EXPECT_EQ(tt::test::inside(*session).droppedDataServerMessages(), 5u);
}

// The result sets live for the session: an answer replaces the records it brings, key by key,
// and leaves the rest: another search's names, another account's users (the same user mapped to
// both keeps his rights over each), a gateway already held. Of an answer longer than a set's
// 10,000 records the first 10,000 are filed, in place of what the set held, and the rest are
// refused and counted.
TEST_F(DataServerAnswersTest, ResultSetsLiveForTheSessionWithinABound)
{
    const auto resource = [](const QString &name, const QString &type, const QString &crc = "crc") {
        return name + QChar(0x05) + "1" + QChar(0x05) + "7" + QChar(0x05) + "1" + QChar(0x05) + name
               + QChar(0x05) + type + QChar(0x05) + "*" + QChar(0x05) + crc + QChar(0x05) + "1" + QChar(0x06);
    };
    QString flood;
    for (int i = 0; i < 300000; ++i)
        flood += resource(QStringLiteral("n%1.ics").arg(i), "CAL");
    const QStringList searches{resource("a1.ics", "CAL") + resource("a2.ics", "CAL") + resource("i1.txt", "ICO"),
                               resource("b1.ics", "CAL") + resource("a2.ics", "CAL", "crc2"), flood};
    auto searchesAnswered = std::make_shared<std::atomic<int>>(0);
    broker.setContextHandler("resourcesearch", [searches, searchesAnswered](const BrokerDataServer::Request &r) {
        const QString rows = searches.value(searchesAnswered->fetch_add(1));
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, "resourcesearch"}, {159, rows}}));
    });
    const QHash<QString, QString> userMaps{
        {"5001", QStringLiteral("7\x05" "5001\x05" "1\x05" "ann\x06" "8\x05" "5001\x05" "2\x05" "bob\x06")},
        {"5002", QStringLiteral("7\x05" "5002\x05" "3\x05" "ann\x06" "9\x05" "5002\x05" "1\x05" "cy\x06")}};
    broker.setContextHandler("getusermapwithmyaccount", [userMaps](const BrokerDataServer::Request &r) {
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, "getusermapwithmyaccount"}, {159, userMaps.value(r.fields.value(34))}}));
    });
    const QStringList gateways{QStringLiteral("3\x05" "Card\x05" "1\x05" "https://a.invalid\x05\x05" "1\x05" "1\x06"),
                               QStringLiteral("3\x05" "Changed\x05" "1\x05" "https://b.invalid\x05\x05" "1\x05" "1\x06"
                                              "4\x05" "Wire\x05" "1\x05" "https://c.invalid\x05\x05" "1\x05" "1\x06")};
    auto gatewaysAnswered = std::make_shared<std::atomic<int>>(0);
    broker.setContextHandler("paygategetsettings", [gateways, gatewaysAnswered](const BrokerDataServer::Request &r) {
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, "paygategetsettings"},
             {159, gateways.value(gatewaysAnswered->fetch_add(1))}}));
    });
    const DataServerResultStore &results = session->dataServerResults();
    const auto usersOf = [this](uint64_t account) {
        QStringList users;
        for (const UserAccountMapsPtr &m : session->getUserMappedWithAccount(account))
            users << QStringLiteral("%1:%2").arg(m->userId).arg(m->accountAccessTypeId);
        users.sort();
        return users;
    };

    tt::test::inside(*session).requestResourceSearchForTypes({"CAL"});
    session->requestUserMapWithMyAccount(5001);
    session->requestGetAllPayGateSettings();
    ASSERT_TRUE(answersReach(3));
    tt::test::inside(*session).requestResourceSearchForTypes({"CAL"});
    session->requestUserMapWithMyAccount(5002);
    session->requestGetAllPayGateSettings();
    ASSERT_TRUE(answersReach(6));
    EXPECT_EQ(results.resourceSearch().keys(), QStringList({"a1.ics", "a2.ics", "b1.ics", "i1.txt"}));
    EXPECT_EQ(results.resourceSearch().value("a2.ics")->fileCRC, "crc2");
    EXPECT_EQ(usersOf(5001), QStringList({"7:1", "8:2"}));
    EXPECT_EQ(usersOf(5002), QStringList({"7:3", "9:1"}));
    EXPECT_EQ(results.payGateSettings().keys(), QStringList({"3", "4"}));
    EXPECT_EQ(results.payGateSettings().value("3")->name, "Card");

    const uint64_t refusedBefore = results.refusedCount();
    const uint64_t droppedBefore = results.droppedCount();
    tt::test::inside(*session).requestResourceSearchForTypes({"CAL"});
    ASSERT_TRUE(answersReach(7));
    EXPECT_EQ(results.resourceSearch().size(), 10000);
    EXPECT_TRUE(results.resourceSearch().contains("n0.ics"));
    EXPECT_TRUE(results.resourceSearch().contains("n9999.ics"));
    EXPECT_FALSE(results.resourceSearch().contains("n10000.ics"));
    EXPECT_FALSE(results.resourceSearch().contains("b1.ics"));
    EXPECT_EQ(results.refusedCount() - refusedBefore, 300000u - 10000u);
    EXPECT_EQ(results.droppedCount() - droppedBefore, 4u);
}

// A full set makes room for the newest answer: a second search of 10,000 names shows in place of
// the first's, and a record that only replaces one held is filed. The records dropped are those
// filed longest ago, a replaced one counting as filed anew, and each drop is announced as the
// removal of its row, so that a table following the set's row events shows what the set holds.
TEST_F(DataServerAnswersTest, AFullResultSetDropsItsOldestRecordsForTheNewestAnswer)
{
    const auto record = [](const QString &name, const QString &crc) {
        return name + QChar(0x05) + "1" + QChar(0x05) + "7" + QChar(0x05) + "1" + QChar(0x05) + name + QChar(0x05)
               + "CAL" + QChar(0x05) + "*" + QChar(0x05) + crc + QChar(0x05) + "1" + QChar(0x06);
    };
    const auto search = [&record](const QString &prefix, int count) {
        QString rows;
        for (int i = 0; i < count; ++i)
            rows += record(QStringLiteral("%1-%2.ics").arg(prefix).arg(i), "crc");
        return rows;
    };
    const QStringList searches{search("first", 10000), search("second", 10000), record("second-5.ics", "new"),
                               record("third-0.ics", "crc")};
    auto asked = std::make_shared<std::atomic<int>>(0);
    broker.setContextHandler("resourcesearch", [searches, asked](const BrokerDataServer::Request &r) {
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, "resourcesearch"}, {159, searches.value(asked->fetch_add(1))}}));
    });
    const DataServerResultStore &results = session->dataServerResults();
    // The rows a table following the set's events shows; an event for a row it does not show,
    // or an insertion of one it shows, is a fault of the events.
    QSet<QString> shown;
    QStringList faults;
    StoreEvents &events = results.events(DataServerResultStore::ResultSet::ResourceSearch);
    QObject::connect(&events, &StoreEvents::rowsInserted, [&](const QStringList &ids) {
        for (const QString &id : ids)
            if (shown.contains(id) || !results.resourceSearch().contains(id))
                faults << "inserted " + id;
            else
                shown.insert(id);
    });
    QObject::connect(&events, &StoreEvents::rowsRemoved, [&](const QStringList &ids) {
        for (const QString &id : ids)
            if (!shown.remove(id) || results.resourceSearch().contains(id))
                faults << "removed " + id;
    });
    QObject::connect(&events, &StoreEvents::rowsUpdated, [&](const QStringList &ids) {
        for (const QString &id : ids)
            if (!shown.contains(id))
                faults << "updated " + id;
    });
    const auto held = [&results](const QString &prefix) {
        const QStringList names = results.resourceSearch().keys();
        return std::count_if(names.begin(), names.end(), [&prefix](const QString &n) { return n.startsWith(prefix); });
    };
    const auto searchOnce = [this, &asked] {
        const int before = asked->load();
        tt::test::inside(*session).requestResourceSearchForTypes({"CAL"});
        return answersReach(before + 1);
    };

    ASSERT_TRUE(searchOnce());
    EXPECT_EQ(held("first-"), 10000);
    ASSERT_TRUE(searchOnce());
    EXPECT_EQ(held("second-"), 10000) << "the newest search shows whole";
    EXPECT_EQ(held("first-"), 0);
    EXPECT_EQ(results.droppedCount(), 10000u);

    ASSERT_TRUE(searchOnce()); // one record, replacing one held
    ASSERT_EQ(results.resourceSearch().size(), 10000);
    const FileResourcePtr replaced = results.resourceSearch().value("second-5.ics");
    EXPECT_EQ(replaced ? replaced->fileCRC : QString(), "new");
    EXPECT_EQ(results.droppedCount(), 10000u) << "a replacement needs no room";

    ASSERT_TRUE(searchOnce()); // one new record: the oldest gives way, the one just replaced stays
    EXPECT_EQ(results.resourceSearch().size(), 10000);
    EXPECT_TRUE(results.resourceSearch().contains("third-0.ics"));
    EXPECT_FALSE(results.resourceSearch().contains("second-0.ics"));
    EXPECT_TRUE(results.resourceSearch().contains("second-5.ics"));
    EXPECT_EQ(results.droppedCount(), 10001u);
    EXPECT_EQ(results.refusedCount(), 0u);

    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 5).join(", ").toStdString();
    const QStringList keys = results.resourceSearch().keys();
    EXPECT_EQ(shown, QSet<QString>(keys.begin(), keys.end()));
}

// An empty or "ERROR" answer brings no records and leaves every result set as it was.
TEST_F(DataServerAnswersTest, AnEmptyOrErrorAnswerLeavesTheResultSetsAsTheyWere)
{
    const DataServerResultStore &results = session->dataServerResults();
    int asked = 0;
    const auto askEach = [&] {
        tt::test::inside(*session).requestResourceSearchForTypes({"CAL"});
        tt::test::inside(*session).requestApprovalRequest();
        tt::test::inside(*session).requestFinancialApprovals();
        session->requestUserMapWithMyAccount(5001);
        session->requestGetAllPayGateSettings();
        asked += 5;
        return answersReach(asked);
    };
    const auto held = [&results] {
        return QStringList{results.resourceSearch().keys().join(','),
                           QString::number(results.approvalRequests().size()),
                           QString::number(results.financialApprovals().size()),
                           QStringList(results.userAccountMaps().keys()).join(','),
                           results.payGateSettings().keys().join(',')};
    };
    ASSERT_TRUE(askEach());
    const QStringList filled = held();
    ASSERT_EQ(filled.mid(1, 2), QStringList({"1", "1"}));
    ASSERT_FALSE(filled[0].isEmpty() || filled[3].isEmpty() || filled[4].isEmpty());
    for (const Failure failure : {Failure::EmptySet, Failure::Error}) {
        for (const char *context : {"resourcesearch", "getapprovalrequest", "getfinancialapprovals",
                                    "getusermapwithmyaccount", "paygategetsettings"})
            answers.fail(broker, context, failure);
        ASSERT_TRUE(askEach());
        EXPECT_EQ(held(), filled) << (failure == Failure::Error ? "ERROR" : "empty");
    }
}

namespace {

// One order as the data server lists it, open position or pending order.
QString openPositionRow(int id)
{
    const QString n = QString::number(id);
    return QStringList{n, "5001", "101", "1", "T" + n, "", "E" + n, "1", "1", "70.5", "5", "20251103091500", "1",
                       "dealer", "-12.5", "1", n, "1", "1", "-1.25", "20251104000000", "00010101000000"}
        .join(QChar(0x05));
}

QString pendingOrderRow(int id)
{
    const QString n = QString::number(id);
    return QStringList{n, "T" + n, "5001", "101", "1", "2", "1", "0", "0", "1", "70.5", "70.5", "0", "0", "1", "1", "",
                       "0", "0", "0", "0", "0.05", "1", n, "20251103091600", "", "0", "0", ""}
        .join(QChar(0x05));
}

} // namespace

// An orders answer of 12,000 one-row frames: the list takes 10,000 orders and refuses and counts
// the rest, which the journal tells, and the orders' instruments are subscribed once for the whole
// answer.
TEST_F(DataServerAnswersTest, AnOrdersAnswerIsBoundedAndSubscribedOnce)
{
    openChannel(30000ms);
    int subscriptions = 0;
    session->connection()->setPricesWithheldCheck([&subscriptions] {
        ++subscriptions;
        return false;
    });
    const struct {
        const char *context;
        QString (*row)(int);
        const OrderStore &(BusinessBase::*list)() const;
    } cases[] = {{"getopenpositions", &openPositionRow, &BusinessBase::openPositionStore},
                 {"getpendingorders", &pendingOrderRow, &BusinessBase::pendingOrderStore}};
    for (const auto &c : cases) {
        QByteArray frames;
        for (int i = 0; i < 12000; ++i)
            frames += BrokerDataServer::makeFrame({{10, "1024"}, {151, c.context}, {159, c.row(i)}});
        broker.setContextHandler(c.context, [frames](const BrokerDataServer::Request &) {
            return BrokerDataServer::Reply::frame(frames);
        });
    }
    tt::test::inside(*session).requestOpenPosition();
    ASSERT_TRUE(answersReach(1));
    tt::test::spinFor(50);
    EXPECT_EQ(subscriptions, 1);
    tt::test::inside(*session).requestPendingOrders();
    ASSERT_TRUE(answersReach(2));
    tt::test::spinFor(50);
    EXPECT_EQ(subscriptions, 2);
    for (const auto &c : cases)
        EXPECT_EQ((session.get()->*c.list)().size(), 10000) << c.context;
    EXPECT_EQ(tt::test::inside(*session).refusedOrderRecords(), 4000u);
    // The journal says that the lists are full, counting what the answers refused by then.
    const auto listFull = [this] { return session->journalStore().rows().filter(QStringLiteral("Order lists full")); };
    ASSERT_TRUE(tt::test::waitUntil([&] { return !listFull().isEmpty(); }, 12000));
    EXPECT_TRUE(listFull().first().contains(QRegularExpression(QStringLiteral("not added: [24]000$"))))
        << listFull().first().toStdString();
}

// A login's lists at their bound: 10,000 open positions, a take profit or a stop loss naming each
// of them and an equity-hit price for each. Every bracket and every price reaches its position.
TEST_F(DataServerAnswersTest, TenThousandPositionsTakeTheirBracketsAndEquityHitPrices)
{
    openChannel(30000ms);
    const auto serve = [this](const char *context, const std::function<QString(int)> &row) {
        QStringList rows;
        for (int i = 0; i < 10000; ++i)
            rows << row(i);
        const QString records = rows.join(QChar(0x06));
        broker.setContextHandler(context, [context, records](const BrokerDataServer::Request &r) {
            return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
                {{10, "1024"}, {20, r.fields.value(20)}, {151, context}, {159, records}}));
        });
    };
    const auto price = [](int i) { return QString::number(60 + i % 1000) + ".25"; };
    serve("getopenpositions", &openPositionRow);
    // Limit orders (take profits) for the even positions, stop orders (stop losses) for the odd ones.
    serve("getpendingorders", [&price](int i) {
        QStringList f = pendingOrderRow(100000 + i).split(QChar(0x05));
        f[5] = i % 2 ? "3" : "2";
        f[10] = price(i);
        f[25] = QString::number(i);
        return f.join(QChar(0x05));
    });
    serve("getequityhitpriceinfo", [&price](int i) {
        return QStringList{QString::number(i), "1", QString::number(i), "101", "70.5", price(i), "5001", "-" + price(i),
                           "0", "0", "1", "1", "1", "100"}
            .join(QChar(0x05));
    });
    tt::test::inside(*session).requestOpenPosition();
    tt::test::inside(*session).requestPendingOrders();
    tt::test::inside(*session).requestEquityPriceinfo(5001);
    ASSERT_TRUE(answersReach(3));

    const OrderStore &open = session->openPositionStore();
    ASSERT_EQ(open.size(), 10000);
    EXPECT_EQ(session->pendingOrderStore().size(), 10000);
    int wrong = 0;
    for (int i = 0; i < 10000; ++i) {
        const Order &p = *open.rows()[i];
        const QString bracket = QString::number(60 + i % 1000) + ".250000";
        const bool right = p.OpenPositionId == QString::number(i) && (i % 2 ? p.StopPrice : p.LimitPrice) == bracket
                           && (i % 2 ? p.LimitPrice : p.StopPrice).isNull() && p.EquityHitPrice == price(i).toDouble()
                           && p.UnrealisedPL == -price(i).toDouble();
        if (!right && ++wrong <= 3)
            ADD_FAILURE() << "position " << i << ": limit " << p.LimitPrice.toStdString() << ", stop "
                          << p.StopPrice.toStdString() << ", equity-hit price " << p.EquityHitPrice;
    }
    EXPECT_EQ(wrong, 0);
}

// The market schedules hold 10,000 records in all their markets' lists together: a market's new
// list drops the lists of the markets filed longest ago until it fits, whole; a market held takes
// its new list in place of its old one, and counts as filed anew.
TEST_F(DataServerAnswersTest, MarketSchedulesAreBoundedInAll)
{
    broker.setContextHandler("getsessionschedule", [](const BrokerDataServer::Request &r) {
        const QString market = r.fields.value(581);
        QStringList rows;
        for (int i = 0; i < 4000; ++i)
            rows << QStringList{QString::number(i), market, "1", QString::number(i % 7), "08:00", "17:30"}.join(QChar(0x05));
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {151, "getsessionschedule"}, {159, rows.join(QChar(0x06))}}));
    });
    const DataServerResultStore &results = session->dataServerResults();
    const auto kept = [&results] {
        QStringList lists;
        for (auto it = results.marketSessionSchedules().cbegin(); it != results.marketSessionSchedules().cend(); ++it)
            lists << it.key() + ':' + QString::number(it.value().size());
        return lists;
    };
    const uint64_t refusedBefore = results.refusedCount();
    for (uint64_t market : {1, 2, 3, 4, 2}) {
        session->requestSessionSchedule(market);
        ASSERT_TRUE(answersReach(answered + 1));
    }
    EXPECT_EQ(kept(), QStringList({"2:4000", "4:4000"}));
    EXPECT_TRUE(session->checkMarketSessionSchedulesIsAvailable(4));
    EXPECT_EQ(results.droppedCount(), 12000u);
    session->requestSessionSchedule(1);
    ASSERT_TRUE(answersReach(answered + 1));
    EXPECT_EQ(kept(), QStringList({"1:4000", "2:4000"}));
    EXPECT_EQ(results.droppedCount(), 16000u);
    EXPECT_EQ(results.refusedCount() - refusedBefore, 0u);
}

// An answer whose frames are all dropped still ends its request, as a lost one does: the bank
// details asked next are filed under their own account, a chart stops waiting, and the access
// sheet is told that its change failed.
TEST_F(DataServerAnswersTest, AnAnswerWithNoFrameOfItsOwnEndsItsRequest)
{
    NotificationRecorder posted({N::EditUserAccountAccessFailureNotification, N::EditUserAccountAccessSucessNotification});
    const auto bankAnswers = std::make_shared<std::atomic<int>>(0);
    broker.setContextHandler("getbankaccounts", [answers = answers, bankAnswers](const BrokerDataServer::Request &r) {
        if (bankAnswers->fetch_add(1) > 0)
            return answers.answer(r);
        // The first without its context.
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{10, "1024"}, {20, r.fields.value(20)}, {159, answers.payload(r)}}));
    });
    broker.setTypeHandler(1040, [](const BrokerDataServer::Request &) {
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame({{10, "1024"}, {151, "getopenpositions"}}));
    });
    broker.setContextHandler("addedituac", [](const BrokerDataServer::Request &) {
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{10, "1024"}, {151, "getbankaccounts"}, {159, "success"}}));
    });

    session->requestBankDetails(*session->accountStore().find("5001"));
    session->requestBankDetails(*session->accountStore().find("5002"));
    session->requestChartBars("CL", "5", 3);
    UserAccountMaps map;
    map.userId = 11;
    map.accountId = 5001;
    map.accountAccessTypeId = 2;
    session->requestEditUserAccountAccessByClient(map);
    ASSERT_TRUE(answersReach(4));
    ASSERT_TRUE(waitUntil([&] { return !posted.names.isEmpty(); }));
    tt::test::spinFor(50);

    const BankDetailsPtr bank = session->dataServerResults().bankDetails();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->requestedAccountId, 5002);
    EXPECT_EQ(bank->BankName, "Second Loopback Bank");
    ASSERT_TRUE(session->chartDataStore().entry("CL^5"));
    EXPECT_EQ(session->chartDataStore().entry("CL^5")->status, ChartAnswerStatus::TimedOut);
    EXPECT_EQ(posted.names, QStringList{N::EditUserAccountAccessFailureNotification});
}
