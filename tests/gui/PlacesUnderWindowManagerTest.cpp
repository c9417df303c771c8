// Where windows open on an X display with a window manager, over a real login at the loopback
// broker: the main window opens with its frame, title bar included, on the screen, and the trade
// ticket opens again where it was. A window manager frames and places a window by the hints it
// is given, which the offscreen platform of the other window tests does not, so these tests run
// under tests/gui/under-window-manager.sh (Xvfb and openbox), as CTest runs them.
#include "AppGUIObjects.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "TestWait.h"
#include "UnderWindowManager.h"
#include "mainwindow/MainWindowController.h"
#include "ticket/TradeTicketWindowController.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using tt::test::xdotool;

std::string describe(const QRect &r)
{
    return QStringLiteral("(%1,%2) %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window's frame as the window manager drew it, once it has framed the window: a window
// shown under openbox has a title bar, so a frame no larger than the window is not known yet.
QRect framed(const QWidget *window)
{
    const QWindow *native = window->windowHandle();
    if (!native)
        return {};
    const QRect frame = native->frameGeometry();
    return frame.height() > native->geometry().height() ? frame : QRect();
}

struct PlacesUnderWindowManager : ::testing::Test, tt::test::LoopbackDesktop {
    ~PlacesUnderWindowManager() override { delegate.reset(); }

    void SetUp() override
    {
        TT_SKIP_WITHOUT_WINDOW_MANAGER();
    }

    MainWindowController *logInToTheMainWindow()
    {
        serveSampleMarket();
        launch();
        auto *main = logInToMainWindow();
        if (main && !QTest::qWaitForWindowExposed(main, 10000))
            return nullptr;
        return main;
    }

    // Opens the ticket from the main window and waits until the window manager has framed it.
    void openFramedTicket(MainWindowController *main, QWidget *&ticket)
    {
        main->TradeTicketButtonClicked();
        ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ASSERT_NE(ticket, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ticket, 10000));
        ASSERT_TRUE(tt::test::waitUntil([ticket] { return framed(ticket).isValid(); }, 10000));
    }
};

// Another program's window that keeps the screen's right and bottom edges to itself, as a panel
// does: the window manager leaves the other windows the room of a smaller screen in the corner.
struct ScreenEdges {
    explicit ScreenEdges(QSize room)
    {
        panel.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("-0-0"), QStringLiteral("-name"),
                                                 QStringLiteral("screenEdges"), QStringLiteral("panel")});
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // left, right, top, bottom, then each edge's start and end along it
        const QString strut = QStringLiteral("0,%1,0,%2,0,0,0,%3,0,0,0,%4")
                                  .arg(screen.width() - room.width())
                                  .arg(screen.height() - room.height())
                                  .arg(screen.height() - 1)
                                  .arg(screen.width() - 1);
        tt::test::waitUntil(
            [&] {
                const QString ids = tt::test::xtool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                                                                QStringLiteral("screenEdges")});
                for (const QString &id : ids.split(u'\n', Qt::SkipEmptyParts))
                    tt::test::xtool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-f"),
                                                              QStringLiteral("_NET_WM_STRUT_PARTIAL"), QStringLiteral("32c"),
                                                              QStringLiteral("-set"), QStringLiteral("_NET_WM_STRUT_PARTIAL"), strut});
                return QGuiApplication::primaryScreen()->availableGeometry() == QRect(QPoint(0, 0), room);
            },
            10000);
    }
    ~ScreenEdges()
    {
        panel.kill();
        panel.waitForFinished();
    }
    QProcess panel;
};

struct EachSmallScreen : PlacesUnderWindowManager, ::testing::WithParamInterface<QSize> {};

} // namespace

// The main window fills the screen's room for windows with its frame, so that its title bar is
// on the screen, where the trader can take hold of it.
TEST_F(PlacesUnderWindowManager, TheMainWindowOpensWithItsTitleBarOnTheScreen)
{
    MainWindowController *main = logInToTheMainWindow();
    ASSERT_NE(main, nullptr);
    const QRect room = main->screen()->availableGeometry();
    ASSERT_TRUE(tt::test::waitUntil([main] { return framed(main).isValid(); }, 10000))
        << "no frame around " << describe(main->geometry());
    // The window manager may still be settling the size the window asked for after its framing.
    tt::test::waitUntil([main, room] { return room.contains(framed(main)); }, 2000);
    const QRect frame = framed(main);
    EXPECT_TRUE(room.contains(frame)) << "frame " << describe(frame) << " on a screen with room " << describe(room);
    EXPECT_LT(frame.top(), main->geometry().top()) << "the title bar above the window";
    // As large as the room allows, within the pixel or two of a frame's border.
    EXPECT_GE(frame.width(), room.width() - 2) << describe(frame);
    EXPECT_GE(frame.height(), room.height() - 2) << describe(frame);
}

// Closed and opened again, the ticket opens where it was, its frame where the trader last saw it:
// where it first opened, and where the trader dragged it.
TEST_F(PlacesUnderWindowManager, TheTradeTicketOpensAgainWhereItWas)
{
    MainWindowController *main = logInToTheMainWindow();
    ASSERT_NE(main, nullptr);
    QWidget *ticket = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFramedTicket(main, ticket));
    QRect was = framed(ticket);
    for (int opening = 2; opening <= 5; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 4) {
            // Dragged by its frame, as the window manager moves a window: the program learns of
            // it only from the window system.
            const QPoint to(120, 90);
            ASSERT_TRUE(xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(ticket->winId()),
                                 QString::number(to.x()), QString::number(to.y())}));
            ASSERT_TRUE(tt::test::waitUntil([ticket, was] { return framed(ticket).isValid() && framed(ticket) != was; }, 10000));
            was = framed(ticket);
        }
        // Closed by the trader, with Escape; the ticket command opens it again.
        QTest::keyClick(ticket, Qt::Key_Escape);
        ASSERT_TRUE(tt::test::waitUntil([ticket] { return !ticket->isVisible(); }, 10000));
        main->TradeTicketButtonClicked();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ticket, 10000));
        ASSERT_TRUE(tt::test::waitUntil([ticket] { return framed(ticket).isValid(); }, 10000));
        tt::test::waitUntil([ticket, was] { return framed(ticket) == was; }, 2000);
        EXPECT_EQ(describe(framed(ticket)), describe(was)) << "opened again where it was";
    }
}

// On a small screen the ticket opens with its frame inside the room for windows, title bar
// included, so the trader can take hold of it, and with every control of it on the screen.
TEST_P(EachSmallScreen, TheTradeTicketOpensWholeWithItsTitleBarOnTheScreen)
{
    const ScreenEdges edges(GetParam());
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(describe(room), describe(QRect(QPoint(0, 0), GetParam())));
    MainWindowController *main = logInToTheMainWindow();
    ASSERT_NE(main, nullptr);
    QWidget *ticket = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFramedTicket(main, ticket));
    tt::test::waitUntil([ticket, room] { return room.contains(framed(ticket)); }, 2000);
    EXPECT_TRUE(room.contains(framed(ticket))) << "frame " << describe(framed(ticket)) << " in a room of " << describe(room);
    for (const QWidget *control : ticket->findChildren<QWidget *>()) {
        if (!control->isVisible())
            continue;
        const QRect on(control->mapToGlobal(QPoint(0, 0)), control->size());
        EXPECT_TRUE(room.contains(on)) << control->objectName().toStdString() << " ("
                                       << control->metaObject()->className() << ") at " << describe(on);
    }
}

INSTANTIATE_TEST_SUITE_P(PlacesUnderWindowManager, EachSmallScreen,
                         ::testing::Values(QSize(1024, 600), QSize(800, 600)));

// The ticket as it opens over the main window on the screen the window-manager script was given
// (TT_SCREEN_SIZE), the whole screen, when asked for. Apart from the tests under the window manager,
// which must not skip; the screenshot script runs it under it.
struct TicketOnScreenScreenshots : PlacesUnderWindowManager {};

TEST_F(TicketOnScreenScreenshots, SavesScreenshotWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    MainWindowController *main = logInToTheMainWindow();
    ASSERT_NE(main, nullptr);
    QWidget *ticket = nullptr;
    ASSERT_NO_FATAL_FAILURE(openFramedTicket(main, ticket));
    QTest::qWait(1500);
    const QSize size = ticket->screen()->size();
    EXPECT_TRUE(ticket->screen()->grabWindow(0).save(
        out + QStringLiteral("/ticket-%1x%2.png").arg(size.width()).arg(size.height())));
}
