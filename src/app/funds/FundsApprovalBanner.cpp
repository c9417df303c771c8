/*
 * Builds the title and two-line text of a funds approval and shows them twice, once as an in-app
 * banner and once as a system notification; textsOf has no side effects, so show only adds the two
 * alert calls.
 */
#include "funds/FundsApprovalBanner.h"

#include "AppTexts.h"
#include "support/CommonAlert.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"

namespace {

QString text(const char *key) { return appText(QString::fromLatin1(key)); }

const char *titleId(const FundsApproval &approval)
{
    // Only the approved stage takes the first id of its kind; every other stage of a deposit or of
    // a withdrawal takes the second.
    const bool approved = approval.stage == FundsApproval::Stage::Approved;
    if (approval.kind == FundsApproval::Kind::Deposit)
        return approved ? LanguageIds::k1181 : LanguageIds::k1183;
    return approved ? LanguageIds::k1182 : LanguageIds::k1184;
}

} // namespace

FundsApprovalBanner::Texts FundsApprovalBanner::textsOf(const FundsApproval &approval)
{
    if (approval.kind == FundsApproval::Kind::Other)
        return {};
    // The amount is written with "%.2f", plain and ungrouped, after the account on a line of its
    // own.
    return {text(titleId(approval)),
            QStringLiteral("%1 : %2\n%3 : %4")
                .arg(text(LanguageIds::k0012))
                .arg(approval.accountId)
                .arg(text(LanguageIds::k31215), QString::asprintf("%.2f", approval.amount))};
}

void FundsApprovalBanner::show(const FundsApproval &approval)
{
    const Texts shown = textsOf(approval);
    CommonAlert::ShowCommonUserNotificationwithMessage(shown.text, shown.title);
    CommonAlert::showLocalNotificationWithTitle(shown.title, shown.text);
}
