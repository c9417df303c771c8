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
// changes a record's id is announced under the id it had as well as the new one: updated() files
// the records it names again under their ids, and re-reads every id when it names one that no
// record was filed under (a new id, or the empty one).
//
// Every look-up, removal and update by id costs the same however long the list: the index keeps
// each id's records, and a record's row is found from the number it was filed with (rows keep
// the order they were filed in until a sort or reset numbers them again). The same holds for a
// look-up by the number an id reads as (findAllByNumber).
#include "model/Order.h"
#include "model/OrderSort.h"
#include "model/StoreEvents.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>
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
    // The id of an order placed here under the request, until the server lists it.
    static QString placedOrderId(int64_t requestId);
    static QString settlementId(const Order &o);     // SettlementId
    static QString cancelledOrderId(const Order &o); // CancelledOrderId, else as pendingOrderId

    explicit OrderStore(IdRule idRule, QObject *parent = nullptr);

    const QList<OrderPtr> &rows() const { return rows_; }
    // The first record with the id. A caller that walks the rows in order and asks for each
    // record by id (a sheet checking every position it lists) is answered from the row after the
    // one found last, without the hash, while no two records share an id.
    OrderPtr find(const QString &id) const;
    // Every record with the id, in row order.
    QList<OrderPtr> findAll(const QString &id) const;
    // Every record whose id reads as the number (leading blanks, a sign and digits, as the
    // server's ids are read: "00123" and "123" both read 123), in row order; none for 0, which
    // an id without digits reads as.
    QList<OrderPtr> findAllByNumber(int64_t number) const;
    // The record's row; -1 when the store does not hold it.
    qsizetype rowOf(const OrderPtr &order) const;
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
    // Removes the first record with the id, or the record at the row: rowsRemoved.
    OrderPtr take(const QString &id);
    OrderPtr takeAt(qsizetype row);
    // Records edited in place (status, quantities, brackets), named by their ids: rowsUpdated.
    void updated(const QString &id);
    void updated(const QStringList &ids);
    // Replaces every record: storeReset.
    void reset(QList<OrderPtr> rows);
    void clear();
    // Sorts in place for every later reader (stable): storeReset.
    void sort(const QList<SortDescriptor> &descriptors);

private:
    // A record as the index files it, with the number that orders it among the rows.
    struct Filed {
        OrderPtr order;
        uint64_t number;
    };
    // The records of one id in row order; nearly always one.
    using Filing = QVarLengthArray<Filed, 1>;

    void rebuildIndex() const;
    // Whether the id's records all still have it (else an edit changed an id unannounced).
    bool filingHolds(const QString &id, const Filing &filing) const;
    // Numbers the rows afresh, in their current order.
    void renumber();
    bool hasId(const Order &order, const QString &id) const;
    // The row of the record found by the last look-up near the row found before it.
    void followCursor(const OrderPtr &found) const;
    // Fetches into the cache what a walk in row order reads after the row.
    void fetchAhead(qsizetype row) const;
    void indexRecord(const OrderPtr &order, uint64_t number) const;
    // An id entering or leaving the index, for the look-up by number.
    void fileNumberOf(const QString &id) const;
    void unfileNumberOf(const QString &id) const;
    // False when the record of that number was not filed under the id.
    bool unindexRecord(uint64_t number, const QString &id) const;
    // Files the records under the id again under their ids, where an edit changed them; false
    // when no record was filed under it.
    bool refile(const QString &id);

    void changed();
    // Makes the record's account number and instrument code the store's copy of that text: a
    // walk over a large book then reads a few texts, not one apiece.
    void shareTexts(Order &order);

    IdRule idRule_;
    QList<OrderPtr> rows_;
    // Each row's filing number, rising down the rows.
    QList<uint64_t> numbers_;
    uint64_t nextNumber_ = 0;
    uint64_t revision_ = 0;
    // id -> its records in row order. Rebuilt when a record's id was changed in place unannounced.
    mutable QHash<QString, Filing> index_;
    // How many ids have more than one record: while there is one, only the index knows which of
    // them comes first.
    mutable qsizetype sharedIds_ = 0;
    // The row of the record found last, or -1.
    mutable qsizetype cursor_ = -1;
    // The number an id reads as -> the ids of the index that read as it. Kept from the first
    // look-up by number on: only the pending orders are ever looked up so, so the other stores
    // pay nothing for it.
    mutable QHash<int64_t, QVarLengthArray<QString, 1>> idsByNumber_;
    mutable bool numbersKept_ = false;
    // The account numbers and instrument codes of the records filed (as many as there are
    // accounts and instruments).
    QSet<QString> sharedTexts_;
};
