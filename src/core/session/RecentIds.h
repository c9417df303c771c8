#pragma once
// The latest ids of one kind that a later message may name again: the records a full order list
// refused (so that a report the server sends again is known as a repeat, as it would be if the list
// held it), and the server ids of orders an execution answered.
//
// An id is kept as a 128-bit digest of its text, so the longest id a server can send costs what
// the shortest does, and at most kKept of them: past that the oldest is forgotten first. A message
// naming one comes soon after the one that named it first (the server resends a status, a late
// listing), so the latest ones are those worth keeping; an id forgotten is taken for a new one again.
#include <QString>
#include <QSet>
#include <cstdint>
#include <deque>

class RecentIds {
public:
    // As many as a full list holds: an id is known while fewer than that many others were added
    // since. All of them take about half a megabyte.
    static constexpr qsizetype kKept = 10000;

    bool contains(const QString &id) const;
    // Keeps the id, forgetting the oldest when kKept are kept already.
    void add(const QString &id);

private:
    struct Key {
        uint64_t high = 0;
        uint64_t low = 0;
        bool operator==(const Key &other) const = default;
        friend size_t qHash(const Key &key, size_t seed) noexcept { return qHashMulti(seed, key.high, key.low); }
    };
    static Key keyOf(const QString &id);

    QSet<Key> keys_;
    std::deque<Key> order_; // oldest first
};
