/*
 * Runs the loopback broker on top of its TCP server. start() opens the TCP listener and, only if
 * that succeeds, creates the price stream and the data server; serveSample() writes their ports
 * into the sample login data and installs the sample's data-server answers. Each answer… method
 * registers a responder for one request type: login 32, ping 1018, password change 37 and demo
 * registration 1026. Every reply is sealed and goes to the client whose message is being handled.
 * After sending login data, the server switches to a session key derived from that login. Demo
 * registrations add users and accounts that the same user's later logins are answered with.
 */
#include "LoopbackBroker.h"

#include "BrokerChat.h"
#include "BrokerDataServer.h"
#include "BrokerPriceStream.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "protocol/WireTags.h"
#include "session/SessionKey.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <cmath>

LoopbackBroker::LoopbackBroker(QObject *parent)
    : QObject(parent)
    , tcp_(new BrokerTcpServer(this))
    , chat_(std::make_unique<BrokerChat>())
{
}

void LoopbackBroker::serveChat()
{
    chat_->clock = &LoopbackBroker::wireTimeNow;
    chat_->attach(*tcp_);
}

LoopbackBroker::~LoopbackBroker() = default;

bool LoopbackBroker::start(quint16 tcpPort)
{
    // priceStream_ and dataServer_ exist only after a successful start; nameChannelsIn and
    // serveSample dereference them, so start() must come first.
    if (!tcp_->listen(tcpPort))
        return false;
    priceStream_ = std::make_unique<BrokerPriceStream>();
    dataServer_ = std::make_unique<BrokerDataServer>();
    return true;
}

QString LoopbackBroker::packedPayload(const LoginAnswer &answer)
{
    // A null packedLoginData means none was given, so loginData is compressed instead; an empty
    // but non-null value is sent as it is.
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
    // A copy is kept so that answerFor can rebuild login data for demo users; later changes to
    // sample do not reach it.
    served_ = std::make_unique<SampleLoginData>(sample);
    const SampleDataServerAnswers answers(sample);
    ledger_ = answers.ledger();
    answers.install(*dataServer_);
    LoginAnswer answer;
    answer.loginData = sample.delimited();
    answerLogins(answer);
}

QString LoopbackBroker::wireTimeNow()
{
    // The C locale keeps the digits plain whatever the system locale is; the time is local time,
    // not UTC.
    return QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("yyyyMMddHHmmss"));
}

void LoopbackBroker::sendLoginData(const BrokerTcpMessage &login, const LoginAnswer &answer)
{
    // The key derived below uses exactly the time carried in the message.
    const QString serverTime = answer.serverTime.isEmpty() ? wireTimeNow() : answer.serverTime;
    BrokerFields fields{{WireTag::MessageType, QStringLiteral("33")},
                        {WireTag::ReferenceId, answer.referenceId},
                        {WireTag::RequestId, QStringLiteral("1")},
                        {WireTag::MessageTime, serverTime}};
    if (answer.wireForm)
        fields.append({WireTag::LoginDataForm, QStringLiteral("WIRE")});
    fields.append({WireTag::CompressedPayload, packedPayload(answer)});
    // The login data is sealed before the session key changes, so it goes out under the key in
    // force (the per-build key after the login responder's reset); only later messages use the
    // derived key.
    tcp_->sendSealed(fields);
    tcp_->setSessionKey(SessionKey::derive(login.value(WireTag::UserName), login.value(WireTag::Password),
                                           answer.referenceId, serverTime));
}

std::optional<AccountDetails> LoopbackBroker::demoAccountOf(const QString &userName) const
{
    const auto it = demoAccounts_.constFind(userName);
    if (it == demoAccounts_.constEnd())
        return std::nullopt;
    return *it;
}

LoopbackBroker::LoginAnswer LoopbackBroker::answerFor(const QString &userName, const LoginAnswer &answer) const
{
    const auto account = demoAccounts_.constFind(userName);
    // Without a served sample or a demo account for the name, the scripted answer goes out
    // unchanged.
    if (!served_ || account == demoAccounts_.constEnd())
        return answer;
    SampleLoginData data = *served_;
    data.accounts = {*account};
    LoginAnswer own = answer;
    // The rebuilt data holds only the demo account, in delimited form for wire answers and
    // data-set form otherwise; clearing packedLoginData makes packedPayload compress it afresh.
    own.loginData = answer.wireForm ? data.delimited() : data.dataSet();
    own.packedLoginData = QString();
    return own;
}

void LoopbackBroker::answerLogins(const LoginAnswer &answer)
{
    tcp_->setResponder(32, [this, answer](const BrokerTcpMessage &login) {
        // A new login starts under the per-build key again.
        tcp_->setSessionKey(QString());
        const QString user = login.value(WireTag::UserName);
        const LoginAnswer own = answerFor(user, answer);
        // The login data goes out in every case, before either the acceptance (18) or the refusal
        // (47).
        sendLoginData(login, own);
        // A user the broker has no password for is let in with any password.
        const bool passwordRight = !knowsUser(user) || passwordOf(user) == login.value(WireTag::Password);
        if (own.accept && passwordRight) {
            tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("18")},
                              {WireTag::RequestId, QStringLiteral("2")},
                              {WireTag::MessageTime, wireTimeNow()}});
            if (loginAccepted)
                loginAccepted(user);
        } else {
            tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("47")},
                              {WireTag::MessageTime, wireTimeNow()},
                              {WireTag::LoginDataForm, QStringLiteral("WIRE")},
                              {WireTag::CompressedPayload, packedPayload(own)}});
        }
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

void LoopbackBroker::answerPasswordChanges()
{
    tcp_->setResponder(37, [this](const BrokerTcpMessage &change) {
        const QString user = change.value(WireTag::UserName);
        const QString newPassword = change.value(WireTag::NewPassword);
        const bool oldPasswordRight = !knowsUser(user) || passwordOf(user) == change.value(WireTag::CurrentPassword);
        // An empty new password is refused, and so is every change while refusePasswordChanges is
        // set.
        const bool accepted = !refusePasswordChanges && oldPasswordRight && !newPassword.isEmpty();
        BrokerFields answer{{WireTag::MessageType, QStringLiteral("38")},
                            {WireTag::RequestId, change.value(WireTag::RequestId)},
                            {WireTag::MessageTime, wireTimeNow()}};
        if (accepted) {
            // The stored password changes only on acceptance; insert also adds a user who was not
            // known before.
            users_.insert(user, newPassword);
            answer.append({WireTag::ResponseText, QStringLiteral("success")});
            answer.append({WireTag::NewPassword, newPassword});
        } else {
            answer.append({WireTag::ResponseText, QStringLiteral("failure")});
        }
        tcp_->sendSealed(answer);
    });
}

void LoopbackBroker::answerDemoRegistrations()
{
    tcp_->setResponder(1026, [this](const BrokerTcpMessage &registration) {
        // Answered under the key of the request: the registration has no session key.
        tcp_->setSessionKey(QString());
        // Demo names count up from nextDemoUser_, so each registration gets a name of its own.
        const QString user = QStringLiteral("demo%1").arg(nextDemoUser_++);
        // The alphabet leaves out l, o, I, O, 0 and 1.
        static const char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        QString password;
        // sizeof counts the terminating zero, hence the minus one, so that character is never
        // picked.
        for (int i = 0; i < 10; ++i)
            password += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        users_.insert(user, password);
        // The demo account copies the first served account, or a default one before any sample has
        // been served, then takes a fresh id and the name Demo.
        AccountDetails account = served_ && !served_->accounts.isEmpty() ? served_->accounts.first() : AccountDetails();
        account.AccountId = nextDemoAccount_++;
        account.AccountName = QStringLiteral("Demo");
        QString depositText = registration.value(WireTag::DemoDeposit);
        // Commas are dropped so that "10,000" reads as 10000; text that does not parse, or a value
        // that is zero, negative or infinite, leaves the copied balance.
        depositText.remove(u',');
        bool isNumber = false;
        const double deposit = QLocale::c().toDouble(depositText.trimmed(), &isNumber);
        if (isNumber && deposit > 0 && std::isfinite(deposit))
            account.Balance = deposit;
        // Equity and available margin start equal to the balance, with nothing used, unrealised or
        // owed.
        account.Equity = account.AvailableMargin = account.Balance;
        account.UsedMargin = 0;
        account.UnrealisedPL = 0;
        account.AccumulatingStorage = 0;
        account.CollateralSecurity = 0;
        demoAccounts_.insert(user, account);
        if (demoAccountOpened)
            demoAccountOpened(account);
        // The credentials go back in the answer, sealed under the per-build key because the
        // session key was cleared above.
        tcp_->sendSealed({{WireTag::MessageType, QStringLiteral("1027")},
                          {WireTag::RequestId, registration.value(WireTag::RequestId)},
                          {WireTag::MessageTime, wireTimeNow()},
                          {WireTag::UserName, user},
                          {WireTag::Password, password}});
    });
}
