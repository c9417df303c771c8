// The login sequence: login data (33) and the session key, acceptance (18), refusal (47), a
// login elsewhere (44) and the server's request to log in again (1028).
#include "session/BusinessBase.h"


#include "model/AccountDetails.h"
#include "model/JournalData.h"
#include "model/LoginInfoMessage.h"
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"
#include "session/AppDelegate.h"
#include "session/InboundRoutes.h"
#include "session/SessionKey.h"
#include "session/SessionLog.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/MessageConstants.h"
#include "support/RateLimitedLog.h"
#include "transport/ConnectionBase.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

namespace {

constexpr int32_t kAppUpdateMessageCode = 15;
constexpr int32_t kUnsupportedVersionCode = 12;

QString localized(const char *key)
{
    return LanguageString::stringForKey(QString::fromLatin1(key));
}

// A server may send login data again and again; the log keeps a few lines of it.
RateLimitedLog &droppedLoginDataLog()
{
    static RateLimitedLog log;
    return log;
}

} // namespace

QString BusinessBase::GenerateNewEncryptionKey() const
{
    return SessionKey::derive(logindata->userName, logindata->password, Referenceid, serverTime);
}

std::shared_ptr<LoginInfoMessage> BusinessBase::firstLoginInfoMessage() const
{
    return loginInfoMessageCollection.isEmpty() ? nullptr : loginInfoMessageCollection.first();
}

bool BusinessBase::loadLoginData(const InboundMessage &m, bool xmlFormAllowed)
{
    QString refusal;
    const QString text = decompressData(m.value(WireTag::CompressedPayload), &refusal);
    if (text.isNull()) {
        // The login ends here, and this is its reason: it is never left out as the warnings of
        // the payloads a server sends by the thousand may be. A login takes one login data.
        qCWarning(lcSession).noquote() << "login data dropped: the payload does not unpack:" << refusal;
        return false;
    }
    if (m.value(WireTag::LoginDataForm) == MESSAGE_WIRE_TYPE)
        return FillWireDetails(text);
    if (!xmlFormAllowed)
        return false;
    if (!parseXml(text))
        return false;
    FillTableDetails();
    return true;
}

bool BusinessBase::takesLoginData()
{
    if (std::exchange(loginDataAwaited_, false))
        return true;
    ++droppedLoginData_;
    droppedLoginDataLog().warning(lcSession(), QStringLiteral("dropped login data unread (%1 so far): a login takes one, "
                                                              "before its answer")
                                                   .arg(droppedLoginData_));
    return false;
}

void BusinessBase::loginDataReceived(const InboundMessage &m)
{
    journal_.append(JournalData::getLoginJournalData(1, logindata.get()));
    if (!loadLoginData(m, true))
        return;
    // From here on every envelope in both directions uses the session's own key; the per-build
    // key stays untouched for the initial requests of a later login.
    messageBase->setSessionKey(GenerateNewEncryptionKey());
}

void BusinessBase::loginAccepted(const InboundMessage &)
{
    const std::shared_ptr<LoginInfoMessage> notice = firstLoginInfoMessage();
    const bool offersUpdate = notice && notice->ErrorCode == kAppUpdateMessageCode && !notice->Message.isEmpty();
    loginDataAwaited_ = false;
    journal_.append(JournalData::getLoginJournalData(2, logindata.get()));
    conn->isNetworkAvailable = true;
    conn->loginAnswered();
    MainThread::post(this, [this] { startPingTimer(); });
    connectZMQChannels();
    sendLoginAcceptedRequests();
    conn->ProcessSubscribeandUnSubscribeItems(getAllItems(), true);
    MainThread::post(this, [this] {
        LoginSuccessNotification();
        // The windows the login opens are up: their figures come with the first beat.
        priceClock_->start();
    });
    if (offersUpdate)
        MainThread::post(this, [this, text = notice->Message] { appUpdateNotification(text); });
}

void BusinessBase::addLoginAcceptedRequests(std::function<void()> send)
{
    loginAcceptedRequests_.append(std::move(send));
}

void BusinessBase::sendLoginAcceptedRequests()
{
    // The data server answers in this order, so the open positions are in place when the
    // equity-hit prices and the take-profit and stop-loss orders that refer to them arrive.
    requestOpenPosition();
    requestPendingOrders();
    requestSettledOrders();
    requestCancelledOrders();
    for (const std::shared_ptr<AccountDetails> &account : accounts_.map())
        if (account && account->tradingStatus == AccountDetails::EquityHit)
            requestEquityPriceinfo(account->AccountId);
    for (const std::function<void()> &send : loginAcceptedRequests_)
        send();
    requestAdvancedInstrumentInfo();
    requestResourceSearchForTypes({QStringLiteral("CAL"), QStringLiteral("ICO")});
    requestApprovalRequest();
    requestFinancialApprovals();
}

void BusinessBase::loginRefused(const InboundMessage &m)
{
    loginDataAwaited_ = false;
    disconnectServer();
    loadLoginData(m, false);
    const std::shared_ptr<LoginInfoMessage> notice = firstLoginInfoMessage();
    const int32_t code = notice ? notice->ErrorCode : 0;
    QVariantMap shown;
    shown.insert(QStringLiteral("Tag"), QStringLiteral("0"));
    if (code == 10) {
        shown.insert(QStringLiteral("Message"), localized(LanguageIds::k1087));
    } else if (code == 11) {
        shown.insert(QStringLiteral("Message"), localized(LanguageIds::k1088));
    } else if (code == kUnsupportedVersionCode && !notice->Message.isEmpty()) {
        // The text of this code is the download address of a supported version.
        shown.insert(QStringLiteral("Message"), localized(LanguageIds::k1089));
        shown.insert(QStringLiteral("Tag"), QStringLiteral("3"));
        shown.insert(QStringLiteral("URL"), notice->Message);
    } else {
        shown.insert(QStringLiteral("Message"), localized(LanguageIds::k1004));
    }
    MainThread::post(QCoreApplication::instance(), [shown] { AppDelegate::shared().showLoginMessages(shown); });
}

void BusinessBase::loginDataTooLarge()
{
    // The connection is closed already; the user learns why the login failed.
    QVariantMap shown;
    shown.insert(QStringLiteral("Tag"), QStringLiteral("0"));
    shown.insert(QStringLiteral("Message"), localized(LanguageIds::k1090));
    MainThread::post(QCoreApplication::instance(), [shown] { AppDelegate::shared().showLoginMessages(shown); });
}

void BusinessBase::loggedInElsewhere(const InboundMessage &m)
{
    disconnectServer();
    MainThread::post(QCoreApplication::instance(),
          [address = m.value(WireTag::HostAddress)] { AppDelegate::shared().LogininAnotherLocation(address); });
}

void BusinessBase::reloginRequested()
{
    conn->ReloginRequestDisconnectServer();
}
