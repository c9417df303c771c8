// Runs the loopback broker on 127.0.0.1 for trying the terminal by hand:
//   loopback-broker [--tcp-port N] [--no-ticks]
// It answers logins with its sample data (any user name and password; once a user has changed
// his password or was registered as a demo user, only his own), pings, changes of password,
// demo registrations, the data-server queries and changes of access rights, runs a market over the sample instruments for orders, publishes a slow
// random walk of the sample instruments' prices with five levels of depth, and prints the
// ports it listens on.
#include "BrokerAccessRights.h"
#include "BrokerDataServer.h"
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "support/AppIdentity.h"
#include "support/LoginInputdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>
#include <cmath>

namespace {
// Moves every instrument's quote by up to two price steps a second, with five levels of depth
// around it; the market fills at the quote it publishes.
void publishTicks(BrokerPriceStream &stream, BrokerMarket &market, QList<ItemDetails> &instruments, int turn)
{
    const QString now = LoopbackBroker::wireTimeNow();
    for (ItemDetails &item : instruments) {
        const int decimals = std::clamp(int(item.DecimalPlaces), 0, 8);
        const double step = std::pow(10.0, -decimals);
        item.Bid = std::max(step, item.Bid + step * (int(QRandomGenerator::global()->bounded(5)) - 2));
        const QString base = QString::number(item.Bid, 'f', decimals);
        const double ask = item.Bid + 2 * step;
        stream.publish(BrokerPriceStream::priceText(item.Code, now, base, {"0", "0", "2", "", "", "", ""}, decimals));
        stream.publish(BrokerPriceStream::fiveLevelDepthText(item.Code, item.Bid, ask, step, decimals, turn));
        market.setQuote(item.Code, item.Bid, ask);
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppIdentity::apply();
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tcpPort(QStringLiteral("tcp-port"), QStringLiteral("TCP port of the trading server."),
                               QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption noTicks(QStringLiteral("no-ticks"), QStringLiteral("Publish no prices."));
    parser.addOptions({tcpPort, noTicks});
    parser.process(app);

    LoopbackBroker broker;
    // The same per-build key as the terminal: both read the login property list.
    broker.setPerBuildKey(LoginInputdata().SecurityKey);
    if (!broker.start(quint16(parser.value(tcpPort).toUShort()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(tcpPort) << "\n";
        return 1;
    }
    SampleLoginData sample = SampleLoginData::standard();
    broker.serveSample(sample);
    broker.answerPings();
    broker.answerPasswordChanges();
    broker.answerDemoRegistrations();
    BrokerAccessRights rights = BrokerAccessRights::forSample(sample);
    rights.install(broker.dataServer());
    BrokerMarket market;
    market.addInstruments(sample.instruments);
    for (const BrokerMarket::Position &position : SampleDataServerAnswers(sample).marketPositions())
        market.addPosition(position);
    market.attach(broker.tcp());

    QTimer ticks;
    int turn = 0;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { publishTicks(broker.priceStream(), market, sample.instruments, ++turn); });
    if (!parser.isSet(noTicks))
        ticks.start(1000);

    QTextStream(stdout) << "trading server 127.0.0.1:" << broker.tcp().port() << "\n"
                        << "price stream   " << broker.priceStream().endpoint() << "\n"
                        << "data server    " << broker.dataServer().endpoint() << "\n";
    return app.exec();
}
