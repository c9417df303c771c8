// The records the order rules read, found in the session's collections at the moment of use.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/SessionSettings.h"
#include "orders/OrderRuleText.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"

// Returns the injected session_ when set, otherwise the app-wide business base. Every lookup below
// goes through it, so when both are null each lookup yields null rather than failing.
BusinessBase *OrderMananger::session() const
{
    return session_ ? session_ : AppDelegate::shared().businessbase().get();
}

std::shared_ptr<AccountDetails> OrderMananger::accountFor(const QString &accountNumber) const
{
    const BusinessBase *s = session();
    return s ? s->accountStore().find(accountNumber) : nullptr;
}

std::shared_ptr<ItemDetails> OrderMananger::itemFor(const QString &itemCode) const
{
    const BusinessBase *s = session();
    return s ? s->instrumentStore().find(itemCode) : nullptr;
}

// Groups are keyed by the account's GroupId. A null account or a missing session gives null.
std::shared_ptr<GroupDetails> OrderMananger::groupFor(const AccountDetails *account) const
{
    const BusinessBase *s = session();
    return s && account ? s->groups().value(account->GroupId) : nullptr;
}

// The group's per-instrument settings are keyed by the item's InstrumentId. If the account, its
// group or the item is missing, the result is null, and callers then treat every per-instrument
// figure as 0.
std::shared_ptr<GroupInstruments> OrderMananger::groupInstrumentFor(const AccountDetails *account,
                                                                    const ItemDetails *item) const
{
    const std::shared_ptr<GroupDetails> group = groupFor(account);
    if (!group || !item)
        return nullptr;
    return group->GroupInstrumentCollection.value(item->InstrumentId);
}

std::shared_ptr<SessionSettings> OrderMananger::sessionSettingsFor(const ItemDetails *item) const
{
    const BusinessBase *s = session();
    if (!s || !item)
        return nullptr;
    // Session settings are keyed by the text form of CurrentTradeSessionSettingId, so the number
    // must match the map key exactly as written.
    return s->sessionSettings().value(QString::number(item->CurrentTradeSessionSettingId));
}

OrderMananger::Records OrderMananger::recordsFor(const Order &order) const
{
    return recordsFor(order, itemFor(order.ItemCode));
}

// The settings are derived from the account and the item. A missing account or item therefore
// leaves settings null while the other record may still be set. This overload lets a caller reuse
// an item it already looked up.
OrderMananger::Records OrderMananger::recordsFor(const Order &order, std::shared_ptr<ItemDetails> item) const
{
    Records records;
    records.account = accountFor(order.AccountNumber);
    records.item = std::move(item);
    records.settings = groupInstrumentFor(records.account.get(), records.item.get());
    return records;
}

double OrderMananger::marketBid(const ItemDetails &item)
{
    // A zero bid falls back to the last traded price, e.g. Bid 0 with Last 1.2345 gives 1.2345.
    // marketAsk below does the same for the ask.
    return item.Bid == 0 ? item.Last : item.Bid;
}

double OrderMananger::marketAsk(const ItemDetails &item)
{
    return item.Ask == 0 ? item.Last : item.Ask;
}

OrderPtr OrderMananger::findShown(const QList<OrderPtr> &orders, const QString &id, QString Order::*field) const
{
    // An empty id never matches: a request without an id must not pick an arbitrary record.
    const BusinessBase *s = session();
    if (!s || id.isEmpty())
        return nullptr;
    // This is a linear scan that returns the first record whose field matches under sameText and
    // that the session allows to be shown. Order in the list decides ties.
    for (const OrderPtr &order : orders)
        if (order && OrderRuleText::sameText((*order).*field, id) && s->canShowOrder(*order))
            return order;
    return nullptr;
}

OrderPtr OrderMananger::findShownById(const OrderStore &store, const QString &id, QString Order::*field) const
{
    const BusinessBase *s = session();
    if (!s || id.isEmpty())
        return nullptr;
    // Every record whose field holds the id files under that id, the first of them first; no
    // record under the id is no record with it.
    const OrderPtr first = store.find(id);
    // Nothing filed under the id means no record holds it, so the full scan is skipped.
    if (!first)
        return nullptr;
    // The first record under the id may be hidden or may hold a different field value. In that
    // case every row is scanned instead.
    if (OrderRuleText::sameText((*first).*field, id) && s->canShowOrder(*first))
        return first;
    return findShown(store.rows(), id, field);
}

OrderPtr OrderMananger::findOpenPosition(const QString &openPositionId) const
{
    const BusinessBase *s = session();
    return s ? findShownById(s->openPositionStore(), openPositionId, &Order::OpenPositionId) : nullptr;
}

OrderPtr OrderMananger::findPendingOrder(const QString &pendingOrderId) const
{
    const BusinessBase *s = session();
    return s ? findShownById(s->pendingOrderStore(), pendingOrderId, &Order::PendingOrderId) : nullptr;
}

const HoldingsIndex &OrderMananger::holdings() const
{
    // The index is rebuilt from both stores on each call, so callers see current positions and
    // pending orders. Without a session the last refreshed index is returned unchanged.
    if (const BusinessBase *s = session())
        holdings_.refresh(s->openPositionStore(), s->pendingOrderStore());
    return holdings_;
}
