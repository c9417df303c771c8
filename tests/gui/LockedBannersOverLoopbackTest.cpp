// What a locked terminal shows of the trading messages that come over a real login at the loopback
// broker: every banner only its title and that something arrived, whole again at the unlock; no
// confirmation alert until the unlock; one margin-call banner per account.
#include "AppPresenter.h"
#include "BannerWatch.h"
#include "DesktopAppDelegate.h"
#include "AppGUIObjects.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "Screenshots.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "funds/FundsApprovalBanner.h"
#include "mainwindow/MainWindowController.h"
#include "model/JournalStore.h"
#include "support/AppIdentity.h"
#include "widgets/BannerWidget.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The body a banner carries while the terminal is locked. Checks compare whole banner texts
// against the bundle name, "||" and this string, and the last check of the first test looks for it
// to be gone after the unlock.
const QString kArrived = QStringLiteral("A notice arrived. Unlock the terminal to read it.");

// The broker, sample, delegate, launch() and logIn() used below come from LoopbackDesktop. This
// fixture adds the presenter whose visible banners the tests read, and helpers that push sealed
// messages through the broker's TCP side.
struct LockedBannersOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    LockedBannersOverLoopback()
    {
        // The setting is written in the constructor, so it is stored before start() launches the
        // app.
        QSettings().setValue(QStringLiteral("SoundKey"), true);
        // Every banner of the run goes to this AppPresenter, whose visibleBanners() the helpers
        // read. The destructor uninstalls it.
        Presenter::install(&presenter);
    }
    ~LockedBannersOverLoopback() override
    {
        // The delegate belongs to the LoopbackDesktop base, and a base is destroyed after the
        // derived class's members. Resetting it here makes it go while the presenter member and
        // its installation still exist.
        delegate.reset();
        Presenter::install(nullptr);
    }

    // start() holds an ASSERT, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test when
    // the login fails. account becomes the first sample account's id in decimal, and the messages
    // below send it in field 34.
    void start()
    {
        broker.serveSample(sample);
        launch();
        ASSERT_TRUE(logIn());
        account = QString::number(sample.accounts.first().AccountId);
    }

    void lock() const
    {
        // Triggers the same "lockConsole" command the main window offers, rather than hiding
        // windows directly. The locked path under test is the app's own.
        qobject_cast<MainWindowController *>(delegate->mWindowController())->command(QStringLiteral("lockConsole"))->trigger();
    }

    void unlock() const
    {
        // Types into the lock window's password field and presses Return, as a user would. The
        // tests then expect banners and alerts as they are after the unlock.
        const tt::test::LockControls lock(delegate->unLockWindow());
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    }

    void sendExecution(int position)
    {
        // The same position number fills fields 72, 79 and 80. The second test then finds the
        // execution by that number, for example 700002, in the alert's informative text.
        broker.tcp().sendSealed({{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"},
                                 {72, QString::number(position)}, {76, "1"}, {79, QString::number(position)},
                                 {80, QString::number(position)}, {36, "45"}, {37, "1"}});
    }

    void sendMarginStatus(const QString &accountId, const char *status)
    {
        // The tests send status "2" to raise a margin call and "0" between two calls for the same
        // account.
        broker.tcp().sendSealed({{10, "1045"}, {34, accountId}, {129, status}});
    }

    // Counts entries in the orders journal. The second test waits for it to grow by one to know an
    // execution was taken in while nothing was shown.
    int journalSize() const { return SessionFacade::shared().orders().journalStore()->size(); }

    // Keeps the visible banners whose text starts with "Margin call", in the presenter's order.
    // The third test relies on that order when it checks two accounts.
    QList<BannerWidget *> marginCallBanners() const
    {
        QList<BannerWidget *> shown;
        for (BannerWidget *banner : presenter.visibleBanners())
            if (banner->spec().text.startsWith(QStringLiteral("Margin call")))
                shown << banner;
        return shown;
    }

    // Joins with newlines what BannerWatch::textsOf gives for each visible banner. The first test
    // splits the result on '\n' and compares each piece with the locked text.
    QString shownTexts() const
    {
        QStringList texts;
        for (BannerWidget *banner : presenter.visibleBanners())
            texts << tt::test::BannerWatch::textsOf(banner);
        return texts.join(u'\n');
    }

    AppPresenter presenter;
    QString account;
};

} // namespace

// A settlement shown before the lock, and a trade confirmation, a rejection, a margin call, a
// settlement and a funds approval that come while locked, each say only their title and that
// something arrived; the unlock shows them whole.
TEST_F(LockedBannersOverLoopback, EveryBannerOverTheLockShowsOnlyItsTitleAndThatSomethingArrived)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // With the confirmation alert off, the execution sent while locked raises a banner instead of
    // an alert. That makes it count toward the five banners awaited below.
    delegate->appGuiObjects()->showConfirmationAlert = false;
    tt::test::BannerWatch watch;
    // This settlement is shown before the lock, so it becomes atShow[0] and bannersBuilt reaches
    // 1.
    broker.tcp().sendSealed({{10, "66"}, {12, "EURUSD"}, {34, account}, {80, "70001"}, {86, "90001"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 1; }, 10000));

    lock();
    sendExecution(700001);
    broker.tcp().sendSealed({{10, "62"}, {73, "25"}, {74, "3"}, {33, "80001"}});
    sendMarginStatus(account, "2");
    broker.tcp().sendSealed({{10, "66"}, {12, "EURUSD"}, {34, account}, {80, "70002"}, {86, "90002"}});
    // Four messages sent while locked bring the count from 1 to 5. On a timeout the texts shown so
    // far are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 5; }, 10000)) << watch.atShow.join('\n').toStdString();
    FundsApproval approval;
    approval.kind = FundsApproval::Kind::Deposit;
    approval.accountId = 5001;
    approval.amount = 1500;
    // The funds approval is raised in the app itself, not through the broker. Its account 5001 is
    // what "Account : 5001" checks after the unlock.
    FundsApprovalBanner::show(approval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 6; }, 10000));

    const QString locked = AppIdentity::bundleName() + "||" + kArrived;
    // Starts at 1 to skip the settlement built before the lock, which was shown whole.
    for (qsizetype i = 1; i < watch.atShow.size(); ++i)
        EXPECT_EQ(watch.atShow.at(i), locked) << "shown while locked";
    // Covers every banner still standing, including the settlement shown before the lock. It too
    // must now show only the locked text.
    for (const QString &shown : shownTexts().split(u'\n'))
        EXPECT_EQ(shown, locked) << "standing over the lock";

    unlock();
    const QString unlocked = shownTexts();
    // One subtitle each from the margin call, the later settlement and the funds approval proves
    // the unlock restored their own texts.
    for (const QString &whole : {QStringLiteral("Account : ") + account, QStringLiteral("Settlement #90002"),
                                 QStringLiteral("Account : 5001")})
        EXPECT_TRUE(unlocked.contains(whole)) << whole.toStdString() << " not in " << unlocked.toStdString();
    EXPECT_FALSE(unlocked.contains(kArrived)) << unlocked.toStdString();
}

// With the confirmation alert on, an execution while locked shows no alert; the unlock shows it.
TEST_F(LockedBannersOverLoopback, AConfirmationDueWhileLockedWaitsForTheUnlock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    tt::test::BannerWatch watch;
    // closeAlerts is turned off again before the unlock, so the alert the unlock brings stays up
    // to be read.
    watch.closeAlerts = true;
    lock();
    const int before = journalSize();
    sendExecution(700002);
    // The journal growing by one proves the execution arrived. The short wait after it gives a
    // late alert time to appear before mostAlertsAtOnce is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalSize() == before + 1; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(watch.mostAlertsAtOnce, 0) << "an alert over the lock";

    watch.closeAlerts = false;
    unlock();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tt::test::BannerWatch::alertsShown() == 1; }, 5000));
    QMessageBox *alert = nullptr;
    // Takes the last visible QMessageBox among the top-level windows. The wait above has already
    // required exactly one alert to be shown.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            alert = box;
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Trade Confirmation");
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("700002"))) << alert->informativeText().toStdString();
    // Closes the alert so it does not stay up into the fixture's teardown.
    alert->done(0);
}

// A repeated margin call for an account replaces its banner; another account's call stands beside it.
TEST_F(LockedBannersOverLoopback, ARepeatedMarginCallReplacesTheBannerStandingForItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The test needs a second account whose call must stand beside the first.
    ASSERT_GE(sample.accounts.size(), 2);
    const QString other = QString::number(sample.accounts.at(1).AccountId);
    tt::test::BannerWatch watch;
    sendMarginStatus(account, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 1; }, 10000));
    // Status "0" then "2" for the same account builds a second banner, as bannersBuilt reaching 2
    // shows. The visible margin-call banners must still number one.
    sendMarginStatus(account, "0");
    sendMarginStatus(account, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 2; }, 10000));
    // Gives the replaced banner time to leave before the visible ones are counted.
    QTest::qWait(100);
    ASSERT_EQ(marginCallBanners().size(), 1);
    EXPECT_EQ(marginCallBanners().first()->spec().subtitle, "Account : " + account);

    sendMarginStatus(other, "2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.bannersBuilt == 3; }, 10000));
    QTest::qWait(100);
    const QList<BannerWidget *> calls = marginCallBanners();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0)->spec().subtitle, "Account : " + account);
    EXPECT_EQ(calls.at(1)->spec().subtitle, "Account : " + other);
}

// A desk locked from in front of the alert that confirms a trade, and a locked desk with a trade
// confirmation's banner.
TEST_F(LockedBannersOverLoopback, SavesScreenshotsWhenAsked)
{
    // Runs only when TT_SCREENSHOT_DIR names a directory. The two images are saved into it.
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(start());
    // The confirmation alert is left on here, so the execution opens the window named
    // "confirmationAlert" that the wait below looks for.
    sendExecution(700004);
    QWidget *alert = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->objectName() == QStringLiteral("confirmationAlert") && window->isVisible())
                    alert = window;
            return alert != nullptr;
        },
        10000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    // Ctrl+L is sent to the alert's own window. This locks from in front of the alert, and the
    // lock window must be visible at once.
    QTest::keyClick(alert->windowHandle(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(delegate->unLockWindow()->isVisible());
    QTest::qWait(600);
    // grabWindow(0) takes the whole primary screen, alert and lock window together. The 600 ms
    // wait before it lets them settle.
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/locked-confirmation-alert.png"));
    unlock();
    // The alert comes back after the unlock. The cast relies on the confirmation alert being a
    // QMessageBox.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert->isVisible(); }, 5000));
    static_cast<QMessageBox *>(alert)->done(0);

    // With the alert off, the next execution gives a banner, and the wait below sees it among the
    // visible banners.
    delegate->appGuiObjects()->showConfirmationAlert = false;
    lock();
    sendExecution(700003);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.visibleBanners().isEmpty(); }, 10000));
    QTest::qWait(600);
    QGuiApplication::primaryScreen()->grabWindow(0).save(out + QStringLiteral("/locked-trade-confirmation.png"));
}
