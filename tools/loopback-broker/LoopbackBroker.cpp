#include "LoopbackBroker.h"

#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "protocol/WireTags.h"
#include "session/SessionKey.h"

#include <QDateTime>
#include <QLocale>

LoopbackBroker::LoopbackBroker(QObject *parent)
    : QObject(parent)
    , tcp_(new BrokerTcpServer(this))
{
}

LoopbackBroker::~LoopbackBroker() = default;

bool LoopbackBroker::start(quint16 tcpPort)
{
    if (!tcp_->listen(tcpPort))
        return false;
    priceStream_ = std::make_unique<BrokerPriceStream>();
    dataServer_ = std::make_unique<BrokerDataServer>();
    return true;
}

QString LoopbackBroker::packedPayload(const LoginAnswer &answer)
{
    return answer.packedLoginData.isNull() ? BrokerTcpServer::compressPayload(answer.loginData)
                                           : answer.packedLoginData;
}

void LoopbackBroker::nameChannelsIn(SampleLoginData &sample)
{
    sample.user.marketdepthPort = priceStream_->port();
    sample.user.hdServerPort = dataServer_->port();
}

void LoopbackBroker::serveSample(SampleLoginData &sample)
{
    nameChannelsIn(sample);
    SampleDataServerAnswers(sample).install(*dataServer_);
    LoginAnswer answer;
    answer.loginData = sample.delimited();
    answerLogins(answer);
}

QString LoopbackBroker::wireTimeNow()
{
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"));
}

void LoopbackBroker::sendLoginData(const BrokerTcpMessage &login, const LoginAnswer &answer)
{
    const QString serverTime = answer.serverTime.isEmpty() ? wireTimeNow() : answer.serverTime;
    BrokerFields fields{{WireTag::MessageType, QStringLiteral("33")},
                        {WireTag::ReferenceId, answer.referenceId},
                        {WireTag::RequestId, QStringLiteral("1")},
                        {WireTag::MessageTime, serverTime}};
    if (answer.wireForm)
        fields.append({WireTag::LoginDataForm, QStringLiteral("WIRE")});
    fields.append({WireTag::CompressedPayload, packedPayload(answer)});
    tcp_->sendSealed(fields);
    tcp_->setSessionKey(SessionKey::derive(login.value(WireTag::UserName), login.value(WireTag::Password),
                                           answer.referenceId, serverTime));
}

void LoopbackBroker::answerLogins(const LoginAnswer &answer)
{
    tcp_->setResponder(32, [this, answer](const BrokerTcpMessage &login) {
        // A new login starts under the per-build key again.
        tcp_->setSessionKey(QString());
        sendLoginData(login, answer);
        if (answer.accept)
            tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("18")},
                              {WireTag::RequestId, QStringLiteral("2")},
                              {WireTag::MessageTime, wireTimeNow()}});
        else
            tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("47")},
                              {WireTag::MessageTime, wireTimeNow()},
                              {WireTag::LoginDataForm, QStringLiteral("WIRE")},
                              {WireTag::CompressedPayload, packedPayload(answer)}});
    });
}

void LoopbackBroker::answerPings()
{
    tcp_->setResponder(1018, [this](const BrokerTcpMessage &ping) {
        tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("1019")},
                          {WireTag::RequestId, ping.value(WireTag::RequestId)},
                          {WireTag::MessageTime, wireTimeNow()}});
    });
}
