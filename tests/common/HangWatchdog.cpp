#include "HangWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tt::test {
namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
    std::mutex mutex;
    std::string test;
    Clock::time_point started;
    bool running = false;
};

// Never destroyed: the watchdog's thread may still look at it while the program exits.
Watch &watch()
{
    static Watch *const w = new Watch;
    return *w;
}

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::lock_guard lock(watch().mutex);
        watch().test = std::string(info.test_suite_name()) + '.' + info.name();
        watch().started = Clock::now();
        watch().running = true;
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::lock_guard lock(watch().mutex);
        watch().running = false;
    }
};

// Prints every thread's stack of this process through gdb, if the machine has it.
void printStacks()
{
    const std::string pid = std::to_string(getpid());
    const char *argv[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "set pagination off",
                          "-ex", "thread apply all bt 40", nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "gdb", nullptr, nullptr, const_cast<char **>(argv), environ) != 0) {
        std::fprintf(stderr, "hang watchdog: gdb is not available, no stacks\n");
        return;
    }
    int status = 0;
    waitpid(child, &status, 0);
}

void patrol(int limitSeconds)
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string test;
        long long seconds = 0;
        {
            std::lock_guard lock(watch().mutex);
            if (!watch().running)
                continue;
            seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - watch().started).count();
            test = watch().test;
        }
        if (seconds < limitSeconds)
            continue;
        std::fprintf(stderr, "\nhang watchdog: %s has run for %lld s; the stacks of its threads follow\n",
                     test.c_str(), seconds);
        std::fflush(stderr);
        printStacks();
        std::fprintf(stderr, "hang watchdog: %s stopped after %lld s\n", test.c_str(), seconds);
        std::fflush(stderr);
        std::_Exit(3);
    }
}

} // namespace

void installHangWatchdog()
{
    // Below ctest's own limit of 300 s, so that the stacks are printed before ctest ends the
    // test; well above what the slowest test takes under the sanitizers on a loaded machine.
    int limit = 240;
    if (const char *text = std::getenv("TT_TEST_HANG_SECONDS"); text && std::atoi(text) > 0)
        limit = std::atoi(text);
    // Let the debugger this process starts attach to it where the kernel restricts tracing.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    std::thread(patrol, limit).detach();
}

} // namespace tt::test
