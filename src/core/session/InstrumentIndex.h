#pragma once
// Hash look-ups over the session's instrument collection, by code and by instrument id. The
// collection is a sorted map, whose look-up compares codes that often share a prefix; the price
// stream and the once-a-second P/L refresh look instruments up thousands of times a second.
//
// The index is rebuilt on first use, when the collection's size changes and after invalidate().
// Whoever replaces records in the collection (the login-data loaders) must call invalidate();
// the loaders end by spreading the group settings into the instruments, which does so.
#include "model/ItemDetails.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringView>
#include <cstdint>

class InstrumentIndex {
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;

    explicit InstrumentIndex(const ItemMap &items) : items_(items) {}

    ItemDetails *byCode(QStringView code) const;
    // The first instrument with the id in the collection's order, as a walk over it would find.
    ItemDetails *byId(int64_t instrumentId) const;
    void invalidate() { builtFor_ = -1; }
    const ItemMap &items() const { return items_; }

private:
    void ensure() const;

    const ItemMap &items_;
    mutable QHash<QString, ItemDetailsPtr> byCode_;
    mutable QHash<int64_t, ItemDetailsPtr> byId_;
    mutable qsizetype builtFor_ = -1;
};
