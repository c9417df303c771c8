#pragma once
// Copies the dealer-spread settings of the user's trading groups into the instruments once the
// login data is loaded, and spreads the loaded prices. All accounts that trade an instrument must
// agree on its settings; a disagreement leaves the instrument without a spread (type 4).
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"

#include <QMap>
#include <QString>

class SymbolSpreads {
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;
    using AccountMap = QMap<QString, AccountDetailsPtr>;
    using GroupMap = QMap<QString, GroupDetailsPtr>;

    static void SetAllSymbolsSpread(const ItemMap &items, const AccountMap &accounts, const GroupMap &groups);
    // The merge for one instrument over the groups of the user's accounts (null entries skipped).
    static void mergeGroupSpreads(ItemDetails &item, const QList<const GroupDetails *> &accountGroups);
    // Spreads the instrument's own loaded bid and ask.
    static void spreadLoadedPrices(ItemDetails &item);
};
