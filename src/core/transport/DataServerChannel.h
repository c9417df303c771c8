#pragma once
// The data-server channel: one ZeroMQ request socket served by a thread of its own. Requests
// are queued from any thread; every half second the thread sends the queued ones one at a time,
// waits for each answer, reads it into its frames (DataServerAnswer: a chart answer into its
// bars, a download's file into its bytes) and hands that, with the data-server kind and the context of its request, to the main
// thread by a queued call (answerReceived), in request order. Reading it here keeps the main
// thread off the answer's bytes: a chart answer of millions of bars, or a download of tens of
// megabytes, would otherwise hold the windows for seconds.
//
// The queue is bounded: a request beyond it fails at once. A request socket cannot send again
// before it has received, so an answer that never comes would hang the channel: after the
// request's answer time-out (longer for the kinds that carry bulk data) the socket is closed and
// a new one connected. A read-only query is then sent once more and waits a second time-out; a
// request that changes something on the server is never sent twice, since the server may have
// acted on it: it fails at once. The same holds for the request in flight when the connection
// drops (the library would not say so; a monitor of the socket does) or the channel is
// reconnected.
//
// Every request has a deadline counted from when it was queued: one time-out of its kind, two
// for a read-only query. A request still queued in the last tenth of its time-out before its
// deadline is no longer sent: it fails at once, even while another waits for its answer, so a silent server fails the whole queue within one
// deadline and a write never waits behind reads for longer than its own time-out. A request that
// will have no answer is handed back as requestFailed(), so that whoever waits for it can stop
// waiting; so is one whose answer holds no frame of its own (DataServerAnswer), once the answer
// has been handed over for what it says. The keep-alive, whose reply nobody keeps, is the
// exception.
//
// Memory: the channel copies no more of an answer than the cap, and refuses it as soon as its
// parts pass the cap. The library has by then taken in every part of the message, however many;
// no client setting bounds that (docs/DEVELOPING.md).
//
// When the channel has been idle for the keep-alive period after a request, it asks the main
// thread for a keep-alive frame and queues it like any request.
//
// A thread that ends by itself (a socket that cannot be opened, any error) marks the channel as
// no longer serving, fails every request it held and says so with stopped().
//
// Stopping the thread (connectTo, cancel, the destructor) never waits for it: it may be reading
// an answer of tens of megabytes. The main thread takes back the request it serves (a read-only
// query goes back to the head of the queue, anything else fails), and the thread stops reading
// at its next frame and ends by itself: an answer whose reading ends after the stop is dropped.
// One read before is handed over, unless the queue has been cleared since (a logout, a new
// login), which the main thread looks at as it hands the answer over: its request then fails.
#include "protocol/DataServerAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zmq { class context_t; }

// One queued request: the frame and how its answer is read.
struct DataServerRequest {
    QByteArray message;            // the frame as UTF-8, sent as one message
    int64_t receivingStrategy = 0; // 1: the answer has several parts, joined in order
    int32_t dsrequestType = 0;     // handed back with the answer
    uint64_t requestId = 0;        // the request's own id (tag 20), handed back with the answer
    bool readOnly = false;         // changes nothing on the server: may be sent again
    bool bulk = false;             // its answer is a bulk of data: the long time-out applies
};

class DataServerChannel : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds pollInterval{500};
        std::chrono::milliseconds keepAliveIdle{60000};
        std::chrono::milliseconds answerTimeout{30000};
        std::chrono::milliseconds bulkAnswerTimeout{120000};
    };

    struct Limits {
        size_t maxQueued = 256;
        int64_t maxMessageBytes = 64 * 1024 * 1024;  // ZMQ_MAXMSGSIZE of one part
        qsizetype maxAnswerBytes = 64 * 1024 * 1024; // all parts of one answer together
    };

    explicit DataServerChannel(std::shared_ptr<zmq::context_t> context, QObject *parent = nullptr);
    DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, QObject *parent = nullptr);
    DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, Limits limits,
                      QObject *parent = nullptr);
    ~DataServerChannel() override;

    // Stops the present request thread and waits for it to close its socket, then connects a
    // new socket to the endpoint and starts a new thread. Queued requests stay queued.
    void connectTo(const QString &endpoint);
    // Asks the request thread to stop and returns at once. A read-only request whose answer is
    // still awaited goes back to the head of the queue for the next thread; any other fails.
    void cancel();
    // Fails every queued request, and the one in flight once its thread stops: what waited for
    // a connection that has ended is not sent on the next one.
    void clear();
    // Callable from any thread. False (and requestFailed) when the queue is full.
    bool enqueue(DataServerRequest request);
    size_t queuedCount() const;
    bool isServing() const;

    // Called on the main thread when a keep-alive is due. A non-empty frame is queued as a
    // one-part request; the provider may also queue the keep-alive itself and return nothing.
    void setKeepAliveProvider(std::function<QByteArray()> provider);

signals:
    // `requestType` is the message type of the request the answer is for (tag 10 of its frame),
    // `requestContext` the context it names (tag 151; empty when it names none).
    void answerReceived(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId, int32_t requestType,
                        const QString &requestContext);
    void requestFailed(const QByteArray &message, int32_t dsrequestType, uint64_t requestId);
    // The request thread ended by itself; nothing is sent until the next connectTo().
    void stopped(const QString &reason);

private:
    struct Queued;
    struct Shared;
    struct Worker;
    struct Link;
    class RequestLoop;
    static void runWorker(std::shared_ptr<zmq::context_t> context, std::string endpoint, std::shared_ptr<Shared> shared,
                          std::shared_ptr<Worker> worker, std::shared_ptr<Link> link);
    static void logFailure(const DataServerRequest &request, const char *why);
    static void postFailure(Link &link, const DataServerRequest &request, const char *why);
    // On the main thread: requestFailed at once, ahead of whatever waits to be handed over.
    void failNow(const DataServerRequest &request, const char *why);
    void stopWorker();
    void provideKeepAlive();
    void reportStopped(const std::shared_ptr<Worker> &worker, const QString &reason);
    void deliverAnswer(const Queued &queued, const DataServerAnswer &answer, int32_t requestType,
                       const QString &requestContext);
    // Whether the queue has been cleared since a request of this epoch was taken.
    bool wasCleared(uint64_t epoch) const;

    std::shared_ptr<zmq::context_t> context_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Link> link_; // how request threads reach this object, while it lives
    std::function<QByteArray()> keepAliveProvider_;
    mutable std::mutex mutex_; // guards worker_ and thread_
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
};
