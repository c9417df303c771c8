// The application's banners over a real login at the loopback broker: the update offered at the
// login and a margin call stay on screen, with the update's Download, while a flood of chat
// texts, rejections or settlements comes and goes above a few banners of its own; what someone
// wrote stays off a locked terminal's banners.
#include "AppPresenter.h"
#include "BrokerChat.h"
#include "DesktopAppDelegate.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "Screenshots.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "model/ChatStore.h"
#include "support/RKWriter.h"
#include "widgets/BannerWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture combines a test with the loopback desktop. Its presenter is installed for the whole
// test, so every banner the application shows can be read back through presenter.visibleBanners().
struct BannersOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    BannersOverLoopback()
    {
        // This is written in the constructor, so it is already in the settings when a test body
        // calls launch().
        QSettings().setValue(QStringLiteral("SoundKey"), true);
        Presenter::install(&presenter);
    }
    ~BannersOverLoopback() override
    {
        // The delegate is dropped here while the presenter is still alive and installed. Otherwise
        // the presenter member would be destroyed before the base that holds the delegate.
        delegate.reset();
        Presenter::install(nullptr);
    }

    // The shown banner with that title, or null.
    BannerWidget *bannerTitled(const QString &title) const
    {
        // This returns the first shown banner with that title. The null result lets the tests use
        // it directly as the condition of QTest::qWaitFor.
        for (BannerWidget *banner : presenter.visibleBanners())
            if (banner->spec().title == title)
                return banner;
        return nullptr;
    }

    BannerWidget *marginCallBanner() const
    {
        // The banner is found by the English prefix of its text. For that reason, the Arabic
        // screenshot below takes the last shown banner instead.
        for (BannerWidget *banner : presenter.visibleBanners())
            if (banner->spec().text.startsWith(QStringLiteral("Margin call")))
                return banner;
        return nullptr;
    }

    // The update offered at the login, then a margin call on the first account.
    void logInToAnUpdateAndAMarginCall()
    {
        // The offer has to be in the sample before serveSample and launch, so that the login
        // carries it.
        offerAnUpdateAtTheLogin();
        broker.serveSample(sample);
        launch();
        ASSERT_TRUE(logIn());
        // The margin call is sent only after the update banner is up, so both are shown when a
        // test starts its flood.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bannerTitled(QStringLiteral("App Updates Available")); }, 10000));
        sendMarginCall();
    }

    // The login's messages carry an offer of a newer version.
    void offerAnUpdateAtTheLogin()
    {
        LoginInfoMessage update;
        update.ErrorCode = 15;
        update.DisplayMode = 1;
        update.Message = QStringLiteral("https://downloads.example.com/terminal-2.1.pkg");
        sample.loginMessages = {update};
    }

    void sendMarginCall()
    {
        // The account number comes from the sample's first account and is sent as decimal text in
        // the sealed message's fields.
        const QString account = QString::number(sample.accounts.first().AccountId);
        broker.tcp().sendSealed({{10, QStringLiteral("1045")}, {34, account}, {129, QStringLiteral("2")}});
        // A failed assertion here ends only this helper. A caller that must stop too wraps the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitFor([&] { return marginCallBanner(); }, 10000));
    }

    // Every text the shown banners' labels hold.
    QStringList shownTexts() const
    {
        // The texts follow the order of visibleBanners(), then the order of each banner's labels.
        QStringList texts;
        for (BannerWidget *banner : presenter.visibleBanners())
            for (QLabel *label : banner->findChildren<QLabel *>())
                texts << label->text();
        return texts;
    }

    MainWindowController *mainWindow() const
    {
        // This is null if the window controller is not a MainWindowController.
        return qobject_cast<MainWindowController *>(delegate->mWindowController());
    }

    void unlock() const
    {
        // Typing the password and pressing Return submits the lock window. The caller then reads
        // the banners as they stand.
        const tt::test::LockControls lock(delegate->unLockWindow());
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    }

    AppPresenter presenter;
};

} // namespace

TEST_F(BannersOverLoopback, AChatFloodLeavesTheUpdateAndTheMarginCallStanding)
{
    offerAnUpdateAtTheLogin();
    broker.serveSample(sample);
    broker.serveChat();
    // Six people wrote while the trader was away: their rooms come with the login.
    QStringList rooms;
    // Each of the six rooms gets one "hello" from its peer before the launch, so the rooms come
    // with the login.
    for (int i = 0; i < 6; ++i) {
        const QString peer = QStringLiteral("peer%1").arg(i);
        rooms << broker.chat().openRoom({QStringLiteral("trader"), peer});
        broker.chat().sendText(rooms.last(), peer, RKWriter::ConvertStringtoRTF(QStringLiteral("hello")));
    }
    launch();
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerTitled(QStringLiteral("App Updates Available")); }, 10000));
    ASSERT_NO_FATAL_FAILURE(sendMarginCall());
    const ChatStore *store = SessionFacade::shared().chat().store();
    // All six rooms must be in the store before the flood, so that every flood text lands in a
    // known room.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->rooms().size() == 6; }, 10000));

    // There are 60 texts sent round-robin, so each room gets ten. The last one, i = 59, goes to
    // room 59 % 6 = 5, which is rooms.last(). That is the room the next wait watches for "text
    // 59\n".
    for (int i = 0; i < 60; ++i)
        broker.chat().sendText(rooms.at(i % 6), QStringLiteral("peer%1").arg(i % 6),
                               RKWriter::ConvertStringtoRTF(QStringLiteral("text %1").arg(i)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->room(rooms.last())->Message == "text 59\n"; }, 10000));
    // A short wait lets the banners that follow the last text settle before they are counted.
    QTest::qWait(100);

    BannerWidget *updateBanner = bannerTitled(QStringLiteral("App Updates Available"));
    ASSERT_NE(updateBanner, nullptr) << "the update stays until the trader dismisses it";
    ASSERT_NE(updateBanner->actionButton(), nullptr);
    EXPECT_EQ(updateBanner->actionButton()->text(), "Download");
    EXPECT_NE(marginCallBanner(), nullptr) << "the margin call stays its time";
    int chatBanners = 0;
    // Every shown banner except the update and the margin call counts as a chat banner. The flood
    // of 60 must leave between one and three of them.
    for (BannerWidget *banner : presenter.visibleBanners())
        if (banner != updateBanner && banner != marginCallBanner())
            ++chatBanners;
    EXPECT_GE(chatBanners, 1);
    EXPECT_LE(chatBanners, 3);
}

// Rejections and settlements give way as chat texts do: of 500, the newest three stand beside
// the update and the margin call.
TEST_F(BannersOverLoopback, AFloodOfRejectionsAndSettlementsLeavesThreeBesideTheUpdateAndTheMarginCall)
{
    logInToAnUpdateAndAMarginCall();
    const QString account = QString::number(sample.accounts.first().AccountId);
    // Even i sends a message carrying 80000 + i, and odd i sends one for the first account
    // carrying 90000 + i. The last odd i, 499, gives "Settlement #90499", which the next wait
    // looks for.
    for (int i = 0; i < 500; ++i) {
        if (i % 2 == 0)
            broker.tcp().sendSealed({{10, "62"}, {73, "25"}, {74, "3"}, {33, QString::number(80000 + i)}});
        else
            broker.tcp().sendSealed({{10, "66"}, {12, "EURUSD"}, {34, account}, {80, QString::number(70000 + i)},
                                     {86, QString::number(90000 + i)}});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerTitled(QStringLiteral("Settlement #90499")); }, 20000));
    QTest::qWait(100);

    BannerWidget *updateBanner = bannerTitled(QStringLiteral("App Updates Available"));
    ASSERT_NE(updateBanner, nullptr) << "the update stays until the trader dismisses it";
    ASSERT_NE(marginCallBanner(), nullptr) << "the margin call stays its time";
    const QList<BannerWidget *> shown = presenter.visibleBanners();
    // Five banners are shown: the update, the margin call and the newest three. These are i = 497
    // (settlement #90497), i = 498 (even, so a rejection) and i = 499 (settlement #90499), in that
    // order at the end of the list.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.at(2)->spec().title, "Settlement #90497");
    EXPECT_EQ(shown.at(3)->spec().subtitle, "Order Rejected");
    EXPECT_EQ(shown.at(4)->spec().title, "Settlement #90499");
}

// A text that arrives while the terminal is locked, and one shown before the lock, tell only that
// a message came; the unlock shows both whole, and the chat has them.
TEST_F(BannersOverLoopback, AChatTextSentWhileLockedShowsNoSenderOrText)
{
    broker.serveSample(sample);
    broker.serveChat();
    // Both rooms get a "hello" before the launch, so the store has both once the login is done.
    const QString before = broker.chat().openRoom({QStringLiteral("trader"), QStringLiteral("trader01")});
    const QString during = broker.chat().openRoom({QStringLiteral("trader"), QStringLiteral("trader02")});
    broker.chat().sendText(before, QStringLiteral("trader01"), RKWriter::ConvertStringtoRTF(QStringLiteral("hello")));
    broker.chat().sendText(during, QStringLiteral("trader02"), RKWriter::ConvertStringtoRTF(QStringLiteral("hello")));
    launch();
    ASSERT_TRUE(logIn());
    const ChatStore *store = SessionFacade::shared().chat().store();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->room(before) && store->room(during); }, 10000));

    broker.chat().sendText(before, QStringLiteral("trader01"),
                           RKWriter::ConvertStringtoRTF(QStringLiteral("Private: the deal closes at 5pm")));
    // This text is shown whole, because the terminal is not locked yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().join(u'|').contains(QStringLiteral("5pm")); }, 10000));
    mainWindow()->command(QStringLiteral("lockConsole"))->trigger();
    broker.chat().sendText(during, QStringLiteral("trader02"),
                           RKWriter::ConvertStringtoRTF(QStringLiteral("Private: sell the gold")));
    // The chat still receives the text while the terminal is locked; only the banner hides it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->room(during)->Message == "Private: sell the gold\n"; }, 10000));
    // Both banners must read "New Message": the one shown before the lock and the one that arrived
    // during it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().count(QStringLiteral("New Message")) == 2; }, 10000))
        << shownTexts().join(u'|').toStdString();
    const QString locked = shownTexts().join(u'|');
    // "Trader" catches the senders' display names, which the unlocked check below expects to see.
    // "trader0" catches their ids.
    for (const char *secret : {"Trader", "trader0", "Private", "5pm", "gold"})
        EXPECT_FALSE(locked.contains(QLatin1String(secret))) << secret << " in " << locked.toStdString();

    unlock();
    const QString unlocked = shownTexts().join(u'|');
    // After the unlock, each banner shows its sender's display name and the whole text.
    for (const char *shown : {"New Message : Trader One", "Private: the deal closes at 5pm", "New Message : Trader Two",
                              "Private: sell the gold"})
        EXPECT_TRUE(unlocked.contains(QLatin1String(shown))) << shown << " not in " << unlocked.toStdString();
}

// The margin call's banner as it shows, in English and in Arabic.
TEST_F(BannersOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    // The screenshots are taken only when the environment names a directory for them.
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    sendMarginCall();
    saveScreenshot(out, marginCallBanner(), "banner-margin-call");
    // Closing this banner keeps it out of the Arabic capture, which takes the last shown banner.
    marginCallBanner()->close();

    // The guard sets the language back to 0 even when an assertion below ends the test early.
    struct EnglishAfterwards {
        DesktopAppDelegate *delegate;
        ~EnglishAfterwards() { delegate->setLanguage(0); }
    } restore{delegate.get()};
    delegate->setLanguage(5);
    const QString account = QString::number(sample.accounts.first().AccountId);
    // Two margin-call messages for the account are sent; they differ only in their last field. The
    // capture waits for any banner and takes the last one shown.
    broker.tcp().sendSealed({{10, QStringLiteral("1045")}, {34, account}, {129, QStringLiteral("0")}});
    broker.tcp().sendSealed({{10, QStringLiteral("1045")}, {34, account}, {129, QStringLiteral("2")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.visibleBanners().isEmpty(); }, 10000));
    saveScreenshot(out, presenter.visibleBanners().last(), "banner-margin-call-ar");
}
