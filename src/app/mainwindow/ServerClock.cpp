/*
 * Turns the server's ping answers into a clock that runs on between them: heard() anchors from_ at
 * a wire time and at the steady-clock moment it was read, at() adds the milliseconds elapsed since
 * then, and stop() freezes the shown time for good.
 */
#include "mainwindow/ServerClock.h"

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

void ServerClock::heard(const QString &wireTime, qint64 now)
{
    const QDateTime time = fromWire(wireTime);
    if (!time.isValid() || stopped_)
        return;
    // The clock moves to a first answer, to one ahead of the running time, or to one earlier than
    // the previous answer. For example, with the clock at 12:00:05.400, an answer of 12:00:06
    // moves it forward, and one of 12:00:05 changes nothing.
    if (!from_.isValid() || time > at(now) || time < lastHeard_) {
        from_ = time;
        fromAt_ = now;
    }
    lastHeard_ = time;
    running_ = true;
}

void ServerClock::stop(qint64 now)
{
    stopped_ = true;
    if (!running_)
        return;
    from_ = at(now);
    fromAt_ = now;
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
    // At .400 past a second this gives 600.
    return time.isValid() ? 1000 - time.time().msec() : 1000;
}
