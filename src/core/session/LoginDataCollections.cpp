/*
 * Helpers the login data loaders share: type names looked up in the loaded item types, each
 * instrument type's comma-joined "CODE:Name" list, and status and mode ids passed through a list
 * of known values so an unknown id becomes the caller's fallback.
 */
#include "session/LoginDataCollections.h"

#include "session/LoginDataLog.h"

#include <initializer_list>

Q_LOGGING_CATEGORY(lcLoginData, "tt.session.logindata")

namespace {

// Scans the few allowed values in turn and returns the value itself on a match.
int32_t oneOf(int32_t value, std::initializer_list<int32_t> allowed, int32_t otherwise)
{
    for (int32_t a : allowed) {
        if (a == value)
            return value;
    }
    return otherwise;
}

} // namespace

QString instrumentTypeName(const LoginDataCollections &data, int32_t typeId)
{
    // Types are keyed by decimal text, so type 7 looks up "7"; a missing type yields a null name.
    const ItemTypePtr type = data.ItemTypeCollection.value(QString::number(typeId));
    return type ? type->InstrumentTypeName : QString();
}

bool listsInSymbolTypes(const ItemDetails &item)
{
    return item.IsAvailableForWatchlist && item.Enabled && !item.InstrumentTypeName.isNull();
}

void addToSymbolList(QString &list, const ItemDetails &item)
{
    // The comma goes only between entries, so "A:Alpha" then "B:Beta" gives "A:Alpha,B:Beta".
    if (!list.isEmpty())
        list += u',';
    list += item.Code;
    list += u':';
    list += item.Name;
}

void addToSymbolTypes(LoginDataCollections &data, const ItemDetails &item)
{
    // operator[] creates the type's list on its first entry.
    if (listsInSymbolTypes(item))
        addToSymbolList(data.symbolTypeCollection[item.InstrumentTypeName], item);
}

int32_t instrumentTradingStatusOf(int32_t TradingStatusId, int32_t otherwise)
{
    using S = InstrumentTradingStatus;
    return oneOf(TradingStatusId,
                 {numberOf(S::Active), numberOf(S::CloseOnly), numberOf(S::Expired), numberOf(S::Disabled)}, otherwise);
}

int32_t accountAccessTypeOf(int32_t AccountAccessTypeId, int32_t otherwise)
{
    using A = AccountDetails;
    return oneOf(AccountAccessTypeId, {A::TRADE_AC, A::CLOSEONLY_AC, A::VIEWTRADE_AC, A::VIEWMARKET_AC, A::NONE_AC},
                 otherwise);
}

int32_t accountTradingStatusOf(int32_t TradingStatusId, int32_t otherwise)
{
    using A = AccountDetails;
    return oneOf(TradingStatusId,
                 {A::NoTradingStatus, A::Normal, A::ViewOnly, A::Suspended, A::ClosePositionOnly, A::EquityHit, A::Closed},
                 otherwise);
}

int32_t marginCalculationModeOf(int32_t MarginCalcModeId, int32_t otherwise)
{
    // Zero becomes 926 before the check; 1 and 2 pass as they are, and 3 gives otherwise.
    return MarginCalcModeId == 0 ? 926 : oneOf(MarginCalcModeId, {1, 2}, otherwise);
}
