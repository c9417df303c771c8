/*
 * Builds and opens the encrypted envelope frame. seal encrypts the inner frame's UTF-8 bytes with
 * AES under the key, Base64-encodes the cipher and writes it between a fixed head and tail that
 * EnvelopeFields builds once. open reverses the Base64 and AES steps. openClientRequest finds the
 * payload and both flags among a received frame's fields, picks the per-build or the session key
 * from the flags, then calls open. Every path gives nothing on an empty key or a failed cipher.
 */
#include "protocol/Envelope.h"

#include "protocol/Base64.h"
#include "protocol/Crypto.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageTypes.h"
#include "protocol/WireTags.h"
#include "support/MessageConstants.h"

#include <algorithm>
#include <charconv>

namespace {

// The value seal writes for both flags, and the value both must carry for a received envelope to
// count as an initial request.
constexpr QStringView kInitialRequestFlag = u"2";

// The value of a tag among the fields, the later field winning; null when absent.
QString fieldValue(const QStringList &fields, int64_t tag)
{
    // Starts null, so an absent tag (null) stays distinct from a present but empty one ("").
    // Fields with no "=" or no readable tag are skipped.
    QString value;
    for (const QString &field : fields) {
        const qsizetype eq = field.indexOf(u'=');
        if (eq < 0)
            continue;
        const auto fieldTag = FrameCodec::readLeadingInteger(QStringView(field).first(eq));
        if (fieldTag && *fieldTag == tag)
            value = field.sliced(eq + 1);
    }
    return value;
}

} // namespace

namespace {

// The fields around the payload: the message type, then "27=" before it, and after it its separator and,
// for an initial request, the two flags.
struct EnvelopeFields {
    QString head;
    QString tail;
    QString initialTail;

    // head is the message-type field followed by the payload tag and its separator, so the Base64
    // text follows it directly. tail is the single field separator that ends the payload field,
    // and initialTail adds the two flag fields after it, each ending in its own separator.
    EnvelopeFields()
    {
        const auto field = [](int tag, QStringView value) {
            return QString::number(tag) + MESSAGE_SEPARATOR + value.toString() + QChar(MessageTagSeperator);
        };
        head = field(WireTag::MessageType, QString::number(numberOf(WireMessage::EncryptedEnvelope))) + QString::number(WireTag::EnvelopePayload) +
               MESSAGE_SEPARATOR;
        tail = QChar(MessageTagSeperator);
        initialTail = tail + field(WireTag::InitialRequest, kInitialRequestFlag) +
                      field(WireTag::InitialRequestKey, kInitialRequestFlag);
    }
};

} // namespace

std::optional<QString> Envelope::seal(const QString &innerFrame, const QString &key, bool initialRequest)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto cipher = Crypto::transformData(innerFrame.toUtf8(), Crypto::AES, Crypto::Encrypt, key);
    if (!cipher)
        return std::nullopt;
    // The frame is written once at its final size, the Base64 text straight into it.
    static const EnvelopeFields fields;
    const QString &tail = initialRequest ? fields.initialTail : fields.tail;
    // The body runs from after the length's separator up to the end byte. For example, with head
    // 10, payload 44 and tail 1, bodyLength is 55: two digits, and a frame of 1 + 2 + 1 + 55 + 1 =
    // 60 characters.
    const qsizetype payloadLength = Base64::encodedLength(cipher->size());
    const qsizetype bodyLength = fields.head.size() + payloadLength + tail.size();
    // 24 characters hold the decimal digits of any qsizetype, so to_chars always has room.
    char length[24];
    const auto lengthEnd = std::to_chars(length, length + sizeof length, bodyLength).ptr;
    const qsizetype lengthDigits = lengthEnd - length;
    QString frame(1 + lengthDigits + 1 + bodyLength + 1, Qt::Uninitialized);
    QChar *out = frame.data();
    *out++ = QChar(MessageStart);
    for (const char *digit = length; digit != lengthEnd; ++digit)
        *out++ = QChar(*digit);
    *out++ = QChar(MessageTagSeperator);
    out = std::copy(fields.head.cbegin(), fields.head.cend(), out);
    Base64::encodeInto(*cipher, out);
    // The frame was sized with encodedLength, so out is moved past exactly that many characters
    // for the tail to follow.
    out += payloadLength;
    out = std::copy(tail.cbegin(), tail.cend(), out);
    *out = QChar(MessageEnd);
    return frame;
}

std::optional<QByteArray> Envelope::open(QStringView payload, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    // An empty or non-Base64 payload gives nothing before any decryption is tried.
    const auto cipher = Base64::decodeBase64WithString(payload);
    if (!cipher || cipher->isEmpty())
        return std::nullopt;
    return Crypto::transformData(*cipher, Crypto::AES, Crypto::Decrypt, key);
}

std::optional<Envelope::ClientRequest> Envelope::openClientRequest(const QStringList &fields,
                                                                   const QString &perBuildKey,
                                                                   const QString &sessionKey)
{
    if (FrameCodec::messageTypeOf(fields) != numberOf(WireMessage::EncryptedEnvelope))
        return std::nullopt;
    const QString payload = fieldValue(fields, WireTag::EnvelopePayload);
    // Null means tag 27 is absent. An empty payload still goes on to open, which refuses it after
    // decoding.
    if (payload.isNull())
        return std::nullopt;
    ClientRequest request;
    // Both flags must equal "2". One alone leaves the request non-initial, so it is opened with
    // the session key.
    request.initialRequest = fieldValue(fields, WireTag::InitialRequest) == kInitialRequestFlag
                             && fieldValue(fields, WireTag::InitialRequestKey) == kInitialRequestFlag;
    // Under the wrong key the decryption fails and nothing is returned; the other key is not
    // tried.
    auto inner = open(payload, request.initialRequest ? perBuildKey : sessionKey);
    if (!inner)
        return std::nullopt;
    request.innerFrame = std::move(*inner);
    return request;
}
