#include "session/LoginDataCollections.h"

#include "session/LoginDataLog.h"

Q_LOGGING_CATEGORY(lcLoginData, "tt.session.logindata")

QString instrumentTypeName(const LoginDataCollections &data, int32_t typeId)
{
    const ItemTypePtr type = data.ItemTypeCollection.value(QString::number(typeId));
    return type ? type->InstrumentTypeName : QString();
}

void addToSymbolTypes(LoginDataCollections &data, const ItemDetails &item)
{
    if (!item.IsAvailableForWatchlist || !item.Enabled || item.InstrumentTypeName.isNull())
        return;
    QString &list = data.symbolTypeCollection[item.InstrumentTypeName];
    if (!list.isEmpty())
        list += u',';
    list += item.Code;
    list += u':';
    list += item.Name;
}
