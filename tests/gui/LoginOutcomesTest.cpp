// What the delegate shows and does when a login is refused, the user logs in elsewhere, the
// connection drops or the network comes and goes; the lock screen; banner clicks; the ways out.
// Termination and the browser are recorded, never carried out.
#include "AppMenu.h"
#include "AppPresenter.h"
#include "AppTexts.h"
#include "DesktopAppDelegate.h"
#include "FakePasswordVault.h"
#include "LoginControls.h"
#include "MessageBoxLines.h"
#include "NotificationRecorder.h"
#include "TestSession.h"
#include "login/LockWindow.h"
#include "login/LoginWindow.h"
#include "session/BusinessBase.h"
#include "support/CommonAlert.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"
#include "support/Reachability.h"
#include "widgets/CustomTextField.h"
#include "transport/ConnectionBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Keeps the real delegate's logic but replaces its effects. Termination is counted, browser
// openings are recorded, socket reconnects are counted, and the main window is a bare QMainWindow.
// The password vault is a fake over the fixture's keyring.
class OutcomeDelegate : public DesktopAppDelegate {
public:
    explicit OutcomeDelegate(FakeKeyring &keyring) : DesktopAppDelegate(std::make_unique<FakePasswordVault>(keyring)) {}

    // Counted instead of ending the process, so tests compare terminations with 0 or 1 after each
    // outcome.
    void terminate() override { ++terminations; }
    int terminations = 0;
    QList<QUrl> opened;
    int reconnects = 0;

protected:
    QWidget *makeMainWindow() override { return new QMainWindow; }
    // Records the address and reports success, so the delegate carries on as if the browser
    // opened.
    bool openInBrowser(const QUrl &address) override
    {
        opened << address;
        return true;
    }
    void reconnectMessagingSockets() override { ++reconnects; }
};

// Records banners and sound names instead of showing or playing them. The tests read these lists
// directly.
class RecordingPresenter : public Presenter {
public:
    void showBanner(const BannerSpec &banner) override { banners << banner; }
    void playSound(const QString &name) override { sounds << name; }
    QList<BannerSpec> banners;
    QStringList sounds;
};

// The presenter is installed before the delegate is created and launched, so anything launching
// shows already reaches it. Settings are cleared first so no stored state from another test leaks
// in.
struct Outcomes : ::testing::Test {
    Outcomes()
    {
        QSettings().clear();
        Presenter::install(&presenter);
        delegate = std::make_unique<OutcomeDelegate>(keyring);
        AppDelegate::install(delegate.get());
        delegate->applicationDidFinishLaunching();
        // A fixed position lets the refusal test check that the shake brings the window back where
        // it started.
        delegate->window()->move(200, 150);
    }
    // The delegate is destroyed before both installations are cleared. Settings are cleared again
    // so the next test starts empty.
    ~Outcomes() override
    {
        delegate.reset();
        AppDelegate::install(nullptr);
        Presenter::install(nullptr);
        QSettings().clear();
    }
    // The shake animation is found as a named child. It is null once the animation has gone, which
    // the refusal test waits for.
    QPropertyAnimation *shake(QWidget *w) const
    {
        return w->findChild<QPropertyAnimation *>(QStringLiteral("shakeAnimation"));
    }
    // Matches a button by its visible text; returns null when no button has it.
    QAbstractButton *button(QMessageBox *box, const QString &text) const
    {
        for (QAbstractButton *b : box->buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    // Closes the shown alert, keeping what it showed.
    void dismissAlert() { shown.dismiss(delegate->currentAlert()); }
    // The credentials are set before the success notification is posted. The lock test's right
    // password is this "Pa55word".
    void loginSucceeds()
    {
        delegate->logindata()->userName = QStringLiteral("trader");
        delegate->logindata()->password = QStringLiteral("Pa55word");
        NotificationCenter::defaultCenter().postNotification(NotificationNames::LoginSuccessNotification);
    }

    // Declared before delegate, so it is built first and destroyed after it; the delegate's vault
    // refers to it.
    FakeKeyring keyring;
    RecordingPresenter presenter;
    std::unique_ptr<OutcomeDelegate> delegate;
    // Holds the title, text and modality of the alert dismissAlert() closed, for checks after it
    // is gone.
    DismissedAlert shown;
};

} // namespace

TEST_F(Outcomes, RefusalShakesTheWindowIdlesTheFormAndShowsTheReasonAsPlainText)
{
    LoginWindow *w = delegate->window();
    w->show();
    const QPoint start = w->pos();
    // The form is idled first, so the visible login button below shows that the refusal restored
    // it.
    delegate->setDisableUIObjects();
    delegate->showLoginMessages({{"Message", "<b>Refused</b>"}, {"Tag", "0"}});

    ASSERT_NE(shake(w), nullptr);
    EXPECT_EQ(shake(w)->loopCount(), 3);
    EXPECT_TRUE(tt::test::LoginControls(w).loginButton->isVisible());
    QMessageBox *alert = delegate->currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    // The reason is shown as plain text: markup from the server appears as written, not rendered.
    EXPECT_EQ(alert->informativeText(), QStringLiteral("<b>Refused</b>"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->buttons().size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shake(w); }, 2000));
    EXPECT_EQ(w->pos(), start);
    // The refusal's single button only closes the alert; nothing terminates.
    alert->buttons().first()->click();
    EXPECT_EQ(delegate->terminations, 0);
}

TEST_F(Outcomes, UnsupportedVersionOfferOpensOnlyWebAddresses)
{
    struct Case {
        const char *url;
        const char *button;
        bool opened;
        int terminations;
    };
    // Only http and https addresses are opened, whatever the letters after them. A non-web scheme
    // or an unparsable string opens nothing, yet Download still ends the app. Later does neither.
    const Case cases[] = {
        {"https://downloads.example.com/terminal-2.pkg", "Download", true, 1},
        {"http://downloads.example.com/terminal-2.pkg", "Download", true, 1},
        {"file:///etc/passwd", "Download", false, 1},
        {"not an address", "Download", false, 1},
        {"https://downloads.example.com/terminal-2.pkg", "Later", false, 0},
    };
    delegate->window()->show();
    for (const Case &c : cases) {
        delegate->opened.clear();
        delegate->terminations = 0;
        delegate->showLoginMessages({{"Message", "update"}, {"Tag", "3"}, {"URL", QString::fromLatin1(c.url)}});
        QMessageBox *alert = delegate->currentAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->buttons().size(), 2);
        ASSERT_NE(button(alert, QString::fromLatin1(c.button)), nullptr);
        button(alert, QString::fromLatin1(c.button))->click();
        EXPECT_EQ(delegate->opened.size(), c.opened ? 1 : 0) << c.url;
        if (c.opened) {
            EXPECT_EQ(delegate->opened.first(), QUrl(QString::fromLatin1(c.url)));
        }
        EXPECT_EQ(delegate->terminations, c.terminations) << c.url << " " << c.button;
        // A one-millisecond wait lets the closed alert's events run before the next case opens a
        // new one.
        QTest::qWait(1);
    }
    EXPECT_TRUE(tt::test::LoginControls(delegate->window()).loginButton->isEnabled());
}

TEST_F(Outcomes, LoginElsewhereShowsTheServersTextAndEnds)
{
    // The server's text is put into the message unchanged, markup included. Termination waits for
    // the dismissal.
    delegate->LogininAnotherLocation(QStringLiteral("<i>10.1.2.3</i>"));
    EXPECT_EQ(delegate->terminations, 0) << "before the alert is dismissed";
    dismissAlert();
    EXPECT_EQ(shown.text, QStringLiteral("You have been logged in from another location : <i>10.1.2.3</i> !"));
    EXPECT_EQ(shown.title, delegate->AppName);
    EXPECT_EQ(shown.modality, Qt::ApplicationModal);
    EXPECT_EQ(delegate->terminations, 1);
}

TEST_F(Outcomes, LostConnectionPlaysTheSoundIdlesTheFormAlertsAndRecomputesTheStatusLater)
{
    tt::test::TestSession session{delegate->logindata(), tt::test::TestSession::Sender::Connection};
    // The session's server time is set a minute behind now, before the session is handed to the
    // delegate.
    session.receiveServerTime(Formatter::setWireFormat(QDateTime::currentDateTime().addSecs(-60)));
    delegate->setBusinessbase(session.session);
    delegate->setDisableUIObjects();
    // Listens only for NetworkSpeedNotification, which the failure posts later rather than at
    // once.
    NotificationRecorder recorder({QString::fromLatin1(NotificationNames::NetworkSpeedNotification)});

    delegate->ConnectionFailureNotification();
    dismissAlert();
    EXPECT_EQ(presenter.sounds, QStringList{QStringLiteral("connectionLost")});
    EXPECT_TRUE(tt::test::LoginControls(delegate->window()).loginButton->isVisible());
    EXPECT_EQ(shown.title, QStringLiteral("Connection Lost"));
    EXPECT_EQ(shown.text, QStringLiteral("The connection to the server was lost."));
    EXPECT_EQ(delegate->terminations, 0);

    // The engine it was asked of is used even when a new login has replaced it.
    delegate->setBusinessbase(nullptr);
    EXPECT_EQ(recorder.posted.size(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.posted.empty(); }, 5000));
    // The level is read from the session the failure was raised on, not from the delegate, which
    // now has none.
    EXPECT_EQ(session->networkSpeedLevel(), 3);
}

TEST_F(Outcomes, AShortMessageUnderATitleStaysOnOneLine)
{
    // The message sits under the title as the informative text, which the box wraps in the
    // width its title leaves unless it is made wide enough for the message.
    AppPresenter appPresenter;
    struct Case {
        const char *name;
        std::function<void()> raise;
        QString title, message;
    };
    const Case cases[] = {
        {"connection lost", [&] { delegate->ConnectionFailureNotification(); }, QStringLiteral("Connection Lost"),
         QStringLiteral("The connection to the server was lost.")},
        {"login form check",
         [&] {
             const tt::test::LoginControls form(delegate->window());
             form.serverTextField->setText(QStringLiteral("127.0.0.1"));
             form.portTextField->setText(QStringLiteral("4000"));
             form.usernameTextField->clear();
             form.loginButton->click();
         },
         delegate->AppName, QStringLiteral("Please enter the user name.")},
        {"common alert",
         [&] {
             // The real AppPresenter is installed only around this call and the recording one
             // restored after, so the other cases keep recording.
             Presenter::install(&appPresenter);
             CommonAlert::ShowCommonAlertVieWwithMessage(appText(LanguageIds::k1069), appText(LanguageIds::k10980));
             Presenter::install(&presenter);
         },
         QStringLiteral("Message"), QStringLiteral("The instrument can't be traded now.")},
    };
    delegate->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString title, message;
        bool seen = false, oneLine = false;
        // Read and close the alert from inside whatever loop shows it, modal or sheet.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                // seen keeps each case to the first visible, exposed message box. The timer may
                // fire again before the box has closed.
                if (seen || !box || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
                    continue;
                seen = true;
                title = box->text();
                message = box->informativeText();
                // Read inside the poll, since a modal box runs its own loop and c.raise() may not
                // return until it is closed.
                oneLine = informativeTextIsOneLine(box);
                box->done(0);
            }
        });
        poll.start(10);
        c.raise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 3000));
        // A fresh timer is made for each case; stopping it here keeps it from reading the next
        // case's box.
        poll.stop();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(oneLine) << "the message wraps";
    }
}

TEST_F(Outcomes, ALongMessageWrapsRatherThanWideningTheAlertWithoutEnd)
{
    delegate->window()->show();
    // The sentence repeated six times gives several hundred characters. The informative label must
    // stay within 500 pixels and so wrap.
    const QString reason = QStringLiteral("The server refuses this login for a reason it explains at length. ").repeated(6);
    delegate->showLoginMessages({{"Message", reason}, {"Tag", "0"}});
    QMessageBox *alert = delegate->currentAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert));
    const auto *label = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->width(), 500);
    EXPECT_FALSE(informativeTextIsOneLine(alert));
    alert->done(0);
}

TEST_F(Outcomes, ReachabilityBeforeAndAfterTheLogin)
{
    // The probe starts from the current state, so only the changes set below count as news.
    bool reachable = delegate->reachability()->isReachable();
    delegate->reachability()->setProbe([&] { return reachable; });

    reachable = false;
    delegate->reachability()->poll();
    delegate->reachability()->poll(); // no change, no second report
    // Two polls with the network down give one banner, since an unchanged state is not reported
    // again.
    ASSERT_EQ(presenter.banners.size(), 1);
    EXPECT_EQ(presenter.banners.first().title, delegate->AppName);
    EXPECT_EQ(presenter.banners.first().subtitle, QStringLiteral("The network is not reachable."));
    EXPECT_DOUBLE_EQ(presenter.banners.first().dismissAfterSeconds, 5.0);
    reachable = true;
    delegate->reachability()->poll();
    // Before any login, the network coming back reconnects nothing.
    EXPECT_EQ(delegate->reconnects, 0);

    loginSucceeds();
    tt::test::TestSession session{delegate->logindata(), tt::test::TestSession::Sender::Connection};
    delegate->setBusinessbase(session.session);
    reachable = false;
    delegate->reachability()->poll();
    // After login, a change in reachability is passed to the session's connection. The return of
    // the network reconnects the messaging sockets once.
    EXPECT_FALSE(session->connection()->isNetworkAvailable);
    EXPECT_EQ(presenter.banners.size(), 2);
    reachable = true;
    delegate->reachability()->poll();
    EXPECT_TRUE(session->connection()->isNetworkAvailable);
    EXPECT_EQ(delegate->reconnects, 1);
}

TEST_F(Outcomes, LockHidesTheMainWindowUntilTheRightPassword)
{
    loginSucceeds();
    QWidget *main = delegate->mWindowController();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->isVisible());
    LockWindow *lockWindow = delegate->unLockWindow();
    const tt::test::LockControls lock(lockWindow);
    // Left-over text must be cleared when the lock shows, so it cannot join what is typed next.
    lock.lockPasswordTextField->setText(QStringLiteral("left over"));

    delegate->menuNeedsUpdate(); // as the menu does when it opens
    ASSERT_TRUE(AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag)->isEnabled());
    AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag)->trigger();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(lockWindow->isVisible());
    EXPECT_TRUE(lock.lockPasswordTextField->text().isEmpty());
    // The title carries the user name that loginSucceeds() set.
    EXPECT_EQ(lockWindow->windowTitle(), QStringLiteral("Locked trader"));
    delegate->menuNeedsUpdate();
    // While locked, the menu's lock item is disabled; after the unlock it is enabled again.
    EXPECT_FALSE(AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag)->isEnabled());

    // The comparison is exact: another case is a wrong password. The refused one leaves the field
    // empty and focused, so that the right one typed next stands alone.
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("pa55word"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    EXPECT_NE(shake(lockWindow), nullptr);
    EXPECT_TRUE(lockWindow->isVisible());
    EXPECT_TRUE(lock.lockPasswordTextField->text().isEmpty());
    EXPECT_EQ(lockWindow->focusWidget(), lock.lockPasswordTextField);

    // Typing into focusWidget() works only because the refused attempt left the focus on the
    // password field.
    QTest::keyClicks(lockWindow->focusWidget(), QStringLiteral("Pa55word"));
    QTest::keyClick(lockWindow->focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(lockWindow->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(lock.lockPasswordTextField->text().isEmpty());
    delegate->menuNeedsUpdate();
    EXPECT_TRUE(AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag)->isEnabled());

    // Locks again and leaves through the quit button, which counts one termination.
    delegate->lockAppMenuItemClicked();
    QTest::mouseClick(lock.quitButton, Qt::LeftButton);
    EXPECT_EQ(delegate->terminations, 1);
}

TEST_F(Outcomes, BannerClickOpensOnlyTheUpdateAddressThenEnds)
{
    struct Case {
        QVariantMap userInfo;
        int opened, terminations;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{{"AccountId", "1001"}}, 0, 0},
        {{{"AppDownloadURL", ""}}, 0, 0},
        {{{"AppDownloadURL", "https://downloads.example.com/new"}}, 1, 1},
        {{{"AppDownloadURL", "javascript:alert(1)"}}, 0, 1},
        {{{"AppDownloadURL", "HTTPS://downloads.example.com/new"}}, 1, 1},
        {{{"AppDownloadURL", "http:///new"}}, 0, 1},
        {{{"AppDownloadURL", "http:new"}}, 0, 1},
    };
    for (const Case &c : cases) {
        delegate->opened.clear();
        delegate->terminations = 0;
        delegate->bannerActivated(c.userInfo);
        EXPECT_EQ(delegate->opened.size(), c.opened);
        EXPECT_EQ(delegate->terminations, c.terminations);
    }
}
