// The one-second ping of the trading server and the network level made from its round trip.
#include "session/BusinessBase.h"

#include "model/NetworkLevel.h"
#include "protocol/MessageBase.h"
#include "protocol/SessionRequests.h"
#include "protocol/TagField.h"
#include "protocol/WireTags.h"
#include "session/InboundRoutes.h"
#include "support/Formatter.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/SteadyClock.h"
#include "transport/ConnectionBase.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTime>
#include <cmath>

// Maps a round trip in seconds to a network level. For example, 0.4 gives Excellent, 1.5 gives
// Good, exactly 3.0 still gives Fair and 3.01 gives Poor. NaN, which comes from an invalid ping
// time, and a negative delay, which comes from a ping time later than now, also give Poor.
int32_t BusinessBase::networkLevelForDelay(double seconds)
{
    using L = NetworkLevel;
    if (!std::isfinite(seconds) || seconds < 0)
        return numberOf(L::Poor);
    if (seconds < 1.0)
        return numberOf(L::Excellent);
    if (seconds < 2.0)
        return numberOf(L::Good);
    if (seconds <= 3.0)
        return numberOf(L::Fair);
    return numberOf(L::Poor);
}

// Runs on the main thread because loginAccepted posts it there; the period comes from the
// connection's timeouts.
void BusinessBase::startPingTimer()
{
    // The start is queued behind the acceptance; the connection may have ended meanwhile.
    if (conn->isConnected())
        pingTimer_.start(conn->timeouts.pingPeriod);
}

void BusinessBase::stopPingTimer()
{
    pingTimer_.stop();
}

bool BusinessBase::isPinging() const
{
    return pingTimer_.isActive();
}

// Each ping takes a fresh request id and carries the local send time in wire format.
void BusinessBase::pingToserver()
{
    SessionRequests::ping(*messageBase, nextRequestId(), Formatter::setWireFormat(QDateTime::currentDateTime()));
}

// Replies are paired with the oldest ping still awaiting an answer. If none is queued, the server
// date found here is stored with no send time. Only MessageTime fields count, and the last
// readable one wins. The delay is then measured from pingTime, not from the reply's own time.
void BusinessBase::pingReplyReceived(const InboundMessage &m)
{
    std::optional<qint64> answered;
    if (!pingsAwaitingAnswer_.empty()) {
        answered = pingsAwaitingAnswer_.front();
        pingsAwaitingAnswer_.pop_front();
    }
    for (const QString &field : m.fields) {
        const auto split = TagField::split(field);
        if (!split || split->first != WireTag::MessageTime)
            continue;
        // An unreadable time leaves the last good one in place.
        const QDateTime date =
            QDateTime::fromString(split->second.toString(), QString::fromLatin1(WIRE_DATE_FORMAT));
        if (date.isValid()) {
            serverDate = date;
            serverDatePingSentAt_ = answered;
        }
    }
    calculateNetworkSpeed(pingTime);
}

void BusinessBase::calculateNetworkSpeed(const QDateTime &date)
{
    // A time 1,250 ms ago gives 1.25 seconds, which is Good; an invalid date gives NaN, which is
    // Poor.
    const double seconds = date.isValid() ? double(date.msecsTo(QDateTime::currentDateTime())) / 1000.0 : NAN;
    // ServerTime stays empty until a server date has been read, and postnetworkspeedNotification
    // then posts nothing.
    ServerTime = serverDate.isValid() ? Formatter::setWireFormat(serverDate) : QString();
    networkspeedStatus = networkLevelForDelay(seconds);
    // Capturing the text and send time by value keeps this reply's values, even if a later reply
    // changes the members before the main thread runs this.
    MainThread::post(this, [this, text = ServerTime, sentAt = serverDatePingSentAt_] {
        postnetworkspeedNotification(text, sentAt);
    });
}

// Reads the shown clock at the current steady time; if that clock has no valid time yet, the
// result is a null QTime.
QTime BusinessBase::shownTimeOfDay() const
{
    const QDateTime shown = shownClock_.at(steadyMsecs());
    return shown.isValid() ? shown.time() : QTime();
}

void BusinessBase::postnetworkspeedNotification(const QString &text, std::optional<qint64> pingSentAt)
{
    if (text.isEmpty())
        return;
    // Records the server time with the steady time it was heard at, which shownTimeOfDay later
    // reads.
    shownClock_.heard(text, steadyMsecs(), pingSentAt);
    QVariantMap info;
    // The key is added only when the reply was matched to a ping that was sent.
    if (pingSentAt)
        info.insert(QString::fromLatin1(NotificationNames::kPingSentAtKey), *pingSentAt);
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationNames::NetworkSpeedNotification),
                                                         text, info);
}
