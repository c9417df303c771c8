// Inbound messages: the engine's own reassembly (envelope contents, instrument-status
// broadcasts), the parse of each frame and the tag loop before the handler runs.
#include "session/BusinessBase.h"

#include "protocol/Base64.h"
#include "protocol/Envelope.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "protocol/TagField.h"
#include "protocol/WireTags.h"
#include "session/CoalescedPost.h"
#include "session/InboundRoutes.h"
#include "session/PayloadInflater.h"
#include "session/SessionLog.h"
#include "support/LenientText.h"
#include "support/LogMasking.h"
#include "support/MainThread.h"
#include "support/RateLimitedLog.h"
#include "transport/ConnectionBase.h"

#include <QUtf8StringView>
#include <exception>
#include <utility>

namespace {

constexpr qsizetype kPayloadPrefixBytes = 4;

// Warnings about malformed inbound frames; a peer sending nothing else must not fill the log.
RateLimitedLog &badFrameLog()
{
    static RateLimitedLog log;
    return log;
}
// Envelopes carry plain messages (an encrypted one may carry a compressed one); deeper nesting
// only comes from a broken or hostile peer and would otherwise recurse without bound.
constexpr int kMaxEnvelopeDepth = 4;

// What the compressed envelopes of one frame may unpack in all, however many it holds and however
// deeply they nest: as much as the connection takes in one frame. A frame of a few kilobytes
// then costs no more time and memory than a frame of that bound, however it was packed.
// Opening an encrypted envelope is not counted: its text is shorter than its payload.
constexpr qsizetype kMaxUnpackedPerFrame = ConnectionBase::kMaxFrameBytes;

// Counts the envelopes being opened inside one another while it lives; the outermost one
// gives its frame the whole bound to unpack.
class EnvelopeDepth {
public:
    EnvelopeDepth(int &depth, qsizetype &unpackable) : depth_(++depth)
    {
        if (depth_ == 1)
            unpackable = kMaxUnpackedPerFrame;
    }
    ~EnvelopeDepth() { --depth_; }
    bool tooDeep() const { return depth_ > kMaxEnvelopeDepth; }

private:
    int &depth_;
};

// Base64, a 4-byte prefix, then a zlib or gzip stream of at most maxBytes.
PayloadInflater::Inflated unpackPayload(const QString &text, qsizetype maxBytes)
{
    const std::optional<QByteArray> packed = Base64::decodeBase64WithString(text);
    if (!packed || packed->size() < kPayloadPrefixBytes)
        return {};
    return PayloadInflater::inflateWithin(QByteArrayView(*packed).sliced(kPayloadPrefixBytes), maxBytes);
}

// The ping reply and the envelopes are not logged (the ping comes every second; an envelope's
// content is logged as its own message), nor is 1003.
bool isLogged(WireMessage type)
{
    return type != WireMessage::PingReply && type != WireMessage::EncryptedEnvelope
           && type != WireMessage::CompressedMessage && type != WireMessage::ControlClientReply;
}

// The table notifications follow every message but the ping reply and the envelopes, whose
// inner messages have them already.
bool refreshesTables(WireMessage type)
{
    return type != WireMessage::PingReply && type != WireMessage::EncryptedEnvelope
           && type != WireMessage::CompressedMessage;
}

} // namespace

QString InboundMessage::value(int64_t tag) const
{
    return message.textValue(tag);
}

void BusinessBase::ProcessMessage(const QString &text)
{
    processInboundBytes(text.toUtf8());
}

void BusinessBase::processInboundBytes(QByteArrayView bytes)
{
    handleInnerFrames(inDataBuffer.append(bytes));
}

void BusinessBase::handleInnerFrames(QList<QByteArray> frames)
{
    for (QByteArray &frame : frames) {
        const std::optional<QString> text = FrameCodec::decodeUtf8(frame);
        frame = QByteArray(); // its text is what is handled
        if (text)
            NewMessage(*text);
        else
            badFrameLog().warning(lcSession(), QStringLiteral("dropped an inner frame that is not UTF-8 text"));
    }
}

void BusinessBase::NewMessage(const QString &frame)
{
    NewMessage(FrameCodec::splitFrameBody(frame));
}

void BusinessBase::NewMessage(const QStringList &fields)
{
    const std::optional<int64_t> number = FrameCodec::messageTypeOf(fields);
    if (!number) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a frame without a message type"));
        return;
    }
    // One line per frame: for diagnosis only, masked, and off unless debug lines are enabled.
    const WireMessage type{*number};
    MessageBase message;
    message.messagetype = type;
    message.messageArray = fields;
    message.messageDataDictionary.clear();
    message.setMessage(fields);
    // Judged on the fields as the handlers will read them.
    if (answeredRequest_ && !admitsDataServerMessage(message))
        return;
    if (isLogged(type) && lcSession().isDebugEnabled())
        qCDebug(lcSession).noquote() << "Received Message -" << LogMasking::maskFields(fields).join(u", ");
    try {
        ProcessNewMessage(fields, type, message);
    } catch (const std::exception &e) {
        badFrameLog().warning(lcSession(), QStringLiteral("message %1 abandoned: %2").arg(*number).arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        badFrameLog().warning(lcSession(), QStringLiteral("message %1 abandoned").arg(*number));
    }
    boundHistories();
    if (refreshesTables(type))
        scheduleTableRefresh();
}

void BusinessBase::scheduleTableRefresh()
{
    // However many messages one turn of the event loop handles, the tables refresh once after.
    postOnce(this, tableRefreshPending_, [this] { HistoryDataUpdateNotification(); });
}

void BusinessBase::ProcessNewMessage(const QStringList &fields, WireMessage type, MessageBase &message)
{
    readSessionTags(fields, type);
    const InboundRoute *route = findInboundRoute(type);
    if (!route)
        return;
    if (route->logLine)
        qCDebug(lcSession).noquote() << route->logLine;
    if (const auto registered = inboundHandlers_.constFind(type); registered != inboundHandlers_.constEnd())
        (*registered)(InboundMessage{fields, type, message});
    else if (route->handler)
        route->handler(*this, InboundMessage{fields, type, message});
}

void BusinessBase::setInboundHandler(WireMessage type, InboundHandler handler)
{
    inboundHandlers_.insert(type, std::move(handler));
}

void BusinessBase::readSessionTags(const QStringList &fields, WireMessage type)
{
    // Field order matters: of tags 20 and 33 the later one sets the request id.
    for (const QString &field : fields) {
        const auto split = TagField::split(field);
        if (!split)
            continue;
        const auto [tag, value] = *split;
        if (tag == WireTag::RequestId || tag == WireTag::OrderRequestId)
            Requestid = LenientText::intValue(value);
        else if (tag == WireTag::ReferenceId && type == WireMessage::LoginData) // the only one that sets it
            Referenceid = value.toString();
        else if (tag == WireTag::MessageTime)
            serverTime = value.toString();
    }
}

QString BusinessBase::currentMessageKey() const
{
    return messageBase->messageKey();
}

void BusinessBase::openEncryptedEnvelope(const QString &payload)
{
    const EnvelopeDepth depth(envelopeDepth_, unpackableBytes_);
    if (depth.tooDeep()) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped an envelope nested deeper than %1").arg(kMaxEnvelopeDepth));
        return;
    }
    const std::optional<QByteArray> inner = Envelope::open(payload, currentMessageKey());
    if (!inner) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped an envelope that does not open under the message key"));
        return;
    }
    processInboundBytes(*inner);
}

void BusinessBase::openCompressedEnvelope(const QString &payload)
{
    const EnvelopeDepth depth(envelopeDepth_, unpackableBytes_);
    if (depth.tooDeep()) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped an envelope nested deeper than %1").arg(kMaxEnvelopeDepth));
        return;
    }
    PayloadInflater::Inflated inner = unpackPayload(payload, unpackableBytes_);
    if (inner.tooLarge) {
        // Whatever else the frame holds is refused unopened: its share is spent.
        unpackableBytes_ = 0;
        ++refusedEnvelopes_;
        badFrameLog().warning(lcSession(), QStringLiteral("refused a compressed envelope (%1 so far): its frame unpacks to more than %2 bytes")
                                               .arg(refusedEnvelopes_)
                                               .arg(kMaxUnpackedPerFrame));
        return;
    }
    if (!inner.bytes || !QUtf8StringView(*inner.bytes).isValidUtf8()) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a compressed envelope that does not unpack"));
        return;
    }
    unpackableBytes_ -= inner.bytes->size();
    QList<QByteArray> frames = inDataBuffer.append(*inner.bytes);
    inner.bytes.reset(); // not held while the frames it held are handled, envelopes among them
    handleInnerFrames(std::move(frames));
}

QString BusinessBase::decompressData(const QString &text)
{
    const std::optional<QByteArray> plain = unpackPayload(text, PayloadInflater::kMaxInflatedBytes).bytes;
    if (!plain)
        return QString();
    return FrameCodec::decodeUtf8(*plain).value_or(QString());
}
