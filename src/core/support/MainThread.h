#pragma once
// Hand-overs to the main (GUI) thread, where alerts, banners, sounds and notifications belong.
#include <functional>

class MainThread {
public:
    // True on the application's main thread, and when there is no application at all.
    static bool isCurrent();
    // Queues the work to the main thread and returns at once, even when called on it.
    // Without an application the work runs at once.
    static void post(std::function<void()> work);
    // Runs the work now when on the main thread, else queues it there.
    static void run(std::function<void()> work);
};
