/*
 * Gives the windows the session's data-server result store and the row events of each result set.
 * Both are looked up on every call and are null before a login. It forwards bank-details queries,
 * which return serial 0 without a session, and turns the bank-details notification into
 * bankDetails.
 */
#include "facade/DataServerFacade.h"

#include "facade/FacadeSupport.h"
#include "support/NotificationNames.h"

using namespace NotificationNames;
using facade::session;

DataServerFacade::DataServerFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, BankDetailsNotification, [this](const Notification &) { emit bankDetails(); });
}

const DataServerResultStore *DataServerFacade::results() const
{
    const BusinessBase *s = session();
    return s ? &s->dataServerResults() : nullptr;
}

StoreEvents *DataServerFacade::events(DataServerResultStore::ResultSet set) const
{
    BusinessBase *s = session();
    return s ? &s->dataServerResults().events(set) : nullptr;
}

uint64_t DataServerFacade::requestBankDetails(const AccountDetails &account)
{
    BusinessBase *s = session();
    return s ? s->requestBankDetails(account) : 0;
}
