#pragma once
// The withdrawal window's rules without a widget: the withdrawable funds of an account, the
// balance an amount would leave, the open withdrawals that count, whether an amount may go, and
// the confirmation of a filed request.
#include "model/ApprovalReq.h"
#include "model/FundsRequestAnswer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct WithdrawalFigures {
    double balance = 0;
    double equity = 0;
    double collateral = 0;
    double oneSideMargin = 0;
    double leverage = 0;           // the share of the floating P/L counted in the equity
    double pending = 0;            // open withdrawals of the account
    double minimumBalance = 0;     // 0: none
    bool canWithdrawFloatingPL = false;
};

namespace WithdrawalForm {

// Equity less collateral, one-side margin and the open withdrawals; less a floating profit the
// settings keep back; less what would take the balance under the minimum. Not limited at 0.
double withdrawableFunds(const WithdrawalFigures &f);
// The field's text: the amount with two decimals above 0, else "0.00".
QString withdrawableText(double withdrawable);
// The balance left after the amount and the open withdrawals; may be negative.
double resultingBalance(double balance, double amount, double pending);
// The open requests to withdraw from the account: the approved amount once there is one, else
// the amount asked for.
double pendingWithdrawals(const QList<ApprovalReqPtr> &requests, int32_t accountId);
// An amount the window may send: money as FundsAmount::money reads it, not above the
// withdrawable funds as shown.
bool amountAllowed(const QString &amountText, double withdrawable);
// The five confirmation lines of a withdrawal request the broker filed.
QStringList requestLines(const FundsRequestAnswer &answer);

} // namespace WithdrawalForm
