#include "model/OrderStore.h"

#include <algorithm>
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

bool OrderStore::hasId(const Order &order, const QString &id) const
{
    // The rule of the open positions, read in place rather than through a copy of the id.
    if (idRule_ == &OrderStore::openPositionId)
        return QStringView(order.OpenPositionId) == QStringView(id);
    return idRule_(order) == id;
}

void OrderStore::followCursor(const OrderPtr &found) const
{
    // Looked for a few rows past the last one found (rows the caller skipped, as a sheet that
    // lists some of the positions does) and in the first rows (a walk that starts again); only
    // the row pointers are read.
    constexpr qsizetype kLookAhead = 8;
    for (const qsizetype from : {cursor_ + 1, qsizetype(0)}) {
        const qsizetype end = std::min(rows_.size(), from + kLookAhead);
        for (qsizetype row = std::max<qsizetype>(from, 0); row < end; ++row) {
            if (rows_[row] == found) {
                cursor_ = row;
                return;
            }
        }
    }
    cursor_ = -1;
}

void OrderStore::fetchAhead(qsizetype row) const
{
    // The records a walk reads next are fetched into the cache while the caller works on this
    // one: the next record's texts (its fields came in at the last call), and the fields of the
    // record after it, which a large book keeps far apart.
    if (row + 1 < rows_.size() && rows_[row + 1]) {
        const Order &next = *rows_[row + 1];
        for (const QString *text : {&next.OpenPositionId, &next.RemainingQty, &next.ItemCode, &next.AccountNumber})
            __builtin_prefetch(text->constData());
    }
    if (row + 2 < rows_.size() && rows_[row + 2]) {
        // Its first fields, up to the open quantity; only addresses are taken here.
        const Order &after = *rows_[row + 2];
        const char *from = reinterpret_cast<const char *>(&after);
        const char *to = reinterpret_cast<const char *>(&after.RequestId);
        for (const char *line = from; line < to; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(to - 1);
    }
}

OrderPtr OrderStore::find(const QString &id) const
{
    if (id.isEmpty())
        return nullptr;
    if (!duplicateIds_) {
        // With every id held once, the record that has the id is the first that has it.
        for (const qsizetype row : {cursor_ + 1, cursor_}) {
            if (row >= 0 && row < rows_.size() && rows_[row] && hasId(*rows_[row], id)) {
                cursor_ = row;
                fetchAhead(row);
                return rows_[row];
            }
        }
    }
    auto hit = index_.constFind(id);
    if (hit != index_.constEnd() && idOf(hit.value()) == id) {
        followCursor(hit.value());
        return hit.value();
    }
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
    duplicateIds_ = false;
    for (const OrderPtr &o : rows_) {
        const QString id = idOf(o);
        if (id.isEmpty())
            continue;
        if (index_.contains(id))
            duplicateIds_ = true;
        else
            index_.insert(id, o);
    }
}

void OrderStore::indexRecord(const OrderPtr &order)
{
    const QString id = idOf(order);
    if (id.isEmpty())
        return;
    if (index_.contains(id))
        duplicateIds_ = true;
    else
        index_.insert(id, order);
}

void OrderStore::unindexRecord(const OrderPtr &order, const QString &id)
{
    const auto hit = index_.find(id);
    if (hit == index_.end() || hit.value() != order)
        return;
    index_.erase(hit);
    // Another record of the same id takes its place; without duplicates there is none, and a
    // store cut from the front (the newest kept) would otherwise scan every row per removal.
    if (!duplicateIds_)
        return;
    for (const OrderPtr &o : std::as_const(rows_)) {
        if (idOf(o) == id) {
            index_.insert(id, o);
            return;
        }
    }
}

void OrderStore::shareTexts(Order &order)
{
    for (QString *text : {&order.AccountNumber, &order.ItemCode}) {
        if (text->isEmpty())
            continue;
        const auto shared = sharedTexts_.constFind(*text);
        if (shared == sharedTexts_.cend())
            sharedTexts_.insert(*text);
        else if (shared->constData() != text->constData())
            *text = *shared;
    }
}

void OrderStore::append(const OrderPtr &order)
{
    if (order)
        shareTexts(*order);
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
    sharedTexts_.clear();
    for (const OrderPtr &o : std::as_const(rows_))
        if (o)
            shareTexts(*o);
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
