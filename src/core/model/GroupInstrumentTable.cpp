/*
 * Keeps per-instrument settings in a vector sorted by id, with one entry per id. Lookups
 * binary-search it, a single insert places a new entry at its sorted spot, and a bulk load
 * appends, sorts, then keeps only the last entry of each id.
 */
#include "model/GroupInstrumentTable.h"

#include <algorithm>
#include <iterator>

namespace {

bool idBefore(const GroupInstrumentTable::Entry &a, const GroupInstrumentTable::Entry &b)
{
    // Only ids are compared, so entries with equal ids count as equal for the search and for the
    // stable sort.
    return a.id < b.id;
}

} // namespace

const GroupInstrumentTable::Entry *GroupInstrumentTable::find(int32_t instrumentId) const
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), Entry{instrumentId, nullptr}, idBefore);
    return at != entries_.end() && at->id == instrumentId ? &*at : nullptr;
}

std::vector<GroupInstrumentTable::Entry>::iterator GroupInstrumentTable::lowerBound(int32_t instrumentId)
{
    return std::lower_bound(entries_.begin(), entries_.end(), Entry{instrumentId, nullptr}, idBefore);
}

GroupInstrumentsPtr GroupInstrumentTable::value(int32_t instrumentId) const
{
    const Entry *entry = find(instrumentId);
    return entry ? entry->settings : nullptr;
}

void GroupInstrumentTable::insert(int32_t instrumentId, GroupInstrumentsPtr settings)
{
    (*this)[instrumentId] = std::move(settings);
}

GroupInstrumentsPtr &GroupInstrumentTable::operator[](int32_t instrumentId)
{
    auto at = lowerBound(instrumentId);
    // A missing id gets an empty slot at its sorted place: ids 3 and 7 with key 5 become 3, 5, 7,
    // and 5's empty slot is returned.
    if (at == entries_.end() || at->id != instrumentId)
        at = entries_.insert(at, Entry{instrumentId, nullptr});
    return at->settings;
}

void GroupInstrumentTable::insertAll(std::vector<Entry> rows)
{
    // An empty table takes the rows' storage whole instead of moving them one by one.
    if (entries_.empty())
        entries_ = std::move(rows);
    else
        entries_.insert(entries_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    // The server lists a group's instruments in id order, so the sort is seldom needed; a stable
    // one keeps the entries of one id in the order they came, for the last to win below.
    if (!std::is_sorted(entries_.begin(), entries_.end(), idBefore))
        std::stable_sort(entries_.begin(), entries_.end(), idBefore);
    // Compacts in place, keeping an entry only when the next one has another id. Ids 1, 2, 2, 4
    // holding a, b, c, d leave 1a, 2c, 4d.
    auto kept = entries_.begin();
    for (auto at = entries_.begin(); at != entries_.end(); ++at) {
        const auto next = std::next(at);
        if (next != entries_.end() && next->id == at->id)
            continue;
        if (kept != at)
            *kept = std::move(*at);
        ++kept;
    }
    entries_.erase(kept, entries_.end());
}

QList<GroupInstrumentsPtr> GroupInstrumentTable::values() const
{
    QList<GroupInstrumentsPtr> list;
    list.reserve(size());
    for (const Entry &entry : entries_)
        list.append(entry.settings);
    return list;
}

std::vector<std::pair<QString, GroupInstrumentsPtr>> GroupInstrumentTable::asKeyValueRange() const
{
    std::vector<std::pair<QString, GroupInstrumentsPtr>> pairs;
    pairs.reserve(entries_.size());
    // Keys are the id's decimal text, the same form idOf reads back.
    for (const Entry &entry : entries_)
        pairs.emplace_back(QString::number(entry.id), entry.settings);
    return pairs;
}
