#include "protocol/Envelope.h"

#include "protocol/Base64.h"
#include "protocol/Crypto.h"
#include "protocol/FrameCodec.h"
#include "support/MessageConstants.h"

namespace {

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
    body += u"10=76";
    body += QChar(MessageTagSeperator);
    body += u"27=";
    body += payload;
    body += QChar(MessageTagSeperator);
    if (initialRequest) {
        body += u"1153=2";
        body += QChar(MessageTagSeperator);
        body += u"1132=2";
        body += QChar(MessageTagSeperator);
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
    const QString payload = fieldValue(fields, 27);
    if (payload.isNull())
        return std::nullopt;
    ClientRequest request;
    request.initialRequest = fieldValue(fields, 1153) == u"2" && fieldValue(fields, 1132) == u"2";
    auto inner = open(payload, request.initialRequest ? perBuildKey : sessionKey);
    if (!inner)
        return std::nullopt;
    request.innerFrame = std::move(*inner);
    return request;
}
