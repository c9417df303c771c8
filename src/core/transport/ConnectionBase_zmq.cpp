// The ZeroMQ half of the connection: the price stream and the data-server channel. Until the
// channels are wired in, data-server requests wait in dataQueue and nothing is subscribed.
#include "transport/ConnectionBase.h"

#include "protocol/RequestMessage.h"

#include <QDebug>

void ConnectionBase::sendZMQRequestMessage(const RequestMessage &request)
{
    dataQueue.enqueue(request);
}

void ConnectionBase::ConnectToZMQSubServer(const QString &host, int32_t port)
{
    qInfo().noquote() << QStringLiteral("price stream: tcp://%1:%2").arg(host).arg(port);
}

void ConnectionBase::ConnectToZMQReqServer(const QString &host, int32_t port)
{
    qInfo().noquote() << QStringLiteral("data server: tcp://%1:%2").arg(host).arg(port);
}

void ConnectionBase::ProcessSubscribeandUnSubscribeItems(const QStringList &, bool)
{
}

void ConnectionBase::cancelZMQThreads()
{
}
