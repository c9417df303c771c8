/*
 * Caches lot sums per key of item code, account and delivery mode, read from a positions store and
 * a pending store. refresh compares each store's address and revision with those of the last read,
 * and rebuilds only the side that changed. The look-ups then return pointers into the hashes. Such
 * a pointer stays valid only until that side is rebuilt by a later refresh.
 */
#include "orders/HoldingsIndex.h"

#include "model/OrderEnums.h"
#include "model/OrderStore.h"
#include "orders/OrderRuleText.h"
#include "support/LenientText.h"

void HoldingsIndex::refresh(const OrderStore &positions, const OrderStore &pending)
{
    if (positions_ != &positions || positionsRevision_ != positions.revision()) {
        readPositions(positions);
        positions_ = &positions;
        positionsRevision_ = positions.revision();
    }
    if (pending_ != &pending || pendingRevision_ != pending.revision()) {
        readPending(pending);
        pending_ = &pending;
        pendingRevision_ = pending.revision();
    }
}

void HoldingsIndex::readPositions(const OrderStore &positions)
{
    // The hash is cleared first, so a key whose rows are gone leaves no stale totals behind.
    open_.clear();
    for (const OrderPtr &p : positions.rows()) {
        if (!p)
            continue;
        // operator[] creates a zeroed entry, so every key seen gets an entry, even when its
        // quantity reads as 0.
        OpenLots &lots = open_[Key{p->ItemCode, p->AccountNumber, p->deliveryMode}];
        (isBuy(p->tradingMode) ? lots.buy : lots.sell) += OrderRuleText::number(p->RemainingQty);
    }
}

void HoldingsIndex::readPending(const OrderStore &pending)
{
    // Both hashes are rebuilt from scratch, like the open lots.
    sells_.clear();
    brackets_.clear();
    // A position's take-profit and stop-loss orders close the same lots: one per position.
    QHash<Key, QHash<QString, double>> bracketLots;
    for (const OrderPtr &o : pending.rows()) {
        if (!o)
            continue;
        // Any non-empty position reference files the order under that position, whatever its side,
        // so bracketsOf also lists buy orders.
        if (!o->RefPositionIdOfBracket.isEmpty())
            brackets_[o->RefPositionIdOfBracket].append(o);
        if (!isSell(o->tradingMode))
            continue;
        const Key key{o->ItemCode, o->AccountNumber, o->deliveryMode};
        PendingSells &sells = sells_[key];
        // Only a reference that reads as a positive number counts as a bracket in the sell totals.
        // Inserting under the same position id replaces the earlier lots, so the last listed order
        // of a position wins: a stop of 2 then a take-profit of 2 give 2, not 4.
        if (LenientText::intValue(o->RefPositionIdOfBracket) > 0)
            bracketLots[key].insert(o->RefPositionIdOfBracket, OrderRuleText::number(o->RemainingQty));
        else
            sells.plain += OrderRuleText::number(o->RemainingQty);
    }
    // Bracket lots are added after the walk, once per position. A key with only brackets still has
    // plain 0, from the entry that sells_[key] created during the walk.
    for (auto it = bracketLots.cbegin(); it != bracketLots.cend(); ++it) {
        double sum = 0;
        for (double lots : it.value())
            sum += lots;
        sells_[it.key()].brackets = sum;
    }
}

const HoldingsIndex::OpenLots *HoldingsIndex::openLots(const QString &itemCode, const QString &accountNumber,
                                                       int32_t deliveryMode) const
{
    const auto it = open_.constFind(Key{itemCode, accountNumber, deliveryMode});
    return it == open_.cend() ? nullptr : &it.value();
}

const HoldingsIndex::PendingSells *HoldingsIndex::pendingSells(const QString &itemCode, const QString &accountNumber,
                                                               int32_t deliveryMode) const
{
    const auto it = sells_.constFind(Key{itemCode, accountNumber, deliveryMode});
    return it == sells_.cend() ? nullptr : &it.value();
}
