#pragma once
// The orders placed here that the server has not listed, kept for a server that executes an order
// without listing it first. Such an execution names a pending order id the session does not know,
// and the request the order went under (tag 33), which the orders placed between two server
// messages share. It answers an order placed under its request for its account and instrument,
// and only one whose fill it can be:
//   - of the side the execution names, where it names one;
//   - for no more than the order has unfilled. An order a part fill answered stays the one the
//     next fills under its request answer (the oldest first among such orders) until it is
//     filled; once a fill named the server's id for it, only fills naming that id or none do;
//   - an opening fill: an execution with remaining quantity zero (the closing side of a position,
//     whether a close sent here, a take-profit or stop-loss or the server's own) answers none, as
//     an order placed here opens a position.
// Among the orders that fit it answers the oldest; where none fits, none. An execution naming the
// server id of an order answered before answers no other order.
//
// Cost: the orders of one request, account, instrument and side are kept in placing order, and
// what each has unfilled in three max-trees (waiting, answered in part under no server id,
// answered in part under one), so the oldest that fits is found in O(log n) of the orders in that
// one line however the fills come. An order that left the pending list another way (listed,
// rejected, told at the end of the connection) is let go when a search meets it, each once, and
// all of them whenever the orders kept have doubled.
#include "model/Order.h"
#include "model/OrderStore.h"
#include "session/RecentIds.h"
#include "support/Decimal.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

class PlacedOrders {
public:
    // What an execution tells of the fill it reports.
    struct Fill {
        int64_t requestId = 0;
        QString account;
        QString item;
        std::optional<int32_t> side; // as Order::tradingMode; none when the message names none
        QString serverId;            // its pending order id
        std::optional<Decimal> quantity; // none when it reads as no positive amount
        bool closing = false;            // its remaining quantity is zero: it answers no order

        // The fill of an execution record. What it filled is the position it opens (its remaining
        // quantity), or where that is missing its quantity.
        static Fill of(const Order &execution, std::optional<int32_t> side);
    };

    explicit PlacedOrders(const OrderStore &pending);

    // An order placed here, now among the pending orders. One without a request id or a
    // positive quantity is no execution's to answer.
    void add(const OrderPtr &order);
    // The order an execution whose pending order id names no order the session knows answers,
    // recorded as filled that far (null for none), and whether it was still among the pending
    // orders (else a part of it was answered before).
    struct Answer {
        OrderPtr order;
        bool pending = false;
    };
    Answer answer(const Fill &fill);
    // An execution found its order by the server's id: an order answered in part under that id
    // counts the fill.
    void filledUnder(const Fill &fill);
    // The server is done with the order it lists under the id (filled, cancelled, rejected): an
    // order answered in part under it waits for no more fills.
    void finished(const QString &serverId);
    // Whether an execution answered an order placed here under the server's id.
    bool answered(const QString &serverId) const { return !serverId.isEmpty() && answered_.contains(serverId); }

private:
    // Amounts in slots numbered in the order they were added; finds the first slot holding at
    // least a given positive amount in O(log n). A slot holds zero when empty; a tree that has
    // held only zeros takes no memory.
    class FirstAtLeast {
    public:
        void push(const Decimal &amount);
        void set(size_t slot, const Decimal &amount);
        std::optional<size_t> first(const Decimal &atLeast) const;

    private:
        size_t leaves() const { return max_.size() / 2; }
        void grow();
        size_t size_ = 0;
        std::vector<Decimal> max_; // node 1 the root, node n's children 2n and 2n + 1, leaves from leaves()
    };

    enum Tier { Waiting, Unnamed, Named, kTiers, Done = kTiers };
    struct Entry {
        OrderPtr order;
        uint64_t seq = 0; // placing order over all lines
        Decimal unfilled;
        QString serverId; // named by a fill that answered it
        Tier tier = Waiting;
    };
    struct Line {
        int32_t side = 0;
        std::vector<Entry> entries;     // placing order
        FirstAtLeast unfilled[kTiers];  // an entry's amount in its tier's tree, zero in the others
        qsizetype live = 0;             // entries not Done
    };
    struct Key {
        int64_t requestId = 0;
        QString account;
        QString item;
        bool operator==(const Key &other) const = default;
        friend size_t qHash(const Key &key, size_t seed) noexcept
        {
            return qHashMulti(seed, key.requestId, key.account, key.item);
        }
    };
    struct NamedEntry {
        Key key;
        int32_t side = 0;
        uint64_t seq = 0;
    };
    struct Found {
        Key key;
        Line *line = nullptr;
        size_t index = 0;
    };

    std::optional<Found> named(const QString &serverId);
    // The first entry of the tier that the amount fits, letting go of waiting orders that are no
    // longer pending as they are met.
    std::optional<size_t> firstFit(Line &line, Tier tier, const Decimal &amount);
    // The oldest entry of the tiers, in the lines of the fill's side, that the fill fits.
    std::optional<Found> oldestFit(const Key &key, std::vector<Line> &lines, const Fill &fill,
                                   std::initializer_list<Tier> tiers);
    Answer record(const Found &found, const Fill &fill);
    void retire(Line &line, size_t index);
    // Drops the entries done and the waiting ones no longer pending.
    void compact(Line &line, const QSet<const Order *> &pending);
    void sweep();

    const OrderStore &pending_;
    QHash<Key, std::vector<Line>> lines_; // a line per side
    QHash<QString, NamedEntry> named_;     // orders answered in part under a server id
    RecentIds answered_;                  // server ids an execution answered an order under
    uint64_t nextSeq_ = 0;
    qsizetype kept_ = 0;
    qsizetype keptAfterSweep_ = 0;
};
