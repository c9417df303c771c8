#include "settings/IdleTime.h"

#include "session/AppDelegate.h"
#include "support/DefaultsKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>

namespace {

bool isHumanInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

// The stretch in which the checker last asked the application to end.
bool g_fired = false;
uint64_t g_firedStretch = 0;
} // namespace

IdleTime::IdleTime()
{
    monotonic_.start();
    lastInputMs_ = now();
    QCoreApplication::instance()->installEventFilter(this);
}

IdleTime &IdleTime::instance()
{
    static IdleTime *idle = new IdleTime; // lives as long as the application's filter list
    return *idle;
}

int64_t IdleTime::SystemIdleTime()
{
    if (!QCoreApplication::instance())
        return -1;
    return instance().idleSeconds();
}

int64_t IdleTime::now() const
{
    return clock_ ? clock_() : monotonic_.elapsed();
}

int64_t IdleTime::idleSeconds() const
{
    return qMax<int64_t>(0, (now() - lastInputMs_) / 1000);
}

void IdleTime::setClock(std::function<int64_t()> msecs)
{
    clock_ = std::move(msecs);
    lastInputMs_ = now();
}

void IdleTime::noteInput()
{
    lastInputMs_ = now();
    ++stretch_;
}

bool IdleTime::eventFilter(QObject *watched, QEvent *event)
{
    // One input reaches several objects on its way (window, widget, parents); each only
    // moves the time forward, so counting it more than once does no harm.
    if (isHumanInput(event->type()))
        noteInput();
    return QObject::eventFilter(watched, event);
}

void IdleTimeChecker::startCheckingIdleTime()
{
    startCheckingIdleTime(QSettings());
}

void IdleTimeChecker::startCheckingIdleTime(const QSettings &settings)
{
    const int64_t idle = IdleTime::SystemIdleTime();
    const int64_t limit = settings.value(DefaultsKeys::IDLE_TIME_KEY, 0).toLongLong();
    if (limit <= 0 || idle < 0 || idle < limit)
        return;
    const uint64_t stretch = IdleTime::instance().stretch();
    if (g_fired && g_firedStretch == stretch)
        return;
    g_fired = true;
    g_firedStretch = stretch;
    AppDelegate::shared().terminate();
}

void IdleTimeChecker::resetForTesting()
{
    g_fired = false;
    g_firedStretch = 0;
}
