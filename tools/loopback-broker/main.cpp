// Runs the loopback broker on 127.0.0.1 for trying the terminal by hand:
//   loopback-broker [--tcp-port N]
// It answers logins and pings and prints the ports it listens on.
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "support/AppIdentity.h"
#include "support/LoginInputdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppIdentity::apply();
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tcpPort(QStringLiteral("tcp-port"), QStringLiteral("TCP port of the trading server."),
                               QStringLiteral("port"), QStringLiteral("0"));
    parser.addOption(tcpPort);
    parser.process(app);

    LoopbackBroker broker;
    // The same per-build key as the terminal: both read the login property list.
    broker.setPerBuildKey(LoginInputdata().SecurityKey);
    if (!broker.start(quint16(parser.value(tcpPort).toUShort()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(tcpPort) << "\n";
        return 1;
    }
    broker.answerLogins({});
    broker.answerPings();
    QTextStream(stdout) << "trading server 127.0.0.1:" << broker.tcp().port() << "\n"
                        << "price stream   " << broker.priceStream().endpoint() << "\n"
                        << "data server    " << broker.dataServer().endpoint() << "\n";
    return app.exec();
}
