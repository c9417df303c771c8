/*
 * Runs a loopback ROUTER socket on its own thread. The thread reads request envelopes, parses each
 * request frame into tagged fields, records it, and sends back whatever the scripted handlers or
 * the defaults produce. The constructor binds the socket and starts the thread. Calls from the
 * test thread share the handler tables and the received list with that thread under one mutex. The
 * destructor stops the loop through an atomic flag and joins it, while makeFrame and parseRequest
 * are the two halves of the frame format.
 */
#include "BrokerDataServer.h"

#include "protocol/WireTags.h"

#include <QDebug>
#include <QString>
#include <algorithm>
#include <atomic>
#include <zmq.hpp>

namespace {

constexpr char FrameStart = '\x01';
constexpr char FrameEnd = '\x02';
constexpr char FieldSeparator = '\x03';

// Default answers, so a test only scripts what it looks at.
BrokerDataServer::Reply defaultReply(const BrokerDataServer::Request &request)
{
    // Unscripted requests still get an answer: type 1002 gets a 1003 frame, 1040 gets 1041, and
    // every other type gets 1024 carrying the request's context back, empty if it had none.
    switch (request.messageType) {
    case 1002:
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{WireTag::MessageType, QStringLiteral("1003")}}));
    case 1040:
        return BrokerDataServer::Reply::frame(
            BrokerDataServer::makeFrame({{WireTag::MessageType, QStringLiteral("1041")}}));
    default:
        return BrokerDataServer::Reply::frame(BrokerDataServer::makeFrame(
            {{WireTag::MessageType, QStringLiteral("1024")}, {WireTag::RequestContext, request.context}}));
    }
}

} // namespace

// One I/O thread is enough for a single local socket.
BrokerDataServer::BrokerDataServer() : context_(std::make_unique<zmq::context_t>(1))
{
    // Bind here so the port is known before the constructor returns; the socket then moves to
    // the serving thread (a thread start is the full barrier libzmq asks for).
    auto socket = std::make_shared<zmq::socket_t>(*context_, zmq::socket_type::router);
    // Linger 0 lets the socket close at shutdown without waiting on replies a client never
    // collected.
    socket->set(zmq::sockopt::linger, 0);
    socket->bind("tcp://127.0.0.1:*");
    const std::string last = socket->get(zmq::sockopt::last_endpoint);
    port_ = std::stoi(last.substr(last.rfind(':') + 1));
    // The shared_ptr only carries the socket into the lambda, which moves it into a local so that
    // it closes when the loop ends.
    thread_ = std::thread([this, socket] {
        zmq::socket_t own = std::move(*socket);
        try {
            while (!stopping_) {
                zmq::pollitem_t item{own.handle(), 0, ZMQ_POLLIN, 0};
                // The 20 ms timeout bounds how long the loop can miss stopping_, and so how long
                // the destructor's join waits.
                zmq::poll(&item, 1, std::chrono::milliseconds(20));
                if (!(item.revents & ZMQ_POLLIN))
                    continue;
                std::vector<zmq::message_t> parts;
                zmq::message_t part;
                // Reads every part of one message; a failed receive stops early with the parts
                // that arrived.
                do {
                    if (!own.recv(part, zmq::recv_flags::none))
                        break;
                    parts.emplace_back(std::move(part));
                } while (parts.back().more());
                // [peer identity, empty delimiter, request]
                if (parts.size() != 3)
                    continue;
                const QByteArray frame(parts[2].data<char>(), qsizetype(parts[2].size()));
                Request request = parseRequest(frame);
                {
                    std::lock_guard lock(mutex_);
                    // Recorded before the handler runs, so received() also lists requests answered
                    // with Reply::none.
                    received_.append(request);
                }
                const Reply reply = answer(request);
                if (reply.silent)
                    continue;
                // The reply reuses the peer identity and adds an empty delimiter so ROUTER routes
                // it back to the asking socket; only the last reply part is sent without sndmore.
                own.send(parts[0], zmq::send_flags::sndmore);
                own.send(zmq::message_t(), zmq::send_flags::sndmore);
                for (qsizetype i = 0; i < reply.parts.size(); ++i) {
                    const QByteArray &bytes = reply.parts[i];
                    own.send(zmq::buffer(bytes.constData(), size_t(bytes.size())),
                             i + 1 < reply.parts.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
                }
            }
        } catch (const zmq::error_t &error) {
            // Any libzmq error ends the serving thread, and later requests get no answer.
            qWarning() << "loopback data server stopped:" << error.what();
        }
    });
}

BrokerDataServer::~BrokerDataServer()
{
    // The loop sees the flag within one poll timeout; joining here also closes the thread's socket
    // before context_ is destroyed.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

QString BrokerDataServer::endpoint() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(port_);
}

void BrokerDataServer::setContextHandler(const QString &context, Handler handler)
{
    std::lock_guard lock(mutex_);
    contextHandlers_.insert(context, std::move(handler));
}

void BrokerDataServer::setTypeHandler(int messageType, Handler handler)
{
    std::lock_guard lock(mutex_);
    typeHandlers_.insert(messageType, std::move(handler));
}

QList<BrokerDataServer::Request> BrokerDataServer::received() const
{
    std::lock_guard lock(mutex_);
    return received_;
}

int BrokerDataServer::receivedCount() const
{
    std::lock_guard lock(mutex_);
    return int(received_.size());
}

int BrokerDataServer::receivedCount(int messageType) const
{
    std::lock_guard lock(mutex_);
    return int(std::count_if(received_.cbegin(), received_.cend(),
                             [messageType](const Request &r) { return r.messageType == messageType; }));
}

BrokerDataServer::Reply BrokerDataServer::answer(const Request &request) const
{
    // The handler is copied under the lock and called after the lock is released, so a handler may
    // itself call the setters or received() without deadlocking on the non-recursive mutex.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // An empty context never looks up a context handler; a missing context handler falls
        // through to the type handler, then to defaultReply.
        if (!request.context.isEmpty())
            handler = contextHandlers_.value(request.context);
        if (!handler)
            handler = typeHandlers_.value(request.messageType);
    }
    return handler ? handler(request) : defaultReply(request);
}

QByteArray BrokerDataServer::makeFrame(const QList<std::pair<int, QString>> &fields)
{
    // For {{WireTag::MessageType, "1003"}} the body is "10=1003" plus 0x03, eight units long, so
    // the frame is 0x01, "8", 0x03, the body and 0x02.
    QString body;
    for (const auto &[tag, value] : fields)
        body += QString::number(tag) + QLatin1Char('=') + value + QLatin1Char(FieldSeparator);
    const QString frame = QLatin1Char(FrameStart) + QString::number(body.size()) + QLatin1Char(FieldSeparator) + body
                          + QLatin1Char(FrameEnd);
    return frame.toUtf8();
}

BrokerDataServer::Request BrokerDataServer::parseRequest(const QByteArray &frame)
{
    Request request;
    request.frame = frame;
    QByteArray body = frame;
    // Every start and end marker is removed wherever it appears, leaving the length piece and the
    // fields separated by 0x03.
    body.replace(FrameStart, QByteArray()).replace(FrameEnd, QByteArray());
    const QString text = QString::fromUtf8(body);
    const QStringList pieces = text.split(QLatin1Char(FieldSeparator), Qt::SkipEmptyParts);
    // The first piece is the length field.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // A piece needs a non-empty numeric tag before its first '=', else it is dropped; the
        // value is everything after that '=', and a repeated tag keeps its last value.
        const qsizetype eq = pieces[i].indexOf(QLatin1Char('='));
        bool ok = false;
        const int tag = eq > 0 ? QStringView(pieces[i]).left(eq).toInt(&ok) : 0;
        if (ok)
            request.fields.insert(tag, pieces[i].mid(eq + 1));
    }
    // A missing or non-numeric type tag leaves messageType at 0; a missing context tag gives an
    // empty context.
    request.messageType = request.fields.value(WireTag::MessageType).toInt();
    request.context = request.fields.value(WireTag::RequestContext);
    return request;
}
