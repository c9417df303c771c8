// Queries over the live collections: what the windows and the engine may see of them, instrument
// look-ups, the instrument types for the watchlist editor and the set of codes the price stream
// must carry. None of them changes a collection, except the sorts.
#include "session/BusinessBase.h"

#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/ItemType.h"
#include "model/Order.h"

namespace {

// The code that begins a "CODE:Name" entry of the type lists, or a null text when the piece does
// not begin with the code of a loaded instrument (then it is the tail of a name that held ",").
// Every ":" is tried, so a code that itself holds ":" is still found.
QString knownCodeOf(QStringView piece, const QMap<QString, std::shared_ptr<ItemDetails>> &items)
{
    for (qsizetype colon = piece.indexOf(u':'); colon >= 0; colon = piece.indexOf(u':', colon + 1)) {
        const QString code = piece.left(colon).toString();
        if (items.contains(code))
            return code;
    }
    return {};
}

} // namespace

QString BusinessBase::getInstrumentTypeName(int32_t instrumentTypeId) const
{
    const std::shared_ptr<ItemType> type = ItemTypeCollection.value(QString::number(instrumentTypeId));
    return type ? type->InstrumentTypeName : QString();
}

QList<QPair<QString, QStringList>> BusinessBase::getSymbolTypes() const
{
    QList<QPair<QString, QStringList>> types;
    for (auto it = symbolTypeCollection.cbegin(); it != symbolTypeCollection.cend(); ++it)
        types.append({it.key(), symbolTypeEntries(it.value())});
    return types;
}

QStringList BusinessBase::symbolTypeEntries(const QString &list) const
{
    // Names are stored unescaped: a piece that does not begin with an instrument's code belongs
    // to the name of the entry before it.
    QStringList entries;
    for (const QString &piece : list.split(u',')) {
        if (!entries.isEmpty() && knownCodeOf(piece, instruments_.map()).isNull())
            entries.last() += u',' + piece;
        else
            entries.append(piece);
    }
    return entries;
}

QString BusinessBase::symbolTypeEntryCode(const QString &entry) const
{
    const QString code = knownCodeOf(entry, instruments_.map());
    return code.isNull() ? entry.section(u':', 0, 0) : code;
}

QString BusinessBase::getItemCode(int32_t instrumentId) const
{
    for (const std::shared_ptr<ItemDetails> &item : instruments_.map())
        if (item && item->InstrumentId == instrumentId)
            return item->Code;
    return QStringLiteral("");
}

uint64_t BusinessBase::getItemIdForItemCode(const QString &code) const
{
    // The map is keyed by code, so the look-up finds what a walk would; the walk stays for a
    // record filed under another key.
    if (const std::shared_ptr<ItemDetails> item = instruments_.find(code); item && item->Code == code)
        return uint64_t(item->InstrumentId);
    for (const std::shared_ptr<ItemDetails> &item : instruments_.map())
        if (item && item->Code == code)
            return uint64_t(item->InstrumentId);
    return 0;
}

bool BusinessBase::canShowOrder(const Order &order) const
{
    // An order of an account missing from the map is shown: its status and access count as 0.
    const std::shared_ptr<AccountDetails> account = accounts_.find(order.AccountNumber);
    if (!account)
        return true;
    const int32_t status = account->tradingStatus;
    const int32_t access = account->accountaccessType;
    return status != AccountDetails::Suspended && status != AccountDetails::Closed
           && access != AccountDetails::VIEWMARKET_AC && access != AccountDetails::NONE_AC;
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
    return visibleOrders(openPositions_.rows());
}

QList<std::shared_ptr<Order>> BusinessBase::getOpenOrderCollectionCopy() const
{
    return visibleOrders(closedPositions_.rows());
}

QList<std::shared_ptr<Order>> BusinessBase::getPendingOrderCollection() const
{
    return visibleOrders(pendingOrders_.rows());
}

QList<std::shared_ptr<Order>> BusinessBase::getCancelledOrderCollection() const
{
    return visibleOrders(cancelledOrders_.rows());
}

QList<std::shared_ptr<Order>> BusinessBase::getSettledOrderCollection() const
{
    return visibleOrders(settledOrders_.rows());
}

void BusinessBase::sortOpenOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors)
{
    if (descriptors)
        openPositions_.sort(*descriptors);
}

void BusinessBase::sortPendingOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors)
{
    if (descriptors)
        pendingOrders_.sort(*descriptors);
}

void BusinessBase::sortCancelledOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors)
{
    if (descriptors)
        cancelledOrders_.sort(*descriptors);
}

void BusinessBase::sortSettledOrderCollection(const std::optional<QList<SortDescriptor>> &descriptors)
{
    if (descriptors)
        settledOrders_.sort(*descriptors);
}

bool BusinessBase::canShowAccount(const AccountDetails &account) const
{
    const int32_t status = account.tradingStatus;
    const int32_t access = account.accountaccessType;
    const bool shownStatus = status == AccountDetails::Normal || status == AccountDetails::ClosePositionOnly
                             || status == AccountDetails::ViewOnly || status == AccountDetails::EquityHit;
    const bool shownAccess = access == AccountDetails::TRADE_AC || access == AccountDetails::CLOSEONLY_AC
                             || access == AccountDetails::VIEWTRADE_AC;
    return shownStatus && shownAccess;
}

QList<std::shared_ptr<AccountDetails>> BusinessBase::getAccountCollection() const
{
    QList<std::shared_ptr<AccountDetails>> shown;
    for (const std::shared_ptr<AccountDetails> &account : accounts_.map())
        if (account && canShowAccount(*account))
            shown.append(account);
    return shown;
}

QStringList BusinessBase::withOrderItems(QStringList codes) const
{
    for (const std::shared_ptr<Order> &order : getOpenOrderCollection())
        codes.append(order->ItemCode);
    for (const std::shared_ptr<Order> &order : getPendingOrderCollection())
        codes.append(order->ItemCode);
    codes.removeDuplicates();
    return codes;
}

QStringList BusinessBase::getAllItems() const
{
    return withOrderItems(selectedSymbols);
}
