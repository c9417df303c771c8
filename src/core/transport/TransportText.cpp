#include "transport/TransportText.h"

#include <QStringDecoder>

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString zmqEndpoint(const QString &host, int32_t port)
{
    return QStringLiteral("tcp://%1:%2").arg(host).arg(port);
}
