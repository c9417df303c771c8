// Floods of trading messages over a real login at the loopback broker: executions with the
// confirmation alert on leave one alert, never one inside another, and a few desktop notifications;
// a flood of rejections builds no banner that the bound of three would close at once.
#include "AppPresenter.h"
#include "BannerWatch.h"
#include "BrokerTcpServer.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "MessageBoxLines.h"
#include "TestWait.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "model/JournalStore.h"
#include "widgets/BannerWidget.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct ConfirmationFloodOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ConfirmationFloodOverLoopback()
    {
        QSettings().setValue(QStringLiteral("SoundKey"), true);
        Presenter::install(&presenter);
    }
    ~ConfirmationFloodOverLoopback() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    int journalSize() const { return SessionFacade::shared().orders().journalStore()->size(); }

    // What reached the desktop, as "title | text", once a test hands the presenter a desktop that
    // notes it here.
    QStringList atDesktop;
    AppPresenter presenter;
};

QMessageBox *shownAlert()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
            return box;
    return nullptr;
}

// An execution of 1 EURUSD at 1.1 on the account, its position numbered id.
BrokerFields execution(const QString &account, int id)
{
    const QString number = QString::number(id);
    return {{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"}, {72, number},
            {76, "1"},  {79, number}, {80, number}, {36, "45"}, {37, "1"}};
}

// Deliveries as one text, which a failure prints legibly.
std::string oneText(const QStringList &deliveries)
{
    return deliveries.join(QStringLiteral("\n--\n")).toStdString();
}

} // namespace

// 300 executions: every one reaches the journal, and one alert lists the first ten, or as many
// of them as its screen has room for, and counts the others.
TEST_F(ConfirmationFloodOverLoopback, ExecutionsLeaveOneAlertListingAtMostTenAndCountingTheRest)
{
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    const QString account = QString::number(sample.accounts.first().AccountId);
    tt::test::BannerWatch watch;
    const int before = journalSize();
    for (int i = 0; i < 300; ++i) {
        const QString id = QString::number(700000 + i);
        broker.tcp().sendSealed({{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"}, {72, id},
                                 {76, "1"}, {79, id}, {80, id}, {36, "45"}, {37, "1"}});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return journalSize() == before + 300; }, 30000)) << journalSize() - before;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert() && confirmationsToldOf(shownAlert()) == 300; }, 5000));
    EXPECT_EQ(watch.mostAlertsAtOnce, 1) << "no alert inside another";
    EXPECT_EQ(tt::test::BannerWatch::alertsShown(), 1);
    QMessageBox *alert = shownAlert();
    EXPECT_EQ(alert->text(), "Trade Confirmation");
    const QStringList listed = alert->informativeText().split(QStringLiteral("\n\n"));
    const qsizetype shown = confirmationsListed(alert);
    ASSERT_GE(shown, 1);
    ASSERT_LE(shown, 10);
    ASSERT_EQ(listed.size(), shown + 1);
    EXPECT_EQ(listed.first(), "Account : " + account + "\nPosition Id : 700000\nBought 1 EURUSD @ 1.1");
    EXPECT_TRUE(listed.at(shown - 1).contains(QStringLiteral("Position Id : %1").arg(700000 + shown - 1)))
        << listed.at(shown - 1).toStdString();
    EXPECT_EQ(listed.last(), QStringLiteral("And %1 more confirmations.").arg(300 - shown));

    // Closed, the alert takes the next confirmation afresh.
    alert->done(0);
    broker.tcp().sendSealed({{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"}, {72, "700300"},
                             {76, "1"}, {79, "700300"}, {80, "700300"}, {36, "45"}, {37, "1"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert() && shownAlert() != alert; }, 5000));
    EXPECT_EQ(shownAlert()->informativeText(), "Account : " + account + "\nPosition Id : 700300\nBought 1 EURUSD @ 1.1");
    shownAlert()->done(0);
}

// The trader has pressed OK and a modal window opens at once, before the closed alert is deleted:
// the deletion waits for that window's event loop to end. An execution that comes meanwhile has
// its confirmation in an alert of its own rather than in the closed one, which goes with it.
TEST_F(ConfirmationFloodOverLoopback, AConfirmationThatComesBeforeTheClosedAlertIsDeletedOpensANewOne)
{
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    const QString account = QString::number(sample.accounts.first().AccountId);
    broker.tcp().sendSealed(execution(account, 700000));
    ASSERT_TRUE(tt::test::waitUntil([] { return shownAlert() != nullptr; }));
    const QPointer<QMessageBox> closed = shownAlert();
    closed->done(0);
    broker.tcp().sendSealed(execution(account, 700001));
    const auto confirmationShown = [] {
        return shownAlert() && shownAlert()->informativeText().contains(QStringLiteral("700001"));
    };
    QEventLoop modalWindowsLoop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &modalWindowsLoop, [&] {
        if (confirmationShown())
            modalWindowsLoop.quit();
    });
    poll.start(1);
    QTimer::singleShot(5000, &modalWindowsLoop, &QEventLoop::quit);
    modalWindowsLoop.exec();
    ASSERT_TRUE(confirmationShown());
    ASSERT_FALSE(closed.isNull()) << "the closed alert was deleted before the confirmation came";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    ASSERT_NE(shownAlert(), nullptr) << "the confirmation went with the closed alert";
    EXPECT_EQ(shownAlert()->informativeText(), "Account : " + account + "\nPosition Id : 700001\nBought 1 EURUSD @ 1.1");
    // One asked for in the very turn of the OK, before it could be written into the alert, is not
    // done with by that OK either.
    presenter.showConfirmation(QStringLiteral("Position Id : 700002"), QStringLiteral("Trade Confirmation"));
    shownAlert()->done(0);
    ASSERT_TRUE(tt::test::waitUntil(
        [] { return shownAlert() && shownAlert()->informativeText() == QStringLiteral("Position Id : 700002"); }))
        << "the confirmation asked for before the OK went with it";
    shownAlert()->done(0);
}

// Every notice of a read reaches the desktop a second later with its own title and text, up to
// three: a close-all's three settlements are three notifications, not the newest alone.
TEST_F(ConfirmationFloodOverLoopback, ThreeSettlementsInOneReadReachTheDesktopEachOnItsOwn)
{
    presenter.setDesktop([this](const QString &title, const QString &text) { atDesktop << title + " | " + text; });
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    const QString account = QString::number(sample.accounts.first().AccountId);
    QString frames;
    for (int i = 0; i < 3; ++i)
        frames += BrokerTcpServer::makeFrame({{10, "66"}, {12, "301"}, {34, account},
                                              {80, QString::number(70001 + i)}, {86, QString::number(99991 + i)}});
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(frames)}}).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return !atDesktop.isEmpty(); }));
    // A delay more, for any other delivery to show.
    tt::test::spinFor(1000);
    EXPECT_EQ(oneText(atDesktop), oneText({"Settlement #99991 | #99991\nPosition settled EURUSD @ ",
                                           "Settlement #99992 | #99992\nPosition settled EURUSD @ ",
                                           "Settlement #99993 | #99993\nPosition settled EURUSD @ "}));
}

// 300 executions in one read: the first three reach the desktop each on its own a second later,
// and the rest are one notification after them, the newest with the count of the others, where
// each used to be a tray message of its own.
TEST_F(ConfirmationFloodOverLoopback, ExecutionsGiveTheDesktopThreeOnTheirOwnAndOneOfTheNewestWithTheCountOfTheRest)
{
    presenter.setDesktop([this](const QString &title, const QString &text) { atDesktop << title + " | " + text; });
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    const QString account = QString::number(sample.accounts.first().AccountId);
    const int before = journalSize();
    // One compressed envelope holds them all: its messages are handled in one turn, so all of
    // them come within the second however slow the machine.
    QString frames;
    for (int i = 0; i < 300; ++i)
        frames += BrokerTcpServer::makeFrame(execution(account, 700000 + i));
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(frames)}}).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return journalSize() == before + 300; }, 30000)) << journalSize() - before;
    ASSERT_TRUE(tt::test::waitUntil([&] { return atDesktop.size() >= 4; })) << atDesktop.join(u'\n').toStdString();
    tt::test::spinFor(1000);
    const QString confirmed = "Trade Confirmation | Account : " + account + "\nPosition Id : ";
    EXPECT_EQ(oneText(atDesktop), oneText({confirmed + "700000\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700001\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700002\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700299\nBought 1 EURUSD @ 1.1\nAnd 296 more notifications."}));

    // A margin call among them is not one of the flood: it reaches the desktop on its own, as its
    // banner stands apart, and takes none of the three places of its second.
    atDesktop.clear();
    QString more;
    for (int i = 0; i < 5; ++i)
        more += BrokerTcpServer::makeFrame(execution(account, 700300 + i));
    more += BrokerTcpServer::makeFrame({{10, "1045"}, {34, account}, {129, "2"}});
    more += BrokerTcpServer::makeFrame(execution(account, 700305));
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(more)}}).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return atDesktop.size() == 5; })) << atDesktop.join(u'\n').toStdString();
    tt::test::spinFor(1000);
    const QString marginCall =
        "Account : " + account + " | Margin call: the account's equity has fallen below the required margin.";
    ASSERT_EQ(atDesktop.count(marginCall), 1) << atDesktop.join(u'\n').toStdString();
    atDesktop.removeOne(marginCall);
    EXPECT_EQ(oneText(atDesktop), oneText({confirmed + "700300\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700301\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700302\nBought 1 EURUSD @ 1.1",
                                           confirmed + "700305\nBought 1 EURUSD @ 1.1\nAnd 2 more notifications."}));
    tt::test::BannerWatch::closeAllAlerts();
}

// 2,000 rejections that come in one read, and a settlement after them, build no more banners
// than the bound lets stand; the settlement, the newest, is among them.
TEST_F(ConfirmationFloodOverLoopback, RejectionsBuildNoBannerOnlyToCloseIt)
{
    broker.serveSample(sample);
    launch();
    ASSERT_TRUE(logIn());
    const QString account = QString::number(sample.accounts.first().AccountId);
    tt::test::BannerWatch watch;
    watch.countTurns();
    // One compressed envelope holds them all, so that the terminal reads them in one read.
    QString frames;
    for (int i = 0; i < 2000; ++i)
        frames += BrokerTcpServer::makeFrame({{10, "62"}, {73, "25"}, {74, "3"}, {33, QString::number(80000 + i)}});
    frames += BrokerTcpServer::makeFrame({{10, "66"}, {12, "EURUSD"}, {34, account}, {80, "70001"}, {86, "99999"}});
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(frames)}}).toUtf8());
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.atShow.join(u'\n').contains(QStringLiteral("Settlement #99999")); }, 30000));
    QTest::qWait(200);
    // The session may handle a read's frames over several turns; no turn builds more banners than
    // the three that stand, where every frame used to build its own.
    EXPECT_LE(watch.mostGivingWayInATurn, 3);
    EXPECT_LT(watch.givingWayBuilt, 2000);
    EXPECT_EQ(presenter.visibleBanners().size(), 3);
}
