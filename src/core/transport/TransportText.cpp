/*
 * Builds a ZeroMQ TCP endpoint string from host and port.
 */
#include "transport/TransportText.h"

QString zmqEndpoint(const QString &host, int32_t port)
{
    return QStringLiteral("tcp://%1:%2").arg(host).arg(port);
}
