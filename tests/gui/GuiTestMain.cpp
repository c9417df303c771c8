// Main of the window tests: a QApplication (on the offscreen platform under CTest) and user
// settings in a folder of this process alone, never the user's own, nor the user's session bus:
// CTest runs the tests of this program side by side, each in its own process.
#include "HangWatchdog.h"
#include "TestIsolation.h"

#include <QApplication>
#include <QWidget>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    tt::test::isolateUserFiles();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The desktop's notifications of the tests never reach the user's desktop: only a session bus
    // of the tests' own (tests/gui/on-session-bus.sh) is used, and with none there is no bus.
    if (!qEnvironmentVariableIsSet("TT_TESTS_OWN_SESSION_BUS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TradingTerminalTests"));
    QApplication::setApplicationName(QStringLiteral("gui-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    tt::test::installHangWatchdog();
    const int result = RUN_ALL_TESTS();
    // An alert deletes itself once closed, on a later turn of the event loop that a test may never
    // reach: those a test left, open or closed, go before the application does, as they would in
    // the application's own loop, rather than keep what they hold past its end.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_DeleteOnClose))
            window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
