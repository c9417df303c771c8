#pragma once
// How long nobody has touched the keyboard or the mouse in this application: an
// application-wide event filter notes the time of the last key, mouse, wheel, tablet or touch
// event. Each input starts a new idle stretch.
#include <QElapsedTimer>
#include <QObject>
#include <cstdint>
#include <functional>

class QSettings;

class IdleTime : public QObject {
    Q_OBJECT
public:
    // The one instance, made (and its filter installed) on first use; call it at start-up so
    // that the idle time counts from then.
    static IdleTime &instance();

    // Whole seconds since the last input, or -1 when there is no application to watch.
    static int64_t SystemIdleTime();

    int64_t idleSeconds() const;
    // Grows by one with every input event: tells one idle stretch from the next.
    uint64_t stretch() const { return stretch_; }

    // Replaces the monotonic clock (milliseconds) for tests; an empty function restores it.
    void setClock(std::function<int64_t()> msecs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IdleTime();
    int64_t now() const;
    void noteInput();

    QElapsedTimer monotonic_;
    std::function<int64_t()> clock_;
    int64_t lastInputMs_ = 0;
    uint64_t stretch_ = 0;
};

// One check of the idle limit ("IdleTime" in seconds, 0 or absent: off), run by the main
// window's one-second timer. At or past the limit the application is asked to end, once per
// idle stretch: if that is refused, nothing more happens until new input and a new stretch.
class IdleTimeChecker {
public:
    static void startCheckingIdleTime();
    // The same, reading the limit through a QSettings the caller keeps: the check runs every
    // second, and making a QSettings looks its file up on disk each time.
    static void startCheckingIdleTime(const QSettings &settings);
    static void resetForTesting();
};
