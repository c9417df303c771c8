#include "transport/PriceStreamChannel.h"

#include "protocol/FrameCodec.h"
#include "transport/WakeSignal.h"

#include <QDebug>
#include <atomic>
#include <utility>
#include <vector>
#include <zmq.hpp>

// State shared between the channel (any thread) and one reader thread.
struct PriceStreamChannel::Reader {
    std::atomic<bool> cancelled{false};
    WakeSignal wake;
    std::mutex mutex;               // guards topics and pending
    QSet<QByteArray> topics;        // what the socket holds once pending is applied
    std::vector<std::pair<QByteArray, bool>> pending; // (topic, subscribe) in call order

    void stop()
    {
        cancelled = true;
        wake.notify();
    }
};

namespace {

void applyPending(zmq::socket_t &socket, std::vector<std::pair<QByteArray, bool>> changes)
{
    for (const auto &[topic, subscribe] : changes) {
        const zmq::const_buffer bytes(topic.constData(), size_t(topic.size()));
        if (subscribe)
            socket.set(zmq::sockopt::subscribe, bytes);
        else
            socket.set(zmq::sockopt::unsubscribe, bytes);
    }
}

std::vector<std::pair<QByteArray, bool>> takePending(std::mutex &mutex, std::vector<std::pair<QByteArray, bool>> &pending)
{
    std::lock_guard lock(mutex);
    return std::exchange(pending, {});
}

} // namespace

PriceStreamChannel::PriceStreamChannel(std::shared_ptr<zmq::context_t> context, QObject *parent)
    : QObject(parent), context_(std::move(context))
{
}

PriceStreamChannel::~PriceStreamChannel()
{
    std::lock_guard lock(mutex_);
    stopReader();
}

void PriceStreamChannel::connectTo(const QString &endpoint, const QStringList &topics)
{
    std::lock_guard lock(mutex_);
    stopReader();
    reader_ = std::make_shared<Reader>();
    for (const QString &topic : topics) {
        const QByteArray bytes = topic.toUtf8();
        if (!reader_->topics.contains(bytes)) {
            reader_->topics.insert(bytes);
            reader_->pending.emplace_back(bytes, true);
        }
    }
    thread_ = std::thread(&PriceStreamChannel::runReader, std::ref(*context_), endpoint.toStdString(), reader_, this);
}

void PriceStreamChannel::cancel()
{
    std::lock_guard lock(mutex_);
    if (reader_)
        reader_->stop();
}

// Joins the reader, which closes its socket on the way out. Called with mutex_ held.
void PriceStreamChannel::stopReader()
{
    if (reader_)
        reader_->stop();
    if (thread_.joinable())
        thread_.join();
    reader_.reset();
}

void PriceStreamChannel::subscribe(const QStringList &topics)
{
    change(topics, true);
}

void PriceStreamChannel::unsubscribe(const QStringList &topics)
{
    change(topics, false);
}

void PriceStreamChannel::change(const QStringList &topics, bool subscribe)
{
    std::lock_guard lock(mutex_);
    if (!reader_ || reader_->cancelled)
        return;
    bool changed = false;
    {
        std::lock_guard readerLock(reader_->mutex);
        for (const QString &topic : topics) {
            const QByteArray bytes = topic.toUtf8();
            if (reader_->topics.contains(bytes) == subscribe)
                continue; // already in the wanted state: libzmq must not count it again
            if (subscribe)
                reader_->topics.insert(bytes);
            else
                reader_->topics.remove(bytes);
            reader_->pending.emplace_back(bytes, subscribe);
            changed = true;
        }
    }
    if (changed)
        reader_->wake.notify();
}

QSet<QByteArray> PriceStreamChannel::topics() const
{
    std::lock_guard lock(mutex_);
    if (!reader_)
        return {};
    std::lock_guard readerLock(reader_->mutex);
    return reader_->topics;
}

bool PriceStreamChannel::isReading() const
{
    std::lock_guard lock(mutex_);
    return reader_ && !reader_->cancelled;
}

void PriceStreamChannel::runReader(zmq::context_t &context, std::string endpoint, std::shared_ptr<Reader> reader,
                                   PriceStreamChannel *target)
{
    try {
        zmq::socket_t socket(context, zmq::socket_type::sub);
        socket.set(zmq::sockopt::linger, 0);
        socket.connect(endpoint);
        while (!reader->cancelled) {
            applyPending(socket, takePending(reader->mutex, reader->pending));
            zmq::pollitem_t items[] = {{socket.handle(), 0, ZMQ_POLLIN, 0},
                                       {nullptr, reader->wake.fd(), ZMQ_POLLIN, 0}};
            zmq::poll(items, 2, std::chrono::milliseconds(-1));
            if (items[1].revents & ZMQ_POLLIN)
                reader->wake.drain();
            zmq::message_t message;
            // Read what has arrived, but look at the stop request and the queued subscription
            // changes between messages so a busy stream cannot starve them.
            for (int batch = 0; batch < 64 && !reader->cancelled; ++batch) {
                if (!socket.recv(message, zmq::recv_flags::dontwait))
                    break;
                std::optional<QString> text = FrameCodec::decodeUtf8(QByteArrayView(message.data<char>(), qsizetype(message.size())));
                if (!text) {
                    qWarning() << "price stream: dropped a message that is not valid UTF-8";
                    continue;
                }
                QMetaObject::invokeMethod(
                    target,
                    [reader, target, text = std::move(*text)] {
                        if (!reader->cancelled)
                            emit target->messageReceived(text);
                    },
                    Qt::QueuedConnection);
            }
        }
    } catch (const zmq::error_t &error) {
        qWarning() << "price stream reader stopped:" << error.what();
    }
}
