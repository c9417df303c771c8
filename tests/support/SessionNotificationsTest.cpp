/*
 * Tests SessionNotifications, which turns session events into named posts through the shared
 * notification center and into alerts, banners, sounds and local notifications through the
 * presenter. The fixture observes chosen names with one QObject whose callback stores each
 * notification and adds a post: entry to presenter.events. As a result, posts and presenter calls
 * share one ordered log. Some calls deliver at once, and others are handed to the main loop and
 * arrive later, which the tests wait for with waitUntil.
 */
#include "session/SessionNotifications.h"
#include "model/JournalStore.h"
#include "model/Order.h"
#include "session/AppDelegate.h"
#include "support/AppIdentity.h"
#include "support/DefaultsKeys.h"
#include "support/NotificationCenter.h"
#include "QStringPrinting.h"
#include "RecordingPresenter.h"
#include "TestWait.h"

#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

class BusinessBase; // only its address travels with the notifications

namespace {

// The name is kept beside the notification so the order of arrival can be compared as a list.
struct Received {
    QString name;
    Notification notification;
};

class SessionNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // showConfirmationAlert starts true in each test, so trade confirmations show an alert
        // unless a test turns it off.
        QSettings().clear();
        AppDelegate::shared().guiObjects()->showConfirmationAlert = true;
    }
    void TearDown() override
    {
        // The callbacks capture this, so the registrations are taken out while the fixture's
        // members still exist.
        NotificationCenter::defaultCenter().removeObserver(&observer);
        // AppDelegate is shared across tests, so the flag is restored for the ones that follow.
        AppDelegate::shared().guiObjects()->showConfirmationAlert = true;
        QSettings().clear();
    }

    void observe(const QStringList &names)
    {
        // Each name is registered separately on the same observer, so removing that observer in
        // TearDown drops them all.
        for (const QString &name : names)
            NotificationCenter::defaultCenter().addObserver(&observer, name, [this](const Notification &n) {
                received.push_back({n.name, n});
                presenter.events << "post:" + n.name;
            });
    }
    QStringList receivedNames() const
    {
        QStringList names;
        for (const Received &r : received)
            names << r.name;
        return names;
    }

    QObject observer;
    RecordingPresenter presenter;
    std::vector<Received> received;
    // An arbitrary address: the tests only compare it with the object that arrives with a
    // notification.
    BusinessBase *session = reinterpret_cast<BusinessBase *>(0x1234);
    // Members are built in declaration order, so session is already set when notifications is
    // constructed from it.
    SessionNotifications notifications{session};
};

// Builds an order whose remaining quantity and trading mode vary per call. The alerts below show
// mode 0 reported as Bought and mode 1 as Sold.
OrderPtr executedOrder(const QString &remaining, int tradingMode)
{
    auto order = std::make_shared<Order>();
    order->RemainingQty = remaining;
    order->tradingMode = tradingMode;
    order->ItemCode = "EURUSD";
    order->AccountNumber = "1001";
    order->OpenPositionId = "OP9";
    order->OrderPrice = "1.08250";
    return order;
}

// The order in which a history update is expected to post the tables.
const QStringList kTableNames = {"OpenPositionTableNotification", "PieChartUpdateNotification",
                                 "PendingOrderTableNotification", "SettledPositionTableNotification",
                                 "CancelledOrderTableNotification", "ExecutedPositionTableNotification",
                                 "JournalTableNotification"};

} // namespace

TEST_F(SessionNotificationsTest, HistoryUpdatePostsTheTablesInOrder)
{
    observe(kTableNames);
    // Checked right after the call with no wait, so these posts are delivered inside it.
    SessionNotifications::HistoryDataUpdateNotification();
    EXPECT_EQ(receivedNames(), kTableNames);
    for (const Received &r : received) {
        EXPECT_FALSE(r.notification.object.has_value());
        EXPECT_TRUE(r.notification.userInfo.isEmpty());
    }
}

// Posts handed over from the main thread and from a worker both arrive later, in the order they
// were made.
TEST_F(SessionNotificationsTest, HandedOverPostsArriveLaterOnTheMainThread)
{
    observe({"MarketSessionScheduleNotification", "ChartDataReceivedNotification7", "AccountStatementNotification"});
    SessionNotifications::postNotification("MarketSessionScheduleNotification");
    SessionNotifications::accountStatementUpdateNotification();
    EXPECT_TRUE(received.empty()); // queued, not delivered inside the call
    QThread *worker = QThread::create([] { SessionNotifications::chartDataReceivedNotification(7); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(tt::test::waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(receivedNames(), (QStringList{"MarketSessionScheduleNotification", "AccountStatementNotification",
                                            "ChartDataReceivedNotification7"}));
    // The chart id is appended to the name and also carried as the object, as the text "7".
    EXPECT_EQ(received[2].notification.objectAs<QString>(), "7");
}

// Nine calls, each expected to post one notification, some of them delivered later, hence the wait
// for nine.
TEST_F(SessionNotificationsTest, SessionEventsCarryTheSessionAndTheirData)
{
    observe({"PasswordChangeNotification", "DemoUserCreationNotification", "CloseHedgePositionNotification",
             "PendingOrderNotification", "BulkCloseNotification", "DepositWithdrawalTableNotification",
             "BankDetailsNotification", "ExecutedPositionTableNotification"});
    notifications.passwordChangeNotification();
    notifications.demoUserCreationNotification("demo7/secret");
    notifications.CloseHedgedPositionsNotification();
    const OrderPtr order = std::make_shared<Order>();
    SessionNotifications::PendingOrderNotification(order);
    SessionNotifications::depositwithdrawalNotification();
    SessionNotifications::bankDetailsReceivedNotification();
    SessionNotifications::executedPositionSearchNotification();
    SessionNotifications::bulkCloseSettledNotification(order);
    SessionNotifications::bulkCloseRejectedNotification(QVariantMap{{"125", "OP9"}, {"17", "no margin"}});
    ASSERT_TRUE(tt::test::waitUntil([&] { return received.size() == 9; }));

    EXPECT_EQ(received[0].notification.objectAs<BusinessBase *>(), session);
    EXPECT_EQ(received[1].notification.objectAs<BusinessBase *>(), session);
    // The demo account's text travels in userInfo under "UserInfo".
    EXPECT_EQ(received[1].notification.userInfo.value("UserInfo").toString(), "demo7/secret");
    EXPECT_EQ(received[2].name, "CloseHedgePositionNotification");
    EXPECT_EQ(received[2].notification.objectAs<BusinessBase *>(), session);
    EXPECT_EQ(received[3].notification.objectAs<OrderPtr>(), order);
    EXPECT_EQ(received[4].name, "DepositWithdrawalTableNotification");
    EXPECT_EQ(received[5].name, "BankDetailsNotification");
    EXPECT_EQ(received[6].name, "ExecutedPositionTableNotification");
    EXPECT_EQ(received[7].notification.objectAs<OrderPtr>(), order);
    // Settled and rejected bulk closes both post as BulkCloseNotification and differ by the value
    // under "73"; the rejected one carries its map as the object.
    EXPECT_EQ(received[7].notification.userInfo, (QVariantMap{{"73", "66"}}));
    EXPECT_EQ(received[8].notification.userInfo, (QVariantMap{{"73", "25"}}));
    EXPECT_EQ(received[8].notification.objectAs<QVariantMap>().value("125").toString(), "OP9");
}

TEST_F(SessionNotificationsTest, LoginSuccessPostsThenWelcomes)
{
    observe({"LoginSuccessNotification"});
    SessionNotifications::LoginSuccessNotification();
    // The post is delivered before the welcome sound plays.
    EXPECT_EQ(presenter.events, (QStringList{"post:LoginSuccessNotification", "sound:welcome"}));

    QSettings().setValue(DefaultsKeys::kSoundKey, true);
    presenter.events.clear();
    SessionNotifications::LoginSuccessNotification();
    // With sounds turned off, only the post remains.
    EXPECT_EQ(presenter.events, QStringList{"post:LoginSuccessNotification"});
}

TEST_F(SessionNotificationsTest, TradeConfirmationAlertOrBanner)
{
    SessionNotifications::TradeConfirmationNotification("filled");
    // With the alert enabled and sounds on, the order is sound, then alert, then local
    // notification.
    EXPECT_EQ(presenter.events, (QStringList{"sound:order", "alert", "local"}));
    EXPECT_EQ(presenter.alerts[0].title, "Trade Confirmation");
    EXPECT_EQ(presenter.alerts[0].message, "filled");

    presenter.events.clear();
    AppDelegate::shared().guiObjects()->showConfirmationAlert = false;
    QSettings().setValue(DefaultsKeys::kSoundKey, true);
    SessionNotifications::TradeConfirmationNotification("filled");
    // With the alert turned off and sounds off, a banner replaces the alert and no sound plays.
    EXPECT_EQ(presenter.events, (QStringList{"banner", "local"}));
    EXPECT_EQ(presenter.banners[0].subtitle, "Trade Confirmation");
    EXPECT_EQ(presenter.banners[0].dismissAfterSeconds, 5.0);
    // Index 1 because the first call already added one local notification.
    EXPECT_EQ(presenter.locals[1].title, "Trade Confirmation");
    EXPECT_EQ(presenter.locals[1].subtitle, "filled");
}

TEST_F(SessionNotificationsTest, ExecutedOrderConfirmsAndJournals)
{
    JournalStore journal;
    journal.append("earlier#$#line");
    const QString serverTime = "20240305140709";
    // A remaining quantity of "0", "0.00", null, "abc" or "-1", and a null order, add no journal
    // row and show nothing.
    for (const QString &nothing : {QString("0"), QString("0.00"), QString(), QString("abc"), QString("-1")})
        SessionNotifications::orderexecutedNotification(executedOrder(nothing, 0), journal, serverTime);
    SessionNotifications::orderexecutedNotification(nullptr, journal, serverTime);
    // Runs queued work for a while so that anything handed to the main loop would have shown up
    // before the checks.
    tt::test::spinFor(50);
    EXPECT_EQ(journal.size(), 1);
    EXPECT_TRUE(presenter.events.isEmpty());

    SessionNotifications::orderexecutedNotification(executedOrder("1.50", 0), journal, serverTime);
    SessionNotifications::orderexecutedNotification(executedOrder("2", 1), journal, serverTime);
    // Journal rows are written during the call. The server time 20240305140709 is shown as "Mar
    // 05, 2024 14:07:09", joined to the text by "#$#" like the earlier row.
    EXPECT_EQ(journal.rows().mid(1), (QStringList{"Mar 05, 2024 14:07:09#$#Executed EURUSD #OP9 @1.08250",
                                           "Mar 05, 2024 14:07:09#$#Executed EURUSD #OP9 @1.08250"}));
    EXPECT_TRUE(presenter.alerts.empty()); // shown later, on the main loop
    ASSERT_TRUE(tt::test::waitUntil([&] { return presenter.alerts.size() == 2; }));
    // The quantity text is kept as given, so "1.50" stays "1.50".
    EXPECT_EQ(presenter.alerts[0].message, "Account : 1001\nPosition Id : OP9\nBought 1.50 EURUSD @ 1.08250");
    EXPECT_EQ(presenter.alerts[1].message, "Account : 1001\nPosition Id : OP9\nSold 2 EURUSD @ 1.08250");
}

TEST_F(SessionNotificationsTest, SettlementAndRejectionBanners)
{
    observe(kTableNames);
    // The text is split on '#' into symbol, price and id. "EURUSD#1.09#S3" gives "#S3\nPosition
    // settled EURUSD @1.09 ". With four fields, the first three are used: EUR, USD and 1.09. With
    // one field, price and id are empty.
    SessionNotifications::ShowSettledOrderNotification("EURUSD#1.09#S3");
    SessionNotifications::ShowSettledOrderNotification("EUR#USD#1.09#S3");
    SessionNotifications::ShowSettledOrderNotification("EURUSD");
    SessionNotifications::OrderRejectionNotification("Not enough margin");
    // All four banners are queued, so nothing is shown inside the calls.
    EXPECT_TRUE(presenter.events.isEmpty());
    ASSERT_TRUE(tt::test::waitUntil([&] { return presenter.banners.size() == 4; }));
    // The tables refresh before the first banner shows.
    for (int i = 0; i < kTableNames.size(); ++i)
        EXPECT_EQ(presenter.events.value(i), "post:" + kTableNames[i]);
    // Entries 0 to 6 are the seven table posts, so the first banner comes after all of them.
    EXPECT_EQ(presenter.events.value(7), "banner");

    EXPECT_EQ(presenter.banners[0].subtitle, "Message");
    EXPECT_EQ(presenter.banners[0].text, "#S3\nPosition settled EURUSD @1.09 ");
    EXPECT_EQ(presenter.banners[1].text, "#1.09\nPosition settled EUR @USD ");
    EXPECT_EQ(presenter.banners[2].text, "#\nPosition settled EURUSD @ ");
    EXPECT_EQ(presenter.banners[3].subtitle, "Order Rejected");
    EXPECT_EQ(presenter.banners[3].text, "Order : Rejected\nReason: Not enough margin");
    // Each of the four banners is paired with a local notification.
    ASSERT_EQ(presenter.locals.size(), 4u);
    EXPECT_EQ(presenter.locals[3].title, "Order Rejected");
    EXPECT_EQ(presenter.locals[3].subtitle, "Order : Rejected\nReason: Not enough margin");
}

TEST_F(SessionNotificationsTest, MarginCallUpdateOfferAndDemoFailure)
{
    SessionNotifications::MarginCallNotification("1001");
    // The margin banner is checked with no wait, so it is shown within the call, and it stays
    // thirty seconds without giving way.
    ASSERT_EQ(presenter.banners.size(), 1u);
    const BannerSpec margin = presenter.banners[0];
    EXPECT_EQ(margin.title, AppIdentity::bundleName());
    EXPECT_EQ(margin.subtitle, "Account : 1001");
    EXPECT_EQ(margin.text, "Margin call: the account's equity has fallen below the required margin.");
    EXPECT_EQ(margin.dismissAfterSeconds, 30.0);
    EXPECT_TRUE(margin.actionButtonTitle.isEmpty());
    EXPECT_EQ(margin.soundIndex, 0);
    EXPECT_FALSE(margin.givesWay);
    ASSERT_EQ(presenter.locals.size(), 1u);
    EXPECT_EQ(presenter.locals[0].title, "Account : 1001");
    EXPECT_EQ(presenter.locals[0].subtitle, margin.text);

    SessionNotifications::appUpdateNotification("https://example.test/app.pkg");
    ASSERT_EQ(presenter.banners.size(), 2u);
    const BannerSpec update = presenter.banners[1];
    EXPECT_EQ(update.title, "App Updates Available");
    EXPECT_EQ(update.subtitle, "A new version of the application is available.\nClick Download to get it.");
    EXPECT_EQ(update.text, "https://example.test/app.pkg");
    EXPECT_EQ(update.actionButtonTitle, "Download");
    EXPECT_LT(update.dismissAfterSeconds, 0);
    EXPECT_EQ(update.soundIndex, 1);
    EXPECT_FALSE(update.givesWay);
    EXPECT_EQ(update.userInfo.value("AppDownloadURL").toString(), "https://example.test/app.pkg");
    // The update banner adds no local notification, so the count stays at one.
    EXPECT_EQ(presenter.locals.size(), 1u);

    SessionNotifications::demoUserCreationFailureNotification();
    // The failure alert is also shown within the call, titled with the bundle name.
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, AppIdentity::bundleName());
    EXPECT_EQ(presenter.alerts[0].message, "The demo account could not be created. Please try again later.");
}
