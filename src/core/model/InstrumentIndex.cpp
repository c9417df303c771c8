/*
 * Answers code and id look-ups from hash tables that ensure() rebuilds whenever the collection no
 * longer shares its data with the copy kept from the last build.
 */
#include "model/InstrumentIndex.h"

void InstrumentIndex::ensure() const
{
    if (built_ && items_.isSharedWith(builtFrom_))
        return;
    byCode_.clear();
    byId_.clear();
    byCode_.reserve(items_.size());
    byId_.reserve(items_.size());
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it) {
        if (!it.value())
            continue;
        byCode_.insert(CodeKey{it.key()}, it.value());
        // A later record with an id already seen is skipped, so a duplicate id resolves to the
        // first in key order.
        if (!byId_.contains(it.value()->InstrumentId))
            byId_.insert(it.value()->InstrumentId, it.value());
    }
    // The CodeKey views in byCode_ point into this copy's keys, so it must outlive them.
    builtFrom_ = items_;
    built_ = true;
}

ItemDetails *InstrumentIndex::byCode(QStringView code) const
{
    ensure();
    const auto it = byCode_.constFind(CodeKey{code});
    return it == byCode_.constEnd() ? nullptr : it.value().get();
}

ItemDetails *InstrumentIndex::byId(int64_t instrumentId) const
{
    ensure();
    const auto it = byId_.constFind(instrumentId);
    return it == byId_.constEnd() ? nullptr : it.value().get();
}
