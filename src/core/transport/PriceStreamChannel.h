#pragma once
// The price stream: one ZeroMQ subscriber socket read by a thread of its own. The reader only
// receives; complete messages reach the main thread as messageReceived(), in arrival order. The
// socket belongs to its reader thread alone: subscription changes are queued for that thread and
// applied by it between two receives.
//
// The hand-off to the main thread is bounded. The reader holds what it has received until the
// main thread takes it, behind one pending wake-up for all of it. A message that replaces an
// earlier one still held (the next price of the same instrument, the next depth of the same
// book) is merged into that one's place, so a busy main thread sees the newest state of each
// instrument rather than every message. Above a bound of held messages or bytes the reader stops
// reading: the socket's own high-water mark then applies and the publisher drops.
//
// What that bounds and what it does not: the reader keeps only the first part of a message and
// no part over ZMQ_MAXMSGSIZE. The library, though, takes in every part of a multipart message
// before the first is readable, and no client setting caps the number of parts, so a publisher
// that sends one message of thousands of parts holds that much memory in the library until the
// last part is in (docs/DEVELOPING.md has the figures). Only a publisher we trust closes that.
// A part over ZMQ_MAXMSGSIZE makes the library drop the connection for good, and it would not
// say so: the reader watches the connection and ends when it drops.
//
// Subscriptions are a set: a topic already held is not subscribed again and only a held topic
// is unsubscribed, because libzmq counts repeated subscriptions and would otherwise keep a
// topic alive after one unsubscribe.
//
// A publisher that stops sending but keeps its connection (a hung server) would leave the socket
// silent for good and the last prices looking live: the socket sends ZMTP heartbeats, and a
// publisher that answers none within the time-out has its connection closed, which the reader
// sees as a drop.
//
// A reader that ends by itself (a socket that cannot be opened, a dropped connection, any error
// while reading) marks the channel as no longer reading and says so with stopped(); its owner
// opens a new one.
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zmq { class context_t; class socket_t; }

class PriceStreamChannel : public QObject {
    Q_OBJECT
public:
    // How held messages replace one another; both run on the reader thread and must not touch
    // anything but their arguments.
    struct Coalescing {
        // The state a message updates (an instrument's price, a book's depth); an empty key
        // for a message that replaces nothing (a broadcast, an instrument status).
        std::function<QString(QStringView text)> key;
        // The held message and a newer one of the same key as one message; none when the newer
        // cannot take the older's place, which then stays as it is.
        std::function<std::optional<QString>(const QString &older, const QString &newer)> merge;
    };

    struct Limits {
        int maxHeldMessages = 4096;             // waiting for the main thread
        qsizetype maxHeldBytes = 8 * 1024 * 1024;
        int64_t maxMessageBytes = 64 * 1024;    // ZMQ_MAXMSGSIZE: a longer message ends the connection
        int heartbeatIntervalMs = 2000;         // ZMQ_HEARTBEAT_IVL
        int heartbeatTimeoutMs = 6000;          // ZMQ_HEARTBEAT_TIMEOUT: no answer for this long drops it
    };

    // The context is shared with the data-server channel and must outlive this object.
    explicit PriceStreamChannel(std::shared_ptr<zmq::context_t> context, QObject *parent = nullptr);
    ~PriceStreamChannel() override;

    // Takes effect at the next connectTo().
    void setCoalescing(Coalescing coalescing);
    void setLimits(Limits limits);

    // Stops the present reader and waits for it to close its socket, then opens a new socket
    // on the endpoint, subscribed to the given topics, with a reader of its own.
    void connectTo(const QString &endpoint, const QStringList &topics);
    // Asks the reader to stop and returns at once; it delivers nothing from now on. The thread
    // is joined by the next connectTo() or by the destructor.
    void cancel();
    // Callable from any thread. Without a running reader they change nothing.
    void subscribe(const QStringList &topics);
    void unsubscribe(const QStringList &topics);

    // The topics of the present socket (after the changes still queued for it).
    QSet<QByteArray> topics() const;
    bool isReading() const;

signals:
    void messageReceived(const QString &text);
    // The present socket has a working connection to the publisher: prices from now on are live.
    void connected();
    // The reader ended by itself, a dropped connection included; nothing more is delivered
    // until the next connectTo().
    void stopped(const QString &reason);

private:
    struct Reader;
    static void runReader(zmq::context_t &context, std::string endpoint, std::shared_ptr<Reader> reader,
                          PriceStreamChannel *target);
    static std::optional<QString> readUntilCancelled(zmq::context_t &context, const std::string &endpoint,
                                                     Reader &reader, const std::shared_ptr<Reader> &shared,
                                                     PriceStreamChannel *target);
    static std::optional<QString> receiveFirstPart(zmq::socket_t &socket, bool &received);
    static void readArrived(zmq::socket_t &socket, Reader &reader, const std::shared_ptr<Reader> &shared,
                            PriceStreamChannel *target);
    void reportConnected(const std::shared_ptr<Reader> &reader);
    void deliverHeld(const std::shared_ptr<Reader> &reader);
    void reportStopped(const std::shared_ptr<Reader> &reader, const QString &reason);
    void change(const QStringList &topics, bool subscribe);
    void stopReader();

    std::shared_ptr<zmq::context_t> context_;
    Coalescing coalescing_;
    Limits limits_;
    mutable std::mutex mutex_; // guards reader_ and thread_
    std::shared_ptr<Reader> reader_;
    std::thread thread_;
};
