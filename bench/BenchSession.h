#pragma once
// The benchmarks' session: the tests' session fixture (tests/common/TestSession) on empty login
// settings, its requests dropped rather than recorded (a benchmark builds thousands), and, for a
// benchmark of a window, installed as the application's session until it ends.
#include "TestSession.h"
#include "protocol/MessageBase.h"
#include "session/AppDelegate.h"

#include <memory>

namespace tt::bench {

class BenchSession : public tt::test::TestSession {
public:
    explicit BenchSession(Sender sender = Sender::Recording)
        : TestSession(std::make_shared<LoginInputdata>(), sender)
    {
        if (sender == Sender::Recording)
            session->requestBuilder()->sender = [](const RequestMessage &) {};
    }
    ~BenchSession()
    {
        if (!installed_)
            return;
        AppDelegate::shared().setOrderMananger(nullptr);
        AppDelegate::shared().setBusinessbase(nullptr);
    }
    BenchSession(const BenchSession &) = delete;
    BenchSession &operator=(const BenchSession &) = delete;

    // The application's session and login settings, for the windows the benchmark opens.
    void installForWindows()
    {
        AppDelegate::shared().setLogindata(login);
        install();
        installed_ = true;
    }

private:
    bool installed_ = false;
};

} // namespace tt::bench
