// The data-server queries of a session and their answers over real loopback ZeroMQ: the
// session's request builder feeds a data-server channel connected to the broker's data server,
// which answers from its sample data; the answers go back into the session with the kind and id
// of their requests.
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"
#include "BrokerDataServer.h"
#include "NotificationRecorder.h"
#include "SampleDataServerAnswers.h"
#include "TestWait.h"
#include "dataserver/ResourceFileStore.h"
#include "model/AccountStatementInfo.h"
#include "model/BankDetails.h"
#include "model/FileResource.h"
#include "model/ResourceDetails.h"
#include "protocol/MessageBase.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "transport/DataServerChannel.h"

#include <QDir>
#include <QFile>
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
        DataServerChannel::Timing timing;
        timing.pollInterval = 20ms;
        timing.answerTimeout = 500ms;
        channel = std::make_unique<DataServerChannel>(context, timing);
        session->requestBuilder()->sender = [this](const RequestMessage &r) {
            channel->enqueue({r.message.toUtf8(), r.receivingStrategy, r.dsrequestType, r.requestId});
        };
        QObject::connect(channel.get(), &DataServerChannel::answerReceived, channel.get(),
                         [this](const QByteArray &answer, int32_t kind, uint64_t requestId) {
                             tt::test::inside(*session).dataServerAnswerReceived(answer, kind, requestId);
                             ++answered;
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

    bool answersReach(int count) { return waitUntil([&] { return answered >= count; }, 10000); }

    OrderPtr open(const QString &id) const
    {
        for (const OrderPtr &o : session->openPositionStore().rows())
            if (o->OpenPositionId == id)
                return o;
        return nullptr;
    }

    // A resource download asked for by hand: its request operation belongs to the resources
    // window.
    void requestResourceDownload(const QString &name)
    {
        FileResource file;
        file.resourceName = name;
        MessageBase &b = *session->requestBuilder();
        b.messagetype = WireMessage{1023};
        b.dsrequestType = DataServerQuery{12};
        b.messageDataDictionary.clear();
        b.messageDataDictionary[10] = 1023;
        b.messageDataDictionary[151] = "resourcedownload";
        b.messageDataDictionary[152] = "1000";
        b.messageDataDictionary[153] = "1";
        b.messageDataDictionary[159] = file.getString(0);
        b.messageDataDictionary[20] = 1;
        b.messageDataDictionary[115] = 1001;
        tt::test::inside(*session).setMessageProperties(b);
        b.BuildMessage();
    }

    BrokerDataServer broker;
    SampleDataServerAnswers answers;
    std::shared_ptr<zmq::context_t> context = std::make_shared<zmq::context_t>(1);
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    std::unique_ptr<DataServerChannel> channel;
    int answered = 0;
};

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
    const QVariantMap period{{"AccountId", "5001"},
                             {"FromDate", QDateTime(QDate(2025, 11, 1), QTime(0, 0))},
                             {"ToDate", QDateTime(QDate(2025, 11, 3), QTime(23, 59))}};
    session->requestAccountStatement(period);
    session->requestCancelledOrderHistoryForAccount(period);
    tt::test::inside(*session).requestChartData("CL", "1", 5); // built after them: their kinds stay theirs
    ASSERT_TRUE(answersReach(3));
    ASSERT_TRUE(waitUntil([&] { return posted.count(N::AccountStatementNotification) == 2; }));

    const AccountStatementInfo &st = session->accountStatementStore().statement();
    ASSERT_TRUE(st.StartInfo && st.EndInfo);
    EXPECT_EQ(st.StartInfo->Balance, 20000);
    EXPECT_EQ(st.EndInfo->Balance, 24000);
    ASSERT_EQ(st.OpenPositionInfo.size(), 1);
    EXPECT_EQ(st.OpenPositionInfo[0]->ItemCode, "CL");
    EXPECT_EQ(st.OpenPositionInfo[0]->TransactionDateTime, "11/02/2025 10:15:00");
    EXPECT_EQ(st.PendingOrderInfo.size(), 1);
    EXPECT_EQ(st.SettledPositionInfo.size(), 1);
    EXPECT_EQ(st.FinancialTransactionInfo.size(), 1);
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
    broker.setContextHandler("getdsaccountstatement", [this](const BrokerDataServer::Request &r) {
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
    broker.setTypeHandler(1040, [this](const BrokerDataServer::Request &r) {
        // No request id in the answer: it cannot tell which chart it is for.
        const QString text = answers.chartData(r.fields.value(12), r.fields.value(83), 3);
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame({{10, "1041"}, {17, text}}));
    });
    NotificationRecorder posted({"ChartDataReceivedNotification42", "ChartDataReceivedNotification43"});
    session.receiveRequestId(42);
    tt::test::inside(*session).requestChartData("XAUUSD", "1", 3);
    tt::test::inside(*session).requestOpenPosition();
    session.receiveRequestId(43);
    tt::test::inside(*session).requestChartData("CL", "5", 3);
    session.receiveRequestId(99); // other messages came in meanwhile
    ASSERT_TRUE(answersReach(3));
    ASSERT_TRUE(waitUntil([&] { return posted.names.size() == 2; }));
    EXPECT_EQ(posted.names, QStringList({"ChartDataReceivedNotification42", "ChartDataReceivedNotification43"}));
    EXPECT_EQ(posted.posted[0].objectAs<QString>(), "42");
    EXPECT_TRUE(session->chartDataStore().text("XAUUSD^1").startsWith("<CH~XAUUSD^1~3>"));
    EXPECT_TRUE(session->chartDataStore().contains("CL^5"));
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
