#include "transport/DataServerChannel.h"

#include "transport/WakeSignal.h"

#include <QDebug>
#include <atomic>
#include <utility>
#include <zmq.hpp>

using Clock = std::chrono::steady_clock;

// What outlives a request thread: the queue and the idle clock belong to the channel.
struct DataServerChannel::Shared {
    Timing timing;
    std::mutex mutex; // guards queue and queueEmptyTime
    std::deque<DataServerRequest> queue;
    // When the last request was taken and left the queue empty; unset before the first one.
    std::optional<Clock::time_point> queueEmptyTime;
    bool keepAliveAsked = false; // the main thread has been asked for a keep-alive frame
};

struct DataServerChannel::Worker {
    std::atomic<bool> cancelled{false};
    WakeSignal wake;

    void stop()
    {
        cancelled = true;
        wake.notify();
    }
};

namespace {

constexpr int MaxTimeouts = 2; // a request is sent once more after a lost answer, then dropped

enum class Outcome { Answered, TimedOut, Cancelled };

} // namespace

// The body of one request thread; its socket is created, used and closed on that thread only.
class DataServerChannel::RequestLoop {
public:
    RequestLoop(zmq::context_t &context, std::string endpoint, std::shared_ptr<Shared> shared,
                std::shared_ptr<Worker> worker, DataServerChannel *target)
        : context_(context), endpoint_(std::move(endpoint)), shared_(std::move(shared)), worker_(std::move(worker)),
          target_(target)
    {
    }

    void run()
    {
        openSocket();
        while (!worker_->cancelled) {
            checkKeepAlive(Clock::now());
            while (!worker_->cancelled) {
                std::optional<DataServerRequest> request = takeHead();
                if (!request)
                    break;
                serve(std::move(*request));
            }
            worker_->wake.wait(shared_->timing.pollInterval);
        }
    }

private:
    void openSocket()
    {
        socket_ = zmq::socket_t(context_, zmq::socket_type::req);
        socket_.set(zmq::sockopt::linger, 0);
        // A send only queues (one request is ever outstanding), but never let it block for good.
        socket_.set(zmq::sockopt::sndtimeo, int(shared_->timing.answerTimeout.count()));
        socket_.connect(endpoint_);
    }

    void checkKeepAlive(Clock::time_point now)
    {
        {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->queueEmptyTime || shared_->keepAliveAsked || !shared_->queue.empty()
                || now - *shared_->queueEmptyTime <= shared_->timing.keepAliveIdle)
                return;
            // Asked once until the main thread has answered, however long it takes.
            shared_->keepAliveAsked = true;
        }
        DataServerChannel *target = target_;
        QMetaObject::invokeMethod(target, [target] { target->provideKeepAlive(); }, Qt::QueuedConnection);
    }

    std::optional<DataServerRequest> takeHead()
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->queue.empty())
            return std::nullopt;
        DataServerRequest request = std::move(shared_->queue.front());
        shared_->queue.pop_front();
        if (shared_->queue.empty())
            shared_->queueEmptyTime = Clock::now();
        return request;
    }

    void serve(DataServerRequest request)
    {
        if (!send(request.message)) {
            qWarning() << "FAIL: Couldn't send request";
            return;
        }
        QByteArray answer;
        switch (awaitAnswer(request.receivingStrategy, answer)) {
        case Outcome::Answered:
            post(answer, request.dsrequestType, request.requestId);
            return;
        case Outcome::TimedOut:
            qWarning() << "data server: no answer within" << shared_->timing.answerTimeout.count()
                       << "ms; reopening the request socket";
            openSocket(); // a request socket still waiting for an answer cannot send again
            ++request.timeouts;
            retryOrFail(std::move(request));
            return;
        case Outcome::Cancelled:
            // The server is not at fault: the next request thread sends it again.
            requeue(std::move(request));
            return;
        }
    }

    bool send(const QByteArray &message)
    {
        try {
            return socket_.send(zmq::buffer(message.constData(), size_t(message.size())), zmq::send_flags::none)
                .has_value();
        } catch (const zmq::error_t &error) {
            qWarning() << "data server send:" << error.what();
            return false;
        }
    }

    Outcome awaitAnswer(int64_t receivingStrategy, QByteArray &answer)
    {
        const Clock::time_point deadline = Clock::now() + shared_->timing.answerTimeout;
        while (!worker_->cancelled) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return Outcome::TimedOut;
            zmq::pollitem_t items[] = {{socket_.handle(), 0, ZMQ_POLLIN, 0},
                                       {nullptr, worker_->wake.fd(), ZMQ_POLLIN, 0}};
            zmq::poll(items, 2, left);
            if (items[1].revents & ZMQ_POLLIN)
                worker_->wake.drain();
            if (items[0].revents & ZMQ_POLLIN) {
                answer = receiveAnswer(receivingStrategy);
                return Outcome::Answered;
            }
        }
        return Outcome::Cancelled;
    }

    // The parts of one answer arrive together, so once the first is in the rest are ready.
    QByteArray receiveAnswer(int64_t receivingStrategy)
    {
        QByteArray answer;
        zmq::message_t part;
        int parts = 0;
        do {
            if (!socket_.recv(part, zmq::recv_flags::none))
                break;
            if (receivingStrategy == 1 || parts == 0)
                answer.append(part.data<char>(), qsizetype(part.size()));
            ++parts;
        } while (part.more());
        // Every part is read even when only the first is wanted: a request socket left in
        // the middle of an answer could not send the next request.
        if (receivingStrategy != 1 && parts > 1)
            qWarning() << "data server: ignored" << parts - 1 << "further parts of a one-part answer";
        return answer;
    }

    void requeue(DataServerRequest request)
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_front(std::move(request));
    }

    void retryOrFail(DataServerRequest request)
    {
        if (request.timeouts < MaxTimeouts) {
            requeue(std::move(request));
            return;
        }
        qWarning() << "data server: request dropped after" << request.timeouts << "time-outs";
        DataServerChannel *target = target_;
        QMetaObject::invokeMethod(
            target,
            [target, message = request.message, kind = request.dsrequestType] {
                emit target->requestFailed(message, kind);
            },
            Qt::QueuedConnection);
    }

    void post(const QByteArray &answer, int32_t kind, uint64_t requestId)
    {
        DataServerChannel *target = target_;
        QMetaObject::invokeMethod(
            target, [target, answer, kind, requestId] { emit target->answerReceived(answer, kind, requestId); },
            Qt::QueuedConnection);
    }

    zmq::context_t &context_;
    std::string endpoint_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Worker> worker_;
    DataServerChannel *target_;
    zmq::socket_t socket_;
};

DataServerChannel::DataServerChannel(std::shared_ptr<zmq::context_t> context, QObject *parent)
    : DataServerChannel(std::move(context), Timing{}, parent)
{
}

DataServerChannel::DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, QObject *parent)
    : QObject(parent), context_(std::move(context)), shared_(std::make_shared<Shared>())
{
    shared_->timing = timing;
}

DataServerChannel::~DataServerChannel()
{
    std::lock_guard lock(mutex_);
    stopWorker();
}

void DataServerChannel::connectTo(const QString &endpoint)
{
    std::lock_guard lock(mutex_);
    stopWorker();
    worker_ = std::make_shared<Worker>();
    thread_ = std::thread(&DataServerChannel::runWorker, std::ref(*context_), endpoint.toStdString(), shared_,
                          worker_, this);
}

void DataServerChannel::cancel()
{
    std::lock_guard lock(mutex_);
    if (worker_)
        worker_->stop();
}

void DataServerChannel::stopWorker()
{
    if (worker_)
        worker_->stop();
    if (thread_.joinable())
        thread_.join();
    worker_.reset();
}

void DataServerChannel::enqueue(DataServerRequest request)
{
    request.timeouts = 0;
    std::lock_guard lock(shared_->mutex);
    shared_->queue.push_back(std::move(request));
}

size_t DataServerChannel::queuedCount() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size();
}

bool DataServerChannel::isServing() const
{
    std::lock_guard lock(mutex_);
    return worker_ && !worker_->cancelled;
}

void DataServerChannel::setKeepAliveProvider(std::function<QByteArray()> provider)
{
    keepAliveProvider_ = std::move(provider);
}

void DataServerChannel::provideKeepAlive()
{
    QByteArray frame = keepAliveProvider_ ? keepAliveProvider_() : QByteArray();
    if (!frame.isEmpty())
        enqueue(DataServerRequest{std::move(frame), 0, 0, 0, 0});
    std::lock_guard lock(shared_->mutex);
    shared_->keepAliveAsked = false;
    // Nothing was queued: wait another idle period rather than ask again at once.
    if (shared_->queue.empty())
        shared_->queueEmptyTime = Clock::now();
}

void DataServerChannel::runWorker(zmq::context_t &context, std::string endpoint, std::shared_ptr<Shared> shared,
                                  std::shared_ptr<Worker> worker, DataServerChannel *target)
{
    try {
        RequestLoop(context, std::move(endpoint), std::move(shared), worker, target).run();
    } catch (const zmq::error_t &error) {
        qWarning() << "data-server request thread stopped:" << error.what();
        worker->cancelled = true;
    }
}
