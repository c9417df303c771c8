// Default main for the core test programs: a QCoreApplication so that timers, sockets and
// queued calls work, under the application identity so that settings land where the
// application would put them (inside the private home of isolateUserFiles). The window tests
// bring their own main with a QApplication.
#include "HangWatchdog.h"
#include "TestIsolation.h"
#include "support/AppIdentity.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    tt::test::isolateUserFiles();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    AppIdentity::apply();
    ::testing::InitGoogleTest(&argc, argv);
    tt::test::installHangWatchdog();
    return RUN_ALL_TESTS();
}
