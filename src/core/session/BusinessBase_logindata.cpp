// Loading of the login data (message 33, and the payload of a refusal) into the session's
// reference collections. The loaders work on a set of collections of their own, begun from the
// session's, and the session takes the set over only once the whole payload has been read: a
// payload that cannot be read leaves the session exactly as it was.
#include "session/BusinessBase.h"

#include "session/DataSetLoginDataLoader.h"
#include "session/DelimitedLoginDataLoader.h"
#include "session/LoginDataLog.h"

#include <exception>
#include <functional>

// Copies share the records and the maps' storage until a loader writes to them.
LoginDataCollections BusinessBase::loginDataCollections() const
{
    LoginDataCollections data;
    data.userInfo = userInfo;
    data.AccountDetailCollection = accounts_.map();
    data.GroupDetailCollection = GroupDetailCollection;
    data.ItemTypeCollection = ItemTypeCollection;
    data.ItemCollection = instruments_.map();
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
    accounts_.reset(std::move(data.AccountDetailCollection));
    GroupDetailCollection = std::move(data.GroupDetailCollection);
    ItemTypeCollection = std::move(data.ItemTypeCollection);
    instruments_.reset(std::move(data.ItemCollection));
    symbolTypeCollection = std::move(data.symbolTypeCollection);
    SessionSettingCollection = std::move(data.SessionSettingCollection);
    loginInfoMessageCollection = std::move(data.loginInfoMessageCollection);
    resourceCollection = std::move(data.resourceCollection);
    tradeCurrencyCollection = std::move(data.tradeCurrencyCollection);
}

// Loads with `load` into a set begun from the session's and hands it over; false, with the
// session untouched, when loading fails. What depends on the loaded collections then runs in the
// order of their dependence: the watchlist needs the instruments, the spreads the accounts and
// their groups.
bool BusinessBase::loadInto(const std::function<void(LoginDataCollections &)> &load)
{
    LoginDataCollections data = loginDataCollections();
    try {
        load(data);
    } catch (const std::exception &e) {
        qCWarning(lcLoginData) << "login data dropped:" << e.what();
        return false;
    }
    const bool instrumentsRead = data.instrumentsRead;
    const bool accountsRead = data.accountsRead;
    adoptLoginData(std::move(data));
    if (instrumentsRead)
        LoadItemstoWatchlist();
    if (accountsRead)
        SetAllSymbolsSpread();
    return true;
}

bool BusinessBase::FillWireDetails(const QString &text)
{
    if (text.isNull()) {
        qCWarning(lcLoginData) << "login data dropped: no payload";
        return false;
    }
    return loadInto([&text](LoginDataCollections &data) {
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
    loadInto([this](LoginDataCollections &data) {
        DataSetLoginDataLoader(data).FillTableDetails(TableDataCollection);
    });
}
