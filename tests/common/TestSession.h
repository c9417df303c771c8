#pragma once
// The tests' one way to make a session: a session object on its own login settings whose
// finished requests are recorded in `sent` instead of leaving the process. Unit tests feed it
// frames; window tests install() it as the application's session; end-to-end tests make it with
// Sender::Connection and log it in at the loopback broker.
#include "protocol/FrameCodec.h"
#include "BusinessBaseTestAccess.h"
#include "funds/FundsSession.h"
#include "protocol/RequestMessage.h"
#include "session/BusinessBase.h"
#include "session/LoginDataCollections.h"
#include "support/LoginInputdata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tt::test {

using Fields = QList<std::pair<int64_t, QString>>;

// One whole frame of the fields, in the given order.
inline QString frameOf(const Fields &fields)
{
    QString body;
    for (const auto &[tag, value] : fields)
        body += QString::number(tag) + u'=' + value + u'\x03';
    return FrameCodec::frame(body);
}

struct TestSession {
    enum class Sender {
        Recording, // requests are kept in `sent`
        Connection, // requests go out through the session's own connection
    };

    // The login settings the loopback broker accepts: user "trader01", password "s3cret-pw",
    // host 127.0.0.1 (its port is the broker's to set).
    explicit TestSession(Sender sender = Sender::Recording);
    // A session on login settings the test made itself (the application delegate's, say).
    explicit TestSession(std::shared_ptr<LoginInputdata> settings, Sender sender = Sender::Recording);

    std::shared_ptr<LoginInputdata> login;
    std::shared_ptr<BusinessBase> session;
    std::vector<RequestMessage> sent;

    // Used as a pointer to the session, as a smart pointer is.
    BusinessBase &operator*() const { return *session; }
    BusinessBase *operator->() const { return session.get(); }
    BusinessBase *get() const { return session.get(); }
    // The session's funds part, which every test session has, as the application's have.
    FundsSession &funds() const { return FundsSession::attach(*session); }

    // A new session object on the same login settings, as a new login makes one.
    void renew();
    // Makes this the application delegate's session.
    void install();

    // Feeds one whole frame through the engine's reassembly.
    void feed(const Fields &fields) { tt::test::inside(*session).ProcessMessage(frameOf(fields)); }
    // The fields of the last request sent, opened from its envelope when it has one.
    QStringList lastRequestFields() const;

    // ---- Session state the way the server sets it
    // The login data's collections edited and taken over whole, as a loaded payload is.
    void editLoginData(const std::function<void(LoginDataCollections &)> &edit);
    // A login-data message that carries only the reference id (tag 19): the session keeps the id,
    // and the journal line the message leaves is cleared again.
    void receiveReferenceId(const QString &referenceId);
    // A ping reply carrying the server's time ("yyyyMMddHHmmss", tag 21), which becomes the
    // session's clock; and one carrying only a request id (tag 20), the last the session saw.
    void receiveServerTime(const QString &serverTime);
    void receiveRequestId(int32_t requestId);

private:
    Sender sender_;
};

} // namespace tt::test
