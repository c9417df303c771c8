// The lock screen on an X display with a window manager, over a real login at the loopback broker:
// windows the trader dragged and sized by their frames come back from the unlock where they were,
// at their size, stacked as they were, the one in front active. A window manager places and
// stacks a window that is shown anew by its own rules, which the offscreen platform of the other
// window tests does not, so these tests run under tests/gui/under-window-manager.sh (Xvfb and
// openbox), as CTest runs them.
#include "DesktopAppDelegate.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "TestWait.h"
#include "UnderWindowManager.h"
#include "chart/ChartWindowController.h"
#include "chat/ChatWindowController.h"
#include "login/LockWindow.h"
#include "mainwindow/MainWindowController.h"
#include "statement/AccountStatementWindowController.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using tt::test::names;
using tt::test::stacking;
using tt::test::xdotool;

// Moves and sizes a window through the window manager, as a drag of its frame does: the program
// learns of it only from the window system.
bool drag(QWidget *window, const QRect &to)
{
    const QString id = QString::number(window->winId());
    return xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), id, QString::number(to.width()),
                    QString::number(to.height())})
        && xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id, QString::number(to.x()),
                    QString::number(to.y())});
}

// Where a window is, within the pixel or two a window manager's frame arithmetic may take.
bool near(const QRect &actual, const QRect &expected)
{
    constexpr int kTolerance = 2;
    return actual.size() == expected.size() && std::abs(actual.x() - expected.x()) <= kTolerance
        && std::abs(actual.y() - expected.y()) <= kTolerance;
}

std::string describe(const QRect &r)
{
    return QStringLiteral("(%1,%2) %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

struct LockUnderWindowManager : ::testing::Test, tt::test::LoopbackDesktop {
    ~LockUnderWindowManager() override { delegate.reset(); }

    void SetUp() override
    {
        TT_SKIP_WITHOUT_WINDOW_MANAGER();
    }

    // Logs in and opens a chart and the statement, by the given commands in their order, each shown.
    void openChartAndStatement(std::initializer_list<const char *> commands)
    {
        serveSampleMarket();
        launch();
        ASSERT_TRUE(logIn());
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        for (const char *command : commands)
            main->command(QString::fromLatin1(command))->trigger();
        chart = main->findChild<ChartWindowController *>();
        statement = main->accountStatementWindowController();
        ASSERT_TRUE(chart && statement);
        for (QWidget *window : {static_cast<QWidget *>(main), chart, statement})
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << window->objectName().toStdString();
    }

    // Locks the desk and unlocks it with the password, as the trader does.
    void lockAndUnlock()
    {
        main->command(QStringLiteral("lockConsole"))->trigger();
        ASSERT_TRUE(tt::test::waitUntil([&] { return delegate->unLockWindow()->isVisible() && !main->isVisible(); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->unLockWindow(), 10000));
        const tt::test::LockControls lock(delegate->unLockWindow());
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    }

    // Locks and unlocks twice; each time the windows come back shown, `active` in front and
    // active, and the window manager stacks them in `order`, the bottom one first.
    void expectBackAfterEachUnlock(const QList<QWidget *> &windows, QWidget *active, const QList<QWidget *> &order)
    {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(lockAndUnlock());
            for (QWidget *window : windows)
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << window->objectName().toStdString();
            tt::test::waitUntil([&] { return QApplication::activeWindow() == active && stacking(windows) == order; }, 10000);
            EXPECT_EQ(QApplication::activeWindow(), active)
                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
            EXPECT_EQ(stacking(windows), order) << names(stacking(windows)).toStdString();
        }
    }

    MainWindowController *main = nullptr;
    QWidget *chart = nullptr;
    QWidget *statement = nullptr;
};

} // namespace

TEST_F(LockUnderWindowManager, WindowsComeBackFromTheUnlockWhereTheTraderLeftThemWithTheMainWindowInFront)
{
    ASSERT_NO_FATAL_FAILURE(openChartAndStatement({"ChartButtonClicked", "AccountStatementButtonClicked"}));

    // Where the trader drags and sizes them on a screen of 1280 by 800: the statement and a chart
    // where they first went astray, the main window near its corner, each left partly in view.
    struct Placed {
        QWidget *window;
        QRect geometry;
    };
    QList<Placed> placed{{statement, QRect(302, 244, 940, 520)},
                         {chart, QRect(330, 207, 720, 440)},
                         {main, QRect(24, 18, 980, 600)}};
    for (Placed &each : placed) {
        QWidget *window = each.window;
        ASSERT_TRUE(drag(window, each.geometry)) << window->objectName().toStdString();
        const QRect asked = each.geometry;
        ASSERT_TRUE(tt::test::waitUntil([window, asked] { return near(window->geometry(), asked); }, 10000))
            << window->objectName().toStdString() << " at " << describe(window->geometry()) << ", dragged to "
            << describe(asked);
        each.geometry = window->geometry();
    }

    // The trader worked in the main window last.
    main->activateWindow();
    ASSERT_TRUE(tt::test::waitUntil([this] { return QApplication::activeWindow() == main; }, 10000));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(lockAndUnlock());
        // The window manager places a window before it maps it: once all are on screen and the
        // main window has the focus, each is where the window manager put it.
        for (const Placed &each : placed)
            ASSERT_TRUE(QTest::qWaitForWindowExposed(each.window, 10000)) << each.window->objectName().toStdString();
        tt::test::waitUntil([&] { return QApplication::activeWindow() == main; }, 10000);
        const auto allBack = [&] {
            for (const Placed &each : placed)
                if (!near(each.window->geometry(), each.geometry))
                    return false;
            return true;
        };
        tt::test::waitUntil(allBack, 2000);
        for (const Placed &each : placed) {
            EXPECT_TRUE(near(each.window->geometry(), each.geometry))
                << each.window->objectName().toStdString() << " came back at " << describe(each.window->geometry())
                << ", left at " << describe(each.geometry);
        }
        EXPECT_EQ(QApplication::activeWindow(), main) << "the main window in front";
    }

    // The desk as the trader finds it after the unlock, when asked for.
    if (const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR"); !out.isEmpty()) {
        EXPECT_TRUE(main->screen()->grabWindow(0).save(out + QStringLiteral("/unlock-under-window-manager.png")));
    }
}

// The window the trader was using before the lock is the one in front and active after the unlock,
// with the others stacked under it as they were.
TEST_F(LockUnderWindowManager, TheWindowInFrontBeforeTheLockIsInFrontAfterItAndTheOthersKeepTheirOrder)
{
    ASSERT_NO_FATAL_FAILURE(openChartAndStatement({"AccountStatementButtonClicked", "ChartButtonClicked"}));
    const QList<QWidget *> windows{main, chart, statement};

    // Clicked into in turn, as a trader does: the chart at the bottom, the main window over it and
    // the statement in front, last opened and worked in.
    const QList<QWidget *> order{chart, main, statement};
    for (QWidget *window : order) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())}));
        ASSERT_TRUE(tt::test::waitUntil([window] { return QApplication::activeWindow() == window; }, 10000))
            << window->objectName().toStdString();
    }
    ASSERT_TRUE(tt::test::waitUntil([&] { return stacking(windows) == order; }, 10000)) << names(stacking(windows)).toStdString();

    ASSERT_NO_FATAL_FAILURE(expectBackAfterEachUnlock(windows, statement, order));
}

// A window the trader never clicked into keeps its place in the stacking: the windows come back
// from the unlock as the window manager stacked them at the lock, read from the display, with the
// active one on top and active.
TEST_F(LockUnderWindowManager, AWindowNeverClickedIntoKeepsItsPlaceInTheStacking)
{
    ASSERT_NO_FATAL_FAILURE(openChartAndStatement({"AccountStatementButtonClicked", "ChartButtonClicked"}));
    const QList<QWidget *> windows{main, chart, statement};
    // The trader clicks into the chart, then the main window; the statement, opened first and
    // never clicked into, is raised by the window system over them.
    for (QWidget *window : {chart, static_cast<QWidget *>(main)}) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())}));
        ASSERT_TRUE(tt::test::waitUntil([window] { return QApplication::activeWindow() == window; }, 10000))
            << window->objectName().toStdString();
    }
    ASSERT_TRUE(xdotool({QStringLiteral("windowraise"), QString::number(statement->winId())}));
    const QList<QWidget *> atLock{chart, main, statement};
    ASSERT_TRUE(tt::test::waitUntil([&] { return stacking(windows) == atLock; }, 10000)) << names(stacking(windows)).toStdString();
    ASSERT_EQ(QApplication::activeWindow(), main);
    // As they were, the main window, active, on top.
    const QList<QWidget *> expected{chart, statement, main};

    ASSERT_NO_FATAL_FAILURE(expectBackAfterEachUnlock(windows, main, expected));
}

// The chat, a window of the main window that the window manager keeps over it, stands over the
// active main window at the lock and comes back over it, with every other window in its place.
TEST_F(LockUnderWindowManager, TheChatOverTheActiveMainWindowComesBackOverIt)
{
    ASSERT_NO_FATAL_FAILURE(openChartAndStatement({"AccountStatementButtonClicked", "ChartButtonClicked"}));
    main->command(QStringLiteral("ChatButtonClicked"))->trigger();
    QWidget *chat = main->chatWindowController();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat, 10000));
    const QList<QWidget *> windows{main, chart, statement, chat};

    // The trader clicks into the chart, the statement and the main window, which brings its chat
    // with it.
    for (QWidget *window : {chart, statement, static_cast<QWidget *>(main)}) {
        ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())}));
        ASSERT_TRUE(tt::test::waitUntil([window] { return QApplication::activeWindow() == window; }, 10000))
            << window->objectName().toStdString();
    }
    const QList<QWidget *> atLock{chart, statement, main, chat};
    ASSERT_TRUE(tt::test::waitUntil([&] { return stacking(windows) == atLock; }, 10000)) << names(stacking(windows)).toStdString();

    ASSERT_NO_FATAL_FAILURE(expectBackAfterEachUnlock(windows, main, atLock));
}
