/*
 * Bridges the session's account statement to the windows. The constructor turns each
 * AccountStatementNotification into the accountStatement signal, and store() reads the statement
 * store of whichever session is current. requestStatement checks the account and the period, then
 * sends the statement and cancelled-order requests. Every call looks the session up again, so
 * nothing is cached here.
 */
#include "facade/StatementFacade.h"

#include "facade/FacadeSupport.h"
#include "support/NotificationNames.h"

#include <QVariantMap>

using facade::session;

StatementFacade::StatementFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, NotificationNames::AccountStatementNotification,
                   [this](const Notification &) { emit accountStatement(); });
}

const AccountStatementStore *StatementFacade::store() const
{
    const BusinessBase *s = session();
    return s ? &s->accountStatementStore() : nullptr;
}

bool StatementFacade::requestStatement(int32_t accountId, const QDateTime &from, const QDateTime &to)
{
    BusinessBase *s = session();
    if (!s || accountId <= 0 || !from.isValid() || !to.isValid())
        return false;
    bool own = false;
    // Null entries are skipped, and once own is true the || stops further comparisons.
    for (const AccountDetailsPtr &a : s->getAccountCollection())
        own = own || (a && a->AccountId == accountId);
    if (!own)
        return false;
    const QVariantMap period{{QStringLiteral("AccountId"), QString::number(accountId)},
                             {QStringLiteral("FromDate"), from},
                             {QStringLiteral("ToDate"), to}};
    s->requestAccountStatement(period);
    s->requestCancelledOrderHistoryForAccount(period);
    return true;
}
