#pragma once
// The lots that the short-selling and margin rules weigh, summed once per change of the stores
// instead of once per order: an account's open buy and sell lots of an instrument and delivery
// mode, the pending sells that already claim some of them, and the bracket orders of each
// position. A close-all of n positions asks for these n times; walking both stores each time cost
// n² steps.
//
// Sums are formed over the rows in store order, exactly as a walk over the store forms them, so
// they are the same numbers to the last bit. Whether an account's records are shown is not kept:
// every record of a group names the same account, so the caller asks once per look-up.
#include "model/Order.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

class OrderStore;

class HoldingsIndex {
public:
    // Open lots of one account, instrument and delivery mode.
    struct OpenLots {
        double buy = 0;
        double sell = 0;
    };
    // Pending sells of one account, instrument and delivery mode: those that are not brackets,
    // and the brackets counted once per position (the last listed of each).
    struct PendingSells {
        double plain = 0;
        double brackets = 0;
    };

    // Re-reads the stores when either changed since the last call (or is another store).
    void refresh(const OrderStore &positions, const OrderStore &pending);

    // Null when no record has the account, instrument and delivery mode.
    const OpenLots *openLots(const QString &itemCode, const QString &accountNumber, int32_t deliveryMode) const;
    const PendingSells *pendingSells(const QString &itemCode, const QString &accountNumber, int32_t deliveryMode) const;
    // The pending orders that name the position as their bracket's, in store order.
    QList<OrderPtr> bracketsOf(const QString &positionId) const { return brackets_.value(positionId); }

private:
    struct Key {
        QString itemCode;
        QString accountNumber;
        int32_t deliveryMode = 0;
        bool operator==(const Key &other) const
        {
            return deliveryMode == other.deliveryMode && itemCode == other.itemCode
                && accountNumber == other.accountNumber;
        }
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.itemCode, key.accountNumber, key.deliveryMode);
        }
    };

    void readPositions(const OrderStore &positions);
    void readPending(const OrderStore &pending);

    const OrderStore *positions_ = nullptr;
    const OrderStore *pending_ = nullptr;
    uint64_t positionsRevision_ = 0;
    uint64_t pendingRevision_ = 0;
    QHash<Key, OpenLots> open_;
    QHash<Key, PendingSells> sells_;
    QHash<QString, QList<OrderPtr>> brackets_;
};
