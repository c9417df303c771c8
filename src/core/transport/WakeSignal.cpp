/*
 * Wraps a non-blocking eventfd counter that notify increments and drain resets; wait polls its
 * descriptor and drains it when it fires.
 */
#include "transport/WakeSignal.h"

#include <QDebug>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

WakeSignal::WakeSignal() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (fd_ < 0)
        qFatal("WakeSignal: eventfd failed (errno %d)", errno);
}

WakeSignal::~WakeSignal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void WakeSignal::notify()
{
    const uint64_t one = 1;
    // EAGAIN means the counter is already non-zero: the waiter will wake anyway.
    [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
}

void WakeSignal::drain()
{
    uint64_t value = 0;
    // Reading resets the counter to zero, so one drain clears every earlier notify; at zero the
    // read just fails.
    [[maybe_unused]] ssize_t n = ::read(fd_, &value, sizeof value);
}

bool WakeSignal::wait(std::chrono::milliseconds timeout)
{
    pollfd item{fd_, POLLIN, 0};
    int rc;
    // Each retry after EINTR restarts the full timeout.
    do {
        rc = ::poll(&item, 1, static_cast<int>(timeout.count()));
    } while (rc < 0 && errno == EINTR);
    if (rc > 0) {
        drain();
        return true;
    }
    return false;
}
