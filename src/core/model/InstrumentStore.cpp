/*
 * Writes the instrument map and raises the matching store event: rowsInserted for a new code,
 * rowsUpdated for a replaced code or a non-empty list of edited codes, and storeReset when reset
 * swaps in a whole map.
 */
#include "model/InstrumentStore.h"

void InstrumentStore::insert(const ItemDetailsPtr &item)
{
    insert(item ? item->Code : QString(), item);
}

void InstrumentStore::insert(const QString &code, const ItemDetailsPtr &item)
{
    const bool replaces = items_.contains(code);
    items_.insert(code, item);
    if (replaces)
        emit rowsUpdated({code});
    else
        emit rowsInserted({code});
}

void InstrumentStore::updated(const QStringList &codes)
{
    if (!codes.isEmpty())
        emit rowsUpdated(codes);
}

void InstrumentStore::reset(ItemMap items)
{
    items_ = std::move(items);
    emit storeReset();
}
