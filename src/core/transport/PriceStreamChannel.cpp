#include "transport/PriceStreamChannel.h"

#include "protocol/FrameCodec.h"
#include "support/MainThread.h"
#include "support/RateLimitedLog.h"
#include "transport/SocketMonitor.h"
#include "transport/WakeSignal.h"

#include <QDebug>
#include <QHash>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>
#include <zmq.hpp>

namespace {
RateLimitedLog g_badMessageLog;
} // namespace

// State shared between the channel (any thread) and one reader thread.
struct PriceStreamChannel::Reader {
    Reader(Coalescing coalescing, Limits limits) : coalescing(std::move(coalescing)), limits(limits) {}

    const Coalescing coalescing;
    const Limits limits;
    std::atomic<bool> cancelled{false};  // no longer reading, asked to or by itself
    std::atomic<bool> stopAsked{false};  // asked to stop: what it still holds is not delivered
    WakeSignal wake;
    std::mutex mutex;               // guards topics and pending
    QSet<QByteArray> topics;        // what the socket holds once pending is applied
    std::vector<std::pair<QByteArray, bool>> pending; // (topic, subscribe) in call order

    // What waits for the main thread, in order of arrival; a merged message keeps the place of
    // the first one of its key.
    std::mutex heldMutex;
    std::vector<QString> held;
    QHash<QString, size_t> placeOfKey;
    qsizetype heldBytes = 0;
    bool wakeUpPosted = false;      // one queued call takes everything held

    void stop()
    {
        stopAsked = true;
        cancelled = true;
        wake.notify();
    }

    bool isFullLocked() const
    {
        return held.size() >= size_t(limits.maxHeldMessages) || heldBytes >= limits.maxHeldBytes;
    }

    bool isFull()
    {
        std::lock_guard lock(heldMutex);
        return isFullLocked();
    }

    // Holds the message; returns true when a wake-up must be posted for the main thread.
    bool hold(QString text)
    {
        const QString key = coalescing.key ? coalescing.key(text) : QString();
        std::lock_guard lock(heldMutex);
        if (!key.isEmpty()) {
            const auto found = placeOfKey.constFind(key);
            if (found != placeOfKey.cend()) {
                QString &older = held[*found];
                if (std::optional<QString> merged = coalescing.merge ? coalescing.merge(older, text) : std::nullopt) {
                    heldBytes += merged->size() - older.size();
                    older = std::move(*merged);
                    return takeWakeUp();
                }
                // The older one keeps its place and stays as it is; the newer one is now the
                // place of the key.
            }
            placeOfKey.insert(key, held.size());
        }
        heldBytes += text.size();
        held.push_back(std::move(text));
        return takeWakeUp();
    }

    std::vector<QString> takeHeld()
    {
        std::lock_guard lock(heldMutex);
        placeOfKey.clear();
        heldBytes = 0;
        wakeUpPosted = false;
        return std::exchange(held, {});
    }

private:
    bool takeWakeUp()
    {
        return !std::exchange(wakeUpPosted, true);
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

void PriceStreamChannel::setCoalescing(Coalescing coalescing)
{
    std::lock_guard lock(mutex_);
    coalescing_ = std::move(coalescing);
}

void PriceStreamChannel::setLimits(Limits limits)
{
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

void PriceStreamChannel::connectTo(const QString &endpoint, const QStringList &topics)
{
    std::lock_guard lock(mutex_);
    stopReader();
    reader_ = std::make_shared<Reader>(coalescing_, limits_);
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

// Main thread: everything the reader holds, in order, unless the reader has been stopped since.
// A reader that ended by itself (its connection dropped) still hands over what came before.
void PriceStreamChannel::deliverHeld(const std::shared_ptr<Reader> &reader)
{
    const std::vector<QString> texts = reader->takeHeld();
    // A reader paused at its bound reads again.
    reader->wake.notify();
    for (const QString &text : texts) {
        if (reader->stopAsked)
            return;
        emit messageReceived(text);
    }
}

// Reads one message, of which only the first part is kept: a publisher has no reason to send
// more, and a part the reader kept would be memory no cap bounds. The library has already taken
// in every part before the first is readable; reading the rest here frees them.
std::optional<QString> PriceStreamChannel::receiveFirstPart(zmq::socket_t &socket, bool &received)
{
    zmq::message_t message;
    received = socket.recv(message, zmq::recv_flags::dontwait).has_value();
    if (!received)
        return std::nullopt;
    if (message.more()) {
        zmq::message_t rest;
        int parts = 1;
        while (socket.recv(rest, zmq::recv_flags::dontwait) && (++parts, rest.more())) {
        }
        g_badMessageLog.warning(
            QStringLiteral("price stream: dropped the %1 further parts of a message of %2 parts").arg(parts - 1).arg(parts));
    }
    std::optional<QString> text = FrameCodec::decodeUtf8(QByteArrayView(message.data<char>(), qsizetype(message.size())));
    if (!text)
        g_badMessageLog.warning(QStringLiteral("price stream: dropped a message that is not valid UTF-8"));
    return text;
}

// Returns why the reader ended by itself; nothing when it was asked to stop.
std::optional<QString> PriceStreamChannel::readUntilCancelled(zmq::context_t &context, const std::string &endpoint,
                                                              Reader &reader, const std::shared_ptr<Reader> &shared,
                                                              PriceStreamChannel *target)
{
    zmq::socket_t socket(context, zmq::socket_type::sub);
    socket.set(zmq::sockopt::linger, 0);
    socket.set(zmq::sockopt::maxmsgsize, reader.limits.maxMessageBytes);
    socket.set(zmq::sockopt::heartbeat_ivl, reader.limits.heartbeatIntervalMs);
    socket.set(zmq::sockopt::heartbeat_timeout, reader.limits.heartbeatTimeoutMs);
    // Made before the connection so that its first event is seen; destroyed before the socket.
    SocketMonitor monitor(context, socket);
    socket.connect(endpoint);
    while (!reader.cancelled) {
        applyPending(socket, takePending(reader.mutex, reader.pending));
        // Above the bound only the wake-up line and the connection are watched: the main
        // thread's next take (or a stop, or a subscription change) wakes the reader.
        const bool full = reader.isFull();
        zmq::pollitem_t items[] = {{nullptr, reader.wake.fd(), ZMQ_POLLIN, 0}, monitor.pollItem(),
                                   {socket.handle(), 0, ZMQ_POLLIN, 0}};
        zmq::poll(items, full ? 2 : 3, std::chrono::milliseconds(-1));
        if (items[0].revents & ZMQ_POLLIN)
            reader.wake.drain();
        if (items[1].revents & ZMQ_POLLIN) {
            for (const SocketMonitor::Event event : monitor.takeEvents()) {
                // A drop is the end of this socket, whether or not the library would try again
                // (after an over-size message it never does): the owner opens a new one, and
                // until then nobody may take the last prices for live ones.
                if (event == SocketMonitor::Event::Disconnected)
                    return QStringLiteral("the connection to the price server dropped");
                MainThread::post(target, [target, shared] { target->reportConnected(shared); });
            }
        }
        if (!full)
            readArrived(socket, reader, shared, target);
    }
    return std::nullopt;
}

// Reads what has arrived, but a batch at most, so that the stop request and the queued
// subscription changes are looked at between batches and a busy stream cannot starve them.
void PriceStreamChannel::readArrived(zmq::socket_t &socket, Reader &reader, const std::shared_ptr<Reader> &shared,
                                     PriceStreamChannel *target)
{
    for (int batch = 0; batch < 64 && !reader.cancelled; ++batch) {
        bool received = false;
        std::optional<QString> text = receiveFirstPart(socket, received);
        if (!received)
            return;
        if (!text)
            continue;
        if (reader.hold(std::move(*text)))
            MainThread::post(target, [shared, target] { target->deliverHeld(shared); });
        if (reader.isFull())
            return;
    }
}

void PriceStreamChannel::runReader(zmq::context_t &context, std::string endpoint, std::shared_ptr<Reader> reader,
                                   PriceStreamChannel *target)
{
    // Nothing may leave the thread: whatever ends the reader is reported as its stop.
    QString reason;
    try {
        const std::optional<QString> ended = readUntilCancelled(context, endpoint, *reader, reader, target);
        if (!ended)
            return;
        reason = *ended;
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    } catch (...) {
        reason = QStringLiteral("unknown error");
    }
    const bool wasCancelled = reader->cancelled.exchange(true);
    qWarning().noquote() << "price stream reader stopped:" << reason;
    if (wasCancelled)
        return; // asked to stop anyway: nobody waits for a report
    MainThread::post(target, [target, reader, reason] { target->reportStopped(reader, reason); });
}

void PriceStreamChannel::reportConnected(const std::shared_ptr<Reader> &reader)
{
    {
        std::lock_guard lock(mutex_);
        if (reader_ != reader || reader->cancelled)
            return;
    }
    emit connected();
}

void PriceStreamChannel::reportStopped(const std::shared_ptr<Reader> &reader, const QString &reason)
{
    {
        std::lock_guard lock(mutex_);
        if (reader_ != reader)
            return; // a new reader has taken its place meanwhile
    }
    emit stopped(reason);
}
