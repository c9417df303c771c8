/*
 * Thin forwarders from the detail tables to the shared session facade. They answer whether a
 * session exists, return the instrument for a code, and return an item's group settings for an
 * account.
 */
#include "instrumentdetail/DetailSessionRecords.h"

#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"

namespace DetailSessionRecords {

bool hasSession()
{
    return SessionFacade::shared().shell().hasSession();
}

std::shared_ptr<ItemDetails> instrument(const QString &code)
{
    return SessionFacade::shared().market().instrument(code);
}

std::shared_ptr<GroupInstruments> groupInstrument(const ItemDetails &item, int32_t accountId)
{
    return SessionFacade::shared().accounts().groupInstrument(item, accountId);
}

} // namespace DetailSessionRecords
