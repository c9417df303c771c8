// The session tests run in a private home folder and a fixed time zone, so that settings and
// local times never depend on the machine or on another test program running beside them.
#include "support/AppIdentity.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

namespace {

QTemporaryDir &privateHome()
{
    static QTemporaryDir dir;
    return dir;
}

const bool g_isolated = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("HOME", privateHome().path().toLocal8Bit());
    return true;
}();

class SessionEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        AppIdentity::apply();
    }
};

const auto *g_environment = ::testing::AddGlobalTestEnvironment(new SessionEnvironment);

} // namespace
