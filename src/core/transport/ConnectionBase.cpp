#include "transport/ConnectionBase.h"

#include "protocol/SessionRequests.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/MessageConstants.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QDateTime>
#include <QDebug>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace {
constexpr int kFirstPort = 1;
constexpr int kLastPort = 65535;
} // namespace

ConnectionBase::ConnectionBase(std::shared_ptr<const LoginInputdata> loginSettings, MessageBase &requestBuilder)
    : loginSettings_(std::move(loginSettings))
    , requestBuilder_(requestBuilder)
{
    Socket = new QTcpSocket(this);
    connect(Socket, &QTcpSocket::connected, this,
            [this] { didConnectToHost(Socket->peerName(), Socket->peerPort()); });
    Socket->setReadBufferSize(kReadBufferBytes);
    connect(Socket, &QTcpSocket::readyRead, this, [this] {
        if (!readingHeld_)
            readWaitingBytes();
    });
    connect(Socket, &QTcpSocket::disconnected, this, [this] { socketDidDisconnect(Socket->errorString()); });
    connect(Socket, &QTcpSocket::errorOccurred, this, &ConnectionBase::onSocketError);
    for (QTimer *timer : {&connectTimer_, &loginAnswerTimer_})
        timer->setSingleShot(true);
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
    // A limited read buffer raises no new readyRead for bytes it already holds.
    if (Socket->bytesAvailable() > 0)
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
    if (readingHeld_)
        return;
    writeHeldFrames();
    if (std::exchange(failureAfterBacklog_, false))
        emit connectionFailed();
}

void ConnectionBase::writeHeldFrames()
{
    for (const QByteArray &bytes : std::as_const(heldFrames_))
        Socket->write(bytes);
    dropHeldFrames();
}

void ConnectionBase::dropHeldFrames()
{
    heldFrames_.clear();
    heldBytes_ = 0;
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

void ConnectionBase::sendMessage(const QString &frame)
{
    if (Socket->state() != QAbstractSocket::ConnectedState) {
        qDebug() << "request dropped: not connected to the trading server";
        return;
    }
    const QByteArray bytes = frame.toUtf8();
    // A server that stops reading would otherwise make the write buffer grow without end.
    const qint64 unsent = Socket->bytesToWrite() + heldBytes_;
    if (unsent + bytes.size() > timeouts.maxUnsentBytes) {
        failConnection(QStringLiteral("%1 bytes have not gone to the trading server").arg(unsent));
        return;
    }
    if (readingHeld_) {
        heldFrames_.append(bytes);
        heldBytes_ += bytes.size();
        return;
    }
    Socket->write(bytes);
}

bool ConnectionBase::isConnected() const
{
    return Socket->state() == QAbstractSocket::ConnectedState;
}

void ConnectionBase::onSocketError(QAbstractSocket::SocketError)
{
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
    dropHeldFrames();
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
    if (readingHeld_)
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
        // What was sent before the close still goes; nothing more is read after it.
        writeHeldFrames();
        Socket->disconnectFromHost();
    }
    cancelZMQThreads();
}

void ConnectionBase::ReloginRequestDisconnectServer()
{
    emit connectionEnding();
    stopConnectionTimers();
    writeHeldFrames();
    Socket->disconnectFromHost();
    cancelZMQThreads();
}
