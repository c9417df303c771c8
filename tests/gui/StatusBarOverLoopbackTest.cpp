// The main window's status bar over a real login at the loopback broker: the connection's state
// after the server ends the session with a login elsewhere.
#include "AppPresenter.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "MainWindowTestAccess.h"
#include "TestWait.h"
#include "mainwindow/MainWindowController.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct StatusBar : ::testing::Test, tt::test::LoopbackDesktop {
    StatusBar()
    {
        // The application's own alerts, banners and desktop notifications, as a trader meets them.
        Presenter::install(&presenter);
        serveSampleMarket();
        launch();
    }
    ~StatusBar() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    // Logs in and waits for the first answer to a ping to show in the status bar.
    MainWindowController *login()
    {
        if (!logIn())
            return nullptr;
        auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        if (!main)
            return nullptr;
        const bool connected = QTest::qWaitFor(
            [&] {
                return mainParts(main).ConnectionStatusTextField->text() == "Connected"
                    && !mainParts(main).ServerTimeTextField->text().isEmpty();
            },
            10000);
        return connected ? main : nullptr;
    }

    AppPresenter presenter;
};

} // namespace

// A login elsewhere: the session closes the connection itself and the alert waits for its OK.
// Meanwhile the status bar says the connection is closed and the figures are not live, as after a
// lost connection, and stays so however long the alert stands.
TEST_F(StatusBar, WhileTheLoginElsewhereAlertStandsItShowsTheConnectionClosed)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(mainParts(main).ConnectionStatusImage->property("imageName").toString(), "network-status-online.png");
    EXPECT_TRUE(mainParts(main).BalanceTextField->isEnabled());

    broker.tcp().sendSealed({{10, QStringLiteral("44")}, {21, LoopbackBroker::wireTimeNow()},
                             {105, QStringLiteral("10.9.8.7")}});
    ASSERT_TRUE(tt::test::waitUntil([&] { return delegate->currentAlert() && delegate->currentAlert()->isVisible(); }, 10000));
    QMessageBox *alert = delegate->currentAlert();
    EXPECT_EQ(alert->informativeText(), "You have been logged in from another location : 10.9.8.7 !");
    for (int look = 0; look < 2; ++look) {
        EXPECT_EQ(mainParts(main).ConnectionStatusTextField->text(), "Disconnected");
        EXPECT_EQ(mainParts(main).ConnectionStatusImage->property("imageName").toString(), "network-status-offline.png");
        EXPECT_EQ(mainParts(main).NetworkStatusIndicatorImage->property("imageName").toString(), "Network_Speed_Poor.png");
        EXPECT_TRUE(mainParts(main).notLiveTextField->isVisible());
        EXPECT_EQ(mainParts(main).notLiveTextField->text(), "Not live: connection lost. Prices and figures as last received.");
        EXPECT_FALSE(mainParts(main).BalanceTextField->isEnabled());
        tt::test::spinFor(1500); // beats of the clock pass while the alert stands
    }
    ASSERT_TRUE(alert->isVisible());
    EXPECT_EQ(delegate->terminations, 0);
    alert->done(0);
    EXPECT_EQ(delegate->terminations, 1);
}
