// Queries over the live collections: what the windows and the engine may see of them.
#include "session/BusinessBase.h"

#include "model/AccountDetails.h"
#include "model/Order.h"

#include <QSet>

bool BusinessBase::canShowOrder(const Order &order) const
{
    // An order of an account missing from the map is shown: its status and access count as 0.
    const std::shared_ptr<AccountDetails> account = AccountDetailCollection.value(order.AccountNumber);
    if (!account)
        return true;
    const int32_t status = account->tradingStatus;
    const int32_t access = account->accountaccessType;
    return status != 3 && status != 6 && access != 4 && access != 10;
}

QList<std::shared_ptr<Order>> BusinessBase::visibleOrders(const QList<std::shared_ptr<Order>> &orders) const
{
    QList<std::shared_ptr<Order>> shown;
    for (const std::shared_ptr<Order> &order : orders)
        if (order && canShowOrder(*order))
            shown.append(order);
    return shown;
}

QList<std::shared_ptr<Order>> BusinessBase::getOpenOrderCollection() const
{
    return visibleOrders(OpenOrderCollection);
}

QList<std::shared_ptr<Order>> BusinessBase::getPendingOrderCollection() const
{
    return visibleOrders(PendingOrderCollection);
}

QList<std::shared_ptr<Order>> BusinessBase::getOpenOrderCollectionCopy() const
{
    return visibleOrders(OpenOrderCollectionCopy);
}

QList<std::shared_ptr<AccountDetails>> BusinessBase::getAccountCollection() const
{
    QList<std::shared_ptr<AccountDetails>> shown;
    for (const std::shared_ptr<AccountDetails> &account : AccountDetailCollection) {
        if (!account)
            continue;
        const int32_t status = account->tradingStatus;
        const int32_t access = account->accountaccessType;
        if ((status == 1 || status == 2 || status == 4 || status == 5) && access >= 1 && access <= 3)
            shown.append(account);
    }
    return shown;
}

QStringList BusinessBase::getAllItems() const
{
    QStringList codes = selectedSymbols;
    for (const std::shared_ptr<Order> &order : getOpenOrderCollection())
        codes.append(order->ItemCode);
    for (const std::shared_ptr<Order> &order : getPendingOrderCollection())
        codes.append(order->ItemCode);
    codes.removeDuplicates();
    return codes;
}
