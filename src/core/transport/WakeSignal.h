#pragma once
// A wake-up line into a thread that waits in zmq_poll: any thread may notify it, the owning
// thread polls its descriptor beside its sockets and drains it when it fires. A ZeroMQ socket
// cannot be shared between threads, a file descriptor can, so this is how the main thread
// reaches a reader blocked on its socket.
#include <chrono>

class WakeSignal {
public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal &) = delete;
    WakeSignal &operator=(const WakeSignal &) = delete;

    int fd() const { return fd_; }
    // Safe from any thread; wake-ups before the next drain() fold into one.
    void notify();
    void drain();
    // Sleeps up to the given time; returns early (true) when notified.
    bool wait(std::chrono::milliseconds timeout);

private:
    int fd_ = -1;
};
