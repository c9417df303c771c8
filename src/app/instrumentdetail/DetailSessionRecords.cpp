#include "instrumentdetail/DetailSessionRecords.h"

#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"

namespace DetailSessionRecords {

BusinessBase *session()
{
    return AppDelegate::shared().businessbase.get();
}

std::shared_ptr<ItemDetails> instrument(const QString &code)
{
    BusinessBase *s = session();
    return s ? s->instrumentStore().find(code) : nullptr;
}

std::shared_ptr<GroupInstruments> groupInstrument(const ItemDetails &item, int32_t accountId)
{
    BusinessBase *s = session();
    if (!s)
        return nullptr;
    const AccountDetailsPtr account = s->accountStore().find(QString::number(accountId));
    if (!account)
        return nullptr;
    const std::shared_ptr<GroupDetails> group = s->GroupDetailCollection.value(account->GroupId);
    if (!group)
        return nullptr;
    return group->GroupInstrumentCollection.value(QString::number(item.InstrumentId));
}

} // namespace DetailSessionRecords
