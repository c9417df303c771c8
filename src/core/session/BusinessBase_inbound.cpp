// Inbound messages: the queue of the connection's frames and the turns that handle it, the
// engine's own reassembly of envelope contents, the parse of each frame and the tag loop before
// the handler runs.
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

#include <QElapsedTimer>
#include <QtEndian>
#include <QUtf8StringView>
#include <chrono>
#include <exception>
#include <iterator>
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

// One turn of the event loop handles the connection's frames for this long at most, and opens
// no more compressed envelopes once it has unpacked as much as one frame may (so a turn unpacks
// less than twice that); the rest waits for the next turn. However much arrives at once, the
// windows are never held for longer than that and one frame's handling take.
constexpr std::chrono::milliseconds kInboundTurn{50};
constexpr uint64_t kMaxUnpackedPerTurn = uint64_t(kMaxUnpackedPerFrame);

// Base64, a 4-byte prefix, then a zlib or gzip stream of at most maxBytes. The prefix announces
// what the stream unpacks to (little-endian), which only sizes the room it is unpacked into.
PayloadInflater::Inflated unpackPayload(const QString &text, qsizetype maxBytes)
{
    const std::optional<QByteArray> packed = Base64::decodeBase64WithString(text);
    if (!packed || packed->size() < kPayloadPrefixBytes)
        return {std::nullopt, false, QStringLiteral("not Base64 of a length prefix and a stream")};
    const qsizetype announced = qFromLittleEndian<quint32>(packed->constData());
    return PayloadInflater::inflateWithin(QByteArrayView(*packed).sliced(kPayloadPrefixBytes), maxBytes, announced);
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
    for (FrameReassembler::Frame &frame : inDataBuffer.take(text.toUtf8())) {
        const std::optional<QStringList> fields = FrameCodec::decodeFields(frame.bytes());
        frame = {}; // its fields are what is handled
        if (fields)
            NewMessage(*fields);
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
    const size_t waiting = inbound_.size();
    const InboundContext outer = std::exchange(inboundContext_, InboundContext{});
    dispatchFrame(fields);
    inboundContext_ = outer;
    // What its envelopes held was put first, ahead of the frames that were waiting already.
    while (inbound_.size() > waiting)
        handleNextInboundFrame();
}

void BusinessBase::queueConnectionFrame(const FrameReassembler::Frame &frame)
{
    inbound_.push_back(InboundFrame{frame, InboundContext{}});
    // Until the queue is empty again the connection reads nothing more, so what waits here is
    // never more than one read of it and what that read's frames unpack.
    conn->holdReading(true);
    if (!inboundTurn_.isActive())
        inboundTurn_.start();
}

void BusinessBase::handleInboundTurn()
{
    QElapsedTimer spent;
    spent.start();
    const uint64_t unpackedBefore = unpackedBytes_;
    while (!inbound_.empty()) {
        // The first frame is always handled, so every turn moves the queue on.
        if (spent.elapsed() >= kInboundTurn.count() || unpackedBytes_ - unpackedBefore >= kMaxUnpackedPerTurn) {
            inboundTurn_.start();
            return;
        }
        handleNextInboundFrame();
    }
    conn->holdReading(false);
}

void BusinessBase::handleNextInboundFrame()
{
    InboundFrame frame = std::move(inbound_.front());
    inbound_.pop_front();
    const std::optional<QStringList> fields = FrameCodec::decodeFields(frame.bytes.bytes());
    frame.bytes = {}; // its fields are what is handled
    if (!fields) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a frame that is not UTF-8 text"));
        return;
    }
    // A handler's nested event loop may handle other frames meanwhile, each in its own context.
    const InboundContext outer = std::exchange(inboundContext_, std::move(frame.context));
    dispatchFrame(*fields);
    inboundContext_ = outer;
}

void BusinessBase::dispatchFrame(const QStringList &fields)
{
    const std::optional<int64_t> number = FrameCodec::messageTypeOf(fields);
    if (!number) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a frame without a message type"));
        return;
    }
    const WireMessage type{*number};
    if (type == WireMessage::LoginData && !takesLoginData())
        return;
    MessageBase message;
    message.messagetype = type;
    message.messageArray = fields;
    message.messageDataDictionary.clear();
    message.setMessage(fields);
    // Judged on the fields as the handlers will read them.
    if (answeredRequest_ && !admitsDataServerMessage(message))
        return;
    // One line per frame: for diagnosis only, masked, and off unless debug lines are enabled.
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

bool BusinessBase::envelopeTooDeep() const
{
    if (inboundContext_.depth < kMaxEnvelopeDepth)
        return false;
    badFrameLog().warning(lcSession(), QStringLiteral("dropped an envelope nested deeper than %1").arg(kMaxEnvelopeDepth));
    return true;
}

qsizetype &BusinessBase::envelopeShare()
{
    // The connection's frame opens its first envelope: the whole bound is its to unpack.
    if (!inboundContext_.unpackable)
        inboundContext_.unpackable = std::make_shared<qsizetype>(kMaxUnpackedPerFrame);
    return *inboundContext_.unpackable;
}

void BusinessBase::queueEnvelopeContent(QByteArray content)
{
    envelopeShare();
    const InboundContext inner{inboundContext_.depth + 1, inboundContext_.unpackable};
    QList<FrameReassembler::Frame> frames = inDataBuffer.take(std::move(content));
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        inbound_.push_front(InboundFrame{std::move(*frame), inner});
}

void BusinessBase::openEncryptedEnvelope(const QString &payload)
{
    if (envelopeTooDeep())
        return;
    std::optional<QByteArray> inner = Envelope::open(payload, currentMessageKey());
    if (!inner) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped an envelope that does not open under the message key"));
        return;
    }
    queueEnvelopeContent(std::move(*inner));
}

void BusinessBase::openCompressedEnvelope(const QString &payload)
{
    if (envelopeTooDeep())
        return;
    qsizetype &unpackable = envelopeShare();
    PayloadInflater::Inflated inner = unpackPayload(payload, unpackable);
    if (inner.tooLarge) {
        // Whatever else the frame holds is refused unopened: its share is spent.
        unpackable = 0;
        ++refusedEnvelopes_;
        badFrameLog().warning(lcSession(), QStringLiteral("refused a compressed envelope (%1 so far): its frame unpacks to more than %2 bytes")
                                               .arg(refusedEnvelopes_)
                                               .arg(kMaxUnpackedPerFrame));
        return;
    }
    if (!inner.bytes) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a compressed envelope that does not unpack (%1)").arg(inner.refusal));
        return;
    }
    if (!QUtf8StringView(*inner.bytes).isValidUtf8()) {
        badFrameLog().warning(lcSession(), QStringLiteral("dropped a compressed envelope that does not unpack to UTF-8 text"));
        return;
    }
    unpackable -= inner.bytes->size();
    unpackedBytes_ += uint64_t(inner.bytes->size());
    queueEnvelopeContent(std::move(*inner.bytes));
}

QString BusinessBase::decompressData(const QString &text, QString *refusal)
{
    PayloadInflater::Inflated plain = unpackPayload(text, PayloadInflater::kMaxInflatedBytes);
    if (!plain.bytes) {
        if (refusal)
            *refusal = std::move(plain.refusal);
        return QString();
    }
    std::optional<QString> decoded = FrameCodec::decodeUtf8(*plain.bytes);
    if (!decoded) {
        if (refusal)
            *refusal = QStringLiteral("it is not UTF-8 text");
        return QString();
    }
    return std::move(*decoded);
}
