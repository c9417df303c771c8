// Account summaries, the answer to a change of password and to a demo registration.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "../support/RecordingPresenter.h"
#include "NotificationRecorder.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "support/NotificationNames.h"

#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Registers the account under its id as text and hands back the shared record, so tests can read
// the figures the session writes into it.
std::shared_ptr<AccountDetails> addAccount(TestSession &s, int32_t id)
{
    auto account = std::make_shared<AccountDetails>();
    account->AccountId = id;
    tt::test::inside(*s).accountStore().insert(QString::number(id), account);
    return account;
}

// Counts only ZMQ requests that carry the equity-hit-price command, so other traffic the session
// sends does not disturb the running counts below.
int equityRequests(const TestSession &s)
{
    int n = 0;
    for (const RequestMessage &r : s.sent)
        n += r.isZMQ && r.message.contains(QStringLiteral("151=getequityhitpriceinfo"));
    return n;
}

} // namespace

TEST(SessionAccountSummary, FiguresAreWrittenIntoTheAccount)
{
    TestSession s;
    const auto account = addAccount(s, 1002);
    // The summary includes a value with trailing letters and one with no digits at all. The
    // expectations below show how each of them is read; the value with no digits leaves its figure
    // at 0.
    s.feed({{10, "1045"}, {34, "1002"}, {560, "10500.25"}, {84, "1200.5"}, {85, "9299.75"}, {130, "10500.25x"},
            {120, "3.5"}, {132, "2.25"}, {141, "-12"}, {144, "abc"}});
    EXPECT_DOUBLE_EQ(account->Balance, 10500.25);
    EXPECT_DOUBLE_EQ(account->UsedMargin, 1200.5);
    EXPECT_DOUBLE_EQ(account->AvailableMargin, 9299.75);
    EXPECT_DOUBLE_EQ(account->Equity, 10500.25);
    EXPECT_DOUBLE_EQ(account->oneSideMargin, 3.5);
    EXPECT_DOUBLE_EQ(account->LeverageOnPositions, 2.25);
    EXPECT_DOUBLE_EQ(account->AccumulatingStorage, -12);
    EXPECT_DOUBLE_EQ(account->CollateralSecurity, 0);

    s.feed({{10, "1045"}, {34, "999"}, {560, "1"}}); // an account the user does not have
    // A summary for an account id that is not in the store writes nothing into the known account.
    EXPECT_DOUBLE_EQ(account->Balance, 10500.25);
}

TEST(SessionAccountSummary, TradingStatusCodesAndTheirActionsRunOnChangeOnly)
{
    // Each step gives the code to feed, the expected current and previous status, and the running
    // total of equity requests after that step.
    struct Step {
        const char *code;
        int32_t status;
        int32_t previous;
        int equityRequests; // so far
    };
    const Step steps[] = {
        {"814", 1, 1, 0},
        {"825", 5, 5, 1},
        {"825", 5, 5, 1}, // the same status again asks nothing
        {"818", 0, 5, 1}, // unknown code: no action, not remembered
        {"825", 5, 5, 1}, // back to the remembered status: still nothing
        {"816", 3, 3, 1},
        {"825", 5, 5, 2},
    };
    TestSession s;
    const auto account = addAccount(s, 1002);
    // All steps share one session and one account, so each expectation depends on the state the
    // earlier steps left. For example, the first 825 is a change to status 5 and raises the count
    // to 1. After 816 sets status 3, the next 825 is a change again and raises the count to 2.
    for (const Step &step : steps) {
        s.feed({{10, "1045"}, {34, "1002"}, {24, step.code}});
        EXPECT_EQ(account->tradingStatus, step.status) << step.code;
        EXPECT_EQ(account->previoustradingStatus, step.previous) << step.code;
        EXPECT_EQ(equityRequests(s), step.equityRequests) << step.code;
    }
    // The last request is the second equity request, and its final field names account 1002.
    EXPECT_EQ(s.lastRequestFields().mid(0, 7),
              QStringList({"10=1023", "151=getequityhitpriceinfo", "152=1000", "160=0", "153=1", "20=1", "34=1002"}));
}

TEST(SessionAccountSummary, MarginCallBannerWhenTheStatusBecomesTwo)
{
    RecordingPresenter presenter;
    TestSession s;
    const auto account = addAccount(s, 1002);
    // The statuses 1, 2, 2, 1, 2 contain two moves to 2, at the second and the fifth entry. The
    // repeated 2 adds nothing, so two banners are expected.
    for (const char *status : {"1", "2", "2", "1", "2"})
        s.feed({{10, "1045"}, {34, "1002"}, {129, status}});
    // The banners reach the presenter through queued hand-overs, so the event loop must run before
    // they are counted.
    spinFor(20);
    EXPECT_EQ(account->MarginStatus, 2);
    EXPECT_EQ(account->accountMarginStatus, 2);
    ASSERT_EQ(presenter.banners.size(), 2u);
    EXPECT_TRUE(presenter.banners[0].subtitle.endsWith(": 1002"));
    EXPECT_EQ(presenter.banners[0].dismissAfterSeconds, 30);
    // Each banner comes with one local notice, which makes two.
    EXPECT_EQ(presenter.locals.size(), 2u);
}

TEST(SessionAccountSummary, PasswordAnswerAndDemoAnswer)
{
    RecordingPresenter presenter;
    TestSession s;
    const QString changed = QString::fromLatin1(NotificationNames::PasswordChangeNotification);
    const QString refused = QString::fromLatin1(NotificationNames::PasswordChangeFailureNotification);
    NotificationRecorder recorder({changed, refused, QString::fromLatin1(NotificationNames::DemoUserCreationNotification)});
    s.login->password = QStringLiteral("old-pw");
    // Both a failure status and no status at all count as a refusal and leave the stored password
    // as it was.
    s.feed({{10, "38"}, {17, "Failed"}, {103, "refused-pw"}});
    s.feed({{10, "38"}, {103, "no-status-pw"}});
    EXPECT_EQ(s.login->password, "old-pw") << "a refused change keeps the password the next login needs";
    s.feed({{10, "38"}, {103, "new-pw"}, {17, "SUCCESS"}});
    EXPECT_EQ(s.login->password, "new-pw") << "the status may follow the password";
    // An acceptance that does not echo the password takes the one that was asked for.
    s.session->changeMyPassword(QStringLiteral("new-pw"), QStringLiteral("asked-pw"));
    s.feed({{10, "38"}, {17, "success"}});
    EXPECT_EQ(s.login->password, "asked-pw");
    // The previous acceptance used up the pending request, so this one has no password to apply,
    // although it still posts a change notice.
    s.feed({{10, "38"}, {17, "success"}});
    EXPECT_EQ(s.login->password, "asked-pw") << "an answer without a request behind it changes nothing";
    // Field 18 appears twice, and the notice carries the later value, which gives "demo7/pw7".
    s.feed({{10, "1027"}, {23, "demo7"}, {18, "x"}, {18, "pw7"}});
    s.feed({{10, "1027"}, {23, "demo8"}});
    spinFor(20);
    // The expected order is: two refusals from the failed and the status-less answers, three
    // acceptances, then one demo creation. The demo answer without a password posts no notice and
    // raises an alert instead.
    const QStringList expected{refused, refused, changed, changed, changed,
                               QString::fromLatin1(NotificationNames::DemoUserCreationNotification)};
    ASSERT_EQ(recorder.names, expected);
    EXPECT_EQ(recorder.posted[5].userInfo.value("UserInfo").toString(), "demo7/pw7");
    EXPECT_EQ(presenter.alerts.size(), 1u) << "the answer without a password is a failure";
}
