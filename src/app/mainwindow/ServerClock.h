#pragma once
// The server's time as the status bar shows it. The server tells its time only in its answers to
// the session's one-second pings, to the whole second, and an answer waits behind whatever the
// server sent before it: while a flood of messages is handled no answer is read for seconds.
// Between answers the clock runs on from the latest by the terminal's own steady clock, so it
// turns every second however busy the connection is.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class ServerClock {
public:
    // A time from the server, "yyyyMMddHHmmss", read at `now` (milliseconds of a steady clock). An
    // answer ahead of the running clock sets it forward: what the clock ran on from was cut to
    // the whole second. One behind it has waited behind other messages and changes nothing,
    // unless it is earlier than the answer before it: then the server's clock was set back, and
    // this one follows. A text that is not such a time changes nothing.
    void heard(const QString &wireTime, qint64 now);
    // Nothing more is heard, for good: the clock keeps the time it shows at `now`.
    void stop(qint64 now);
    bool isRunning() const { return running_; }

    // The time at `now`; invalid before the first answer.
    QDateTime at(qint64 now) const;
    // "MMM dd, yyyy HH:mm:ss" (en_US) of the time at `now`; null before the first answer.
    QString textAt(qint64 now) const;
    // Milliseconds from `now` until the clock turns to its next second.
    int untilNextSecond(qint64 now) const;

    // A server time "yyyyMMddHHmmss", counted on in plain seconds (no summer time moves it);
    // invalid when it does not parse.
    static QDateTime fromWire(const QString &wireTime);

private:
    QDateTime from_;       // the time the clock runs on from
    qint64 fromAt_ = 0;    // when it was
    QDateTime lastHeard_;  // the latest answer's time
    bool running_ = false;
    bool stopped_ = false;
};
