#pragma once
// Work for the main thread that is asked for again and again within one turn of the event loop
// (a refresh after each message, a subscription after each frame of an answer) and needs doing
// once after them all.
#include "support/MainThread.h"

#include <functional>
#include <utility>

// Queues the work unless it is already queued; `pending` says so and is cleared just before the
// work runs. The context owns `pending`: work queued for it is dropped with it.
inline void postOnce(const QObject *context, bool &pending, std::function<void()> work)
{
    if (pending)
        return;
    pending = true;
    MainThread::post(context, [&pending, work = std::move(work)] {
        pending = false;
        work();
    });
}
