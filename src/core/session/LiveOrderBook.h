#pragma once
// The session's live orders and positions as the trading server reports on them: pending orders
// and rejections (order status, message 62), executions and position updates (message 67),
// settlements (message 66) and the cancellation list. The session owns one over its collections;
// what the handlers announce goes through OrderEvents.
//
// Ids are texts compared for equality; a rejection whose pending order id names no order listed
// under exactly that id takes the first whose id reads as the same number ("00123" for 123). An
// absent or empty id never matches a record, so a message that lacks an id cannot pick an
// arbitrary order. Orders and positions are found through their stores' id index, so a message
// costs the same however long the lists; an execution of an order the server never listed finds
// it among the orders placed under its request in logarithmic time (PlacedOrders).
//
// The open, pending, settled and cancelled lists hold as many records as the data server's
// answers may fill them with (InitialOrderCollections::MaxOrdersPerList): a record that a message
// would add to a full list is refused, counted and warned about at a limited rate, but an
// execution, a settlement or a rejection is still journaled and announced (a pending order past a
// full list is not). An execution or a settlement is announced once all the same: the ids of those
// refused are kept (RecentIds), so that a report repeated adds nothing, as it would below the
// bound. A record that replaces one it names is always taken.
#include "dataserver/InitialOrderCollections.h"
#include "model/InstrumentIndex.h"
#include "model/JournalStore.h"
#include "model/Order.h"
#include "model/OrderStore.h"
#include "session/PlacedOrders.h"
#include "session/RecentIds.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>

// What the handlers tell the windows and the user (the session's notification operations).
class OrderEvents {
public:
    virtual ~OrderEvents() = default;
    virtual void pendingOrder(const OrderPtr &order) = 0;              // a limit or stop order pending
    virtual void orderRejected(const QString &reason) = 0;             // the rejection banner
    virtual void bulkCloseRejected(const QVariantMap &notice) = 0;     // the rejected close's position and reason, under their tags
    virtual void orderExecuted(const OrderPtr &order) = 0;             // confirmation and journal line
    virtual void settlementAnnounced(const QString &itemPriceId) = 0;  // "code#price#settlement"
    virtual void bulkCloseSettled(const OrderPtr &settlement) = 0;
};

class LiveOrderBook {
public:
    using OrderList = QList<OrderPtr>;

    // How many removed pending orders are kept (PendingOrderCollectionCopy), one record per
    // order, the oldest dropped first.
    static constexpr qsizetype kRemovedOrdersKept = 2000;

    struct Collections {
        OrderStore &PendingOrderCollection;
        OrderStore &PendingOrderCollectionCopy;
        OrderStore &CancelledOrderCollection;
        OrderStore &OpenOrderCollection;
        OrderStore &OpenOrderCollectionCopy;
        OrderStore &SettledOrderCollection;
        JournalStore &JournalDataCollection;
    };

    // serverTime is the session's last server time, which stamps the journal lines.
    LiveOrderBook(Collections collections, const InstrumentIndex &instruments, const QString &serverTime,
                  OrderEvents &events);

    // Message entry points. requestId is the session's Requestid after the message's own tags.
    void orderStatus(const QStringList &fields, int64_t requestId);  // 62
    void positionReport(const QStringList &fields);                  // 67
    void FillSettledOrderCollection(const QStringList &fields);      // 66

    // Pending orders.
    void FillPendingOrderCollection(const QStringList &fields, const QString &pendingOrderId, int64_t requestId);
    void UpdatePendingOrderCollection(const QStringList &fields, const QString &pendingOrderId);
    void RemovePendingOrder(const QString &id, bool byPendingId);
    static QString GetOrderRejectionReason(int32_t reasonCode);
    static QString rejectionReasonTextId(int32_t reasonCode);

    // Positions.
    void FillOpenOrderCollection(const QStringList &fields);
    void UpdateOpenOrderCollection(const QString &openPositionId, const QStringList &fields, const QString &remaining);
    void ModifyBracketOrderUpdateonOpenOrderCollection(const QStringList &fields, const QString &ref, int32_t status);

    // Cancellations and rejections (status 24 and 25; any other status does nothing). A rejection
    // files the order its pending order id (tag 79 among the fields) names, or without one the
    // order placed here under the request id `id`.
    void FillCancelledOrderCollection(int64_t id, int32_t status, const QStringList &fields);

    // An order placed here joins the pending orders, where it waits for the server to list,
    // execute or reject it.
    void addPlacedOrder(const OrderPtr &order);

    // The records refused so far for a full list.
    uint64_t refusedCount() const { return refused_; }

private:
    struct StatusTags;
    void orderRejected(const QStringList &fields, const StatusTags &tags, int64_t requestId);
    void orderCancelled(const QStringList &fields, const StatusTags &tags, int64_t requestId);
    // The pending order a rejection names: by its pending order id (as written, else by number),
    // or without one the order placed here under the request; null when none answers.
    OrderPtr rejectedOrder(const QString &pendingOrderId, int64_t requestId) const;
    // Files the rejected order (if any) as cancelled and journals it; returns it.
    OrderPtr fileRejected(const OrderPtr &order, const QStringList &fields);
    // The take-profit or stop-loss of the position the bracket order protected goes with it.
    void clearBracketOf(const Order &bracketOrder);
    void keepRemoved(const OrderPtr &order);
    // False when the cancelled list is full.
    bool fileCancelled(const OrderPtr &order);
    // Whether the list takes one more record; a record it has no room for is counted and warned of.
    bool hasRoom(const OrderStore &list, const char *record, const QString &id);
    // The first pending order the server listed under the id, or placed here under the request.
    OrderPtr listedOrder(const QString &pendingOrderId) const;
    // The first pending order the server listed under an id that reads as the number.
    OrderPtr numberedOrder(int64_t number) const;
    OrderPtr placedOrder(int64_t requestId) const;
    // The one of the two pending orders that comes first (either may be null).
    OrderPtr firstPending(const OrderPtr &a, const OrderPtr &b) const;
    void removePending(const OrderPtr &order);
    // The kept record of a removed pending order, looked up by its id; null for none.
    OrderPtr removedOrder(const QString &pendingOrderId) const;
    // The order an execution filled, listed by the server under its pending order id (pending or
    // removed); null for none.
    OrderPtr listedFilledOrder(const QString &pendingOrderId) const;
    // The placed order an execution answered leaves the pending list, or a later fill of it the
    // removed orders, and is kept among them under the server's id.
    void answerPlacedOrder(const PlacedOrders::Answer &answer, const QString &pendingOrderId);
    void completeSettlement(Order &settlement) const;
    void appendJournal(int32_t kind, const Order &order);

    Collections c_;
    const InstrumentIndex &instruments_;
    const QString &serverTime_;
    OrderEvents &events_;
    uint64_t refused_ = 0;
    // The positions and the settlements their full lists refused.
    RecentIds refusedPositions_;
    RecentIds refusedSettlements_;
    // The orders placed here, for executions the server listed no order for.
    PlacedOrders placed_{c_.PendingOrderCollection};
};
