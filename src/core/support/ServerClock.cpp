#include "support/ServerClock.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimeZone>
#include <algorithm>

QDateTime ServerClock::fromWire(const QString &wireTime)
{
    if (wireTime.size() != 14)
        return QDateTime();
    const QDate date = QDate::fromString(wireTime.left(8), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(wireTime.mid(8), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    // Counted on in plain seconds: a change of the local summer time does not move it.
    return QDateTime(date, time, QTimeZone::utc());
}

void ServerClock::heard(const QString &wireTime, qint64 now, std::optional<qint64> pingSentAt)
{
    const QDateTime time = fromWire(wireTime);
    if (!time.isValid() || stopped_)
        return;
    const QDateTime shown = at(now);
    if (!from_.isValid() || time > shown || time < lastHeard_) {
        runFrom(time, now);
    } else if (pingSentAt && *pingSentAt <= now) {
        const qint64 sincePing = now - *pingSentAt;
        // The server's clock stood short of the next whole second when it answered: a clock at
        // that second plus the time since the ping went is surely ahead of it.
        if (shown >= time.addMSecs(sincePing + 1000)) {
            // Back to what the answer tells, though not below what the one before proves: the
            // cut to the second may leave this answer a little short of it.
            const QDateTime proven = lastHeard_.addMSecs(std::max<qint64>(now - lastHeardAt_, 0));
            runFrom(std::max(time.addMSecs(sincePing), proven), now);
        }
    }
    lastHeard_ = time;
    lastHeardAt_ = now;
    running_ = true;
}

void ServerClock::runFrom(const QDateTime &time, qint64 now)
{
    from_ = time;
    fromAt_ = now;
}

void ServerClock::stop(qint64 now)
{
    stopped_ = true;
    if (!running_)
        return;
    runFrom(at(now), now);
    running_ = false;
}

QDateTime ServerClock::at(qint64 now) const
{
    if (!from_.isValid() || !running_)
        return from_;
    return from_.addMSecs(std::max<qint64>(now - fromAt_, 0));
}

QString ServerClock::textAt(qint64 now) const
{
    const QDateTime time = at(now);
    if (!time.isValid())
        return QString();
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("MMM dd, yyyy HH:mm:ss"));
}

int ServerClock::untilNextSecond(qint64 now) const
{
    const QDateTime time = at(now);
    return time.isValid() ? 1000 - time.time().msec() : 1000;
}
