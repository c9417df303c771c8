// Construction of the session object, the request header and the routing of finished requests.
#include "session/BusinessBase.h"

#include "dataserver/DataServerContexts.h"
#include "model/AccountDetails.h"
#include "model/AccountStatementInfo.h"
#include "model/JournalData.h"
#include "protocol/DataServerRequests.h"
#include "protocol/FrameCodec.h"
#include "protocol/MessageBase.h"
#include "protocol/RequestMessage.h"
#include "protocol/SessionRequests.h"
#include "session/AppDelegate.h"
#include "session/LiveOrderBook.h"
#include "session/PriceDecoder.h"
#include "session/SessionLog.h"
#include "support/Formatter.h"
#include "support/LoginInputdata.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/MainThread.h"
#include "support/Presenter.h"
#include "support/SteadyClock.h"
#include "transport/ConnectionBase.h"

#include <QSet>
#include <algorithm>
#include <utility>

// Info and above unless the user's logging rules say otherwise: the debug lines come once per
// frame or order event and would fill the log under a busy stream.
Q_LOGGING_CATEGORY(lcSession, "tt.session", QtInfoMsg)

namespace {
// A value not known yet (no reference id before the login data) goes out as an empty field.
QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Whether a data-server request may be sent again and how long its answer may take. Only the
// access change alters anything on the server; a type or kind not known here is treated as if
// it did, so that nothing is ever sent twice by mistake.
ConnectionBase::DataServerRequestClass classOf(const RequestMessage &request)
{
    const int64_t type = FrameCodec::messageTypeOf(FrameCodec::splitFrameBody(request.message)).value_or(0);
    switch (WireMessage{type}) {
    case WireMessage::ControlClientMessage: return {true, false};
    case WireMessage::ChartData: return {true, true};
    case WireMessage::DataServerQuery: break;
    default: return {};
    }
    switch (DataServerQuery{request.dsrequestType}) {
    case DataServerQuery::Lists:
    case DataServerQuery::EquityHit:
    case DataServerQuery::BankAccounts:
    case DataServerQuery::Instruments:
    case DataServerQuery::SessionSchedule:
    case DataServerQuery::UserMap:
    case DataServerQuery::PayGateSettings: return {true, false};
    case DataServerQuery::FinancialTransactions:
    case DataServerQuery::AccountStatement:
    case DataServerQuery::ExecutedPositions:
    case DataServerQuery::CancelledOrderHistory:
    case DataServerQuery::ResourceSearch:
    case DataServerQuery::ResourceDownload: return {true, true};
    case DataServerQuery::AccessEdit:
    default: return {};
    }
}
} // namespace

BusinessBase::BusinessBase()
    : BusinessBase(AppDelegate::shared().logindata())
{
}

BusinessBase::BusinessBase(std::shared_ptr<LoginInputdata> settings)
    : logindata(settings ? std::move(settings) : std::make_shared<LoginInputdata>())
    , inDataBuffer(ConnectionBase::kMaxFrameBytes)
{
    messageBase = std::make_unique<MessageBase>();
    conn = std::make_unique<ConnectionBase>(logindata, *messageBase);
    connectTransport();
    messageBase->setPerBuildKey(logindata->SecurityKey);
    messageBase->sender = [this](const RequestMessage &request) { sendMessage(request); };
    messageBase->pingBuilt = [this] {
        pingTime = QDateTime::currentDateTime();
        if (pingsAwaitingAnswer_.size() < kMostPingsAwaitingAnswer)
            pingsAwaitingAnswer_.push_back(steadyMsecs());
    };
    conn->priceCoalescing = {&PriceDecoder::coalescingKey, &PriceDecoder::mergeTexts};
    QObject::connect(&pingTimer_, &QTimer::timeout, this, [this] { pingToserver(); });
    // Each turn of the inbound queue is a timer of its own rather than a posted call: the event
    // loop fires the timers that fell due during a turn (the windows' clocks) before the next,
    // where a run of posted calls could keep them waiting over several turns.
    inboundTurn_.setSingleShot(true);
    QObject::connect(&inboundTurn_, &QTimer::timeout, this, [this] { handleInboundTurn(); });
    makePriceClock();
    resourceWriter_.setMaxThreadCount(1);
}

BusinessBase::~BusinessBase()
{
    // A session that goes (a new login replaces it) still tells what its connection leaves
    // unanswered.
    going_ = true;
    conn->abandon();
}

void BusinessBase::connectTransport()
{
    ConnectionBase *c = conn.get();
    QObject::connect(c, &ConnectionBase::connectedToServer, this,
                     [this] { journal_.append(JournalData::getLoginJournalData(0, logindata.get())); });
    QObject::connect(c, &ConnectionBase::frameReceived, this,
                     [this](const FrameReassembler::Frame &frame) { queueConnectionFrame(frame); });
    QObject::connect(c, &ConnectionBase::connectionEnding, this, [this] { stopPingTimer(); });
    QObject::connect(c, &ConnectionBase::connectionEnded, this,
                     [this](ConnectionBase::SendTicket firstUnacknowledged, ConnectionBase::SendTicket firstNotSent) {
                         connectionEnded(firstUnacknowledged, firstNotSent);
                     });
    QObject::connect(c, &ConnectionBase::connectionFailed, this, [] {
        MainThread::post([] { AppDelegate::shared().ConnectionFailureNotification(); });
    });
    QObject::connect(c, &ConnectionBase::loginDataTooLarge, this, [this] { loginDataTooLarge(); });
    QObject::connect(c, &ConnectionBase::zmqChannelWorked, this, [this] { zmqChannelWorked(); });
    QObject::connect(c, &ConnectionBase::priceStreamStopped, this,
                     [this](const QString &reason) { zmqChannelStopped(ZmqChannel::PriceStream, reason); });
    QObject::connect(c, &ConnectionBase::dataServerStopped, this,
                     [this](const QString &reason) { zmqChannelStopped(ZmqChannel::DataServer, reason); });
    QObject::connect(c, &ConnectionBase::priceStreamLiveChanged, &priceStreamState_, &PriceStreamState::setLive);
    QObject::connect(c, &ConnectionBase::priceStreamMessageReceived, this,
                     [this](const QString &text) { ZMQNewMessage(text); });
    QObject::connect(c, &ConnectionBase::dataServerAnswerReceived, this,
                     [this](const DataServerAnswer &answer, int32_t kind, uint64_t requestId, int32_t requestType,
                            const QString &context) {
                         dataServerAnswerReceived(answer, kind, requestId, WireMessage{requestType}, context);
                     });
    QObject::connect(c, &ConnectionBase::dataServerRequestFailed, this,
                     [this](const QByteArray &message, int32_t kind, uint64_t requestId) {
                         dataServerRequestFailed(message, kind, requestId);
                     });
    // A suspended only account receives no prices.
    c->setPricesWithheldCheck([this] {
        if (accounts_.size() != 1)
            return false;
        const std::shared_ptr<AccountDetails> &only = accounts_.map().first();
        return only && only->tradingStatus == AccountDetails::Suspended;
    });
    // The keep-alive is built like every request, on the main thread, and queued by the
    // session's own sending path.
    c->setDataServerKeepAliveProvider([this] {
        requestControlClientConnectMessage();
        return QByteArray();
    });
}

void BusinessBase::StreamingConnection(bool, bool Demoregistration)
{
    conn->ConnectToServer(Demoregistration);
}

void BusinessBase::sendMessage(const RequestMessage &request)
{
    if (request.isZMQ) {
        conn->sendZMQRequestMessage(request, classOf(request));
        return;
    }
    lastTradingSend_ = conn->sendMessage(request.message);
    if (lastTradingSend_ == ConnectionBase::kNotSent)
        ++refusedTradingSends_;
}

void BusinessBase::addSentOrder(const OrderPtr &order)
{
    orderBook().addPlacedOrder(order);
    if (order && lastTradingSend_ != ConnectionBase::kNotSent)
        unanswered_.watchOrder(lastTradingSend_, order, pendingOrders_, shownTimeOfDay());
}

void BusinessBase::watchSentRequest(UnansweredSends::Kind kind, const OrderPtr &record)
{
    if (record && lastTradingSend_ != ConnectionBase::kNotSent)
        unanswered_.watchRequest(lastTradingSend_, kind, record, conn->firstUnacknowledgedSend(), shownTimeOfDay());
}

void BusinessBase::connectionEnded(uint64_t firstUnacknowledged, uint64_t firstNotSent)
{
    const UnansweredSends::Told told = unanswered_.takeAtEnd(firstUnacknowledged, firstNotSent, pendingOrders_);
    if (!going_ && !told.orders.isEmpty()) {
        // Not sent or not confirmed, none of them is an order the server holds. One pass over
        // the list, however many go.
        QSet<const Order *> gone;
        for (const OrderPtr &order : told.orders)
            gone.insert(order.get());
        QList<OrderPtr> kept;
        kept.reserve(pendingOrders_.size());
        for (const OrderPtr &order : pendingOrders_.rows())
            if (!gone.contains(order.get()))
                kept.append(order);
        pendingOrders_.reset(std::move(kept));
    }
    if (!going_) {
        for (const QString &line : JournalData::getSessionJournalLines(told.lines, serverClockText()))
            journal_.append(line);
    }
    tellUnanswered(told.lines);
}

void BusinessBase::tellUnanswered(const QStringList &lines)
{
    std::function<void()> afterwards = std::exchange(afterLogOut_, nullptr);
    if (lines.isEmpty()) {
        if (afterwards)
            MainThread::post(std::move(afterwards));
        return;
    }
    qCWarning(lcSession).noquote() << QStringLiteral("%1 order(s) and request(s) the trading server had not answered "
                                                     "when the connection ended told")
                                          .arg(lines.size());
    // A few lines stay readable on any screen, fewer where the screen has room for fewer; the rest
    // are counted, and said to be in the journal only where they are: a session that goes takes
    // its journal with it.
    constexpr qsizetype kListedLines = 20;
    ListedAlert alert;
    alert.title = LanguageString::stringForKey(QLatin1String(LanguageIds::k30161));
    alert.text = LanguageString::stringForKey(QLatin1String(LanguageIds::k30162));
    alert.lines = lines.first(std::min(lines.size(), kListedLines));
    alert.notListed = lines.size() - alert.lines.size();
    const char *countKey = going_ ? LanguageIds::k30170 : LanguageIds::k30169;
    alert.countLine = [countKey](int64_t notListed) {
        return Formatter::fillPlaceholders(LanguageString::stringForKey(QLatin1String(countKey)),
                                           {QString::number(notListed)});
    };
    const auto show = [alert = std::move(alert), afterwards = std::move(afterwards)] {
        Presenter::current().showListedAlertThen(alert, afterwards);
    };
    // A session that is going shows it now, while it still can; otherwise it comes after the
    // work under way.
    if (going_)
        show();
    else
        MainThread::post(show);
}

RequestHeader BusinessBase::requestHeader() const
{
    return {textOrEmpty(logindata->userName), textOrEmpty(Referenceid),
            Formatter::setWireFormat(QDateTime::currentDateTime())};
}

void BusinessBase::disconnectServer()
{
    conn->DisconnectServer();
}

void BusinessBase::logOut(std::function<void()> afterwards)
{
    if (afterLogOut_)
        return;
    conn->DisconnectServer();
    if (conn->endToBeTold())
        afterLogOut_ = std::move(afterwards);
    else
        MainThread::post(std::move(afterwards));
}

void BusinessBase::changeMyPassword(const QString &oldPassword, const QString &newPassword)
{
    SessionRequests::passwordChange(*messageBase, requestHeader(), oldPassword, newPassword, nextRequestId());
    requestedPassword_ = newPassword;
}

void BusinessBase::requestControlClientConnectMessage()
{
    // Every request is built on the main thread, so no two requests share the builder at once.
    if (!MainThread::isCurrent()) {
        MainThread::post(this, [this] { requestControlClientConnectMessage(); });
        return;
    }
    DataServerRequests::keepAlive(*messageBase, requestHeader());
}
