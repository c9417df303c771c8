// A real login against the loopback broker over loopback TCP with its sample login data, in the
// delimited form and in the data-set form: the data travels packed in the sealed message 33 and
// ends in the session's collections before the acceptance, whose ports come from it.
#include "LoopbackBroker.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/UserInfo.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>
#include <memory>

using tt::test::waitUntil;

TEST(LoginDataE2e, TheSampleLoginDataArrivesInBothForms)
{
    for (const bool wireForm : {true, false}) {
        SCOPED_TRACE(wireForm ? "delimited" : "data set");
        RecordingAppDelegate app;
        LoopbackBroker broker;
        auto login = std::make_shared<LoginInputdata>();
        login->IPAddress = QStringLiteral("127.0.0.1");
        login->userName = QStringLiteral("trader01");
        login->password = QStringLiteral("s3cret-pw");
        broker.setPerBuildKey(login->SecurityKey);
        ASSERT_TRUE(broker.start());
        login->PortNo = broker.tcp().port();

        SampleLoginData sample = SampleLoginData::standard();
        sample.user.marketdepthPort = broker.priceStream().port();
        sample.user.hdServerPort = broker.dataServer().port();
        LoopbackBroker::LoginAnswer answer;
        answer.wireForm = wireForm;
        answer.loginData = wireForm ? sample.delimited() : sample.dataSet();
        broker.answerLogins(answer);

        auto session = std::make_unique<BusinessBase>(login);
        NotificationRecorder success({QString::fromLatin1(NotificationNames::LoginSuccessNotification)});
        session->StreamingConnection(true, false);
        ASSERT_TRUE(waitUntil([&] { return !success.posted.empty(); }));

        ASSERT_TRUE(session->userInfo);
        EXPECT_EQ(session->userInfo->marketdepthPort, broker.priceStream().port());
        EXPECT_EQ(session->userInfo->hdServerPort, broker.dataServer().port());
        EXPECT_EQ(session->ItemCollection.keys().size(), sample.instruments.size());
        EXPECT_DOUBLE_EQ(session->ItemCollection["XAUUSD"]->TickSize, 0.01);
        EXPECT_EQ(session->ItemCollection["CL"]->FND, "12/15/2025 12:00:00");
        EXPECT_EQ(session->AccountDetailCollection["5002"]->AccountName, "Pro EUR");
        EXPECT_EQ(session->GroupDetailCollection.size(), 2);
        EXPECT_EQ(session->SessionSettingCollection.size(), 3);
        EXPECT_EQ(session->currentMessageKey(), broker.tcp().sessionKey());
        session.reset();
    }
}
