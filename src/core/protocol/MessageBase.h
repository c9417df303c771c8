#pragma once
// The request builder and the inbound tag table.
//
// Outbound: one MessageBase per session builds every request. The typed requests of this folder
// (SessionRequests, OrderRequests, DataServerRequests, ChatRequests, FundsRequests) are the only
// way in: each lists its message's fields once, in wire order, with their values, and hands them
// to the builder through RequestWriter. The builder checks and frames them and hands the result to
// `sender`: inside the encrypted envelope for the trading server, as a plain frame for the data
// server. Building a request is one step that the session serialises with every other request.
//
// Inbound: a fresh MessageBase per received message, filled by setMessage() from its fields.
#include "protocol/MessageTypes.h"
#include "protocol/RequestMessage.h"
#include "protocol/TagTable.h"
#include "protocol/TagValue.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class MessageBase {
public:
    WireMessage messagetype{};       // the type of an inbound message
    TagTable messageDataDictionary;  // the fields of an inbound message by tag
    QStringList messageArray;        // the fields of an inbound message
    uint64_t messageLength = 0;      // body length (UTF-16 units) of the frame built last

    // Where finished requests go; the session routes them to the TCP connection or the
    // data-server queue. Without a sender nothing is sent.
    std::function<void(const RequestMessage &)> sender;
    // Called right after a ping has been handed to the sender (the session notes the time).
    std::function<void()> pingBuilt;

    // The per-build message key: always used for the initial requests (login, demo user), and
    // for everything else until the session has a key of its own.
    void setPerBuildKey(const QString &key) { perBuildKey_ = key; }
    // The session key derived from the login data; an empty text goes back to the per-build key.
    void setSessionKey(const QString &key) { sessionKey_ = key; }
    // The key of every envelope but the initial requests', in both directions.
    QString messageKey() const { return sessionKey_.isEmpty() ? perBuildKey_ : sessionKey_; }

    // Inbound: stores each "tag=value" field; a later field with the same tag replaces an earlier
    // one. An empty piece is skipped; any other piece without "=" is skipped and counted, and
    // the message's count logged at a limited rate.
    void setMessage(const QStringList &fields);
    // The same straight from a received frame (start and end bytes removed): its length field is
    // skipped and each field stored as setMessage() would, without making a list of fields first.
    void setFrame(const QString &frame);

    // The fields skipped so far, in every message of the process, for not being "tag=value".
    static uint64_t skippedFieldCount();

    // The value of a tag as text (a number in decimal); a null text when the tag is absent.
    QString textValue(int64_t tag) const;

    // Seals the frame in the envelope under the key for its kind and hands it to the sender.
    // Nothing is sent when no key is set or the cipher fails.
    void EncryptMessage(const QString &frame, bool isInitialRequest, bool toZMQ);

    // How a field is checked before it is written.
    enum class FieldKind {
        Text,    // any text or number; none of the bytes 0x00 to 0x07; absent or null: written empty
        List,    // a value carrying records: the inner separators 0x04 to 0x07 are allowed
        Integer, // a plain decimal integer, stored as a number or as its digits; must be present
        Number,  // a plain decimal number (an amount); must be present
    };
    // One field of a request: its tag, its value and how the value is checked.
    struct Field {
        Field(int64_t t, TagValue v, FieldKind k = FieldKind::Text) : tag(t), value(std::move(v)), kind(k) {}
        int64_t tag;
        TagValue value;
        FieldKind kind;
    };

private:
    friend class RequestWriter;

    // The frame of the fields in order, or a null text (after a log line) when a value cannot
    // be framed. Sets messageLength.
    QString writeFrame(const char *builderName, std::initializer_list<Field> fields);
    // The common road of the trading-server requests: frame, envelope, send, then the masked
    // log line (none when logLine is null). Returns whether the frame went to the envelope.
    bool sendToTradingServer(const char *builderName, const char *logLine, bool isInitialRequest,
                             std::initializer_list<Field> fields);
    // The common road of the data-server requests: frame, log line, send. A query names its
    // kind, which travels with the request to route the answer; the chart data and the
    // keep-alive name none and carry the kind of the query sent last. Returns whether it was sent.
    bool sendToDataServer(const char *builderName, const char *logLine, std::optional<DataServerQuery> kind,
                          std::initializer_list<Field> fields, int64_t receivingStrategy = 0);

    QString perBuildKey_;
    QString sessionKey_;
    DataServerQuery lastQueryKind_ = DataServerQuery::Lists;
};
