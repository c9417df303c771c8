#include "model/OrderStore.h"

#include "support/LenientText.h"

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
        return placedOrderId(o.RequestId);
    return o.PendingOrderId;
}

QString OrderStore::placedOrderId(int64_t requestId)
{
    return QStringLiteral("request:") + QString::number(requestId);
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
    if (sharedIds_ == 0) {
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
    if (hit == index_.constEnd())
        return nullptr;
    if (!filingHolds(id, *hit)) {
        // A record's id was edited in place unannounced: look again over a fresh index.
        rebuildIndex();
        hit = index_.constFind(id);
        return hit == index_.constEnd() ? nullptr : hit->front().order;
    }
    followCursor(hit->front().order);
    return hit->front().order;
}

QList<OrderPtr> OrderStore::findAll(const QString &id) const
{
    if (id.isEmpty())
        return {};
    auto hit = index_.constFind(id);
    if (hit != index_.constEnd() && !filingHolds(id, *hit)) {
        rebuildIndex();
        hit = index_.constFind(id);
    }
    QList<OrderPtr> found;
    if (hit != index_.constEnd())
        for (const Filed &f : *hit)
            found.append(f.order);
    return found;
}

QList<OrderPtr> OrderStore::findAllByNumber(int64_t number) const
{
    if (number == 0)
        return {};
    if (!numbersKept_) {
        numbersKept_ = true;
        for (auto it = index_.cbegin(); it != index_.cend(); ++it)
            fileNumberOf(it.key());
    }
    const auto hit = idsByNumber_.constFind(number);
    if (hit == idsByNumber_.constEnd())
        return {};
    // A copy: findAll() may build the index afresh, and these lists with it.
    const QVarLengthArray<QString, 1> ids = *hit;
    QList<OrderPtr> found;
    for (const QString &id : ids)
        found += findAll(id);
    if (ids.size() > 1) {
        std::stable_sort(found.begin(), found.end(),
                         [this](const OrderPtr &a, const OrderPtr &b) { return rowOf(a) < rowOf(b); });
    }
    return found;
}

void OrderStore::fileNumberOf(const QString &id) const
{
    if (!numbersKept_)
        return;
    if (const int64_t number = LenientText::longLongValue(id))
        idsByNumber_[number].append(id);
}

void OrderStore::unfileNumberOf(const QString &id) const
{
    if (!numbersKept_)
        return;
    const auto hit = idsByNumber_.find(LenientText::longLongValue(id));
    if (hit == idsByNumber_.end())
        return;
    hit->removeOne(id);
    if (hit->isEmpty())
        idsByNumber_.erase(hit);
}

qsizetype OrderStore::rowOf(const OrderPtr &order) const
{
    const auto hit = order ? index_.constFind(idOf(order)) : index_.constEnd();
    if (hit != index_.constEnd()) {
        for (const Filed &f : *hit) {
            if (f.order != order)
                continue;
            const auto at = std::lower_bound(numbers_.cbegin(), numbers_.cend(), f.number);
            const qsizetype row = at - numbers_.cbegin();
            if (at != numbers_.cend() && *at == f.number && rows_[row] == order)
                return row;
            break;
        }
    }
    // A record without an id, or filed under one it no longer has.
    return rows_.indexOf(order);
}

bool OrderStore::filingHolds(const QString &id, const Filing &filing) const
{
    for (const Filed &f : filing)
        if (idOf(f.order) != id)
            return false;
    return true;
}

void OrderStore::renumber()
{
    numbers_.resize(rows_.size());
    for (qsizetype row = 0; row < rows_.size(); ++row)
        numbers_[row] = uint64_t(row);
    nextNumber_ = uint64_t(rows_.size());
}

void OrderStore::rebuildIndex() const
{
    index_.clear();
    index_.reserve(rows_.size());
    idsByNumber_.clear();
    sharedIds_ = 0;
    for (qsizetype row = 0; row < rows_.size(); ++row)
        indexRecord(rows_[row], numbers_[row]);
}

void OrderStore::indexRecord(const OrderPtr &order, uint64_t number) const
{
    const QString id = idOf(order);
    if (id.isEmpty())
        return;
    Filing &filing = index_[id];
    if (filing.isEmpty())
        fileNumberOf(id);
    auto at = filing.end();
    while (at != filing.begin() && (at - 1)->number > number)
        --at;
    filing.insert(at, Filed{order, number});
    if (filing.size() == 2)
        ++sharedIds_;
}

bool OrderStore::unindexRecord(uint64_t number, const QString &id) const
{
    const auto hit = index_.find(id);
    if (hit == index_.end())
        return false;
    Filing &filing = *hit;
    for (auto f = filing.begin(); f != filing.end(); ++f) {
        if (f->number != number)
            continue;
        filing.erase(f);
        if (filing.size() == 1)
            --sharedIds_;
        else if (filing.isEmpty()) {
            index_.erase(hit);
            unfileNumberOf(id);
        }
        return true;
    }
    return false;
}

bool OrderStore::refile(const QString &id)
{
    const auto hit = index_.find(id);
    if (hit == index_.end())
        return false;
    if (filingHolds(id, *hit))
        return true;
    const Filing filing = *hit;
    for (const Filed &f : filing) {
        if (idOf(f.order) == id)
            continue;
        unindexRecord(f.number, id);
        indexRecord(f.order, f.number);
    }
    return true;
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
    numbers_.append(nextNumber_);
    indexRecord(order, nextNumber_++);
    changed();
    emit rowsInserted({idOf(order)});
}

OrderPtr OrderStore::take(const QString &id)
{
    const OrderPtr order = find(id);
    if (!order)
        return nullptr;
    return takeAt(rowOf(order));
}

OrderPtr OrderStore::takeAt(qsizetype row)
{
    if (row < 0 || row >= rows_.size())
        return nullptr;
    const OrderPtr order = rows_.takeAt(row);
    const uint64_t number = numbers_.takeAt(row);
    const QString id = idOf(order);
    // Filed under an id it no longer has: only a fresh index drops it.
    if (!id.isEmpty() && !unindexRecord(number, id))
        rebuildIndex();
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
    // An id no record was filed under is one an edit gave: only a fresh index files it, as it
    // does a record that had no id.
    bool filed = true;
    for (const QString &id : ids)
        filed = !id.isEmpty() && refile(id) && filed;
    if (!filed)
        rebuildIndex();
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
    renumber();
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
    renumber();
    rebuildIndex();
    changed();
    emit storeReset();
}
