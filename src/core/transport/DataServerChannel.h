#pragma once
// The data-server channel: one ZeroMQ request socket served by a thread of its own. Requests
// are queued from any thread; every half second the thread sends the queued ones one at a time,
// waits for each answer and hands it, with the data-server kind of its request, to the main
// thread by a queued call (answerReceived), in request order.
//
// A request socket cannot send again before it has received, so an answer that never comes
// would hang the channel: after the answer time-out the socket is closed and a new one
// connected, and the request is sent once more; a second time-out drops it (requestFailed).
//
// When the channel has been idle for the keep-alive period after a request, it asks the main
// thread for a keep-alive frame and queues it like any request.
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
    int timeouts = 0;              // answers that never came (the channel's own count)
};

class DataServerChannel : public QObject {
    Q_OBJECT
public:
    struct Timing {
        std::chrono::milliseconds pollInterval{500};
        std::chrono::milliseconds keepAliveIdle{60000};
        std::chrono::milliseconds answerTimeout{60000};
    };

    explicit DataServerChannel(std::shared_ptr<zmq::context_t> context, QObject *parent = nullptr);
    DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, QObject *parent = nullptr);
    ~DataServerChannel() override;

    // Stops the present request thread and waits for it to close its socket, then connects a
    // new socket to the endpoint and starts a new thread. Queued requests stay queued.
    void connectTo(const QString &endpoint);
    // Asks the request thread to stop and returns at once. A request whose answer is still
    // awaited goes back to the head of the queue for the next thread.
    void cancel();
    // Callable from any thread.
    void enqueue(DataServerRequest request);
    size_t queuedCount() const;
    bool isServing() const;

    // Called on the main thread when a keep-alive is due. A non-empty frame is queued as a
    // one-part request; the provider may also queue the keep-alive itself and return nothing.
    void setKeepAliveProvider(std::function<QByteArray()> provider);

signals:
    void answerReceived(const QByteArray &answer, int32_t dsrequestType, uint64_t requestId);
    void requestFailed(const QByteArray &message, int32_t dsrequestType);

private:
    struct Shared;
    struct Worker;
    class RequestLoop;
    static void runWorker(zmq::context_t &context, std::string endpoint, std::shared_ptr<Shared> shared,
                          std::shared_ptr<Worker> worker, DataServerChannel *target);
    void stopWorker();
    void provideKeepAlive();

    std::shared_ptr<zmq::context_t> context_;
    std::shared_ptr<Shared> shared_;
    std::function<QByteArray()> keepAliveProvider_;
    mutable std::mutex mutex_; // guards worker_ and thread_
    std::shared_ptr<Worker> worker_;
    std::thread thread_;
};
