// Main of the window tests: a QApplication (on the offscreen platform under CTest) and user
// settings in a folder of this process alone, never the user's own: CTest runs the tests of
// this program side by side, each in its own process.
#include "HangWatchdog.h"
#include "TestIsolation.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    tt::test::isolateUserFiles();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TradingTerminalTests"));
    QApplication::setApplicationName(QStringLiteral("gui-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    tt::test::installHangWatchdog();
    return RUN_ALL_TESTS();
}
