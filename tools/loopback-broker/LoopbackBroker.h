#pragma once
// The loopback broker: our own server side of the terminal's protocol on 127.0.0.1, for tests
// (started in-process on free ports) and for trying the terminal by hand (main.cpp). It holds
// the trading server (TCP), the price stream (ZeroMQ publisher) and the data server (ZeroMQ
// request/reply), and scripts a login: the login data (33) sealed under the per-build key, the
// session key derived as the terminal derives it, then the acceptance (18) or a refusal (47),
// and ping replies (1019).
#include "BrokerTcpServer.h"

#include <QObject>
#include <QString>
#include <memory>

class BrokerDataServer;
class BrokerPriceStream;
class SampleLoginData;

class LoopbackBroker : public QObject {
public:
    // How the broker answers a login request.
    struct LoginAnswer {
        QString referenceId = QStringLiteral("7301");
        QString serverTime;             // tag 21 of the login data; empty: now
        bool wireForm = true;           // tag 160 "WIRE": the delimited form
        QString loginData;              // the payload text before compression
        QString packedLoginData;        // when not null: tag 1050 as is, in place of loginData
        bool accept = true;             // 18; otherwise 47
    };

    explicit LoopbackBroker(QObject *parent = nullptr);
    ~LoopbackBroker() override;

    // Binds every side on 127.0.0.1; a port of 0 takes a free one.
    bool start(quint16 tcpPort = 0);

    BrokerTcpServer &tcp() { return *tcp_; }
    BrokerPriceStream &priceStream() { return *priceStream_; }
    BrokerDataServer &dataServer() { return *dataServer_; }

    void setPerBuildKey(const QString &key) { tcp_->setPerBuildKey(key); }

    // Answers every login request with the login data and the acceptance (or refusal), and
    // every ping with its reply.
    void answerLogins(const LoginAnswer &answer);
    void answerPings();

    // The login data (33) for a login request: sealed under the per-build key; afterwards the
    // broker uses the session key of that login.
    void sendLoginData(const BrokerTcpMessage &login, const LoginAnswer &answer);

    // Names this broker's price stream and data server in the sample's login data.
    void nameChannelsIn(SampleLoginData &sample);
    // Serves the sample: names the channels in it, answers the data-server queries from it and
    // every login with its login data in the delimited form.
    void serveSample(SampleLoginData &sample);

    // The server's clock as the wire writes it.
    static QString wireTimeNow();

private:
    static QString packedPayload(const LoginAnswer &answer);

    BrokerTcpServer *tcp_;
    std::unique_ptr<BrokerPriceStream> priceStream_;
    std::unique_ptr<BrokerDataServer> dataServer_;
};
