#pragma once
// The data server's results for the windows: the result store they follow, the queries that
// fill it, and a failed request.
#include "facade/WindowEvents.h"
#include "model/DataServerResultStore.h"

#include <QObject>
#include <cstdint>

class AccountDetails;
class StoreEvents;

class DataServerFacade : public QObject {
    Q_OBJECT
public:
    explicit DataServerFacade(QObject *parent = nullptr);

    // Null before a login. Each result set announces its row events (events(set)).
    const DataServerResultStore *results() const;
    // The row events of one result set, for a model that follows it; null before a login.
    StoreEvents *events(DataServerResultStore::ResultSet set) const;

    // Asks for the account's bank accounts; returns the query's serial number, which the
    // answer's record carries.
    uint64_t requestBankDetails(const AccountDetails &account);

signals:
    // "BankDetailsNotification".
    void bankDetails();
};
