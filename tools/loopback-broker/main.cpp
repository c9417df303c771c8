// Runs the loopback broker on 127.0.0.1 for trying the terminal by hand:
//   loopback-broker [--tcp-port N] [--no-ticks] [--approval-delay MS]
// It answers logins with its sample data (any user name and password; once a user has changed
// his password or was registered as a demo user, only his own), pings, changes of password,
// demo registrations, the data-server queries and changes of access rights, deposits (answered
// as approval requests or payment-gateway requests) and withdrawals, which it approves or rejects
// after a delay and books in each account's ledger, runs a market over
// the sample instruments for orders that keeps every account's money and sends its summaries,
// publishes a slow random walk of the sample instruments' prices with five levels of depth, serves
// a news feed over HTTP, and prints the ports it listens on.
#include "BrokerAccessRights.h"
#include "BrokerDataServer.h"
#include "BrokerFunds.h"
#include "BrokerMarket.h"
#include "BrokerNewsServer.h"
#include "BrokerPriceStream.h"
#include "BrokerRandomWalk.h"
#include "LoopbackBroker.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "support/AppIdentity.h"
#include "support/Decimal.h"
#include "support/LoginInputdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppIdentity::apply();
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption tcpPort(QStringLiteral("tcp-port"), QStringLiteral("TCP port of the trading server."),
                               QStringLiteral("port"), QStringLiteral("0"));
    QCommandLineOption noTicks(QStringLiteral("no-ticks"), QStringLiteral("Publish no prices."));
    QCommandLineOption decisionDelay(QStringLiteral("approval-delay"),
                                     QStringLiteral("Milliseconds before a deposit or withdrawal request is decided (below 0: never)."),
                                     QStringLiteral("ms"), QStringLiteral("3000"));
    parser.addOptions({tcpPort, noTicks, decisionDelay});
    parser.process(app);

    LoopbackBroker broker;
    // The same per-build key as the terminal: both read the login property list.
    broker.setPerBuildKey(LoginInputdata().SecurityKey);
    if (!broker.start(quint16(parser.value(tcpPort).toUShort()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(tcpPort) << "\n";
        return 1;
    }
    SampleLoginData sample = SampleLoginData::standard();
    // The first account takes deposits (bank transfers and online payments) and withdrawals, the
    // second bank transfers and withdrawals.
    if (sample.accounts.size() >= 2) {
        sample.accounts[0].accountSettings |= 0x10 | 0x20 | 0x100;
        sample.accounts[1].accountSettings |= 0x10 | 0x20;
    }
    broker.serveSample(sample);
    broker.answerPings();
    broker.serveChat();
    broker.answerPasswordChanges();
    broker.answerDemoRegistrations();
    BrokerAccessRights rights = BrokerAccessRights::forSample(sample);
    rights.install(broker.dataServer());
    // Chart bars end at the quotes as the ticks below have moved them.
    broker.dataServer().setTypeHandler(1040, [&sample](const BrokerDataServer::Request &request) {
        return SampleDataServerAnswers(sample).answer(request);
    });
    BrokerMarket market;
    market.addInstruments(sample.instruments);
    market.keepSample(sample);
    market.attach(broker.tcp());
    BrokerFunds funds;
    funds.attach(broker.tcp());
    // Requests are decided a little later, as a broker's back office would: a withdrawal above
    // the balance is rejected, everything else approved, booked and told in the summaries.
    funds.decisionDelayMs = parser.value(decisionDelay).toInt();
    BrokerLedger *ledger = broker.ledger();
    funds.mayApprove = [ledger](const BrokerFunds::Approval &a) {
        return a.deposit || ledger->balanceBefore(a.account, QDateTime()) >= Decimal::fromDouble(a.amount);
    };
    funds.approved = [ledger, &market](const BrokerFunds::Approval &a) {
        const Decimal amount = Decimal::fromDouble(a.deposit ? a.amount : -a.amount);
        ledger->post(a.account, amount, a.deposit ? QStringLiteral("Bank transfer") : QStringLiteral("Withdrawal to bank"));
        market.moveBalance(a.account, a.deposit ? a.amount : -a.amount);
        market.sendAccountSummary(a.account);
    };
    // The login data tells the accounts as the sample wrote them; the summaries then tell them
    // as the market keeps them.
    broker.loginAccepted = [&market](const QString &) { market.sendAccountSummaries(); };
    broker.demoAccountOpened = [&market, &sample](const AccountDetails &account) {
        market.keepAccount(account, sample);
    };

    BrokerNewsServer news;
    if (!news.start()) {
        QTextStream(stderr) << "cannot listen for the news feed on 127.0.0.1\n";
        return 1;
    }

    QTimer ticks;
    int turn = 0;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { BrokerRandomWalk::turn(broker.priceStream(), market, sample.instruments, ++turn); });
    if (!parser.isSet(noTicks))
        ticks.start(1000);

    QTextStream(stdout) << "trading server 127.0.0.1:" << broker.tcp().port() << "\n"
                        << "price stream   " << broker.priceStream().endpoint() << "\n"
                        << "data server    " << broker.dataServer().endpoint() << "\n"
                        << "news feed      " << news.host() << "\n";
    return app.exec();
}
