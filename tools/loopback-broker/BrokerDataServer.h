#pragma once
// The loopback broker's data server: answers the terminal's request socket from a thread of
// its own, on a free port of 127.0.0.1. Tests script the answers by request context (tag 151 of
// a query) or by message type; an answer may be a normal frame, several parts, an empty part,
// "ERROR", a truncated frame, or nothing at all. Speaks the request/reply envelope through a
// ROUTER socket, so that a request left unanswered does not block the next client socket.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zmq { class context_t; }

class BrokerDataServer {
public:
    struct Request {
        QByteArray frame;             // as received
        int messageType = 0;          // tag 10
        QString context;              // tag 151, empty when absent
        QHash<int, QString> fields;   // tag -> value
    };

    struct Reply {
        QList<QByteArray> parts; // sent as one message of these parts
        bool silent = false;     // send nothing

        static Reply frame(const QByteArray &frame) { return {{frame}, false}; }
        static Reply multipart(QList<QByteArray> parts) { return {std::move(parts), false}; }
        static Reply empty() { return {{QByteArray()}, false}; }
        static Reply error() { return {{QByteArrayLiteral("ERROR")}, false}; }
        // The frame cut before its end marker, as if the server stopped writing half-way.
        static Reply truncated(const QByteArray &frame) { return {{frame.left(frame.size() / 2)}, false}; }
        static Reply none() { return {{}, true}; }
    };

    using Handler = std::function<Reply(const Request &)>;

    BrokerDataServer();
    ~BrokerDataServer();

    int port() const { return port_; }
    QString endpoint() const;

    // Handlers run on the data server's thread. A context handler wins over a type handler.
    void setContextHandler(const QString &context, Handler handler);
    void setTypeHandler(int messageType, Handler handler);

    QList<Request> received() const;
    int receivedCount() const;
    int receivedCount(int messageType) const;

    // A frame of the given fields: 0x01, the body's length in UTF-16 units, 0x03, then each
    // "tag=value" followed by 0x03, and 0x02.
    static QByteArray makeFrame(const QList<std::pair<int, QString>> &fields);
    static Request parseRequest(const QByteArray &frame);

private:
    void serve();
    Reply answer(const Request &request) const;

    std::unique_ptr<zmq::context_t> context_;
    int port_ = 0;
    std::string bindEndpoint_;
    mutable std::mutex mutex_; // guards the handlers and received_
    QHash<QString, Handler> contextHandlers_;
    QHash<int, Handler> typeHandlers_;
    QList<Request> received_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
