#include "transport/DataServerChannel.h"

#include "protocol/FrameCodec.h"
#include "protocol/WireTags.h"

#include "support/MainThread.h"
#include "support/RateLimitedLog.h"
#include "transport/SocketMonitor.h"
#include "transport/WakeSignal.h"

#include <QDebug>
#include <QPointer>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <zmq.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using Clock = std::chrono::steady_clock;

namespace {

constexpr int MaxSends = 2; // a read-only request is sent once more after a lost answer, then dropped

enum class Outcome { Answered, TooLarge, TimedOut, Dropped, Cancelled };

RateLimitedLog g_failureLog;

// After an answer this large, the memory its reading freed is handed back to the system.
constexpr qsizetype kLargeAnswerBytes = 4 * 1024 * 1024;

// Reading an answer of millions of small pieces leaves the allocator holding the pages they
// took, long after they are freed; without this the process would stay that much larger.
void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Request threads told to stop. One may be reading an answer of tens of megabytes, which it
// breaks off only at its next frame, so nobody waits for it where it is stopped: each is joined
// once it has ended, at the next stop of any channel, and those left when the program ends are
// joined then, before the objects they use are gone. The list itself is never destroyed: a
// channel owned by an object that outlives the program's statics (a session held in a static)
// stops its thread after they are gone, and such a thread is joined where it is stopped.
class RetiredThreads {
public:
    static RetiredThreads &instance()
    {
        static RetiredThreads *const retired = [] {
            auto *list = new RetiredThreads;
            std::atexit([] { instance().joinAll(); });
            return list;
        }();
        return *retired;
    }

    void add(std::thread thread, std::shared_ptr<const std::atomic<bool>> ended)
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
            thread.join();
            return;
        }
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (!*it->second) {
                ++it;
                continue;
            }
            it->first.join(); // it has ended its work: only its return is left
            it = threads_.erase(it);
        }
        threads_.emplace_back(std::move(thread), std::move(ended));
    }

private:
    void joinAll()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (auto &retired : threads_)
            retired.first.join();
        threads_.clear();
    }

    std::mutex mutex_;
    std::vector<std::pair<std::thread, std::shared_ptr<const std::atomic<bool>>>> threads_;
    bool closed_ = false; // the program is ending: its threads are joined
};

// The context a query names (tag 151); empty for the chart request and the keep-alive. The
// prefix is no static: a retired thread may still read an answer while the program's statics
// are destroyed, before it is joined.
QString requestContextOf(const QStringList &fields)
{
    const QString prefix = QString::number(WireTag::RequestContext) + u'=';
    for (const QString &field : fields)
        if (field.startsWith(prefix))
            return field.mid(prefix.size());
    return QString();
}

} // namespace

// A request in the queue, with what the channel itself keeps about it.
struct DataServerChannel::Queued {
    DataServerRequest request;
    uint64_t epoch = 0;          // the queue's epoch when it was queued: a clear() starts a new one
    Clock::time_point deadline;  // when it fails, answered or not, however long it waited in the queue
    Clock::time_point sendBy;    // the last moment it is still sent; after that it fails unsent
};

// What outlives a request thread: the queue and the idle clock belong to the channel.
struct DataServerChannel::Shared {
    Timing timing;
    Limits limits;
    std::mutex mutex; // guards the fields below
    std::deque<Queued> queue;
    uint64_t epoch = 0;
    // When the last request was taken and left the queue empty; unset before the first one.
    std::optional<Clock::time_point> queueEmptyTime;
    bool keepAliveAsked = false; // the main thread has been asked for a keep-alive frame

    // The answer time-out of the request's kind.
    std::chrono::milliseconds timeoutOf(const DataServerRequest &request) const
    {
        return request.bulk ? timing.bulkAnswerTimeout : timing.answerTimeout;
    }

    // A read-only query may be sent twice, each time waiting its time-out; anything else once.
    Clock::time_point deadlineOf(const DataServerRequest &request, Clock::time_point asked) const
    {
        return asked + timeoutOf(request) * (request.readOnly ? MaxSends : 1);
    }

    // The last moment a request is still sent: a tenth of its time-out before its deadline. An
    // answer could hardly come in what is left, and a write the server acts on after the channel
    // has failed it would be reported as failed though done; sending it would also cost the
    // socket a reopen for every such request behind a silent server.
    Clock::time_point sendByOf(const DataServerRequest &request, Clock::time_point deadline) const
    {
        return deadline - timeoutOf(request) / 10;
    }

    // Takes the queued requests that may no longer be sent, in queue order, and gives the
    // earliest such moment of those left.
    std::vector<DataServerRequest> takeExpired(Clock::time_point now, std::optional<Clock::time_point> &next)
    {
        std::lock_guard lock(mutex);
        std::vector<DataServerRequest> expired;
        next.reset();
        for (auto it = queue.begin(); it != queue.end();) {
            if (it->sendBy <= now) {
                expired.push_back(std::move(it->request));
                it = queue.erase(it);
                continue;
            }
            if (!next || it->sendBy < *next)
                next = it->sendBy;
            ++it;
        }
        return expired;
    }

    // Puts a request whose answer is lost back at the head of the queue if it is a read-only
    // query and the queue has not been cleared since it was taken; fails it otherwise.
    void requeueOrFail(Queued queued, Link &link);

    // Empties the queue into a list of requests to fail, and starts a new epoch.
    std::vector<DataServerRequest> takeAll()
    {
        std::lock_guard lock(mutex);
        ++epoch;
        std::vector<DataServerRequest> taken;
        for (Queued &q : queue)
            taken.push_back(std::move(q.request));
        queue.clear();
        return taken;
    }
};

struct DataServerChannel::Worker {
    std::atomic<bool> cancelled{false};
    WakeSignal wake;
    // A request was queued: one waiting for an answer looks at the queue's deadlines again.
    WakeSignal queued;
    // Set by the thread as the last thing it does.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    // The request being served, held here until the thread ends it, or the main thread takes it
    // back when it stops the thread: then it is back in the queue before any other thread can
    // take what waited behind it.
    std::mutex mutex; // guards inFlight, and orders the stop with the thread's taking it or the queue
    std::optional<Queued> inFlight;

    // Stops the thread and takes back the request it was serving, unless it has taken it itself.
    std::optional<Queued> stopAndTakeBack()
    {
        std::lock_guard lock(mutex);
        stop();
        return std::exchange(inFlight, std::nullopt);
    }

    void stop()
    {
        cancelled = true;
        wake.notify();
    }
};

// What a request thread hands its work to the main thread through: the channel, while it
// lives. Its destructor clears it, so that a thread that outlives it posts nothing.
struct DataServerChannel::Link {
    std::mutex mutex; // guards channel
    DataServerChannel *channel = nullptr;

    // Queues the work to the main thread, where it runs if the channel still lives then. The
    // lock is held only to take a guard of the channel: the work may hold a whole answer, which
    // the hand-over may free on this thread, and the channel's destructor waits for the lock.
    void post(std::function<void(DataServerChannel &)> work)
    {
        QPointer<DataServerChannel> target;
        {
            std::lock_guard lock(mutex);
            if (!channel)
                return;
            target = channel;
        }
        MainThread::post([target, work = std::move(work)] {
            if (target)
                work(*target);
        });
    }
};

void DataServerChannel::Shared::requeueOrFail(Queued queued, Link &link)
{
    {
        std::lock_guard lock(mutex);
        if (queued.request.readOnly && queued.epoch == epoch) {
            queue.push_front(std::move(queued));
            return;
        }
    }
    postFailure(link, queued.request,
                queued.request.readOnly ? "its queue was cleared" : "it changes something and may have been acted on");
}

// The body of one request thread; its socket is created, used and closed on that thread only.
class DataServerChannel::RequestLoop {
public:
    RequestLoop(std::shared_ptr<zmq::context_t> context, std::string endpoint, std::shared_ptr<Shared> shared,
                std::shared_ptr<Worker> worker, std::shared_ptr<Link> link)
        : context_(std::move(context)), endpoint_(std::move(endpoint)), shared_(std::move(shared)),
          worker_(std::move(worker)), link_(std::move(link))
    {
    }

    void run()
    {
        openSocket();
        while (!worker_->cancelled) {
            checkKeepAlive(Clock::now());
            while (!worker_->cancelled) {
                failExpired(Clock::now());
                if (!takeHead())
                    break;
                serve();
            }
            waitIdle();
        }
    }

    // The request being served when the thread ended by itself.
    // Ends the request being served here; nothing when the main thread has taken it back.
    std::optional<Queued> takeInFlight()
    {
        current_.reset();
        std::lock_guard lock(worker_->mutex);
        return std::exchange(worker_->inFlight, std::nullopt);
    }

private:
    void openSocket()
    {
        monitor_.reset(); // before the socket it watches
        socket_ = zmq::socket_t(*context_, zmq::socket_type::req);
        socket_.set(zmq::sockopt::linger, 0);
        socket_.set(zmq::sockopt::maxmsgsize, shared_->limits.maxMessageBytes);
        // A send only queues (one request is ever outstanding), but never let it block for good.
        socket_.set(zmq::sockopt::sndtimeo, int(shared_->timing.answerTimeout.count()));
        monitor_.emplace(*context_, socket_);
        socket_.connect(endpoint_);
    }

    // Between requests the connection is watched too: after a protocol error the library never
    // connects again by itself, so a drop seen while idle gets a new socket at once.
    void waitIdle()
    {
        zmq::pollitem_t items[] = {{nullptr, worker_->wake.fd(), ZMQ_POLLIN, 0}, monitor_->pollItem()};
        zmq::poll(items, 2, shared_->timing.pollInterval);
        if (items[0].revents & ZMQ_POLLIN)
            worker_->wake.drain();
        if ((items[1].revents & ZMQ_POLLIN) && dropped())
            openSocket();
    }

    bool dropped()
    {
        bool any = false;
        for (const SocketMonitor::Event event : monitor_->takeEvents())
            any = any || event == SocketMonitor::Event::Disconnected;
        return any;
    }

    // Fails at once whatever waited in the queue too long to be sent; gives the earliest such
    // moment still to come.
    std::optional<Clock::time_point> failExpired(Clock::time_point now)
    {
        std::optional<Clock::time_point> next;
        for (const DataServerRequest &request : shared_->takeExpired(now, next))
            postFailure(*link_, request, "no answer came in time");
        return next;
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
        link_->post([](DataServerChannel &channel) { channel.provideKeepAlive(); });
    }

    bool takeHead()
    {
        // Under the lock the main thread stops this thread with: once stopped it takes nothing,
        // so whatever it holds is taken back by the main thread.
        std::lock_guard held(worker_->mutex);
        if (worker_->cancelled)
            return false;
        std::lock_guard lock(shared_->mutex);
        if (shared_->queue.empty())
            return false;
        current_ = std::move(shared_->queue.front());
        worker_->inFlight = current_;
        shared_->queue.pop_front();
        if (shared_->queue.empty())
            shared_->queueEmptyTime = Clock::now();
        return true;
    }

    void serve()
    {
        // A drop since the last look: the request goes out on a new socket, not into a lost one.
        if (dropped())
            openSocket();
        if (!send(current_->request.message)) {
            g_failureLog.warning(QStringLiteral("data server: a request could not be sent"));
            if (std::optional<Queued> queued = takeInFlight())
                postFailure(*link_, queued->request, "it could not be sent");
            return;
        }
        QByteArray answer;
        switch (awaitAnswer(answer)) {
        case Outcome::Answered:
            readAndPost(answer);
            return;
        case Outcome::TooLarge:
            // The rest of the answer is left unread: only a new socket can send again.
            openSocket();
            if (std::optional<Queued> queued = takeInFlight())
                postFailure(*link_, queued->request, "its answer is larger than the channel takes");
            return;
        case Outcome::TimedOut:
            g_failureLog.warning(QStringLiteral("data server: no answer within %1 ms; reopening the request socket")
                                     .arg(shared_->timeoutOf(current_->request).count()));
            openSocket(); // a request socket still waiting for an answer cannot send again
            if (std::optional<Queued> queued = takeInFlight())
                retryOrFail(std::move(*queued));
            return;
        case Outcome::Dropped:
            g_failureLog.warning(QStringLiteral("data server: the connection dropped; reopening the request socket"));
            openSocket();
            if (std::optional<Queued> queued = takeInFlight())
                retryOrFail(std::move(*queued));
            return;
        case Outcome::Cancelled:
            // The server is not at fault: a read-only query goes out again on the next thread.
            // The main thread took it back when it stopped the thread; a read-only query goes out
            // again on the next thread.
            if (std::optional<Queued> queued = takeInFlight())
                requeueOrFail(std::move(*queued));
            return;
        }
    }

    bool send(const QByteArray &message)
    {
        try {
            return socket_.send(zmq::buffer(message.constData(), size_t(message.size())), zmq::send_flags::none)
                .has_value();
        } catch (const zmq::error_t &error) {
            g_failureLog.warning(QStringLiteral("data server send: %1").arg(QString::fromLocal8Bit(error.what())));
            return false;
        }
    }

    // Waits one time-out of the request's kind, and never past its deadline. Meanwhile what
    // waits behind it fails as its own deadline passes, so a write is not held behind a slow
    // read for longer than its own time-out.
    Outcome awaitAnswer(QByteArray &answer)
    {
        const Clock::time_point until =
            std::min(Clock::now() + shared_->timeoutOf(current_->request), current_->deadline);
        while (!worker_->cancelled) {
            const Clock::time_point now = Clock::now();
            if (now >= until)
                return Outcome::TimedOut;
            const std::optional<Clock::time_point> next = failExpired(now);
            const Clock::time_point wakeAt = next ? std::min(until, *next) : until;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
            zmq::pollitem_t items[] = {{socket_.handle(), 0, ZMQ_POLLIN, 0},
                                       {nullptr, worker_->wake.fd(), ZMQ_POLLIN, 0}, monitor_->pollItem(),
                                       {nullptr, worker_->queued.fd(), ZMQ_POLLIN, 0}};
            zmq::poll(items, 4, left);
            if (items[1].revents & ZMQ_POLLIN)
                worker_->wake.drain();
            if (items[3].revents & ZMQ_POLLIN)
                worker_->queued.drain();
            if (items[0].revents & ZMQ_POLLIN)
                return receiveAnswer(current_->request.receivingStrategy, answer) ? Outcome::Answered
                                                                                   : Outcome::TooLarge;
            // A connection that dropped loses the answer; the library would not say so.
            if ((items[2].revents & ZMQ_POLLIN) && dropped())
                return Outcome::Dropped;
        }
        return Outcome::Cancelled;
    }

    // The parts of one answer arrive together, so once the first is in the rest are ready.
    // False as soon as the parts kept pass the cap: the rest is not copied. The library has
    // taken in every part already, however many; no client setting bounds that.
    bool receiveAnswer(int64_t receivingStrategy, QByteArray &answer)
    {
        zmq::message_t part;
        int parts = 0;
        qsizetype bytes = 0;
        do {
            if (!socket_.recv(part, zmq::recv_flags::none))
                break;
            ++parts;
            const bool kept = receivingStrategy == 1 || parts == 1;
            if (kept)
                bytes += qsizetype(part.size());
            if (bytes > shared_->limits.maxAnswerBytes) {
                answer = QByteArray();
                g_failureLog.warning(QStringLiteral("data server: an answer passed %1 bytes at its part %2 and is refused")
                                         .arg(shared_->limits.maxAnswerBytes)
                                         .arg(parts));
                return false;
            }
            if (kept)
                answer.append(part.data<char>(), qsizetype(part.size()));
        } while (part.more());
        // Every part is read even when only the first is wanted: a request socket left in
        // the middle of an answer could not send the next request.
        if (receivingStrategy != 1 && parts > 1)
            g_failureLog.warning(
                QStringLiteral("data server: ignored %1 further parts of a one-part answer").arg(parts - 1));
        return true;
    }

    void requeueOrFail(Queued queued) { shared_->requeueOrFail(std::move(queued), *link_); }

    // A read-only query is sent again while its deadline allows another wait.
    void retryOrFail(Queued queued)
    {
        if (!queued.request.readOnly) {
            postFailure(*link_, queued.request, "it changes something and may have been acted on");
            return;
        }
        if (Clock::now() < queued.sendBy) {
            requeueOrFail(std::move(queued));
            return;
        }
        postFailure(*link_, queued.request, "no answer came in time");
    }

    // Reads the answer while its request is still in flight, so that a reading that fails (out
    // of memory) fails the request as well, and hands both to the main thread, which judges
    // there whether the channel still wants them.
    void readAndPost(QByteArray &answer)
    {
        const QStringList fields = FrameCodec::splitFrameBody(QString::fromUtf8(current_->request.message));
        const int32_t type = int32_t(FrameCodec::messageTypeOf(fields).value_or(0));
        const QString context = requestContextOf(fields);
        std::optional<DataServerAnswer> read;
        try {
            read = DataServerAnswer::read(answer, DataServerAnswer::Expected::of(type, context), &worker_->cancelled);
        } catch (const std::exception &error) {
            g_failureLog.warning(QStringLiteral("data server: an answer of %1 bytes could not be read: %2")
                                     .arg(answer.size())
                                     .arg(QString::fromLocal8Bit(error.what())));
        }
        const bool large = answer.size() >= kLargeAnswerBytes;
        answer = QByteArray();
        // Stopped before its reading ended: the main thread has taken the request back, and the
        // answer is not handed over.
        std::optional<Queued> queued = takeInFlight();
        if (queued && !read) {
            postFailure(*link_, queued->request, "its answer could not be read");
        } else if (queued) {
            link_->post([queued = std::move(*queued), read = std::move(*read), type, context](DataServerChannel &channel) {
                channel.deliverAnswer(queued, read, type, context);
            });
        }
        if (large)
            giveBackFreedMemory();
    }

    std::shared_ptr<zmq::context_t> context_; // kept while the thread has a socket, however long it outlives the channel
    std::string endpoint_;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<Worker> worker_;
    std::shared_ptr<Link> link_;
    zmq::socket_t socket_;
    std::optional<SocketMonitor> monitor_;
    std::optional<Queued> current_; // the request being served, as this thread works on it
};

DataServerChannel::DataServerChannel(std::shared_ptr<zmq::context_t> context, QObject *parent)
    : DataServerChannel(std::move(context), Timing{}, Limits{}, parent)
{
}

DataServerChannel::DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, QObject *parent)
    : DataServerChannel(std::move(context), timing, Limits{}, parent)
{
}

DataServerChannel::DataServerChannel(std::shared_ptr<zmq::context_t> context, Timing timing, Limits limits,
                                     QObject *parent)
    : QObject(parent), context_(std::move(context)), shared_(std::make_shared<Shared>()), link_(std::make_shared<Link>())
{
    shared_->timing = timing;
    shared_->limits = limits;
    link_->channel = this;
}

DataServerChannel::~DataServerChannel()
{
    {
        std::lock_guard lock(link_->mutex);
        link_->channel = nullptr;
    }
    std::lock_guard lock(mutex_);
    stopWorker();
}

void DataServerChannel::connectTo(const QString &endpoint)
{
    std::lock_guard lock(mutex_);
    stopWorker();
    worker_ = std::make_shared<Worker>();
    thread_ = std::thread(&DataServerChannel::runWorker, context_, endpoint.toStdString(), shared_, worker_, link_);
}

void DataServerChannel::cancel()
{
    std::lock_guard lock(mutex_);
    if (!worker_)
        return;
    if (std::optional<Queued> queued = worker_->stopAndTakeBack())
        shared_->requeueOrFail(std::move(*queued), *link_);
}

void DataServerChannel::clear()
{
    for (const DataServerRequest &request : shared_->takeAll())
        postFailure(*link_, request, "its connection has ended");
}

void DataServerChannel::stopWorker()
{
    if (!worker_)
        return;
    if (std::optional<Queued> queued = worker_->stopAndTakeBack())
        shared_->requeueOrFail(std::move(*queued), *link_);
    RetiredThreads::instance().add(std::move(thread_), worker_->ended);
    worker_.reset();
}

bool DataServerChannel::enqueue(DataServerRequest request)
{
    bool taken = false;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->queue.size() < shared_->limits.maxQueued) {
            const Clock::time_point deadline = shared_->deadlineOf(request, Clock::now());
            const Clock::time_point sendBy = shared_->sendByOf(request, deadline);
            shared_->queue.push_back(Queued{std::move(request), shared_->epoch, deadline, sendBy});
            taken = true;
        }
    }
    if (!taken) {
        postFailure(*link_, request, "the queue is full");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (worker_)
        worker_->queued.notify();
    return true;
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
        enqueue(DataServerRequest{std::move(frame), 0, 0, 0, true, false});
    std::lock_guard lock(shared_->mutex);
    shared_->keepAliveAsked = false;
    // Nothing was queued: wait another idle period rather than ask again at once.
    if (shared_->queue.empty())
        shared_->queueEmptyTime = Clock::now();
}

void DataServerChannel::logFailure(const DataServerRequest &request, const char *why)
{
    g_failureLog.warning(QStringLiteral("data server: request %1 of kind %2 failed: %3")
                             .arg(request.requestId)
                             .arg(request.dsrequestType)
                             .arg(QLatin1String(why)));
}

void DataServerChannel::postFailure(Link &link, const DataServerRequest &request, const char *why)
{
    logFailure(request, why);
    link.post([message = request.message, kind = request.dsrequestType, requestId = request.requestId](
                  DataServerChannel &channel) { emit channel.requestFailed(message, kind, requestId); });
}

void DataServerChannel::deliverAnswer(const Queued &queued, const DataServerAnswer &answer, int32_t requestType,
                                      const QString &requestContext)
{
    if (wasCleared(queued.epoch)) {
        // Read before the queue was cleared (a logout, a new login) and handed over after: it
        // belongs to the connection that has ended.
        failNow(queued.request, "its queue was cleared before its answer was handed over");
        return;
    }
    const DataServerRequest &request = queued.request; // held by the work running this
    const QPointer<DataServerChannel> self(this);
    emit answerReceived(answer, request.dsrequestType, request.requestId, requestType, requestContext);
    // An answer with no frame of its own ends its request as a lost one does: whoever waits for
    // it stops waiting, and no later answer is taken for it. Told at once, before the next
    // answer, which may be on its way to the main thread already.
    if (self && answer.frames.isEmpty() && DataServerAnswer::Expected::of(requestType, requestContext).wantsFrames())
        failNow(request, "its answer holds no frame of its own");
}

void DataServerChannel::failNow(const DataServerRequest &request, const char *why)
{
    logFailure(request, why);
    emit requestFailed(request.message, request.dsrequestType, request.requestId);
}

bool DataServerChannel::wasCleared(uint64_t epoch) const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->epoch != epoch;
}

void DataServerChannel::reportStopped(const std::shared_ptr<Worker> &worker, const QString &reason)
{
    {
        std::lock_guard lock(mutex_);
        if (worker_ != worker)
            return; // a new thread has taken its place meanwhile
    }
    emit stopped(reason);
}

void DataServerChannel::runWorker(std::shared_ptr<zmq::context_t> context, std::string endpoint,
                                  std::shared_ptr<Shared> shared, std::shared_ptr<Worker> worker,
                                  std::shared_ptr<Link> link)
{
    // Nothing may leave the thread: whatever ends it is reported as its stop, and every request
    // it held fails so that nobody waits for an answer that cannot come.
    {
        RequestLoop loop(std::move(context), std::move(endpoint), shared, worker, link);
        std::optional<QString> reason;
        try {
            loop.run();
        } catch (const std::exception &error) {
            reason = QString::fromLocal8Bit(error.what());
        } catch (...) {
            reason = QStringLiteral("unknown error");
        }
        if (reason) {
            qWarning().noquote() << "data-server request thread stopped:" << *reason;
            if (std::optional<Queued> inFlight = loop.takeInFlight())
                postFailure(*link, inFlight->request, "its channel stopped");
            // A thread the main thread has stopped holds nothing of the queue: it belongs to the
            // thread that took its place. The stop takes the worker's lock, so it comes wholly
            // before or after this.
            bool wasCancelled = false;
            std::vector<DataServerRequest> queued;
            {
                std::lock_guard lock(worker->mutex);
                wasCancelled = worker->cancelled.exchange(true);
                if (!wasCancelled)
                    queued = shared->takeAll();
            }
            for (const DataServerRequest &request : queued)
                postFailure(*link, request, "its channel stopped");
            if (!wasCancelled)
                link->post([worker, why = *reason](DataServerChannel &channel) { channel.reportStopped(worker, why); });
        }
    } // the socket is closed here
    *worker->ended = true;
}
