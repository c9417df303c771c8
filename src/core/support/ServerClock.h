#pragma once
// The server's time as the status bar shows it. The server tells its time only in its answers to
// the session's one-second pings, to the whole second, and an answer waits behind whatever the
// server sent before it: while a flood of messages is handled no answer is read for seconds.
// Between answers the clock runs on from the latest by the terminal's own steady clock, so it
// turns every second however busy the connection is; each answer brings it back within what the
// answer allows, so a terminal clock that runs fast or slow is kept to the server's. The session
// keeps one from the same answers, so that what it tells of a send says the time the trader saw.
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

class ServerClock {
public:
    // A time from the server, "yyyyMMddHHmmss", read at `now` (milliseconds of a steady clock),
    // answering the ping that went at `pingSentAt` on the same clock, when that is known. The
    // clock then shows at least the answer's time: one behind it is set forward to it. The
    // server told its time no earlier than the ping went, and short of the next whole second: a
    // clock at that second plus the time since the ping went, or beyond, is ahead of the server's
    // (it ran fast), and is set back to the answer's time plus the time since the ping went,
    // though not below what the answer before proves (its time plus the time since it was read).
    // An answer that waited behind other messages allows all the time since its ping went, so it
    // never sets back a clock that ran on meanwhile. An answer earlier than the one before it
    // means the server's clock was set back, and the clock follows it. A text that is not such a
    // time changes nothing.
    void heard(const QString &wireTime, qint64 now, std::optional<qint64> pingSentAt = std::nullopt);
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
    void runFrom(const QDateTime &time, qint64 now);

    QDateTime from_;        // the time the clock runs on from
    qint64 fromAt_ = 0;     // when it was
    QDateTime lastHeard_;   // the latest answer's time
    qint64 lastHeardAt_ = 0; // when it was read
    bool running_ = false;
    bool stopped_ = false;
};
