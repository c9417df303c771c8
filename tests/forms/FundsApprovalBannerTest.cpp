// The banner that tells the trader of an approved or posted deposit or withdrawal: its title by
// the kind of request and what happened to it, its text the account and the amount to the cent.
#include "funds/FundsApprovalBanner.h"

#include "../support/QStringPrinting.h"
#include "../support/RecordingPresenter.h"
#include "support/AppIdentity.h"

#include <gtest/gtest.h>

// Each case fills in an approval and compares both texts. The request id and currency are set to
// values that no expected text contains, and amounts are written with two decimals, so 0.5 becomes
// 0.50.
TEST(FundsApprovalBanner, TitleByKindAndStageTextWithAccountAndAmount)
{
    using Kind = FundsApproval::Kind;
    using Stage = FundsApproval::Stage;
    struct Case {
        Kind kind;
        Stage stage;
        uint64_t account;
        double amount;
        const char *title;
        const char *text;
    };
    const Case cases[] = {
        {Kind::Deposit, Stage::Approved, 1001, 450, "Deposit request approved", "Account : 1001\nApproved Amount : 450.00"},
        {Kind::Deposit, Stage::Posted, 1001, 450, "Deposit request posted", "Account : 1001\nApproved Amount : 450.00"},
        {Kind::Withdrawal, Stage::Approved, 5002, 0.5, "Withdrawal request approved", "Account : 5002\nApproved Amount : 0.50"},
        {Kind::Withdrawal, Stage::Posted, 1001, 300, "Withdrawal request posted", "Account : 1001\nApproved Amount : 300.00"},
        // A request of neither kind is told with an empty notice.
        {Kind::Other, Stage::Approved, 1001, 300, "", ""},
    };
    for (const Case &c : cases) {
        FundsApproval approval;
        approval.kind = c.kind;
        approval.stage = c.stage;
        approval.requestId = 55;
        approval.accountId = c.account;
        approval.amount = c.amount;
        approval.currency = QStringLiteral("USD");
        const FundsApprovalBanner::Texts shown = FundsApprovalBanner::textsOf(approval);
        // Each failure message carries the other expected string, so a failing row can be told
        // apart.
        EXPECT_EQ(shown.title, QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text)) << c.title;
    }
}

// The stage is left at its default, which the expected title shows as approved. The banner carries
// the bundle name as its title with the notice's title beneath, while the system notification uses
// the notice's title and text as its title and subtitle.
TEST(FundsApprovalBanner, ShownAsABannerUnderTheApplicationsNameAndAsASystemNotification)
{
    RecordingPresenter presenter;
    FundsApproval approval;
    approval.kind = FundsApproval::Kind::Deposit;
    approval.accountId = 5001;
    approval.amount = 1500;
    FundsApprovalBanner::show(approval);
    ASSERT_EQ(presenter.banners.size(), 1u);
    EXPECT_EQ(presenter.banners[0].title, AppIdentity::bundleName());
    EXPECT_EQ(presenter.banners[0].subtitle, QStringLiteral("Deposit request approved"));
    EXPECT_EQ(presenter.banners[0].text, QStringLiteral("Account : 5001\nApproved Amount : 1500.00"));
    ASSERT_EQ(presenter.locals.size(), 1u);
    EXPECT_EQ(presenter.locals[0].title, QStringLiteral("Deposit request approved"));
    EXPECT_EQ(presenter.locals[0].subtitle, QStringLiteral("Account : 5001\nApproved Amount : 1500.00"));
}
