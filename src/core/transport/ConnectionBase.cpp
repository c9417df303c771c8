#include "transport/ConnectionBase.h"

#include "protocol/SessionRequests.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/MessageConstants.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QThread>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kFirstPort = 1;
constexpr int kLastPort = 65535;
// How often an asked-for close looks whether the system has had everything acknowledged.
constexpr std::chrono::milliseconds kDrainPoll{10};
} // namespace

ConnectionBase::ConnectionBase(std::shared_ptr<const LoginInputdata> loginSettings, MessageBase &requestBuilder)
    : loginSettings_(std::move(loginSettings))
    , requestBuilder_(requestBuilder)
{
    Socket = new QTcpSocket(this);
    connect(Socket, &QTcpSocket::connected, this, [this] {
        keepSecondHandle();
        didConnectToHost(Socket->peerName(), Socket->peerPort());
    });
    connect(Socket, &QTcpSocket::bytesWritten, this, &ConnectionBase::noteBytesWritten);
    connect(Socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state != QAbstractSocket::UnconnectedState)
            return;
        // From the event loop, after the disconnection has been reported and what the socket
        // still held handed over; at once for an owner that is going.
        if (abandoning_)
            socketEnded();
        else
            MainThread::post(this, [this] { socketEnded(); });
    });
    Socket->setReadBufferSize(kReadBufferBytes);
    connect(Socket, &QTcpSocket::readyRead, this, [this] {
        if (!readingHeld_)
            readWaitingBytes();
    });
    connect(Socket, &QTcpSocket::disconnected, this, [this] { socketDidDisconnect(Socket->errorString()); });
    connect(Socket, &QTcpSocket::errorOccurred, this, &ConnectionBase::onSocketError);
    for (QTimer *timer : {&connectTimer_, &loginAnswerTimer_, &closeGraceTimer_})
        timer->setSingleShot(true);
    connect(&closeGraceTimer_, &QTimer::timeout, this, [this] {
        if (Socket->state() != QAbstractSocket::UnconnectedState) {
            qWarning().noquote() << QStringLiteral("trading server took not everything sent within %1 ms of the close: "
                                                   "connection reset")
                                        .arg(timeouts.closeGrace.count());
            Socket->abort();
        }
    });
    drainTimer_.setInterval(kDrainPoll);
    connect(&drainTimer_, &QTimer::timeout, this, [this] {
        if (unacknowledgedBytes() == 0 || drainDeadline_.hasExpired())
            finishEnd();
    });
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        failConnection(QStringLiteral("no connection to the trading server within %1 ms").arg(timeouts.connect.count()));
    });
    connect(&loginAnswerTimer_, &QTimer::timeout, this, [this] {
        failConnection(QStringLiteral("no answer to the login within %1 ms").arg(timeouts.loginAnswer.count()));
    });
    // A timer that was overdue because the main thread was busy fires once, not once per period
    // missed, so a stall costs at most one silent period. While the reading is held the server's
    // frames wait unread: that is not silence.
    connect(&livenessTimer_, &QTimer::timeout, this, [this] {
        silentPeriods_ = heardSinceTick_ || readingHeld_ ? 0 : silentPeriods_ + 1;
        heardSinceTick_ = false;
        if (silentPeriods_ >= timeouts.silentPingPeriods)
            failConnection(QStringLiteral("nothing from the trading server for %1 ping periods").arg(silentPeriods_));
    });
}

ConnectionBase::~ConnectionBase()
{
    stopZMQChannels();
    // Tearing the session down is not a connection failure: nothing is reported.
    Socket->disconnect(this);
    Socket->abort();
    closeSecondHandle();
}

void ConnectionBase::ConnectToServer(bool demoRegistration)
{
    DemoRegistration = demoRegistration;
    const LoginInputdata &login = *loginSettings_;
    // A port outside the 16-bit range would silently connect somewhere else once truncated.
    if (login.PortNo < kFirstPort || login.PortNo > kLastPort) {
        failBeforeConnecting(QStringLiteral("port %1 is not a TCP port").arg(login.PortNo));
        return;
    }
    everConnected_ = false;
    disconnectReported_ = false;
    ended_ = false;
    endTold_ = false;
    connectTimer_.start(timeouts.connect);
    Socket->connectToHost(login.IPAddress, quint16(login.PortNo));
}

void ConnectionBase::didConnectToHost(const QString &host, quint16 port)
{
    everConnected_ = true;
    connectTimer_.stop();
    qInfo().noquote() << QStringLiteral("AsyncSocket didConnectToHost: %1 port: %2").arg(host).arg(port);
    if (DemoRegistration) {
        // The registration window sends its own request; the drop that ends it is expected.
        isManualServerDisconnect = true;
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(NotificationNames::SendLoginRegistrationRequest), this);
        return;
    }
    emit connectedToServer();
    loginAnswerTimer_.start(timeouts.loginAnswer);
    LoginRequest();
}

void ConnectionBase::loginAnswered()
{
    loginAnswerTimer_.stop();
    if (isConnected()) {
        heardSinceTick_ = false;
        silentPeriods_ = 0;
        livenessTimer_.start(timeouts.pingPeriod);
    }
}

void ConnectionBase::LoginRequest()
{
    const LoginInputdata &login = *loginSettings_;
    SessionRequests::login(requestBuilder_, {.userName = login.userName,
                                             .password = login.password,
                                             .productName = login.productName,
                                             .productVersion = login.productVersion,
                                             .loginDataForm = QString(MESSAGE_WIRE_TYPE),
                                             .messageTime = Formatter::setWireFormat(QDateTime::currentDateTime())});
}

void ConnectionBase::didReadData(const QByteArray &data)
{
    ProcessMessage(data);
}

void ConnectionBase::readWaitingBytes()
{
    // What was kept after a failed write goes first, a read's worth at a time, as the socket's
    // own bytes would: each piece's frames hold the reading again until they are handled.
    while (!readingHeld_ && keptRead_ < kept_.size()) {
        const qsizetype length = std::min<qsizetype>(kept_.size() - keptRead_, kReadBufferBytes);
        const QByteArray piece = kept_.mid(keptRead_, length);
        keptRead_ += length;
        if (keptRead_ == kept_.size()) {
            kept_.clear();
            keptRead_ = 0;
        }
        didReadData(piece);
    }
    // A limited read buffer raises no new readyRead for bytes it already holds.
    if (keptRead_ == 0 && kept_.isEmpty() && Socket->bytesAvailable() > 0)
        didReadData(Socket->readAll());
}

void ConnectionBase::holdReading(bool hold)
{
    if (hold == readingHeld_)
        return;
    readingHeld_ = hold;
    if (hold)
        return;
    readWaitingBytes();
    if (readingHeld_ || !kept_.isEmpty())
        return;
    if (std::exchange(failureAfterBacklog_, false))
        emit connectionFailed();
    if (endAfterBacklog_)
        tellEnd();
}

void ConnectionBase::keepSecondHandle()
{
    closeSecondHandle();
    const qintptr descriptor = Socket->socketDescriptor();
    if (descriptor >= 0)
        secondHandle_ = ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0);
}

void ConnectionBase::closeSecondHandle()
{
    if (secondHandle_ >= 0)
        ::close(std::exchange(secondHandle_, -1));
}

void ConnectionBase::keepWhatWasReceived()
{
    // The socket's own buffer first (it is emptied when the socket is torn down), then what the
    // system still holds. Once the server has reset nothing more can come, so this is at most
    // what the system's receive buffer held.
    if (const qint64 buffered = Socket->bytesAvailable(); buffered > 0)
        kept_ += Socket->read(buffered);
    if (secondHandle_ < 0)
        return;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::recv(secondHandle_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            kept_.append(chunk, qsizetype(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break; // the end, nothing waiting (a server that has not reset) or the reset itself
    }
    // The handle stays until the socket ends: it still tells what the server never acknowledged.
    if (!kept_.isEmpty())
        qInfo().noquote() << QStringLiteral("kept %1 bytes the trading server sent before the connection failed")
                                 .arg(kept_.size() - keptRead_);
}

void ConnectionBase::noteBytesWritten(qint64 bytes)
{
    writtenBytes_ += bytes;
    forgetAcknowledgedSends();
}

std::chrono::milliseconds ConnectionBase::acknowledgementWait() const
{
    // A receiver acknowledges within its delayed-acknowledgement time, at most 200 ms, and the
    // acknowledgement takes up to a round trip to come back (the system's estimate, at most 1 s).
    constexpr std::chrono::milliseconds kDelayedAcknowledgement{200};
    constexpr qint64 kLongestRoundTripMs = 1000;
    tcp_info info{};
    socklen_t size = sizeof info;
    const qint64 roundTripMs = secondHandle_ >= 0 && ::getsockopt(secondHandle_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        ? qint64(info.tcpi_rtt / 1000)
        : 0;
    return kDelayedAcknowledgement + std::chrono::milliseconds(std::min(roundTripMs, kLongestRoundTripMs));
}

qint64 ConnectionBase::unacknowledgedBytes() const
{
    if (secondHandle_ < 0)
        return 0;
    int queued = 0;
    return ::ioctl(secondHandle_, SIOCOUTQ, &queued) == 0 ? std::max(queued, 0) : 0;
}

ConnectionBase::SystemSendQueue ConnectionBase::systemSendQueue() const
{
    SystemSendQueue queue;
    queue.unacknowledged = unacknowledgedBytes();
    // Where the system cannot say, nothing of what it holds is taken as never sent: such an order
    // may be told as sent when it was not, never as not placed when it was.
    int untransmitted = 0;
    if (queue.unacknowledged > 0 && ::ioctl(secondHandle_, SIOCOUTQNSD, &untransmitted) == 0)
        queue.untransmitted = std::clamp<qint64>(untransmitted, 0, queue.unacknowledged);
    return queue;
}

void ConnectionBase::forgetAcknowledgedSends()
{
    const qint64 acknowledged = writtenBytes_ - unacknowledgedBytes();
    while (!unacknowledged_.empty() && unacknowledged_.front().end <= acknowledged)
        unacknowledged_.pop_front();
}

ConnectionBase::SendTicket ConnectionBase::firstUnacknowledgedSend()
{
    forgetAcknowledgedSends();
    return unacknowledged_.empty() ? nextTicket_ : unacknowledged_.front().ticket;
}

void ConnectionBase::socketEnded()
{
    if (ended_)
        return;
    if (!readingHeld_ && !abandoning_)
        readWaitingBytes();
    if (!abandoning_ && unacknowledgedBytes() > 0) {
        // The server may hold bytes it has not acknowledged yet; an asked-for close also gives
        // the system the rest of its grace to send what is left.
        const auto grace = std::chrono::milliseconds(closeGraceTimer_.isActive() ? closeGraceTimer_.remainingTime() : 0);
        drainDeadline_.setRemainingTime(std::max(grace, acknowledgementWait()));
        drainTimer_.start();
        return;
    }
    finishEnd();
}

void ConnectionBase::finishEnd()
{
    ended_ = true;
    closeGraceTimer_.stop();
    drainTimer_.stop();
    const SystemSendQueue queue = systemSendQueue();
    if (queue.unacknowledged > 0) {
        // Closed with a reset, so that the system drops what it has not transmitted rather than
        // sending it later (it counts as never sent), and sends nothing again.
        const linger reset{1, 0};
        ::setsockopt(secondHandle_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    closeSecondHandle();
    // Sends go out in order: those past what the server acknowledged are the last ones, and of
    // them those past what the system transmitted. A send transmitted and not acknowledged may
    // have reached the server (the acknowledgement lost, or the bytes carried only by the
    // server's reset, which acknowledges nothing); one not wholly transmitted never can have.
    const qint64 acknowledged = writtenBytes_ - queue.unacknowledged;
    const qint64 transmitted = writtenBytes_ - queue.untransmitted;
    firstUnacknowledged_ = nextTicket_;
    firstNotSent_ = nextTicket_;
    qsizetype notSent = 0;
    qsizetype notConfirmed = 0;
    for (auto send = unacknowledged_.crbegin(); send != unacknowledged_.crend() && send->end > acknowledged; ++send) {
        firstUnacknowledged_ = send->ticket;
        if (send->end > transmitted) {
            firstNotSent_ = send->ticket;
            ++notSent;
        } else {
            ++notConfirmed;
        }
    }
    unacknowledged_.clear();
    if (notSent + notConfirmed > 0)
        qWarning().noquote() << QStringLiteral("when the connection ended %1 request(s) had not left the terminal and %2 "
                                               "had left it without the trading server acknowledging them (%3 bytes "
                                               "unwritten, %4 not transmitted, %5 transmitted and not acknowledged)")
                                    .arg(notSent)
                                    .arg(notConfirmed)
                                    .arg(queuedBytes_ - writtenBytes_)
                                    .arg(queue.untransmitted)
                                    .arg(queue.unacknowledged - queue.untransmitted);
    tellEndOnceHandedOver();
}

void ConnectionBase::tellEndOnceHandedOver()
{
    if (abandoning_ || (!readingHeld_ && kept_.isEmpty()))
        tellEnd();
    else
        endAfterBacklog_ = true;
}

void ConnectionBase::tellEnd()
{
    endAfterBacklog_ = false;
    endTold_ = true;
    emit connectionEnded(firstUnacknowledged_, firstNotSent_);
}

void ConnectionBase::ProcessMessage(const QByteArray &data)
{
    // The owner may close this connection while it handles a frame (a refusal, a login
    // elsewhere); the frames already read are still handed over, in order.
    const uint64_t refusedBefore = inDataBuffer.oversizedCount();
    const QList<FrameReassembler::Frame> frames = inDataBuffer.take(data);
    if (inDataBuffer.oversizedCount() != refusedBefore && loginAnswerTimer_.isActive()) {
        // Until the login is answered the server sends only the login's answer, which now
        // cannot be read whole: waiting on would end in a time-out that says nothing of why.
        refuseLoginData();
        return;
    }
    if (!frames.isEmpty())
        heardSinceTick_ = true;
    for (const FrameReassembler::Frame &frame : frames)
        emit frameReceived(frame);
}

void ConnectionBase::refuseLoginData()
{
    const FrameReassembler::Oversized &refused = inDataBuffer.lastOversized();
    qWarning().noquote() << QStringLiteral("login abandoned: the server's login data is longer than the %1 bytes a frame "
                                           "may hold (%2 bytes had come, its frame declares %3)")
                                .arg(kMaxFrameBytes)
                                .arg(refused.bytesRead)
                                .arg(refused.declaredLength);
    // Ended here and told as the login's own failure, not as a lost connection.
    emit connectionEnding();
    stopConnectionTimers();
    disconnectReported_ = true;
    Socket->abort();
    cancelZMQThreads();
    emit loginDataTooLarge();
}

ConnectionBase::SendTicket ConnectionBase::sendMessage(const QString &frame)
{
    if (Socket->state() != QAbstractSocket::ConnectedState) {
        qWarning() << "request not sent: not connected to the trading server";
        return kNotSent;
    }
    const QByteArray bytes = frame.toUtf8();
    // A server that stops reading would otherwise make the write buffer grow without end. The
    // send is refused, not the connection: a server that is gone is found by its silence.
    const qint64 unsent = Socket->bytesToWrite();
    if (unsent + bytes.size() > timeouts.maxUnsentBytes) {
        qWarning().noquote() << QStringLiteral("request of %1 bytes not sent: %2 bytes have not gone to the trading "
                                               "server yet")
                                    .arg(bytes.size())
                                    .arg(unsent);
        return kNotSent;
    }
    // Written from the event loop's next pass, whatever is waiting to be read.
    if (Socket->write(bytes) != bytes.size())
        return kNotSent;
    queuedBytes_ += bytes.size();
    const SendTicket ticket = nextTicket_++;
    unacknowledged_.push_back({ticket, queuedBytes_});
    return ticket;
}

bool ConnectionBase::isConnected() const
{
    return Socket->state() == QAbstractSocket::ConnectedState;
}

void ConnectionBase::onSocketError(QAbstractSocket::SocketError)
{
    // A write that meets a server which has closed fails, and the socket then closes at once,
    // with what it and the system had received unread: that is kept here, before it goes, and
    // handed over as reading goes on.
    if (everConnected_ && Socket->state() == QAbstractSocket::ConnectedState)
        keepWhatWasReceived();
    // Once connected, the disconnected signal follows and reports the drop; a connect that
    // fails only ever raises this error.
    if (!everConnected_)
        socketDidDisconnect(Socket->errorString());
}

void ConnectionBase::failBeforeConnecting(const QString &reason)
{
    everConnected_ = false;
    disconnectReported_ = false;
    // Reported from the event loop, as a failed connect would be.
    MainThread::post(this, [this, reason] { socketDidDisconnect(reason); });
}

void ConnectionBase::failConnection(const QString &reason)
{
    if (disconnectReported_ || Socket->state() == QAbstractSocket::UnconnectedState)
        return;
    qWarning().noquote() << "trading server connection ended:" << reason;
    // Reported first, so that the disconnection the abort raises finds it reported.
    socketDidDisconnect(reason);
    Socket->abort();
}

void ConnectionBase::stopConnectionTimers()
{
    connectTimer_.stop();
    loginAnswerTimer_.stop();
    livenessTimer_.stop();
}

void ConnectionBase::socketDidDisconnect(const QString &error)
{
    emit connectionEnding();
    stopConnectionTimers();
    if (disconnectReported_)
        return;
    disconnectReported_ = true;
    qInfo().noquote() << QStringLiteral("socketDisconnect : %1").arg(error);
    // What the server sent before it went is still handed over (a closed socket keeps it); it
    // may be the reason it went (a login elsewhere).
    readWaitingBytes();
    if (isManualServerDisconnect) {
        isManualServerDisconnect = false;
        return;
    }
    isNetworkAvailable = false;
    cancelZMQThreads();
    // Told after the frames that came before the drop.
    if (readingHeld_ || !kept_.isEmpty())
        failureAfterBacklog_ = true;
    else
        emit connectionFailed();
}

void ConnectionBase::DisconnectServer()
{
    emit connectionEnding();
    stopConnectionTimers();
    // A drop not told yet, because frames from before it waited, is the owner's own ending now
    // (a refusal or a login elsewhere among those frames).
    failureAfterBacklog_ = false;
    isManualServerDisconnect = true;
    if (Socket->state() == QAbstractSocket::UnconnectedState) {
        // Nothing to close: no disconnection will come to clear the flag.
        isManualServerDisconnect = false;
    } else if (!everConnected_) {
        // A connect still in progress is abandoned without a report.
        disconnectReported_ = true;
        isManualServerDisconnect = false;
        Socket->abort();
    } else {
        // What was sent before the close still goes, within the grace; nothing more is read
        // after it.
        Socket->disconnectFromHost();
        closeGraceTimer_.start(timeouts.closeGrace);
    }
    cancelZMQThreads();
}

void ConnectionBase::abandon()
{
    if (!endToBeTold())
        return;
    abandoning_ = true;
    emit connectionEnding();
    stopConnectionTimers();
    disconnectReported_ = true;
    failureAfterBacklog_ = false;
    // What the server may hold without having acknowledged it yet is waited for here, the owner
    // being about to go.
    for (const QDeadlineTimer wait(acknowledgementWait()); unacknowledgedBytes() > 0 && !wait.hasExpired();)
        QThread::msleep(kDrainPoll.count() / 2);
    if (Socket->state() != QAbstractSocket::UnconnectedState)
        Socket->abort();
    // Not worked out yet (its turn was still to come, or the system was still sending), or
    // waiting for frames that will not be handled now.
    if (!ended_)
        finishEnd();
    else if (!endTold_)
        tellEnd();
}

void ConnectionBase::ReloginRequestDisconnectServer()
{
    emit connectionEnding();
    stopConnectionTimers();
    Socket->disconnectFromHost();
    cancelZMQThreads();
}
