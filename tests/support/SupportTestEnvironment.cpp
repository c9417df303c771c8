// Every support test runs in a private home folder and a fixed time zone: QSettings, the
// config-folder overrides and local-time formatting then never touch the user's files or depend
// on the machine, and test programs running side by side can't see each other's settings.
#include "support/AppIdentity.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

QTemporaryDir &privateHome()
{
    static QTemporaryDir dir;
    return dir;
}

// Before main: the time zone and home must be set before Qt reads them.
const bool g_isolated = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    qputenv("HOME", privateHome().path().toLocal8Bit());
    return true;
}();

class SupportEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        AppIdentity::apply();
    }
};

const auto *g_environment = ::testing::AddGlobalTestEnvironment(new SupportEnvironment);

} // namespace
