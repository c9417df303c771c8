// Default main for the core test programs: a QCoreApplication so that timers, sockets and
// queued calls work. The window tests bring their own main with a QApplication.
#include "TestIsolation.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    tt::test::isolateUserFiles();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
