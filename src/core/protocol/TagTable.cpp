/*
 * Keeps a message's tags as a vector of small entries sorted by tag. Each entry points either into
 * the shared source text or, through a negative offset, into owned_, the values stored by hand.
 * Lookups binary-search the vector. Writes through operator[] or insert() first copy a source
 * stretch into owned_, so the value can be changed. Received frames are filled by appendSlice() or
 * appendUnsorted() in arrival order, and settle() must run before any lookup, since every lookup
 * assumes a sorted vector without duplicate tags.
 */
#include "protocol/TagTable.h"

#include <algorithm>

namespace {

// Stable insertion sort: a message's tags are few, and many arrive nearly in order.
template <typename It, typename Less>
void insertionSort(It first, It last, Less less)
{
    // Starts at the second element; the test keeps an empty range from stepping past its end. Only
    // a strictly smaller element moves, so equal tags keep their arrival order.
    for (It it = first + (first != last ? 1 : 0); it != last; ++it) {
        if (!less(*it, *(it - 1)))
            continue;
        auto moving = std::move(*it);
        It hole = it;
        do {
            *hole = std::move(*(hole - 1));
            --hole;
        } while (hole != first && less(moving, *(hole - 1)));
        *hole = std::move(moving);
    }
}

} // namespace

std::vector<TagTable::Entry>::iterator TagTable::lowerBound(int64_t tag)
{
    return std::lower_bound(entries_.begin(), entries_.end(), tag,
                            [](const Entry &entry, int64_t t) { return entry.tag < t; });
}

std::vector<TagTable::Entry>::const_iterator TagTable::lowerBound(int64_t tag) const
{
    return std::lower_bound(entries_.begin(), entries_.end(), tag,
                            [](const Entry &entry, int64_t t) { return entry.tag < t; });
}

TagValue TagTable::valueOf(const Entry &entry) const
{
    if (entry.offset >= 0)
        return TagValue::slice(source_, entry.offset, entry.length);
    // A negative offset counts back from -1: offset -1 is owned_[0] and -3 is owned_[2].
    return owned_[static_cast<size_t>(-entry.offset - 1)];
}

qsizetype TagTable::own(TagValue value)
{
    owned_.push_back(std::move(value));
    // The first value owned returns -1 and the second -2, the inverse of the mapping in valueOf().
    return -static_cast<qsizetype>(owned_.size());
}

void TagTable::insert(int64_t tag, TagValue value)
{
    operator[](tag) = std::move(value);
}

TagValue TagTable::value(int64_t tag) const
{
    const auto it = lowerBound(tag);
    return it != entries_.end() && it->tag == tag ? valueOf(*it) : TagValue();
}

QStringView TagTable::view(int64_t tag) const
{
    const auto it = lowerBound(tag);
    if (it == entries_.end() || it->tag != tag)
        return QStringView();
    if (it->offset >= 0)
        return QStringView(source_).sliced(it->offset, it->length);
    return owned_[static_cast<size_t>(-it->offset - 1)].view();
}

TagValue &TagTable::operator[](int64_t tag)
{
    auto it = lowerBound(tag);
    // A missing tag gets a fresh absent value in owned_, inserted at its sorted place. A source
    // stretch is first copied into owned_, so writing through the reference leaves the source text
    // alone.
    if (it == entries_.end() || it->tag != tag)
        it = entries_.insert(it, {tag, own(TagValue()), 0});
    else if (it->offset >= 0)
        it->offset = own(valueOf(*it));
    // The reference points into owned_, so any later own() that grows it can move the value.
    return owned_[static_cast<size_t>(-it->offset - 1)];
}

bool TagTable::remove(int64_t tag)
{
    const auto it = lowerBound(tag);
    if (it == entries_.end() || it->tag != tag)
        return false;
    // Only the entry goes; its value in owned_ stays until clear().
    entries_.erase(it);
    return true;
}

void TagTable::clear()
{
    entries_.clear();
    owned_.clear();
    source_.clear();
}

QList<int64_t> TagTable::keys() const
{
    QList<int64_t> out;
    out.reserve(size());
    for (const Entry &entry : entries_)
        out << entry.tag;
    return out;
}

void TagTable::detachFromSource()
{
    // Each stretch becomes an owned copy, so no entry refers to source_ once it is cleared.
    for (Entry &entry : entries_)
        if (entry.offset >= 0)
            entry.offset = own(valueOf(entry));
    source_.clear();
}

void TagTable::beginSource(const QString &source)
{
    // Detaching first keeps the stretches of the earlier source readable after source_ is
    // replaced.
    detachFromSource();
    source_ = source;
}

void TagTable::appendSlice(int64_t tag, qsizetype offset, qsizetype length)
{
    // No sorting or duplicate check happens here; settle() does both once all fields are in.
    entries_.push_back({tag, offset, length});
}

void TagTable::appendUnsorted(int64_t tag, TagValue value)
{
    entries_.push_back({tag, own(std::move(value)), 0});
}

void TagTable::settle()
{
    const auto byTag = [](const Entry &a, const Entry &b) { return a.tag < b.tag; };
    // Up to 64 entries the insertion sort is used. Either way the sort is stable, which the run
    // step below relies on.
    if (entries_.size() <= 64)
        insertionSort(entries_.begin(), entries_.end(), byTag);
    else
        std::stable_sort(entries_.begin(), entries_.end(), byTag);
    // Of each run of equal tags keep the last, the one that arrived last.
    auto out = entries_.begin();
    // For example, arrivals (5,a), (3,b), (5,c) sort to (3,b), (5,a), (5,c) and come out as (3,b),
    // (5,c).
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const auto next = it + 1;
        if (next != entries_.end() && next->tag == it->tag)
            continue;
        *out++ = *it;
    }
    entries_.erase(out, entries_.end());
}
