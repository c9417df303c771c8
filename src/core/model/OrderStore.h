#pragma once
// One of the session's order lists (open positions, pending, settled, cancelled and executed
// orders, and the two lists of finished ones), in the order the session filed them, with a hashed
// look-up by id and row-level change signals.
//
// The id of a record is given by the store's IdRule (see BusinessBase for which rule each store
// uses). A record whose id is empty is kept and shown but cannot be found by id. When two records
// share an id, find() gives the first in row order, as a walk over the list would.
//
// Records are shared: the session edits them in place and then calls updated() with their ids.
// Price ticks and the one-second P/L refresh edit them without telling anyone. An edit that
// changes a record's id must be followed by updated(), which re-reads every id.
#include "model/Order.h"
#include "model/OrderSort.h"
#include "model/StoreEvents.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

class OrderStore : public StoreEvents {
    Q_OBJECT
public:
    using IdRule = QString (*)(const Order &order);

    // Id rules of the session's stores.
    static QString openPositionId(const Order &o);   // OpenPositionId
    static QString pendingOrderId(const Order &o);   // PendingOrderId, else "request:<RequestId>"
    static QString settlementId(const Order &o);     // SettlementId
    static QString cancelledOrderId(const Order &o); // CancelledOrderId, else as pendingOrderId

    explicit OrderStore(IdRule idRule, QObject *parent = nullptr);

    const QList<OrderPtr> &rows() const { return rows_; }
    // The first record with the id. A caller that walks the rows in order and asks for each
    // record by id (a sheet checking every position it lists) is answered from the row after the
    // one found last, without the hash, while no two records share an id.
    OrderPtr find(const QString &id) const;
    bool contains(const QString &id) const { return find(id) != nullptr; }
    int size() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    // The record's id under this store's rule ("" for a null record).
    QString idOf(const OrderPtr &order) const;
    // Changes with every change made through the store (rows added, removed, updated, reset,
    // sorted), and is never the same for two stores: what is computed from the rows can be kept
    // until it changes. Price and P/L edits made in place without updated() leave it alone.
    uint64_t revision() const { return revision_; }

    // Adds a record at the end: rowsInserted. Records filed through append() and reset() share
    // one copy of each account number and instrument code text.
    void append(const OrderPtr &order);
    // Removes the first record the predicate accepts and returns it (null when none): rowsRemoved.
    template <typename Pred> OrderPtr takeFirst(Pred pred)
    {
        for (qsizetype i = 0; i < rows_.size(); ++i) {
            if (pred(rows_[i]))
                return takeAt(i);
        }
        return nullptr;
    }
    OrderPtr take(const QString &id);
    OrderPtr takeAt(qsizetype row);
    // Records edited in place (status, quantities, brackets): rowsUpdated.
    void updated(const QString &id);
    void updated(const QStringList &ids);
    // Replaces every record: storeReset.
    void reset(QList<OrderPtr> rows);
    void clear();
    // Sorts in place for every later reader (stable): storeReset.
    void sort(const QList<SortDescriptor> &descriptors);

private:
    void rebuildIndex() const;
    bool hasId(const Order &order, const QString &id) const;
    // The row of the record found by the last look-up near the row found before it.
    void followCursor(const OrderPtr &found) const;
    // Fetches into the cache what a walk in row order reads after the row.
    void fetchAhead(qsizetype row) const;
    void indexRecord(const OrderPtr &order);
    void unindexRecord(const OrderPtr &order, const QString &id);

    void changed();
    // Makes the record's account number and instrument code the store's copy of that text: a
    // walk over a large book then reads a few texts, not one apiece.
    void shareTexts(Order &order);

    IdRule idRule_;
    QList<OrderPtr> rows_;
    uint64_t revision_ = 0;
    // id -> first record with that id. Rebuilt when a record's id was changed in place.
    mutable QHash<QString, OrderPtr> index_;
    // Whether a record was filed under an id that another record already had (kept until the
    // index is rebuilt): then only the index knows which of them comes first.
    mutable bool duplicateIds_ = false;
    // The row of the record found last, or -1.
    mutable qsizetype cursor_ = -1;
    // The account numbers and instrument codes of the records filed (as many as there are
    // accounts and instruments).
    QSet<QString> sharedTexts_;
};
