#include "model/OrderStore.h"

#include <atomic>

namespace {

// One sequence for every store, so that no two stores ever show the same revision.
std::atomic<uint64_t> lastRevision{0};

} // namespace

QString OrderStore::openPositionId(const Order &o)
{
    return o.OpenPositionId;
}

QString OrderStore::pendingOrderId(const Order &o)
{
    // An order this client placed goes by its request until the server lists it.
    if (o.PendingOrderId.isEmpty() && o.RequestId != 0)
        return QStringLiteral("request:") + QString::number(o.RequestId);
    return o.PendingOrderId;
}

QString OrderStore::settlementId(const Order &o)
{
    return o.SettlementId;
}

QString OrderStore::cancelledOrderId(const Order &o)
{
    // The data server's rows carry their own id; a cancellation reported live names its order.
    return o.CancelledOrderId.isEmpty() ? pendingOrderId(o) : o.CancelledOrderId;
}

OrderStore::OrderStore(IdRule idRule, QObject *parent) : StoreEvents(parent), idRule_(idRule)
{
    changed();
}

void OrderStore::changed()
{
    revision_ = ++lastRevision;
}

QString OrderStore::idOf(const OrderPtr &order) const
{
    return order ? idRule_(*order) : QString();
}

OrderPtr OrderStore::find(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    auto hit = index_.constFind(id);
    if (hit != index_.constEnd() && idOf(hit.value()) == id)
        return hit.value();
    if (hit == index_.constEnd())
        return nullptr;
    // The record's id was edited in place without updated(): look again over a fresh index.
    rebuildIndex();
    hit = index_.constFind(id);
    return hit == index_.constEnd() ? nullptr : hit.value();
}

void OrderStore::rebuildIndex() const
{
    index_.clear();
    index_.reserve(rows_.size());
    for (const OrderPtr &o : rows_) {
        const QString id = idOf(o);
        if (!id.isEmpty() && !index_.contains(id))
            index_.insert(id, o);
    }
}

void OrderStore::indexRecord(const OrderPtr &order)
{
    const QString id = idOf(order);
    if (!id.isEmpty() && !index_.contains(id))
        index_.insert(id, order);
}

void OrderStore::unindexRecord(const OrderPtr &order, const QString &id)
{
    const auto hit = index_.find(id);
    if (hit == index_.end() || hit.value() != order)
        return;
    index_.erase(hit);
    for (const OrderPtr &o : std::as_const(rows_)) {
        if (idOf(o) == id) {
            index_.insert(id, o);
            return;
        }
    }
}

void OrderStore::append(const OrderPtr &order)
{
    rows_.append(order);
    indexRecord(order);
    changed();
    emit rowsInserted({idOf(order)});
}

OrderPtr OrderStore::take(const QString &id)
{
    const OrderPtr order = find(id);
    if (!order)
        return nullptr;
    return takeAt(rows_.indexOf(order));
}

OrderPtr OrderStore::takeAt(qsizetype row)
{
    if (row < 0 || row >= rows_.size())
        return nullptr;
    const OrderPtr order = rows_.takeAt(row);
    const QString id = idOf(order);
    if (!id.isEmpty())
        unindexRecord(order, id);
    changed();
    emit rowsRemoved({id});
    return order;
}

void OrderStore::updated(const QString &id)
{
    updated(QStringList{id});
}

void OrderStore::updated(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    rebuildIndex(); // an edit may have given a record its id
    changed();
    emit rowsUpdated(ids);
}

void OrderStore::reset(QList<OrderPtr> rows)
{
    rows_ = std::move(rows);
    rebuildIndex();
    changed();
    emit storeReset();
}

void OrderStore::clear()
{
    reset({});
}

void OrderStore::sort(const QList<SortDescriptor> &descriptors)
{
    OrderSort::sort(rows_, descriptors);
    rebuildIndex(); // the first of equal ids may have moved
    changed();
    emit storeReset();
}
