/*
 * Serves the broker side of the terminal's TCP connections. Each accepted socket gets a frame
 * reassembler, a peer number and a stored session key. Reading from a socket makes it the current
 * client, whose key is swapped into sessionKey_ and whose socket receives every send. handleFrame
 * decodes each frame, opens a type-76 envelope into its inner message, records the message, then
 * runs the type's responder and onMessage. Answers are built by makeFrame and go out plain, sealed
 * under answerKey(), or zlib-compressed inside a 105 frame. A server-side close waits until the
 * kernel's send queue has drained.
 */
#include "BrokerTcpServer.h"

#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "protocol/WireTags.h"
#include "support/LenientText.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <chrono>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <zlib.h>

namespace {

// How often a close waits for the client to take what was sent.
constexpr std::chrono::milliseconds kDeliveryPoll{2};

// The fields of a frame's text (start and end removed): split at 0x03, length dropped, the
// empty piece after the final separator left out.
QStringList fieldsOf(const QString &frameText)
{
    QStringList fields = FrameCodec::splitFrameBody(frameText);
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    return fields;
}

QString frameTextOf(const QByteArray &innerFrame)
{
    // An opened envelope holds one whole frame, start and end bytes included.
    FrameReassembler reassembler;
    const QList<QByteArray> frames = reassembler.append(innerFrame);
    // Anything but exactly one complete frame yields a null text, and handleFrame treats that as
    // an envelope that did not open.
    if (frames.size() != 1)
        return QString();
    // Bytes that are not valid UTF-8 also give a null text.
    return FrameCodec::decodeUtf8(frames.first()).value_or(QString());
}

} // namespace

QString BrokerTcpMessage::value(int64_t tag) const
{
    // Every field is scanned and each match overwrites found, so the last field with the tag wins;
    // a tag that never appears leaves found null rather than empty.
    QString found;
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        if (eq >= 0 && LenientText::longLongValue(QStringView(field).first(eq)) == tag)
            found = field.mid(eq + 1);
    }
    return found;
}

QList<int64_t> BrokerTcpMessage::tags() const
{
    QList<int64_t> list;
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        // A field without '=' is listed as tag -1, so the list keeps one entry per field.
        list.append(eq < 0 ? -1 : LenientText::longLongValue(QStringView(field).first(eq)));
    }
    return list;
}

BrokerTcpServer::BrokerTcpServer(QObject *parent)
    : QObject(parent)
    , server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, [this] { acceptClients(); });
}

BrokerTcpServer::~BrokerTcpServer() = default;

bool BrokerTcpServer::listen(quint16 port)
{
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 BrokerTcpServer::port() const
{
    return server_->serverPort();
}

void BrokerTcpServer::acceptClients()
{
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        // Peer numbers start at 1 and are never reused by this server, since connectionCount_ only
        // grows.
        const int peer = ++connectionCount_;
        buffers_.insert(socket, std::make_shared<FrameReassembler>());
        peerIds_.insert(socket, peer);
        peers_.insert(peer, socket);
        // A terminal that connects again after its connection ended goes on under the key it
        // had; one that connects beside others starts without one.
        if (client_ && client_->state() == QAbstractSocket::ConnectedState)
            peerKeys_.insert(socket, QString());
        else
            peerKeys_.insert(socket, sessionKey_);
        // A new connection becomes current at once, so answers go to the latest terminal until
        // another one sends.
        makeCurrent(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readClient(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, peer] {
            buffers_.remove(socket);
            peers_.remove(peer);
            peerIds_.remove(socket);
            // While a socket is current its key lives in sessionKey_, not in peerKeys_, so only
            // other sockets have an entry to drop; sessionKey_ is left alone for a terminal that
            // connects again.
            if (client_ != socket)
                peerKeys_.remove(socket);
            // The socket is deleted later rather than now because it is still emitting this
            // signal; the QPointer fields become null once it is gone.
            socket->deleteLater();
            if (peerDisconnected)
                peerDisconnected(peer);
        });
    }
}

void BrokerTcpServer::readClient(QTcpSocket *socket)
{
    const std::shared_ptr<FrameReassembler> buffer = buffers_.value(socket);
    // While reading is off, bytes stay where they are; setReading(true) queues a fresh readClient
    // to take them in.
    if (!buffer || !reading_)
        return;
    makeCurrent(socket);
    // Each whole frame the reassembler returns from this read is handled in order before the next
    // read is taken.
    for (const QByteArray &frame : buffer->append(socket->readAll()))
        handleFrame(frame);
}

void BrokerTcpServer::makeCurrent(QTcpSocket *socket)
{
    if (client_ == socket)
        return;
    // The outgoing client's key is saved under its socket before the new one's is taken, so each
    // connection keeps its own session key across switches.
    if (client_)
        peerKeys_.insert(client_, sessionKey_);
    client_ = socket;
    currentPeer_ = peerIds_.value(socket);
    // take removes the entry; a socket with no stored key gets an empty key, and answerKey() then
    // falls back to the per-build key.
    sessionKey_ = peerKeys_.take(socket);
}

bool BrokerTcpServer::isPeerConnected(int peer) const
{
    const QPointer<QTcpSocket> socket = peers_.value(peer);
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void BrokerTcpServer::withPeer(int peer, const std::function<void()> &work)
{
    const QPointer<QTcpSocket> socket = peers_.value(peer);
    if (!socket)
        return;
    // Held as a QPointer, so a previous client deleted during the work is not switched back to.
    const QPointer<QTcpSocket> previous = client_;
    makeCurrent(socket);
    work();
    if (previous)
        makeCurrent(previous);
}

void BrokerTcpServer::sendSealedTo(int peer, const BrokerFields &fields)
{
    withPeer(peer, [&] { sendSealed(fields); });
}

BrokerTcpMessage BrokerTcpServer::readMessage(const QString &frameText) const
{
    BrokerTcpMessage m;
    m.frame = frameText;
    m.fields = fieldsOf(frameText);
    // A frame without a readable message type gets type 0.
    m.type = FrameCodec::messageTypeOf(m.fields).value_or(0);
    return m;
}

void BrokerTcpServer::handleFrame(const QByteArray &bytes)
{
    const std::optional<QString> text = FrameCodec::decodeUtf8(bytes);
    if (!text) {
        qWarning() << "broker: dropped a frame that is not UTF-8";
        return;
    }
    BrokerTcpMessage m = readMessage(*text);
    // Type 76 is the envelope; the message that is recorded and dispatched is the inner one, with
    // the outer fields kept beside it.
    if (m.type == 76) {
        BrokerTcpMessage outer = m;
        const auto opened = Envelope::openClientRequest(outer.fields, perBuildKey_, sessionKey_);
        const QString inner = opened ? frameTextOf(opened->innerFrame) : QString();
        // An envelope that fails to open, or whose contents are not one UTF-8 frame, is recorded
        // as an empty type-0 message with opened false, so tests can still count it.
        m = inner.isNull() ? BrokerTcpMessage{} : readMessage(inner);
        m.enveloped = true;
        m.opened = !inner.isNull();
        // Both outer values must be exactly "2" for the envelope to count as an initial request.
        m.initialRequest =
            outer.value(WireTag::InitialRequest) == u"2" && outer.value(WireTag::InitialRequestKey) == u"2";
        m.envelopeFields = outer.fields;
    }
    // received_ grows with every message and shrinks only through clearReceived.
    received_.append(m);
    if (const Responder responder = responders_.value(m.type))
        responder(m);
    if (onMessage)
        onMessage(m);
}

void BrokerTcpServer::setResponder(int64_t type, Responder responder)
{
    responders_.insert(type, std::move(responder));
}

int BrokerTcpServer::receivedCount(int64_t type) const
{
    return int(std::count_if(received_.cbegin(), received_.cend(),
                             [type](const BrokerTcpMessage &m) { return m.type == type; }));
}

std::optional<BrokerTcpMessage> BrokerTcpServer::lastReceived(int64_t type) const
{
    for (auto it = received_.crbegin(); it != received_.crend(); ++it)
        if (it->type == type)
            return *it;
    return std::nullopt;
}

bool BrokerTcpServer::hasClient() const
{
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

void BrokerTcpServer::disconnectClient()
{
    if (client_)
        closeOnceDelivered(client_);
}

void BrokerTcpServer::closeOnceDelivered(const QPointer<QTcpSocket> &socket)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // flush hands Qt's buffer to the kernel; the close goes ahead only when Qt's buffer is empty
    // and the kernel's send queue is empty as well.
    socket->flush();
    // What the system has not yet handed to the client: acknowledged bytes leave the queue.
    int unsent = 0;
    // SIOCOUTQ reports the bytes in the send queue that the client has not yet acknowledged; if
    // the ioctl fails, the socket is closed at once instead of polling forever.
    if (socket->bytesToWrite() == 0
        && (::ioctl(int(socket->socketDescriptor()), SIOCOUTQ, &unsent) != 0 || unsent == 0)) {
        socket->disconnectFromHost();
        return;
    }
    // Polls every 2 ms; because the callback holds a QPointer, a socket that disconnects or is
    // deleted in the meantime ends the loop at the next check.
    QTimer::singleShot(kDeliveryPoll, this, [this, socket] { closeOnceDelivered(socket); });
}

void BrokerTcpServer::setReading(bool reading)
{
    reading_ = reading;
    // In Qt a read buffer size of 0 means unlimited, so turning reading back on lifts the limit
    // entirely.
    for (auto it = buffers_.cbegin(); it != buffers_.cend(); ++it) {
        // A small read buffer makes the socket stop taking bytes from the kernel.
        it.key()->setReadBufferSize(reading ? 0 : 1);
        if (reading)
            QMetaObject::invokeMethod(this, [this, socket = QPointer<QTcpSocket>(it.key())] {
                if (socket)
                    readClient(socket);
            }, Qt::QueuedConnection);
    }
}

void BrokerTcpServer::sendRaw(const QByteArray &bytes)
{
    // A silent server drops the bytes without any warning.
    if (silent_)
        return;
    if (!hasClient()) {
        qWarning() << "broker: no client to send to";
        return;
    }
    client_->write(bytes);
    client_->flush();
}

void BrokerTcpServer::sendFrame(const BrokerFields &fields)
{
    sendRaw(makeFrame(fields).toUtf8());
}

void BrokerTcpServer::sendSealed(const BrokerFields &fields)
{
    const std::optional<QString> envelope = Envelope::seal(makeFrame(fields), answerKey(), false);
    if (!envelope) {
        qWarning() << "broker: could not seal an answer";
        return;
    }
    sendRaw(envelope->toUtf8());
}

void BrokerTcpServer::sendCompressed(const BrokerFields &fields)
{
    sendFrame({{WireTag::MessageType, QStringLiteral("105")},
               {WireTag::CompressedPayload, compressPayload(makeFrame(fields))}});
}

QString BrokerTcpServer::makeFrame(const BrokerFields &fields)
{
    // Fields go out in list order, and a repeated tag is written twice.
    QString body;
    for (const auto &[tag, value] : fields)
        body += QString::number(tag) + u'=' + value + u'\x03';
    return FrameCodec::frame(body);
}

QString BrokerTcpServer::compressPayload(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    // compressBound gives zlib's worst-case size, so compress2 has room for any input; the first 4
    // bytes hold the uncompressed UTF-8 length in little-endian order.
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray packed(qsizetype(size) + 4, '\0');
    qToLittleEndian<quint32>(quint32(plain.size()), packed.data());
    // If compression fails, the payload is a null text.
    if (compress2(reinterpret_cast<Bytef *>(packed.data() + 4), &size,
                  reinterpret_cast<const Bytef *>(plain.constData()), uLong(plain.size()), Z_BEST_SPEED) != Z_OK)
        return QString();
    // size now holds the actual compressed length, so the array is trimmed to that plus the 4-byte
    // prefix.
    packed.resize(qsizetype(size) + 4);
    return Base64::encodeBase64WithData(packed);
}
