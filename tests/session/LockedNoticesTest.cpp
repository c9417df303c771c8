// While the terminal is locked, the desktop's notifications of trading messages name nothing of
// the session: the application's name and a line that something arrived.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "../support/RecordingPresenter.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "support/AppIdentity.h"

#include <gtest/gtest.h>

using namespace tt::test;

// One account, 1002, is stored and the presenter is locked. Four trading messages are then fed;
// each carries that account or instrument GOLD. Every notice they raise must show only the bundle
// name and the fixed unlock line.
TEST(LockedNotices, ALockedTerminalsDesktopNotificationsNameNothingOfTheSession)
{
    RecordingPresenter presenter;
    TestSession s;
    auto account = std::make_shared<AccountDetails>();
    account->AccountId = 1002;
    // The feeds below carry "1002" in tag 34, so the account is filed under that key in the
    // session's account store before anything arrives.
    tt::test::inside(*s).accountStore().insert(QStringLiteral("1002"), account);
    // The lock is set before the first feed so that each of the four notices is built while the
    // presenter reports locked.
    presenter.locked = true;
    s.feed({{10, "67"}, {73, "74"}, {79, "5001"}, {80, "7001"}, {34, "1002"}, {12, "GOLD"}, {38, "2049.00"},
            {76, "2"}, {37, "2"}, {36, "45"}});
    s.feed({{10, "62"}, {73, "25"}, {74, "3"}, {33, "80000"}});
    s.feed({{10, "66"}, {12, "GOLD"}, {34, "1002"}, {80, "7001"}, {86, "9001"}});
    s.feed({{10, "1045"}, {34, "1002"}, {129, "2"}});
    // The event loop is spun so that queued notices reach the presenter before they are counted.
    spinFor(50);
    // Four feeds must give exactly four notices: none is dropped or merged while locked.
    ASSERT_EQ(presenter.locals.size(), 4u);
    for (const RecordingPresenter::Local &local : presenter.locals)
        EXPECT_EQ(local.title + " | " + local.subtitle,
                  AppIdentity::bundleName() + " | A notice arrived. Unlock the terminal to read it.");

    // Unlocked, the same notices tell everything again.
    presenter.locals.clear();
    // The lock is cleared before the next feeds, so their notices must carry session details
    // again.
    presenter.locked = false;
    s.feed({{10, "1045"}, {34, "1002"}, {129, "0"}});
    s.feed({{10, "67"}, {73, "74"}, {79, "5002"}, {80, "7002"}, {34, "1002"}, {12, "GOLD"}, {38, "2050.00"},
            {76, "1"}, {37, "1"}, {36, "45"}});
    s.feed({{10, "1045"}, {34, "1002"}, {129, "2"}});
    spinFor(50);
    // Three feeds give two notices. The first must name the instrument in its subtitle, and the
    // second must name the account in its title.
    ASSERT_EQ(presenter.locals.size(), 2u);
    EXPECT_TRUE(presenter.locals[0].subtitle.contains(QStringLiteral("GOLD"))) << presenter.locals[0].subtitle.toStdString();
    EXPECT_EQ(presenter.locals[1].title, "Account : 1002");
}
