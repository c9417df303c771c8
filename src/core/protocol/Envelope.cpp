#include "protocol/Envelope.h"

#include "protocol/Base64.h"
#include "protocol/Crypto.h"
#include "protocol/FrameCodec.h"
#include "protocol/WireTags.h"
#include "support/MessageConstants.h"

namespace {

constexpr QStringView kEnvelopeMessageType = u"76";
constexpr QStringView kInitialRequestFlag = u"2";

// The value of a tag among the fields, the later field winning; null when absent.
QString fieldValue(const QStringList &fields, int64_t tag)
{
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

std::optional<QString> Envelope::seal(const QString &innerFrame, const QString &key, bool initialRequest)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto cipher = Crypto::transformData(innerFrame.toUtf8(), Crypto::AES, Crypto::Encrypt, key);
    if (!cipher)
        return std::nullopt;
    const QString payload = Base64::encodeBase64WithData(*cipher);
    QString body;
    body.reserve(payload.size() + 32);
    const auto field = [&body](int tag, QStringView value) {
        body += QString::number(tag);
        body += MESSAGE_SEPARATOR;
        body += value;
        body += QChar(MessageTagSeperator);
    };
    field(WireTag::MessageType, kEnvelopeMessageType);
    field(WireTag::EnvelopePayload, payload);
    if (initialRequest) {
        field(WireTag::InitialRequest, kInitialRequestFlag);
        field(WireTag::InitialRequestKey, kInitialRequestFlag);
    }
    return FrameCodec::frame(body);
}

std::optional<QByteArray> Envelope::open(QStringView payload, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto cipher = Base64::decodeBase64WithString(payload);
    if (!cipher || cipher->isEmpty())
        return std::nullopt;
    return Crypto::transformData(*cipher, Crypto::AES, Crypto::Decrypt, key);
}

std::optional<Envelope::ClientRequest> Envelope::openClientRequest(const QStringList &fields,
                                                                   const QString &perBuildKey,
                                                                   const QString &sessionKey)
{
    if (FrameCodec::messageTypeOf(fields) != 76)
        return std::nullopt;
    const QString payload = fieldValue(fields, WireTag::EnvelopePayload);
    if (payload.isNull())
        return std::nullopt;
    ClientRequest request;
    request.initialRequest = fieldValue(fields, WireTag::InitialRequest) == kInitialRequestFlag
                             && fieldValue(fields, WireTag::InitialRequestKey) == kInitialRequestFlag;
    auto inner = open(payload, request.initialRequest ? perBuildKey : sessionKey);
    if (!inner)
        return std::nullopt;
    request.innerFrame = std::move(*inner);
    return request;
}
