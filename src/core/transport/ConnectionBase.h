#pragma once
// The session's transport: one plain TCP connection to the trading server (this file and
// ConnectionBase.cpp) and the two ZeroMQ channels of the price stream and the data server
// (ConnectionBase_zmq.cpp). Made by the session for one login or demo registration and used for
// one connection only; nothing reconnects the TCP side.
//
// The TCP socket runs on the main thread's event loop: connect, read and disconnect callbacks,
// the reassembly of inbound frames and their hand-over happen there. The connection knows
// nothing of the session that owns it: it reports through its signals and asks through the
// providers the owner sets, as DataServerChannel does.
//
// The connection does not wait on the system or the server for ever: a connect that has not
// completed, a login without an answer and a logged-in server from which no frame has come for
// three ping periods all end the connection the way a drop does, through the failure the user
// sees for a lost connection. A server that leaves too many bytes unread has further sends
// refused, each told to its sender; the connection itself stays. An asked-for close waits a
// short grace at most for the server to take what was sent, then resets the connection. However
// it ends, the owner hears which sends never left the terminal and which left it without the
// server acknowledging them (connectionEnded). Silence is counted in whole ping periods that the
// event loop saw pass: a main thread that was busy for a while has not heard the server either,
// and that alone does not end the connection.
#include "protocol/FrameReassembler.h"
#include "protocol/RequestMessage.h"
#include "transport/DataServerChannel.h"
#include "transport/PriceStreamChannel.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class LoginInputdata;
class MessageBase;
class QTcpSocket;
namespace zmq { class context_t; }

class ConnectionBase : public QObject {
    Q_OBJECT
public:
    // How long the connection waits; read when each wait starts (tests shorten them).
    struct Timeouts {
        std::chrono::milliseconds connect{15000};
        std::chrono::milliseconds loginAnswer{30000};
        std::chrono::milliseconds pingPeriod{1000};
        int silentPingPeriods = 3;                 // no inbound frame for this many: the server is gone
        qint64 maxUnsentBytes = 4 * 1024 * 1024;   // sent but not yet taken by the system: more is refused
        std::chrono::milliseconds closeGrace{2000}; // an asked-for close waits this long for the server to take the rest
    };

    // The login settings name the server and fill the login request, which is built by the
    // owner's request builder (and so sent the way every request is). Both outlive the connection.
    ConnectionBase(std::shared_ptr<const LoginInputdata> loginSettings, MessageBase &requestBuilder);
    ~ConnectionBase() override;

    ConnectionBase(const ConnectionBase &) = delete;
    ConnectionBase &operator=(const ConnectionBase &) = delete;

    // ---- TCP connection to the trading server (ConnectionBase.cpp) ------------------------------
    // Connects to the login settings' server and port. With demoRegistration the connection is
    // handed to the registration window ("SendLoginRegistrationRequest") instead of logging in.
    void ConnectToServer(bool demoRegistration);
    // Sends the login request (32) through the request builder.
    void LoginRequest();
    // Identifies one send until the server has acknowledged it or the connection has ended
    // (connectionEnded). Tickets rise in the order of the sends.
    using SendTicket = std::uint64_t;
    static constexpr SendTicket kNotSent = 0;
    // Writes one complete frame, from the event loop's next pass whatever waits to be read, and
    // returns its ticket; kNotSent, and nothing written, when the socket is not connected or the
    // frame would take the bytes not yet written past timeouts.maxUnsentBytes.
    // Writing never waits for the reading: a server that has closed answers a write with a reset,
    // the next write then fails and the socket closes at once, but what the socket and the
    // system had received before is kept first and handed over as reading goes on.
    SendTicket sendMessage(const QString &frame);
    // The oldest send whose bytes the server's system has not all acknowledged yet; every earlier
    // one reached it. Asks the system, while the connection stands.
    SendTicket firstUnacknowledgedSend();
    // Asked-for disconnection: reported to nobody as a failure. What was sent goes first, for
    // timeouts.closeGrace at most; what the server has not acknowledged by then is dropped with a
    // reset, its sends counted as never sent where the system had not transmitted them yet.
    void DisconnectServer();
    // Ends the connection at once for an owner that is going: reset, nothing more read or handed
    // over, no failure reported; connectionEnded comes before this returns.
    void abandon();
    // The connection was made and its end (connectionEnded) has not been told yet.
    bool endToBeTold() const { return everConnected_ && !endTold_; }
    // The server asked for a new login (1028): the drop is reported as a connection failure.
    void ReloginRequestDisconnectServer();
    bool isConnected() const;
    // While the owner still has frames of earlier reads to handle it holds the reading: what the
    // server sends meanwhile waits in the socket's buffers (the system's, and at most
    // kReadBufferBytes here), so what one connection holds stays bounded however fast the server
    // writes. Letting go reads what is waiting, at most kReadBufferBytes at a time; once nothing
    // is, it tells a drop that came meanwhile, now that everything the server sent before it has
    // been handled. Sending goes on all the while.
    void holdReading(bool hold);
    // The login was accepted: the wait for its answer ends and the server's liveness is watched
    // from now on.
    void loginAnswered();
    // Ends the connection as a drop with the reason (a time-out, a server that stopped reading).
    void failConnection(const QString &reason);

    // Socket callbacks (public so the tests can drive the rule without a socket).
    void didConnectToHost(const QString &host, quint16 port);
    void didReadData(const QByteArray &data);
    void socketDidDisconnect(const QString &error);
    // Reassembly of TCP bytes into frames, each reported (frameReceived).
    void ProcessMessage(const QByteArray &data);

    QTcpSocket *Socket = nullptr;
    // The longest frame taken from the trading server. Its largest message is the login data,
    // whose sealed frame is under 7 MiB for 50,000 instruments; a longer frame (a chat text of
    // tens of megabytes) would hold the main thread for seconds while it is opened and read, so it
    // is dropped unread as it arrives and counted (inDataBuffer.oversizedCount()).
    static constexpr qsizetype kMaxFrameBytes = 16 * 1024 * 1024;
    FrameReassembler inDataBuffer{kMaxFrameBytes}; // the unfinished tail of the TCP byte stream
    // The most the socket takes in ahead of the owner's reading.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;
    bool DemoRegistration = false;
    bool isNetworkAvailable = false;   // true from the login acceptance until a drop
    bool isManualServerDisconnect = false;

    // ---- Price stream and data-server channel (ConnectionBase_zmq.cpp) --------------------------
    // Each channel has a thread of its own that only does I/O; what they receive is reported on
    // the main thread, in order.
    // What the channel must know of a data-server request beyond its frame.
    struct DataServerRequestClass {
        bool readOnly = false; // changes nothing on the server: may be sent again
        bool bulk = false;     // its answer is a bulk of data: the long time-out applies
    };
    // Queues one data-server request for the request/reply thread; returns at once.
    void sendZMQRequestMessage(const RequestMessage &request, DataServerRequestClass kind);
    // Replaces the price stream: the old reader stops and closes its socket first; the new
    // socket holds "IS;" and "*#bm#*:".
    void ConnectToZMQSubServer(const QString &host, int32_t port);
    // Replaces the data-server socket and thread; queued requests stay queued.
    void ConnectToZMQReqServer(const QString &host, int32_t port);
    // The bare code and "MD_" code ";" of each item. Nothing is subscribed while the user's only
    // account is suspended; unsubscribing always goes through.
    void ProcessSubscribeandUnSubscribeItems(const QStringList &items, bool subscribe);
    // Option 6 subscribes the topic, 7 unsubscribes it.
    void SubscribeandUnsubscribe(const QString &topic, int option);
    // Main thread: one text of the price stream, reported (priceStreamMessageReceived).
    void showSubUpdate(const QString &text);
    // Main thread: one data-server answer with the kind, id, type and context of its request,
    // reported (dataServerAnswerReceived).
    void showDataServerAnswer(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId,
                              int32_t requestType = 1023, const QString &requestContext = QString());
    // Stops both channel threads; called on every disconnection. Their sockets are closed by
    // the threads on their way out; the data-server requests still queued fail.
    void cancelZMQThreads();

    // Whether the price stream's socket is connected to its publisher: false from a connect or
    // a drop until the connection is made, so that prices shown meanwhile are not taken for live.
    bool isPriceStreamLive() const { return priceStreamLive_; }

    std::shared_ptr<zmq::context_t> zmqContext; // made at the first price-stream connection
    std::unique_ptr<PriceStreamChannel> subSock;      // the price stream (socket and reader)
    std::unique_ptr<DataServerChannel> reqSocket;     // the data server (socket, thread, queue)
    // Periods of the data-server channel; read when it is first needed (tests shorten them).
    DataServerChannel::Timing dataServerTiming;
    Timeouts timeouts;
    // How the price stream folds what waits for the main thread (set by the session).
    PriceStreamChannel::Coalescing priceCoalescing;

    // ---- What the owner provides ----------------------------------------------------------------
    // Asked before subscribing; true holds the subscriptions back.
    void setPricesWithheldCheck(std::function<bool()> check);
    // Handed to the data-server channel: called on the main thread when a keep-alive is due.
    void setDataServerKeepAliveProvider(std::function<QByteArray()> provider);

signals:
    // Connected for a login (not a demo registration); the login request follows at once.
    void connectedToServer();
    // One complete inbound frame of the trading server, without its framing: its bytes, which
    // the owner decodes when it handles the frame.
    void frameReceived(const FrameReassembler::Frame &frame);
    // The TCP connection ends or is being ended, reported or not: nothing may ping it any more.
    void connectionEnding();
    // The connection was lost or could not be made, and nobody asked for it.
    void connectionFailed();
    // The login's answer came in a frame longer than the connection takes: the connection is
    // closed, and the login has failed.
    void loginDataTooLarge();
    // A ZeroMQ channel delivered something (raised before what it delivered).
    void zmqChannelWorked();
    // A ZeroMQ channel stopped on its own ("price stream: ..." or "data server: ..."); each is
    // reopened alone.
    void priceStreamStopped(const QString &reason);
    void dataServerStopped(const QString &reason);
    void priceStreamMessageReceived(const QString &text);
    void priceStreamLiveChanged(bool live);
    void dataServerAnswerReceived(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId,
                                  int32_t requestType, const QString &requestContext);
    void dataServerRequestFailed(const QByteArray &message, int32_t dsrequestType, uint64_t requestId);
    // The connection has ended, once for every connection made, after the frames read before the
    // end were handed over. Every send before firstUnacknowledged reached the server's system. The
    // sends from firstNotSent on never left the terminal: the socket still held them, or the
    // system had not transmitted them yet and they were dropped with the connection's reset. The
    // sends between left it and were not acknowledged: lost on the way, or answered only by the
    // server's reset, they may have reached the server or not.
    void connectionEnded(ConnectionBase::SendTicket firstUnacknowledged, ConnectionBase::SendTicket firstNotSent);

private:
    void onSocketError(QAbstractSocket::SocketError error);
    void failBeforeConnecting(const QString &reason);
    void refuseLoginData();
    zmq::context_t &ensureZMQContext();
    DataServerChannel &dataServer();
    void stopConnectionTimers();
    void stopZMQChannels();
    void setPriceStreamLive(bool live);
    void readWaitingBytes();
    void keepSecondHandle();
    void closeSecondHandle();
    void keepWhatWasReceived();
    void noteBytesWritten(qint64 bytes);
    // What the system holds of the sends that the server has not acknowledged (0 when unknown).
    qint64 unacknowledgedBytes() const;
    // The same at the end, with the part of it the system has not transmitted yet (0 where the
    // system does not say).
    struct SystemSendQueue {
        qint64 unacknowledged = 0;
        qint64 untransmitted = 0;
    };
    SystemSendQueue systemSendQueue() const;
    // How long an acknowledgement may lag behind what it acknowledges.
    std::chrono::milliseconds acknowledgementWait() const;
    void forgetAcknowledgedSends();
    // The socket went unconnected. What the server has not acknowledged may still be on its way
    // (the system sending on after an asked-for close, for the rest of the grace) or received and
    // not yet acknowledged: the end waits for that at most acknowledgementWait().
    void socketEnded();
    void finishEnd();
    void tellEndOnceHandedOver();
    void tellEnd();

    std::shared_ptr<const LoginInputdata> loginSettings_;
    MessageBase &requestBuilder_;
    std::function<bool()> pricesWithheld_;
    std::function<QByteArray()> keepAliveProvider_;
    bool everConnected_ = false;       // a connect failure arrives as an error, not a disconnect
    bool disconnectReported_ = false;  // one disconnection per connection
    QTimer connectTimer_;
    QTimer loginAnswerTimer_;
    QTimer livenessTimer_;             // ticks once a ping period once logged in
    bool heardSinceTick_ = false;      // a frame came in since the last tick
    int silentPeriods_ = 0;            // ticks in a row without a frame
    bool priceStreamLive_ = false;
    bool readingHeld_ = false;
    bool failureAfterBacklog_ = false; // a drop to tell once the reading is let go
    bool endAfterBacklog_ = false;     // the end to tell once the reading is let go
    bool abandoning_ = false;
    bool ended_ = false;               // the end was worked out (finishEnd)
    bool endTold_ = false;
    SendTicket firstUnacknowledged_ = kNotSent;
    SendTicket firstNotSent_ = kNotSent;
    QTimer closeGraceTimer_;           // an asked-for close ends by a reset when it fires
    QTimer drainTimer_;                // watches the server acknowledge the rest once the socket is closed
    QDeadlineTimer drainDeadline_;
    // A second descriptor of the connected socket: when a failed write makes the socket close
    // its own, what the system received before can still be read through this one, and what the
    // server has not acknowledged be asked. Closed once the end is worked out (finishEnd), with a
    // reset where the server has not acknowledged everything, so that the connection ends with it.
    int secondHandle_ = -1;
    // What the socket and the system had received when a write failed, handed over from keptRead_
    // on as reading goes on. At most kReadBufferBytes and the system's receive buffer.
    QByteArray kept_;
    qsizetype keptRead_ = 0;
    // Sends not yet acknowledged by the server's system as far as the last look showed, each
    // with the byte count queued up to its end.
    struct UnacknowledgedSend {
        SendTicket ticket;
        qint64 end;
    };
    std::deque<UnacknowledgedSend> unacknowledged_;
    qint64 queuedBytes_ = 0;
    qint64 writtenBytes_ = 0;
    SendTicket nextTicket_ = 1;
};
