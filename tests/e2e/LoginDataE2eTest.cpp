// A real login against the loopback broker over loopback TCP and ZeroMQ with its sample login
// data, once in the delimited form and once in the data-set form: the data travels packed in the
// sealed message 33 and ends in the session's collections; from then on the broker opens the
// session's requests under the session key; the acceptance opens the price stream on the port of
// the login data, subscribes the watchlist once per topic, and a published tick reaches the
// instrument.
#include "E2eLogin.h"
#include "BusinessBaseTestAccess.h"
#include "LoopbackBroker.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "TestSession.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/UserInfo.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

using tt::test::waitUntil;

namespace {

struct LoginDataForm {
    const char *name;
    bool wireForm;
    bool wrapped = false; // the data set's tables one element deeper than the root's children
};

// The data set with its tables wrapped in an element of their own under the root.
QString wrapped(QString dataSet)
{
    dataSet.replace(QStringLiteral("<NewDataSet>"), QStringLiteral("<NewDataSet><LoginData>"));
    dataSet.replace(QStringLiteral("</NewDataSet>"), QStringLiteral("</LoginData></NewDataSet>"));
    return dataSet;
}

class LoginDataE2e : public ::testing::TestWithParam<LoginDataForm> {
protected:
    void SetUp() override
    {
        QSettings().clear(); // the default watchlist, not one saved by an earlier test
        ASSERT_TRUE(tt::test::startBrokerFor(broker, *login));
        broker.nameChannelsIn(sample);
    }
    void TearDown() override { QSettings().clear(); }

    int subscriptions(const QByteArray &topic) { return broker.priceStream().subscriptionCount(topic); }

    RecordingAppDelegate app;
    LoopbackBroker broker;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    SampleLoginData sample = SampleLoginData::standard();
};

} // namespace

TEST_P(LoginDataE2e, LoginFillsTheSessionSwitchesKeysSubscribesAndTakesTicks)
{
    const QString perBuildKey = login->SecurityKey;
    LoopbackBroker::LoginAnswer answer;
    answer.wireForm = GetParam().wireForm;
    answer.loginData = answer.wireForm ? sample.delimited() : sample.dataSet();
    if (GetParam().wrapped) {
        answer.loginData = wrapped(answer.loginData);
        ASSERT_TRUE(answer.loginData.contains(QStringLiteral("<NewDataSet><LoginData><Table1>")));
    }
    broker.answerLogins(answer);
    broker.answerPings();

    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
    session->StreamingConnection(true, false);
    ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));

    // The collections.
    ASSERT_TRUE(session->user());
    EXPECT_EQ(session->user()->marketdepthPort, broker.priceStream().port());
    EXPECT_EQ(session->user()->hdServerPort, broker.dataServer().port());
    EXPECT_EQ(session->instrumentStore().map().keys().size(), sample.instruments.size());
    EXPECT_DOUBLE_EQ(session->instrumentStore().map()["XAUUSD"]->TickSize, 0.01);
    EXPECT_EQ(session->instrumentStore().map()["CL"]->FND, "12/15/2025 12:00:00");
    EXPECT_EQ(session->accountStore().find("5002")->AccountName, "Pro EUR");
    EXPECT_EQ(session->groups().size(), 2);
    EXPECT_EQ(session->groups()["11"]->GroupInstrumentCollection.size(), sample.instruments.size());
    EXPECT_EQ(session->sessionSettings().size(), 3);

    // The session key: in force on the session's side, and the key the broker opens the next
    // request with (the first ping after the acceptance).
    EXPECT_EQ(tt::test::inside(*session).currentMessageKey(), broker.tcp().sessionKey());
    EXPECT_NE(tt::test::inside(*session).currentMessageKey(), perBuildKey);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(1018) >= 1; }, 3000));
    for (const BrokerTcpMessage &m : broker.tcp().received()) {
        if (m.type == 32)
            continue;
        SCOPED_TRACE(m.type);
        EXPECT_TRUE(m.opened) << "sealed under the session key";
        EXPECT_FALSE(m.initialRequest);
        EXPECT_EQ(m.envelopeFields.size(), 2);
    }

    // The watchlist: the first instrument type by name, each code's price and depth topic
    // subscribed once beside the two fixed topics.
    ASSERT_EQ(session->watchlist(), QStringList({"EURUSD", "USDJPY"}));
    ASSERT_TRUE(waitUntil([&] {
        return subscriptions("IS;") == 1 && subscriptions("*#bm#*:") == 1 && subscriptions("EURUSD") == 1
               && subscriptions("MD_EURUSD;") == 1 && subscriptions("USDJPY") == 1 && subscriptions("MD_USDJPY;") == 1;
    }));
    EXPECT_EQ(subscriptions("XAUUSD"), 0) << "not on the watchlist";

    // A tick published now reaches the instrument; published until it arrives, since the
    // subscriber may still be connecting.
    const QString tick = BrokerPriceStream::priceText("EURUSD", "20240102030405", "1.08", {"", "377", "", "", "", "", ""}, 5);
    EXPECT_TRUE(waitUntil([&] {
        broker.priceStream().publish(tick);
        tt::test::spinFor(5);
        return session->instrumentStore().map()["EURUSD"]->Bid == 1.08377;
    })) << session->instrumentStore().map()["EURUSD"]->Bid;
}

INSTANTIATE_TEST_SUITE_P(BothForms, LoginDataE2e,
                         ::testing::Values(LoginDataForm{"delimited", true}, LoginDataForm{"dataSet", false},
                                           LoginDataForm{"wrappedDataSet", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });
