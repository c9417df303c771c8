#pragma once
// What this client sent to the trading server and must tell the trader about should the
// connection end first: each order it placed until the server answers it (the server lists,
// executes or rejects it, and so takes it off the pending orders as placed here), and each other
// order request (a multi-account order, a close, an edit, a cancel, a close-all, an offset) until
// the server's system has acknowledged its bytes. When the connection ends, each one left is told
// in a line of its own: not sent (it never left the terminal), or sent and not confirmed by the
// server (an order it did not answer, a request whose bytes left unacknowledged).
//
// Orders placed between two server messages share one request id, so a line names the order as
// the trader entered it: side, quantity, instrument, type, price (none for a market order), and
// the time the status bar's clock showed when he placed it.
//
// Watching costs nothing per send but the record kept; what has been answered or acknowledged is
// let go from the oldest on as each new send is watched, and the answered orders behind one the
// server never answers whenever their list has doubled. Telling them reads each text of the
// lines once, not once a line: an end may tell tens of thousands of orders in one turn of the
// window thread.
#include "model/Order.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstddef>
#include <cstdint>
#include <deque>

class OrderStore;

class UnansweredSends {
public:
    enum class Kind { Order, BulkOrder, Close, BracketEdit, Modify, Cancel, CloseAll, Offset };

    // Each send is watched with the time of day the status bar's clock showed when the trader
    // placed it; before that clock has heard the server, the record's server time
    // (TransactionDateTime) stands in.
    //
    // An order placed under the ticket, now among the pending orders.
    void watchOrder(uint64_t ticket, const OrderPtr &order, const OrderStore &pending, QTime placedAt);
    // Another request, named by its record: the order record it was sent with, for a close-all the
    // positions' ids in LiqudateOrderNumber, for an offset the instrument and account. Requests
    // before firstUnacknowledged reached the server and are let go.
    void watchRequest(uint64_t ticket, Kind kind, const OrderPtr &record, uint64_t firstUnacknowledged,
                      QTime placedAt);

    struct Told {
        QStringList lines;      // one per send told, in the order sent
        QList<OrderPtr> orders; // the orders told: none of them is the server's
    };
    // The connection has ended: the sends before firstUnacknowledged reached the server's system,
    // those from firstNotSent on never left the terminal. What is told is no longer watched.
    Told takeAtEnd(uint64_t firstUnacknowledged, uint64_t firstNotSent, const OrderStore &pending);

private:
    struct Watched {
        uint64_t ticket;
        Kind kind;
        OrderPtr record;
        QString placedAt; // "HH:mm:ss"
    };
    class Texts;
    static QString placedAtText(QTime placedAt, const Order &record);
    // The order as the trader entered it: "Buy 1 CL Limit @ 75.10".
    static QString enteredOrderText(const Order &order, Texts &texts);
    static QString requestText(const Watched &sent, Texts &texts);
    static QString lineFor(const Watched &sent, bool notSent, Texts &texts);

    std::deque<Watched> orders_;
    std::deque<Watched> requests_;
    static constexpr size_t kLookThroughFrom = 64;
    size_t lookedThrough_ = 0; // orders left when the list was last looked through
};
