/*
 * Drives the session's live figures on a one-second QTimer. Each beat hands the pending ticked and
 * depth-changed instruments to reckon_, then marks the accounts whose figures differ from the last
 * ones announced, and emits the beat. Because stop clears announced_, the first beat after a
 * restart reports every account.
 */
#include "session/PriceClock.h"

#include "support/MainThread.h"

namespace {
constexpr int kBeatMsecs = 1000;
}

PriceClock::PriceClock(Reckon reckon, AccountFigures figures, QObject *parent)
    : QObject(parent), reckon_(std::move(reckon)), figures_(std::move(figures))
{
    timer_.setInterval(kBeatMsecs);
    connect(&timer_, &QTimer::timeout, this, [this] { beatNow(false); });
}

void PriceClock::start()
{
    timer_.start();
    // The active check keeps a stop before the event loop turns from still sending this beat.
    MainThread::post(this, [this] {
        if (timer_.isActive())
            beatNow(true);
    });
}

void PriceClock::stop()
{
    timer_.stop();
    ticked_.clear();
    depthChanged_.clear();
    announced_.clear();
}

void PriceClock::beatNow(bool everything)
{
    ClockBeat changes;
    changes.everything = everything;
    // Swapping empties the pending sets, so ticks arriving after this point count toward the next
    // beat.
    changes.instruments.swap(ticked_);
    changes.depths.swap(depthChanged_);
    reckon_(changes);
    QHash<int32_t, Figures> now = figures_();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = announced_.constFind(it.key());
        // An account absent last beat, or with any figure changed, joins the beat.
        if (before == announced_.cend() || !(before.value() == it.value()))
            changes.accounts.insert(it.key());
    }
    announced_.swap(now);
    emit beat(changes);
}
