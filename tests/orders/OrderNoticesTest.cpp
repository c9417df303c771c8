// How refusals and "AbortModal" reach the windows: the Reply of the request that asked, or the
// notification when a request came without one.
#include "OrdersTestSupport.h"

#include "NotificationRecorder.h"
#include "support/LanguageIds.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {
// Built once and shared by every test in this file as the name to record.
const QString kPlaceOrder = QString::fromLatin1(NotificationNames::PlaceOrderNotification);
}

TEST(OrderNotices, NotificationCarriesTheTextAndTheOrderOnlyWhenThereIsOne)
{
    OrderDesk desk;
    NotificationRecorder recorder({kPlaceOrder});
    auto order = std::make_shared<Order>();
    // Three posts follow. With an order, userInfo has the single key "ValidationKey" holding that
    // same OrderPtr. With nullptr, userInfo is empty, and kAbortModal is posted as the text
    // "AbortModal".
    desk.manager->sendNotification(QStringLiteral("refused"), order);
    desk.manager->sendNotification(QStringLiteral("plain"), nullptr);
    desk.manager->sendNotification(QLatin1String(OrderMananger::kAbortModal), nullptr);

    ASSERT_EQ(recorder.posted.size(), 3u);
    const Notification &withOrder = recorder.posted[0];
    EXPECT_EQ(withOrder.objectAs<QString>(), "refused");
    ASSERT_EQ(withOrder.userInfo.size(), 1);
    EXPECT_EQ(withOrder.userInfo.value("ValidationKey").value<OrderPtr>(), order);
    EXPECT_EQ(recorder.posted[1].objectAs<QString>(), "plain");
    EXPECT_TRUE(recorder.posted[1].userInfo.isEmpty());
    EXPECT_EQ(recorder.posted[2].objectAs<QString>(), "AbortModal");
    EXPECT_TRUE(recorder.posted[2].userInfo.isEmpty());
}

TEST(OrderNotices, RefusalGoesOnlyToTheWindowThatAsked)
{
    OrderDesk desk;
    NotificationRecorder recorder({kPlaceOrder});
    std::vector<Notice> other;
    const OrderMananger::Reply otherWindow = [&](const QString &m, const OrderPtr &o) { other.push_back({m, o}); };

    // With the network marked down, PlaceOrder refuses with k1007. The refusal reaches only
    // desk.reply, carrying the order, and nothing is broadcast.
    desk.session->connection()->isNetworkAvailable = false;
    desk.manager->PlaceOrder(OrderDesk::market(0, "1"), desk.reply);
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(desk.notices[0].text, text(LanguageIds::k1007));
    ASSERT_TRUE(desk.notices[0].order);
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(recorder.posted.size(), 0u) << "no broadcast when the request came with a reply";

    // A later request without a reply is not sent to the earlier window's reply.
    desk.manager->PlaceOrder(OrderDesk::market(0, "1"));
    // The call without a reply broadcasts its refusal once and leaves the earlier reply's notices
    // at one.
    EXPECT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(recorder.posted.size(), 1u);
}

TEST(OrderNotices, AbortModalOfACloseClosesOnlyTheSheetThatSentIt)
{
    OrderDesk desk;
    NotificationRecorder recorder({kPlaceOrder});
    const OrderPtr position = desk.addPosition("P1", 0, "2");
    // Closing 1 of 2 lots sends the request and then hands "AbortModal" with no order to the reply
    // that asked, again without a broadcast.
    desk.manager->PlacePartialOrder(OrderDesk::close(*position, "1"), desk.reply);
    ASSERT_EQ(desk.notices.size(), 1u);
    EXPECT_EQ(desk.notices[0].text, "AbortModal");
    EXPECT_FALSE(desk.notices[0].order);
    EXPECT_EQ(recorder.posted.size(), 0u);
    EXPECT_EQ(desk.sent.size(), 1u);
}
