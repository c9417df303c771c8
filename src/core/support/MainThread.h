#pragma once
// Hand-overs to the main (GUI) thread, where the session's state, alerts, banners, sounds and
// notifications belong. This is the one way the code queues work for the main thread.
#include <functional>

class QObject;

class MainThread {
public:
    // True on the application's main thread, and when there is no application at all.
    static bool isCurrent();
    // Queues the work to the main thread and returns at once, even when called on it.
    // Without an application the work runs at once.
    static void post(std::function<void()> work);
    // Runs the work now when on the main thread, else queues it there.
    static void run(std::function<void()> work);
    // The same, bound to a main-thread object: work still queued when the object is destroyed
    // is dropped, so it may use the object freely.
    static void post(const QObject *context, std::function<void()> work);
    static void run(const QObject *context, std::function<void()> work);
};
