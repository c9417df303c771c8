// Loading of the login data (message 33, and the payload of a refusal) into the session's
// reference collections. The loaders work on a set of collections of their own, begun from the
// session's, and the session takes the set over only once the whole payload has been read: a
// payload that cannot be read leaves the session exactly as it was.
#include "session/BusinessBase.h"

#include "session/DataSetLoginDataLoader.h"
#include "session/DelimitedLoginDataLoader.h"
#include "session/LoginDataLog.h"

#include <exception>

// Copies share the records and the maps' storage until a loader writes to them.
LoginDataCollections BusinessBase::loginDataCollections() const
{
    LoginDataCollections data;
    data.userInfo = userInfo;
    data.AccountDetailCollection = accountStore().map();
    data.GroupDetailCollection = GroupDetailCollection;
    data.ItemTypeCollection = ItemTypeCollection;
    data.ItemCollection = instrumentStore().map();
    data.symbolTypeCollection = symbolTypeCollection;
    data.SessionSettingCollection = SessionSettingCollection;
    data.loginInfoMessageCollection = loginInfoMessageCollection;
    data.resourceCollection = resourceCollection;
    data.tradeCurrencyCollection = tradeCurrencyCollection;
    return data;
}

void BusinessBase::adoptLoginData(LoginDataCollections &&data)
{
    userInfo = std::move(data.userInfo);
    accountStore().reset(std::move(data.AccountDetailCollection));
    GroupDetailCollection = std::move(data.GroupDetailCollection);
    ItemTypeCollection = std::move(data.ItemTypeCollection);
    instrumentStore().reset(std::move(data.ItemCollection));
    symbolTypeCollection = std::move(data.symbolTypeCollection);
    SessionSettingCollection = std::move(data.SessionSettingCollection);
    loginInfoMessageCollection = std::move(data.loginInfoMessageCollection);
    resourceCollection = std::move(data.resourceCollection);
    tradeCurrencyCollection = std::move(data.tradeCurrencyCollection);
}

namespace {

// What depends on the loaded collections runs once they are in place, in the order of their
// dependence: the watchlist needs the instruments, the spreads the accounts and their groups.
void afterLoad(BusinessBase &session, bool instrumentsRead, bool accountsRead)
{
    if (instrumentsRead)
        session.LoadItemstoWatchlist();
    if (accountsRead)
        session.SetAllSymbolsSpread();
}

// Loads with `load` into a set begun from the session's and hands it over; false, with the
// session untouched, when loading fails.
template <typename Load>
bool loadInto(BusinessBase &session, Load load)
{
    LoginDataCollections data = session.loginDataCollections();
    try {
        load(data);
    } catch (const std::exception &e) {
        qCWarning(lcLoginData) << "login data dropped:" << e.what();
        return false;
    }
    const bool instrumentsRead = data.instrumentsRead;
    const bool accountsRead = data.accountsRead;
    session.adoptLoginData(std::move(data));
    afterLoad(session, instrumentsRead, accountsRead);
    return true;
}

} // namespace

bool BusinessBase::FillWireDetails(const QString &text)
{
    if (text.isNull()) {
        qCWarning(lcLoginData) << "login data dropped: no payload";
        return false;
    }
    return loadInto(*this, [&text](LoginDataCollections &data) {
        DelimitedLoginDataLoader(data).FillWireDetails(text);
    });
}

bool BusinessBase::parseXml(const QString &text)
{
    TableDataCollection.clear();
    QString error;
    std::optional<DataSetTables> tables = DataSetReader::read(text, &error);
    if (!tables) {
        qCWarning(lcLoginData) << "data set dropped:" << error;
        return false;
    }
    TableDataCollection = std::move(*tables);
    return true;
}

void BusinessBase::FillTableDetails()
{
    loadInto(*this, [this](LoginDataCollections &data) {
        DataSetLoginDataLoader(data).FillTableDetails(TableDataCollection);
    });
}
