/*
 * Builds the test session. Each renew() makes a fresh BusinessBase on the shared login, calls
 * attach and of on it, and, when recording, replaces the request builder's sender with one that
 * appends to sent. The receive helpers feed tagged frames through the engine and then drain queued
 * events. lastRequestFields reverses the sending path, unwrapping type-76 requests with the right
 * key.
 */
#include "TestSession.h"
#include "BusinessBaseTestAccess.h"

#include "FrameFields.h"

#include "chat/ChatSession.h"
#include "protocol/Envelope.h"
#include "protocol/MessageBase.h"
#include "session/AppDelegate.h"

#include <QCoreApplication>

namespace tt::test {

namespace {

// Gives the text after the first field that starts with prefix, e.g. "10=76" with prefix "10="
// gives "76"; empty when no field matches.
QString valueOf(const QStringList &fields, const QString &prefix)
{
    for (const QString &f : fields)
        if (f.startsWith(prefix))
            return f.mid(prefix.size());
    return QString();
}

std::shared_ptr<LoginInputdata> brokerLogin()
{
    auto login = std::make_shared<LoginInputdata>();
    login->userName = QStringLiteral("trader01");
    login->password = QStringLiteral("s3cret-pw");
    login->IPAddress = QStringLiteral("127.0.0.1");
    return login;
}

// The notices a message leaves for after the current turn (table refreshes, the network status)
// go now, so that they are not taken for the test's own.
void settleFeed()
{
    QCoreApplication::processEvents();
}

} // namespace

TestSession::TestSession(Sender sender) : TestSession(brokerLogin(), sender) {}

TestSession::TestSession(std::shared_ptr<LoginInputdata> settings, Sender sender)
    : login(std::move(settings)), sender_(sender)
{
    renew();
}

void TestSession::renew()
{
    session = std::make_shared<BusinessBase>(login);
    FundsSession::attach(*session);
    ChatSession::of(*session);
    // The recording sender captures this, so the TestSession must outlive the session's request
    // builder; with Sender::Connection the builder keeps its own sender.
    if (sender_ == Sender::Recording)
        session->requestBuilder()->sender = [this](const RequestMessage &r) { sent.push_back(r); };
}

void TestSession::install()
{
    AppDelegate::shared().setBusinessbase(session);
}

void TestSession::editLoginData(const std::function<void(LoginDataCollections &)> &edit)
{
    LoginDataCollections data = tt::test::inside(*session).loginDataCollections();
    edit(data);
    tt::test::inside(*session).adoptLoginData(std::move(data));
}

void TestSession::receiveReferenceId(const QString &referenceId)
{
    feed({{10, QStringLiteral("33")}, {19, referenceId}});
    settleFeed();
    tt::test::inside(*session).journalStore().clear();
}

void TestSession::receiveServerTime(const QString &serverTime)
{
    feed({{10, QStringLiteral("1019")}, {21, serverTime}});
    settleFeed();
}

void TestSession::receiveRequestId(int32_t requestId)
{
    feed({{10, QStringLiteral("1019")}, {20, QString::number(requestId)}});
    settleFeed();
}


QStringList TestSession::lastRequestFields() const
{
    if (sent.empty())
        return {};
    const RequestMessage &r = sent.back();
    const QStringList outer = bodyFields(r.message.toUtf8());
    // Requests on the ZMQ path and every message whose type is not 76 are returned as they are; a
    // type-76 message carries the real request sealed in tag 27.
    if (r.isZMQ || valueOf(outer, QStringLiteral("10=")) != u"76")
        return outer;
    // 1153=2 selects the login's security key; any other value selects the session's current
    // message key.
    const bool initial = valueOf(outer, QStringLiteral("1153=")) == u"2";
    const QString key = initial ? login->SecurityKey : tt::test::inside(*session).currentMessageKey();
    const auto inner = Envelope::open(valueOf(outer, QStringLiteral("27=")), key);
    // A body that fails to open yields an empty list, as does an empty sent.
    return inner ? bodyFields(*inner) : QStringList();
}

} // namespace tt::test
