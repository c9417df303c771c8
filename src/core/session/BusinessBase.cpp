// Construction of the session object, the request header and the routing of finished requests.
#include "session/BusinessBase.h"

#include "model/AccountStatementInfo.h"
#include "protocol/MessageBase.h"
#include "protocol/RequestMessage.h"
#include "session/AppDelegate.h"
#include "session/SessionLog.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <QThread>

Q_LOGGING_CATEGORY(lcSession, "tt.session")

namespace {
// A value not known yet (no reference id before the login data) goes out as an empty field.
QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

BusinessBase::BusinessBase()
    : BusinessBase(AppDelegate::shared().logindata)
{
}

BusinessBase::BusinessBase(std::shared_ptr<LoginInputdata> settings)
    : logindata(settings ? std::move(settings) : std::make_shared<LoginInputdata>())
{
    conn = std::make_unique<ConnectionBase>(*this);
    messageBase = std::make_unique<MessageBase>();
    accountStatementInfo = std::make_shared<AccountStatementInfo>();
    messageBase->setPerBuildKey(logindata->SecurityKey);
    messageBase->sender = [this](const RequestMessage &request) { sendMessage(request); };
    messageBase->pingBuilt = [this] { pingTime = QDateTime::currentDateTime(); };
    pingTimer_.setInterval(1000);
    QObject::connect(&pingTimer_, &QTimer::timeout, this, [this] { pingToserver(); });
}

BusinessBase::~BusinessBase() = default;

void BusinessBase::StreamingConnection(bool, bool Demoregistration)
{
    conn->ConnectToServer(Demoregistration);
}

void BusinessBase::sendMessage(const RequestMessage &request)
{
    if (request.isZMQ)
        conn->sendZMQRequestMessage(request);
    else
        conn->sendMessage(request.message);
}

void BusinessBase::setMessageProperties(MessageBase &message)
{
    message.messageDataDictionary[23] = textOrEmpty(logindata->userName);
    message.messageDataDictionary[19] = textOrEmpty(Referenceid);
    message.messageDataDictionary[21] = Formatter::setWireFormat(QDateTime::currentDateTime());
}

void BusinessBase::disconnectServer()
{
    conn->DisconnectServer();
}

void BusinessBase::changeMyPassword(const QString &oldPassword, const QString &newPassword)
{
    messageBase->messagetype = 37;
    messageBase->messageDataDictionary.clear();
    messageBase->messageDataDictionary[10] = 37;
    messageBase->messageDataDictionary[104] = oldPassword;
    messageBase->messageDataDictionary[103] = newPassword;
    messageBase->messageDataDictionary[20] = nextRequestId();
    setMessageProperties(*messageBase);
    messageBase->BuildMessage();
}

void BusinessBase::requestControlClientConnectMessage()
{
    // Every request is built on the main thread, so no two requests share the builder at once.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { requestControlClientConnectMessage(); }, Qt::QueuedConnection);
        return;
    }
    messageBase->messagetype = 1002;
    messageBase->messageDataDictionary.clear();
    messageBase->messageDataDictionary[10] = 1002;
    setMessageProperties(*messageBase);
    messageBase->BuildMessage();
}
