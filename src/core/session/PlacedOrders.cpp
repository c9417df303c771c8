/*
 * Matches executions to orders placed here by keying each order on request, account and
 * instrument, then on side, into a line whose entries keep placing order. Each line has three
 * FirstAtLeast trees holding every entry's unfilled amount in its current tier and zero in the
 * others, so the same slot number means the same entry in all three. answer tries the entry named
 * by the server id, then entries answered in part, then waiting ones. record moves an entry
 * between tiers or retires it, retire zeroes its slot, and sweep rebuilds every line once the kept
 * count has doubled.
 */
#include "session/PlacedOrders.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

// The orders kept before the first look for those that left the pending list.
constexpr qsizetype kSweepFrom = 64;

std::optional<Decimal> amountOf(const QString &text)
{
    return Decimal::parse(QStringView(text).trimmed());
}

std::optional<Decimal> positive(const std::optional<Decimal> &amount)
{
    return amount && *amount > Decimal() ? amount : std::nullopt;
}

const Decimal &larger(const Decimal &a, const Decimal &b)
{
    return a < b ? b : a;
}

} // namespace

// ---- FirstAtLeast ----

void PlacedOrders::FirstAtLeast::push(const Decimal &amount)
{
    // size_ grows before set, so the grow check sees the new slot. A zero pushed into a tree that
    // holds only zeros is counted but allocates nothing.
    ++size_;
    set(size_ - 1, amount);
}

void PlacedOrders::FirstAtLeast::grow()
{
    // At least 8 leaves and at least double the old count, doubled further until every slot fits.
    // For example, an empty tree reaching 9 slots on its first positive amount gets 16 leaves and
    // 32 nodes; node 0 is unused.
    size_t leaves = std::max<size_t>(8, 2 * this->leaves());
    while (leaves < size_)
        leaves *= 2;
    std::vector<Decimal> grown(2 * leaves);
    // Old leaves keep their slot numbers, and new leaves start at Decimal(), the zero used
    // throughout. Parents are then rebuilt bottom-up.
    std::copy(max_.begin() + qsizetype(this->leaves()), max_.end(), grown.begin() + qsizetype(leaves));
    for (size_t n = leaves - 1; n >= 1; --n)
        grown[n] = larger(grown[2 * n], grown[2 * n + 1]);
    max_ = std::move(grown);
}

void PlacedOrders::FirstAtLeast::set(size_t slot, const Decimal &amount)
{
    // A tree that has only ever held zeros stays empty, and first() on it returns none.
    if (max_.empty() && !(amount > Decimal()))
        return; // zeros all along
    if (size_ > leaves())
        grow();
    size_t n = leaves() + slot;
    max_[n] = amount;
    // Only the path from the leaf to the root changes, which takes O(log n) steps.
    for (n /= 2; n >= 1; n /= 2)
        max_[n] = larger(max_[2 * n], max_[2 * n + 1]);
}

std::optional<size_t> PlacedOrders::FirstAtLeast::first(const Decimal &atLeast) const
{
    // The root holds the largest amount, so if it falls short, no slot fits.
    if (max_.empty() || !(max_[1] >= atLeast))
        return std::nullopt;
    size_t n = 1;
    // Preferring the left child gives the lowest-numbered fitting slot, which is the oldest.
    // Padding leaves are zero, and callers always pass a positive amount, so padding is never
    // chosen.
    while (n < leaves())
        n = max_[2 * n] >= atLeast ? 2 * n : 2 * n + 1;
    return n - leaves();
}

// ---- Fills ----

PlacedOrders::Fill PlacedOrders::Fill::of(const Order &execution, std::optional<int32_t> side)
{
    Fill fill;
    fill.requestId = execution.RequestId;
    fill.account = execution.AccountNumber;
    fill.item = execution.ItemCode;
    fill.side = side;
    fill.serverId = execution.PendingOrderId;
    // For example, RemainingQty "0" makes the fill closing with no quantity, while an unparsable
    // RemainingQty with OrderQty "5" gives quantity 5.
    const std::optional<Decimal> remaining = amountOf(execution.RemainingQty);
    fill.closing = remaining && remaining->isZero();
    fill.quantity = remaining ? positive(remaining) : positive(amountOf(execution.OrderQty));
    return fill;
}

PlacedOrders::PlacedOrders(const OrderStore &pending) : pending_(pending) {}

void PlacedOrders::add(const OrderPtr &order)
{
    if (!order || order->RequestId == 0)
        return;
    const std::optional<Decimal> quantity = positive(amountOf(order->OrderQty));
    if (!quantity)
        return;
    // operator[] creates the key's vector of lines on first use.
    std::vector<Line> &lines = lines_[Key{order->RequestId, order->AccountNumber, order->ItemCode}];
    auto line = std::find_if(lines.begin(), lines.end(), [&](const Line &l) { return l.side == order->tradingMode; });
    if (line == lines.end()) {
        lines.push_back({});
        line = std::prev(lines.end());
        line->side = order->tradingMode;
    }
    // nextSeq_ runs over all lines, so entries on different sides can be compared by age.
    line->entries.push_back({order, nextSeq_++, *quantity, {}, Waiting});
    // Pushing to all three trees keeps each tree's slot number equal to the entry's index.
    for (int t = 0; t < kTiers; ++t)
        line->unfilled[t].push(t == Waiting ? *quantity : Decimal());
    ++line->live;
    // With keptAfterSweep_ at 0, the first sweep runs at 64 kept orders; if 40 survive it, the
    // next runs at 144.
    if (++kept_ >= 2 * keptAfterSweep_ + kSweepFrom)
        sweep();
}

std::optional<PlacedOrders::Found> PlacedOrders::named(const QString &serverId)
{
    const auto ref = named_.constFind(serverId);
    if (serverId.isEmpty() || ref == named_.constEnd())
        return std::nullopt;
    const auto lines = lines_.find(ref->key);
    if (lines == lines_.end())
        return std::nullopt;
    for (Line &line : *lines) {
        if (line.side != ref->side)
            continue;
        // Entries stay sorted by seq through both push_back and compact, so a binary search finds
        // the entry. The seq is stored rather than the index, because compact shifts indexes.
        const auto slot = std::lower_bound(line.entries.begin(), line.entries.end(), ref->seq,
                                           [](const Entry &s, uint64_t seq) { return s.seq < seq; });
        if (slot != line.entries.end() && slot->seq == ref->seq)
            return Found{ref->key, &line, size_t(slot - line.entries.begin())};
    }
    return std::nullopt;
}

std::optional<size_t> PlacedOrders::firstFit(Line &line, Tier tier, const Decimal &amount)
{
    for (;;) {
        const std::optional<size_t> index = line.unfilled[tier].first(amount);
        // Each retire zeroes the slot it found, so the loop ends.
        if (!index || tier != Waiting || pending_.rowOf(line.entries[*index].order) >= 0)
            return index;
        retire(line, *index);
    }
}

PlacedOrders::Answer PlacedOrders::answer(const Fill &fill)
{
    if (fill.requestId == 0 || !fill.quantity || fill.closing)
        return {};
    if (!fill.serverId.isEmpty()) {
        // The server named the order in an earlier fill: this is that order's too.
        if (const std::optional<Found> found = named(fill.serverId))
            return record(*found, fill);
        // The id of an order answered before is that order's, never another's.
        if (answered_.contains(fill.serverId))
            return {};
    }
    const Key key{fill.requestId, fill.account, fill.item};
    const auto lines = lines_.find(key);
    if (lines == lines_.end())
        return {};
    // An order answered in part first (one the server named only for a fill that names no id),
    // then the waiting ones.
    std::optional<Found> found = fill.serverId.isEmpty() ? oldestFit(key, *lines, fill, {Unnamed, Named})
                                                         : oldestFit(key, *lines, fill, {Unnamed});
    if (!found)
        found = oldestFit(key, *lines, fill, {Waiting});
    return found ? record(*found, fill) : Answer{};
}

std::optional<PlacedOrders::Found> PlacedOrders::oldestFit(const Key &key, std::vector<Line> &lines, const Fill &fill,
                                                           std::initializer_list<Tier> tiers)
{
    std::optional<Found> oldest;
    for (Line &line : lines) {
        if (fill.side && line.side != *fill.side)
            continue;
        for (const Tier tier : tiers) {
            const std::optional<size_t> index = firstFit(line, tier, *fill.quantity);
            // Comparing seq across lines picks the oldest over both sides when the fill names no
            // side.
            if (index && (!oldest || line.entries[*index].seq < oldest->line->entries[oldest->index].seq))
                oldest = Found{key, &line, *index};
        }
    }
    return oldest;
}

void PlacedOrders::filledUnder(const Fill &fill)
{
    if (!fill.quantity || fill.closing)
        return;
    if (const std::optional<Found> found = named(fill.serverId))
        record(*found, fill);
}

void PlacedOrders::finished(const QString &serverId)
{
    if (const std::optional<Found> found = named(serverId))
        retire(*found->line, found->index);
}

PlacedOrders::Answer PlacedOrders::record(const Found &found, const Fill &fill)
{
    Line &line = *found.line;
    Entry &slot = line.entries[found.index];
    // pending is captured before the entry's tier changes below.
    const Answer answer{slot.order, slot.tier == Waiting};
    line.unfilled[slot.tier].set(found.index, Decimal());
    if (slot.serverId.isEmpty())
        slot.serverId = fill.serverId;
    if (!slot.serverId.isEmpty())
        answered_.add(slot.serverId);
    // A fill found by the server's id may report more than was left.
    slot.unfilled = larger(slot.unfilled - *fill.quantity, Decimal());
    if (slot.unfilled.isZero()) {
        retire(line, found.index);
        return answer;
    }
    slot.tier = slot.serverId.isEmpty() ? Unnamed : Named;
    line.unfilled[slot.tier].set(found.index, slot.unfilled);
    if (slot.tier == Named)
        named_.insert(slot.serverId, {found.key, line.side, slot.seq});
    return answer;
}

void PlacedOrders::retire(Line &line, size_t index)
{
    Entry &slot = line.entries[index];
    // Retiring twice is harmless, so firstFit, finished and record can each reach the same entry.
    if (slot.tier == Done)
        return;
    line.unfilled[slot.tier].set(index, Decimal());
    if (slot.tier == Named)
        named_.remove(slot.serverId);
    slot.tier = Done;
    --line.live;
}

void PlacedOrders::compact(Line &line, const QSet<const Order *> &pending)
{
    Line kept;
    kept.side = line.side;
    for (Entry &slot : line.entries) {
        // Only Waiting entries become Done here, so named_ needs no update, and its stored seqs
        // still locate the entries after reindexing.
        if (slot.tier == Waiting && !pending.contains(slot.order.get()))
            slot.tier = Done;
        if (slot.tier == Done)
            continue;
        for (int t = 0; t < kTiers; ++t)
            kept.unfilled[t].push(t == slot.tier ? slot.unfilled : Decimal());
        kept.entries.push_back(std::move(slot));
        ++kept.live;
    }
    line = std::move(kept);
}

void PlacedOrders::sweep()
{
    // Every order kept and every pending order is looked at once: spread over the orders added
    // since the last sweep, at least half as many as are kept.
    QSet<const Order *> pending;
    pending.reserve(pending_.size());
    for (const OrderPtr &order : pending_.rows())
        pending.insert(order.get());
    kept_ = 0;
    for (auto it = lines_.begin(); it != lines_.end();) {
        std::vector<Line> &lines = it.value();
        for (Line &line : lines)
            compact(line, pending);
        // A line with no live entries is dropped, and so is a key left with no lines.
        std::erase_if(lines, [](const Line &line) { return line.live == 0; });
        for (const Line &line : lines)
            kept_ += qsizetype(line.entries.size());
        it = lines.empty() ? lines_.erase(it) : std::next(it);
    }
    keptAfterSweep_ = kept_;
}
