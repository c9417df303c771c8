#pragma once
// The loopback broker's trading server: a TCP listener on 127.0.0.1 that speaks the terminal's
// protocol from the server side. It reassembles the client's frames, opens the encrypted
// envelope (the four-field form of the initial requests under the per-build key, the two-field
// form under the session key), records every message for the tests, and sends answers as plain
// frames, sealed envelopes (76) or compressed envelopes (105). Answers are scripted by message
// type. All calls on the thread that made it (the tests' main thread).
#include "protocol/FrameReassembler.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;

// One message from the client as the broker read it.
struct BrokerTcpMessage {
    bool enveloped = false;       // arrived inside an envelope 76
    bool initialRequest = false;  // the envelope carried 1153=2 and 1132=2
    bool opened = true;           // false: an envelope that did not open under the broker's keys
    QStringList envelopeFields;   // the envelope's own fields, when enveloped
    int64_t type = 0;             // the (inner) message type; 0 when unknown
    QStringList fields;           // the (inner) message's "tag=value" fields, length removed
    QString frame;                // the (inner) frame's text without its start and end bytes

    // The value of the tag (the later field wins); a null text when absent.
    QString value(int64_t tag) const;
    // The tags in the order the fields carry them.
    QList<int64_t> tags() const;
};

using BrokerFields = QList<std::pair<int64_t, QString>>;

class BrokerTcpServer : public QObject {
public:
    using Responder = std::function<void(const BrokerTcpMessage &)>;

    explicit BrokerTcpServer(QObject *parent = nullptr);
    ~BrokerTcpServer() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;

    void setPerBuildKey(const QString &key) { perBuildKey_ = key; }
    QString perBuildKey() const { return perBuildKey_; }
    // The key of the current client's session: opens two-field envelopes and seals answers once
    // set. Each connected terminal has its own.
    void setSessionKey(const QString &key) { sessionKey_ = key; }
    QString sessionKey() const { return sessionKey_; }
    // The key the broker seals its next answer with: the session key once there is one.
    QString answerKey() const { return sessionKey_.isEmpty() ? perBuildKey_ : sessionKey_; }

    // Called for every message of the type after it has been recorded; replaces an earlier one.
    void setResponder(int64_t type, Responder responder);
    // Called for every message, after its responder.
    std::function<void(const BrokerTcpMessage &)> onMessage;

    QList<BrokerTcpMessage> received() const { return received_; }
    int receivedCount(int64_t type) const;
    std::optional<BrokerTcpMessage> lastReceived(int64_t type) const;
    void clearReceived() { received_.clear(); }

    bool hasClient() const;
    int connectionCount() const { return connectionCount_; }
    // Closes the current client's connection from the server side, once the client's system has
    // taken everything sent to it: a socket closed with bytes still unsent answers the client's
    // next write with a reset, which throws those bytes away. Returns at once; the close follows
    // from the event loop.
    void disconnectClient();
    // A silent server keeps the connection open and reads on, but writes nothing more: no
    // answer, no ping reply, no raw bytes.
    void setSilent(bool silent) { silent_ = silent; }
    bool isSilent() const { return silent_; }
    // A server that stops reading leaves the client's bytes in the kernel's buffers, so the
    // client's own write buffer grows; reading again takes in what has piled up.
    void setReading(bool reading);

    // Several terminals may be connected at once. The current client is the one whose message
    // is being handled (else the one that connected last); answers go to it. Each connection has
    // a number of its own (its count at connecting), by which the broker reaches it later.
    int currentPeer() const { return currentPeer_; }
    bool isPeerConnected(int peer) const;
    // Runs the work with the peer as the current client (its key, its socket), then returns to
    // the client that was current; nothing happens when the peer is gone.
    void withPeer(int peer, const std::function<void()> &work);
    void sendSealedTo(int peer, const BrokerFields &fields);
    // Called when a connection closes, with its number.
    std::function<void(int peer)> peerDisconnected;

    // What goes to the current client.
    void sendRaw(const QByteArray &bytes);
    void sendFrame(const BrokerFields &fields);
    void sendSealed(const BrokerFields &fields);       // envelope 76 under answerKey()
    void sendCompressed(const BrokerFields &fields);   // envelope 105

    // A frame of the fields: 0x01, the body length in UTF-16 units, 0x03, "tag=value" 0x03 each,
    // 0x02.
    static QString makeFrame(const BrokerFields &fields);
    // A compressed payload as the server writes it: Base64 of a 4-byte length prefix and the
    // zlib stream of the text's UTF-8 bytes.
    static QString compressPayload(const QString &text);

private:
    void acceptClients();
    void readClient(QTcpSocket *socket);
    void handleFrame(const QByteArray &bytes);
    BrokerTcpMessage readMessage(const QString &frameText) const;

    void makeCurrent(QTcpSocket *socket);
    void closeOnceDelivered(const QPointer<QTcpSocket> &socket);

    QTcpServer *server_ = nullptr;
    QPointer<QTcpSocket> client_;
    int currentPeer_ = 0;
    QHash<QTcpSocket *, int> peerIds_;
    QHash<int, QPointer<QTcpSocket>> peers_;
    QHash<QTcpSocket *, QString> peerKeys_; // the session keys of the clients not current
    QHash<QTcpSocket *, std::shared_ptr<FrameReassembler>> buffers_;
    QString perBuildKey_;
    QString sessionKey_;
    QHash<int64_t, Responder> responders_;
    QList<BrokerTcpMessage> received_;
    int connectionCount_ = 0;
    bool silent_ = false;
    bool reading_ = true;
};
