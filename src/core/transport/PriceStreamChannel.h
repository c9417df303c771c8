#pragma once
// The price stream: one ZeroMQ subscriber socket read by a thread of its own. The reader only
// receives; every complete message is handed to the main thread by a queued call, in arrival
// order, as messageReceived(). The socket belongs to its reader thread alone: subscription
// changes are queued for that thread and applied by it between two receives.
//
// Subscriptions are a set: a topic already held is not subscribed again and only a held topic
// is unsubscribed, because libzmq counts repeated subscriptions and would otherwise keep a
// topic alive after one unsubscribe.
#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <thread>

namespace zmq { class context_t; }

class PriceStreamChannel : public QObject {
    Q_OBJECT
public:
    // The context is shared with the data-server channel and must outlive this object.
    explicit PriceStreamChannel(std::shared_ptr<zmq::context_t> context, QObject *parent = nullptr);
    ~PriceStreamChannel() override;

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

private:
    struct Reader;
    static void runReader(zmq::context_t &context, std::string endpoint, std::shared_ptr<Reader> reader,
                          PriceStreamChannel *target);
    void change(const QStringList &topics, bool subscribe);
    void stopReader();

    std::shared_ptr<zmq::context_t> context_;
    mutable std::mutex mutex_; // guards reader_ and thread_
    std::shared_ptr<Reader> reader_;
    std::thread thread_;
};
