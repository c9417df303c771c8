/*
 * Computes the withdrawal window's figures as plain functions of doubles and approval records, so
 * the controller only gathers the inputs and writes the results. The one amount check goes through
 * FundsAmount's exact decimal reading.
 */
#include "funds/WithdrawalForm.h"

#include "funds/FundsAmount.h"
#include "funds/FundsWindowSupport.h"
#include "support/DateFormatter.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"

#include <cmath>

namespace WithdrawalForm {

double withdrawableFunds(const WithdrawalFigures &f)
{
    // Example: equity 10000, collateral 1000, margin 2000 and pending 500 give 6500 before the
    // other deductions.
    double w = f.equity - f.collateral - f.oneSideMargin - f.pending;
    if (f.leverage > 0 && !f.canWithdrawFloatingPL)
        w -= f.leverage;
    // remaining is the balance left if all of w and pending went out: balance 8000, w 6500 and
    // pending 500 leave 1000, so a minimum of 1500 takes 500 more and w becomes 6000.
    const double remaining = f.balance - (w + f.pending);
    if (f.minimumBalance > 0 && f.minimumBalance > remaining)
        w -= f.minimumBalance - remaining;
    return w;
}

QString withdrawableText(double withdrawable)
{
    return FundsWindowSupport::twoDecimals(withdrawable > 0 ? withdrawable : 0.0);
}

double resultingBalance(double balance, double amount, double pending)
{
    return balance - amount - pending;
}

double pendingWithdrawals(const QList<ApprovalReqPtr> &requests, int32_t accountId)
{
    double sum = 0;
    for (const ApprovalReqPtr &r : requests) {
        // Closed or empty requests and those of other accounts are skipped; the id is widened the
        // same way as the combo's keys to compare with the unsigned benefactor.
        if (!r || !r->isOpen || !r->information || r->information->benefactorAccount != uint64_t(int64_t(accountId)))
            continue;
        sum += r->information->approvedAmount > 0 ? r->information->approvedAmount : r->information->requestedAmount;
    }
    return sum;
}

bool amountAllowed(const QString &amountText, double withdrawable)
{
    const FundsAmount::Money amount = FundsAmount::money(amountText);
    // The limit is the withdrawable funds as shown, in cents: 1234.567 shows as 1234.57, so an
    // amount of exactly 1234.57 passes.
    return amount.valid() && amount.amount <= Decimal::fromParts(FundsAmount::shownCents(withdrawable), -2);
}

QStringList requestLines(const FundsRequestAnswer &a)
{
    using FundsWindowSupport::confirmationLine;
    return {confirmationLine(LanguageIds::k0725, QString::number(a.requestId)),
            confirmationLine(LanguageIds::k0012, QString::number(a.accountId)),
            confirmationLine(LanguageIds::k0726, DateFormatter(QStringLiteral("MM/dd/yyyy")).stringFromDate(a.requestedAt)),
            confirmationLine(LanguageIds::k0590, leftToRightRun(FundsWindowSupport::twoDecimals(a.amount))),
            confirmationLine(LanguageIds::k0622, a.remarks)};
}

} // namespace WithdrawalForm
