// The ZeroMQ half of the connection: the price stream and the data-server channel. The channels
// do their I/O on threads of their own and hand what they receive to this object on the main
// thread, which reports it to its owner.
#include "transport/ConnectionBase.h"

#include "transport/TransportText.h"
#include "transport/ZMQConstants.h"

#include <QDebug>
#include <zmq.hpp>

zmq::context_t &ConnectionBase::ensureZMQContext()
{
    if (!zmqContext)
        zmqContext = std::make_shared<zmq::context_t>(1);
    return *zmqContext;
}

// Made on first use so that requests queued before the data server is connected wait in its queue.
DataServerChannel &ConnectionBase::dataServer()
{
    if (!reqSocket) {
        ensureZMQContext();
        reqSocket = std::make_unique<DataServerChannel>(zmqContext, dataServerTiming);
        QObject::connect(reqSocket.get(), &DataServerChannel::answerReceived, this,
                         [this](const DataServerAnswer &answer, int32_t kind, uint64_t requestId, int32_t requestType,
                                const QString &context) {
                             emit zmqChannelWorked();
                             showDataServerAnswer(answer, kind, requestId, requestType, context);
                         });
        QObject::connect(reqSocket.get(), &DataServerChannel::requestFailed, this,
                         [this](const QByteArray &message, int32_t kind, uint64_t requestId) {
                             emit dataServerRequestFailed(message, kind, requestId);
                         });
        QObject::connect(reqSocket.get(), &DataServerChannel::stopped, this, [this](const QString &reason) {
            emit dataServerStopped(QStringLiteral("data server: ") + reason);
        });
        if (keepAliveProvider_)
            reqSocket->setKeepAliveProvider(keepAliveProvider_);
    }
    return *reqSocket;
}

void ConnectionBase::sendZMQRequestMessage(const RequestMessage &request, DataServerRequestClass kind)
{
    dataServer().enqueue({request.message.toUtf8(), request.receivingStrategy, request.dsrequestType,
                          request.requestId, kind.readOnly, kind.bulk});
}

void ConnectionBase::ConnectToZMQSubServer(const QString &host, int32_t port)
{
    int major = 0, minor = 0, patch = 0;
    zmq_version(&major, &minor, &patch);
    qInfo().noquote() << QStringLiteral("Current \u00D8MQ version is %1.%2.%3.").arg(major).arg(minor).arg(patch);
    if (!subSock) {
        ensureZMQContext();
        subSock = std::make_unique<PriceStreamChannel>(zmqContext);
        subSock->setCoalescing(priceCoalescing);
        QObject::connect(subSock.get(), &PriceStreamChannel::messageReceived, this,
                         [this](const QString &text) { showSubUpdate(text); });
        QObject::connect(subSock.get(), &PriceStreamChannel::connected, this, [this] { setPriceStreamLive(true); });
        QObject::connect(subSock.get(), &PriceStreamChannel::stopped, this, [this](const QString &reason) {
            setPriceStreamLive(false);
            emit priceStreamStopped(QStringLiteral("price stream: ") + reason);
        });
    }
    setPriceStreamLive(false);
    subSock->connectTo(zmqEndpoint(host, port), {ZMQInstrumentStatusMessage, ZMQBroadcastMessage});
}

void ConnectionBase::ConnectToZMQReqServer(const QString &host, int32_t port)
{
    dataServer().connectTo(zmqEndpoint(host, port));
}

void ConnectionBase::ProcessSubscribeandUnSubscribeItems(const QStringList &items, bool subscribe)
{
    // Taking prices away must still work while they are withheld.
    if (subscribe && pricesWithheld_ && pricesWithheld_())
        return;
    const int option = subscribe ? ZMQSubscribeOption : ZMQUnsubscribeOption;
    for (const QString &code : items) {
        // An empty topic is a prefix of every message: it would subscribe the whole stream.
        if (code.isEmpty())
            continue;
        SubscribeandUnsubscribe(code, option);
        SubscribeandUnsubscribe(ZMQMarketDepthMessage + code + QLatin1Char(';'), option);
    }
}

void ConnectionBase::SubscribeandUnsubscribe(const QString &topic, int option)
{
    if (!subSock)
        return;
    if (option == ZMQSubscribeOption)
        subSock->subscribe({topic});
    else if (option == ZMQUnsubscribeOption)
        subSock->unsubscribe({topic});
}

void ConnectionBase::showSubUpdate(const QString &text)
{
    emit zmqChannelWorked();
    emit priceStreamMessageReceived(text);
}

void ConnectionBase::showDataServerAnswer(const DataServerAnswer &answer, int32_t dsrequestType, uint64_t requestId,
                                          int32_t requestType, const QString &requestContext)
{
    emit dataServerAnswerReceived(answer, dsrequestType, requestId, requestType, requestContext);
}

void ConnectionBase::setPricesWithheldCheck(std::function<bool()> check)
{
    pricesWithheld_ = std::move(check);
}

void ConnectionBase::setDataServerKeepAliveProvider(std::function<QByteArray()> provider)
{
    keepAliveProvider_ = std::move(provider);
    if (reqSocket && keepAliveProvider_)
        reqSocket->setKeepAliveProvider(keepAliveProvider_);
}

void ConnectionBase::setPriceStreamLive(bool live)
{
    if (live == priceStreamLive_)
        return;
    priceStreamLive_ = live;
    emit priceStreamLiveChanged(live);
}

void ConnectionBase::stopZMQChannels()
{
    setPriceStreamLive(false);
    if (subSock)
        subSock->cancel();
    if (reqSocket)
        reqSocket->cancel();
}

void ConnectionBase::cancelZMQThreads()
{
    stopZMQChannels();
    // What waited for this connection is not sent on a later one: its windows are told now.
    if (reqSocket)
        reqSocket->clear();
}
