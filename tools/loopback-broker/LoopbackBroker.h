#pragma once
// The loopback broker: our own server side of the terminal's protocol on 127.0.0.1, for tests
// (started in-process on free ports) and for trying the terminal by hand (main.cpp). It holds
// the trading server (TCP), the price stream (ZeroMQ publisher) and the data server (ZeroMQ
// request/reply), and scripts a login: the login data (33) sealed under the per-build key, the
// session key derived as the terminal derives it, then the acceptance (18) or a refusal (47),
// and ping replies (1019). It can keep users with passwords: a known user logs in with his
// password only, changes it (37, answered by 38) and new demo users are registered (1026,
// answered by 1027), each with an account of his own holding the deposit he chose.
#include "BrokerLedger.h"
#include "BrokerTcpServer.h"
#include "model/AccountDetails.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BrokerChat;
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
    // The chat service; it answers the terminals' chat requests once serveChat() is called.
    BrokerChat &chat() { return *chat_; }
    void serveChat();

    void setPerBuildKey(const QString &key) { tcp_->setPerBuildKey(key); }

    // Answers every login request with the login data and the acceptance (or refusal), and
    // every ping with its reply. A known user (addUser) is refused unless his password is right.
    void answerLogins(const LoginAnswer &answer);
    void answerPings();

    // The login data (33) for a login request: sealed under the per-build key; afterwards the
    // broker uses the session key of that login.
    void sendLoginData(const BrokerTcpMessage &login, const LoginAnswer &answer);

    // Names this broker's price stream and data server in the sample's login data.
    void nameChannelsIn(SampleLoginData &sample);
    // Serves the sample: names the channels in it, answers the data-server queries from it and
    // every login with its login data in the delimited form (a demo user's with his own account
    // in place of the sample's).
    void serveSample(SampleLoginData &sample);
    // The books the sample's data-server answers come from; none before serveSample().
    BrokerLedger *ledger() const { return ledger_.get(); }

    // Called once a login has been accepted (18 sent), with the user's name.
    std::function<void(const QString &user)> loginAccepted;
    // Called when a demo registration opens an account, with the account as the new user's login
    // data carries it.
    std::function<void(const AccountDetails &account)> demoAccountOpened;
    // The account a registered demo user trades on; none for any other user.
    std::optional<AccountDetails> demoAccountOf(const QString &userName) const;

    // Users the broker knows, with their passwords. Unknown users log in with any password.
    void addUser(const QString &userName, const QString &password) { users_.insert(userName, password); }
    bool knowsUser(const QString &userName) const { return users_.contains(userName); }
    QString passwordOf(const QString &userName) const { return users_.value(userName); }
    // Answers changes of password (37): accepted when the old password (104) is the known user's
    // (any, for a user not known yet) and the new one (103) is not empty, answered 17 "success"
    // and 103 the new password, which the user needs from then on; refused otherwise, or always
    // while refusePasswordChanges is set (17 "failure").
    void answerPasswordChanges();
    bool refusePasswordChanges = false;
    // Answers demo registrations (1026): a new user "demo<n>" from 7001 on with a fresh random
    // password, known from then on, answered 23 the user and 18 the password. The user gets one
    // account, numbered from 3001 on, like the served sample's first account but holding the
    // deposit asked for (564) as its balance; a deposit that is no positive amount leaves the
    // sample's balance. Records nothing else.
    void answerDemoRegistrations();
    int demoUsersRegistered() const { return nextDemoUser_ - kFirstDemoUser; }

    // The server's clock as the wire writes it.
    static QString wireTimeNow();

private:
    static QString packedPayload(const LoginAnswer &answer);

    // The answer to a login of the user: his own account in the served sample for a demo user.
    LoginAnswer answerFor(const QString &userName, const LoginAnswer &answer) const;

    static constexpr int kFirstDemoUser = 7001;
    QHash<QString, QString> users_;
    QHash<QString, AccountDetails> demoAccounts_;
    int nextDemoUser_ = kFirstDemoUser;
    int nextDemoAccount_ = 3001;
    std::unique_ptr<SampleLoginData> served_;
    std::shared_ptr<BrokerLedger> ledger_;
    BrokerTcpServer *tcp_;
    std::unique_ptr<BrokerPriceStream> priceStream_;
    std::unique_ptr<BrokerDataServer> dataServer_;
    std::unique_ptr<BrokerChat> chat_;
};
