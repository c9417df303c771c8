// The window interface: the session's notifications reach a window as typed values, with the wire
// tags read below it, and the commands a window gives reach the session's requests.
#include "TestSession.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "session/AppDelegate.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>

namespace {

void post(const char *name, std::any object, const QVariantMap &userInfo = {})
{
    // The tests check what was heard right after this call, so each facade raises its signal
    // before postNotification returns.
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(name), std::move(object), userInfo);
}

} // namespace

TEST(WindowInterface, AHedgeAnswerArrivesAsItsAccountInstrumentAndRefusal)
{
    OrdersFacade &orders = SessionFacade::shared().orders();
    std::optional<CloseHedgePosition> heard;
    QObject listener;
    // The local QObject is the connection's context, so the connection ends with the test and the
    // lambda never outlives the local it writes to.
    QObject::connect(&orders, &OrdersFacade::closeHedgePosition, &listener,
                     [&](const CloseHedgePosition &answer) { heard = answer; });

    // Tag 34 gives the account and tag 12 the instrument code. Without tag 17 the answer is not a
    // refusal.
    post("CloseHedgePositionNotification", {}, {{"34", "5001"}, {"12", "CL"}});
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->account, QStringLiteral("5001"));
    EXPECT_EQ(heard->itemCode, QStringLiteral("CL"));
    EXPECT_FALSE(heard->refused);

    heard.reset();
    // When tag 17 is present, the answer is marked refused and tag 17's text becomes the refusal.
    post("CloseHedgePositionNotification", {}, {{"34", "5001"}, {"12", "CL"}, {"17", "Not allowed"}});
    ASSERT_TRUE(heard);
    EXPECT_TRUE(heard->refused);
    EXPECT_EQ(heard->refusal, QStringLiteral("Not allowed"));
}

TEST(WindowInterface, ABulkCloseReportArrivesAsItsStateAndPosition)
{
    OrdersFacade &orders = SessionFacade::shared().orders();
    QList<BulkClose> heard;
    QObject listener;
    QObject::connect(&orders, &OrdersFacade::bulkClose, &listener, [&](const BulkClose &e) { heard << e; });

    auto settled = std::make_shared<Order>();
    settled->OpenPositionId = QStringLiteral("9001");
    // Tag 73 picks the state: "82" is Sent, "66" is Settled and "25" is Rejected. Settled takes
    // the position id from the Order object's OpenPositionId and keeps that same pointer. Rejected
    // reads tags 125 and 17 from a QVariantMap object instead.
    post("BulkCloseNotification", {}, {{"73", "82"}});
    post("BulkCloseNotification", settled, {{"73", "66"}});
    post("BulkCloseNotification", QVariantMap{{"125", "9002"}, {"17", "Market closed"}}, {{"73", "25"}});
    post("BulkCloseNotification", {}, {{"73", "99"}}); // no state a window knows: not raised
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[0].state, BulkClose::State::Sent);
    EXPECT_EQ(heard[1].state, BulkClose::State::Settled);
    EXPECT_EQ(heard[1].positionId, QStringLiteral("9001"));
    EXPECT_EQ(heard[1].settled, settled);
    EXPECT_EQ(heard[2].state, BulkClose::State::Rejected);
    EXPECT_EQ(heard[2].positionId, QStringLiteral("9002"));
    EXPECT_EQ(heard[2].refusal, QStringLiteral("Market closed"));
}

TEST(WindowInterface, ANewDemoLoginArrivesSplitAtItsFirstSlash)
{
    ShellFacade &shell = SessionFacade::shared().shell();
    QList<DemoUserCreation> heard;
    QObject listener;
    QObject::connect(&shell, &ShellFacade::demoUserCreation, &listener, [&](const DemoUserCreation &d) { heard << d; });
    // The text is split only at its first slash, so "demo7/pa/ss" gives user "demo7" and password
    // "pa/ss". A text with no slash raises nothing.
    post("DemoUserCreationNotification", {}, {{"UserInfo", "demo7/pa/ss"}});
    post("DemoUserCreationNotification", {}, {{"UserInfo", "no slash"}});
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].userName, QStringLiteral("demo7"));
    EXPECT_EQ(heard[0].password, QStringLiteral("pa/ss"));
}

TEST(WindowInterface, CommandsReachTheSessionOfTheCurrentLogin)
{
    auto login = std::make_shared<LoginInputdata>();
    login->productName = QStringLiteral("Terminal");
    tt::test::TestSession session(login);
    // Installing the session is what makes hasSession true and lets the commands below reach its
    // requests.
    session.install();
    const SessionFacade &desk = SessionFacade::shared();
    EXPECT_TRUE(desk.shell().hasSession());

    desk.accounts().selectAccount(5001);
    EXPECT_EQ(desk.accounts().selectedAccount(), 5001);

    DemoRegistration form;
    form.name = QStringLiteral("Ann Lee");
    form.email = QStringLiteral("ann@example.com");
    form.telephone = QStringLiteral("555 0100");
    form.country = QStringLiteral("Nepal");
    form.deposit = QStringLiteral("10000");
    form.newsletter = true;
    desk.shell().requestDemoRegistration(form);
    // Each field of the request is written as "tag=value". Here the newsletter choice appears as
    // "1138=1" and the login's product name as "1140=Terminal".
    const QStringList fields = session.lastRequestFields();
    for (const char *field : {"10=1026", "1139=Ann Lee", "1152=ann@example.com", "1137=555 0100", "1132=Nepal",
                              "1138=1", "1033=Trade", "1140=Terminal"})
        EXPECT_TRUE(fields.contains(QString::fromUtf8(field))) << field << " in " << fields.join(u'|').toStdString();

    // Clearing the business base drops the session, and the selected account then reads as 0, not
    // 5001.
    AppDelegate::shared().setBusinessbase(nullptr);
    EXPECT_FALSE(desk.shell().hasSession());
    EXPECT_EQ(desk.accounts().selectedAccount(), 0);
}
