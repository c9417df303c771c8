#pragma once
// The reference collections that the login data fills, in the shapes of the session's fields.
// A loader works on a set of its own and the session takes the whole set over only when the
// payload has been read to its end, so a failure never leaves a half-loaded session.
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/ItemType.h"
#include "model/LoginInfoMessage.h"
#include "model/ResourceDetails.h"
#include "model/SessionSettings.h"
#include "model/TradeCurrency.h"
#include "model/UserInfo.h"

#include <QMap>
#include <QString>

struct LoginDataCollections {
    UserInfoPtr userInfo;
    // Maps keyed by the id as plain decimal text (instruments by their code).
    QMap<QString, AccountDetailsPtr> AccountDetailCollection;
    QMap<QString, GroupDetailsPtr> GroupDetailCollection;
    QMap<QString, ItemTypePtr> ItemTypeCollection;
    QMap<QString, ItemDetailsPtr> ItemCollection;
    // Instrument type name -> "CODE:Name" entries of its watchable instruments, joined by ",".
    QMap<QString, QString> symbolTypeCollection;
    QMap<QString, SessionSettingsPtr> SessionSettingCollection;
    QMap<QString, LoginInfoMessagePtr> loginInfoMessageCollection;
    // By icon resource id, or by caption for a link without one.
    QMap<QString, ResourceDetailsPtr> resourceCollection;
    QMap<QString, TradeCurrencyPtr> tradeCurrencyCollection;

    // What a load found, so that the session runs the follow-ups that depend on it.
    bool instrumentsRead = false; // the watchlist is loaded after the instruments
    bool accountsRead = false;    // the spreads are applied after the accounts
};

// The name of an instrument type, or a null text when the type is not loaded.
QString instrumentTypeName(const LoginDataCollections &data, int32_t typeId);
// Adds "CODE:Name" to its type's list when the instrument is watchable, enabled and of a known
// type; an instrument of an unknown type is filed without an entry.
void addToSymbolTypes(LoginDataCollections &data, const ItemDetails &item);
// The two halves of addToSymbolTypes, for a loader that keeps each type's list at hand: whether
// the instrument has an entry, and its entry added to its type's list.
bool listsInSymbolTypes(const ItemDetails &item);
void addToSymbolList(QString &list, const ItemDetails &item);

// The loaded status and mode ids as the session's fields take them: a known id as it is, an
// unknown one as `otherwise`. Both forms of the login data read them through these.
int32_t instrumentTradingStatusOf(int32_t TradingStatusId, int32_t otherwise);
int32_t accountAccessTypeOf(int32_t AccountAccessTypeId, int32_t otherwise);
int32_t accountTradingStatusOf(int32_t TradingStatusId, int32_t otherwise);
// Mode 0 stands for the server's default mode, 926.
int32_t marginCalculationModeOf(int32_t MarginCalcModeId, int32_t otherwise);
