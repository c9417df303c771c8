/*
 * Funds queries and commands for the windows, each resolving the current session when called.
 * Account rights, deposits and withdrawals go through FundsSession::attach on that session.
 * Gateway settings, approval requests and the funds history are read from its data-server result
 * store. The constructor bridges five notifications to signals; four of them hand on the
 * notification's object, converted with objectAs to the typed answer. Without a session the
 * queries are empty or null and the sends return a default FundsSendResult.
 */
#include "facade/FundsFacade.h"

#include "facade/FacadeSupport.h"
#include "funds/FundsSession.h"
#include "model/ProfitLossCalculator.h"
#include "model/UserInfo.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"

using namespace NotificationNames;
using facade::session;

FundsFacade::FundsFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, DepositRequestNotification,
                   [this](const Notification &n) { emit depositRequest(n.objectAs<FundsRequestAnswer>()); });
    facade::bridge(this, WithdrawalRequestNotification,
                   [this](const Notification &n) { emit withdrawalRequest(n.objectAs<FundsRequestAnswer>()); });
    facade::bridge(this, FundsApprovalNotification,
                   [this](const Notification &n) { emit fundsApproval(n.objectAs<FundsApproval>()); });
    facade::bridge(this, PayGateTransactionNotification,
                   [this](const Notification &n) { emit payGateTransaction(n.objectAs<PayGateTransactionUpdate>()); });
    facade::bridge(this, DepositWithdrawalTableNotification, [this](const Notification &) { emit depositWithdrawalTable(); });
}

QList<AccountDetailsPtr> FundsFacade::accountsWithRight(int64_t right) const
{
    BusinessBase *s = session();
    return s ? FundsSession::attach(*s).fundsAccounts(right) : QList<AccountDetailsPtr>();
}

bool FundsFacade::accountHasRight(int32_t accountId, int64_t right) const
{
    // A linear scan of the filtered list, so an account that is not shown, or is not held at all,
    // gives false.
    for (const AccountDetailsPtr &a : accountsWithRight(right))
        if (a->AccountId == accountId)
            return true;
    return false;
}

QList<PayGateSettingPtr> FundsFacade::payGateSettings() const
{
    const BusinessBase *s = session();
    return s ? s->dataServerResults().payGateSettings().values() : QList<PayGateSettingPtr>();
}

TradeCurrencyPtr FundsFacade::systemCurrency() const
{
    const BusinessBase *s = session();
    // The user is checked before systemCurrencyId is read. The currencies are keyed by the id's
    // text, so id 3 is looked up as "3".
    if (!s || !s->user())
        return nullptr;
    return s->tradeCurrencies().value(QString::number(s->user()->systemCurrencyId));
}

QList<ApprovalReqPtr> FundsFacade::approvalRequests() const
{
    const BusinessBase *s = session();
    return s ? s->dataServerResults().approvalRequests().values() : QList<ApprovalReqPtr>();
}

QList<FinancialTransactionDetailsPtr> FundsFacade::financialTransactions() const
{
    const BusinessBase *s = session();
    return s ? s->dataServerResults().financialTransactions() : QList<FinancialTransactionDetailsPtr>();
}

FundsRules FundsFacade::rules() const
{
    FundsRules r;
    const BusinessBase *s = session();
    // Falls back from the session's login settings to the application's login data, so the rules
    // can be read before a session exists. With neither, every field keeps its default.
    const LoginInputdata *login = s && s->loginSettings() ? s->loginSettings() : AppDelegate::shared().logindata().get();
    if (!login)
        return r;
    r.canSpecifyBankDetails = login->canSpecifyBankDetails;
    r.canWithdrawFloatingPL = login->canWithdrawFloatingPL;
    // An unset minimum becomes 0, while a set one such as 250.5 passes through unchanged.
    r.minimumBalance = login->minimumBalance.value_or(0);
    return r;
}

bool FundsFacade::isNetworkAvailable() const
{
    const BusinessBase *s = session();
    return s && WindowCommands::isNetworkAvailable(*s);
}

FundsSendResult FundsFacade::sendDeposit(const NewDeposit &deposit)
{
    BusinessBase *s = session();
    return s ? FundsSession::attach(*s).sendDepositRequest(deposit) : FundsSendResult();
}

FundsSendResult FundsFacade::sendWithdrawal(const NewWithdrawal &withdrawal)
{
    BusinessBase *s = session();
    return s ? FundsSession::attach(*s).sendWithdrawalRequest(withdrawal) : FundsSendResult();
}

void FundsFacade::requestPayGateSettings()
{
    BusinessBase *s = session();
    // Asks only while the set is empty, so calls after the settings arrive send nothing. Until the
    // first answer fills the set, each call sends another request.
    if (s && s->dataServerResults().payGateSettings().isEmpty())
        s->requestGetAllPayGateSettings();
}

void FundsFacade::requestFinancialTransactions(const SearchInfo &search)
{
    if (BusinessBase *s = session())
        s->requestFinancialTransactions(search);
}

void FundsFacade::clearFinancialTransactions()
{
    if (BusinessBase *s = session())
        s->clearFinancialTransactions();
    // Emitted even without a session, so the history table is told to redraw in every case.
    emit depositWithdrawalTable();
}
