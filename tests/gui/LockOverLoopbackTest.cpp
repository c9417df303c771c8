// The lock screen over a real login at the loopback broker: with a chart, the statement, the
// funds history and the ticket open, locking leaves only the lock window on screen, and the
// right password brings back the windows that were up (the ticket excepted) and nothing else,
// each where it was and at its size; Ctrl+L locks from whichever of the session's windows is in
// front, a modal one too; an alert that comes while locked tells nothing until the unlock.
#include "AppGUIObjects.h"
#include "AppMenu.h"
#include "AppPresenter.h"
#include "BrokerAccessRights.h"
#include "DesktopAppDelegate.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "TestWait.h"
#include "chart/ChartWindowController.h"
#include "chat/ChatWindowController.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "login/LockWindow.h"
#include "mainwindow/MainWindowController.h"
#include "settings/AccountAccessSettingWindowController.h"
#include "settings/SettingsWindowController.h"
#include "statement/AccountStatementWindowController.h"
#include "support/CommonAlert.h"
#include "ticket/TradeTicketWindowController.h"
#include "watchlist/AddRemoveWindowController.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct LockOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ~LockOverLoopback() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    // The application's own alerts, banners and notices for the rest of the test.
    void presentAsTheApplication()
    {
        presenter.emplace();
        Presenter::install(&*presenter);
    }

    // The sample market served and the desk logged in: its main window, null when that failed.
    MainWindowController *logInToTheDesk()
    {
        serveSampleMarket();
        launch();
        if (!logIn())
            return nullptr;
        return qobject_cast<MainWindowController *>(delegate->mWindowController());
    }

    std::optional<AppPresenter> presenter;

    // The names of the shown windows.
    static QSet<QString> shownWindows()
    {
        QSet<QString> shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown.insert(window->objectName());
        return shown;
    }

    // Every text of every window on screen: titles and labels.
    static QStringList textsOnScreen()
    {
        QStringList texts;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            texts << window->windowTitle();
            for (const QLabel *label : window->findChildren<QLabel *>())
                texts << label->text();
        }
        return texts;
    }

    static QWidget *windowNamed(const QString &name)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == name)
                return window;
        return nullptr;
    }
};

} // namespace

TEST_F(LockOverLoopback, LockHidesEverySessionWindowAndTheUnlockShowsThemAgain)
{
    serveSampleMarket();
    launch();
    ASSERT_TRUE(logIn());
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    for (const char *command : {"ChartButtonClicked", "AccountStatementButtonClicked", "DepositsWithdrawalsButtonClicked",
                                "TradeTicketButtonClicked"})
        main->command(QString::fromLatin1(command))->trigger();
    const QSet<QString> windows{"MainWindow", "chartWindow", "AccountStatementWindowController",
                                "DepositsWithdrawalsWindowController", "TradeTicketWindowController"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindows().contains(windows); }, 10000))
        << QStringList(shownWindows().values()).join(u',').toStdString();
    const QSet<QString> before = shownWindows();
    QPointer<QWidget> chart = windowNamed("chartWindow");

    main->command(QStringLiteral("lockConsole"))->trigger();
    EXPECT_EQ(shownWindows(), QSet<QString>{"LockWindow"});

    const tt::test::LockControls lock(delegate->unLockWindow());
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    QSet<QString> expected = before;
    expected.remove("TradeTicketWindowController");
    EXPECT_EQ(shownWindows(), expected);
    EXPECT_EQ(windowNamed("chartWindow"), chart.data()) << "the same window, not a new one";

    // A second lock and unlock does the same, and a window closed before it stays closed.
    chart->close();
    main->command(QStringLiteral("lockConsole"))->trigger();
    EXPECT_EQ(shownWindows(), QSet<QString>{"LockWindow"});
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    expected.remove("chartWindow");
    EXPECT_EQ(shownWindows(), expected);
}

// Windows the user dragged and sized by their frames come back from an unlock where they were, at
// their size, on every lock.
TEST_F(LockOverLoopback, EveryWindowComesBackFromTheUnlockWhereItWasAtItsSize)
{
    serveSampleMarket();
    launch();
    ASSERT_TRUE(logIn());
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    for (const char *command : {"ChartButtonClicked", "AccountStatementButtonClicked"})
        main->command(QString::fromLatin1(command))->trigger();
    QWidget *chart = nullptr, *statement = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            chart = windowNamed("chartWindow");
            statement = windowNamed("AccountStatementWindowController");
            return chart && statement && chart->isVisible() && statement->isVisible();
        },
        10000));
    // Moved as a window manager moves them: through their windows, never told by the program.
    const QList<std::pair<QWidget *, QRect>> placed{{statement, QRect(QPoint(451, 333), statement->size() + QSize(40, 30))},
                                                    {chart, QRect(QPoint(761, 442), chart->size() + QSize(30, 20))},
                                                    {main, QRect(QPoint(12, 20), main->size())}};
    for (const auto &[window, geometry] : placed) {
        window->windowHandle()->setGeometry(geometry);
        ASSERT_TRUE(QTest::qWaitFor([w = window, g = geometry] { return w->geometry() == g; }, 5000))
            << window->objectName().toStdString();
    }

    const tt::test::LockControls lock(delegate->unLockWindow());
    for (int round = 1; round <= 2; ++round) {
        main->command(QStringLiteral("lockConsole"))->trigger();
        ASSERT_EQ(shownWindows(), QSet<QString>{"LockWindow"});
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
        QCoreApplication::processEvents();
        for (const auto &[window, geometry] : placed) {
            EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
            EXPECT_EQ(window->geometry(), geometry) << window->objectName().toStdString() << ", round " << round;
        }
    }
}

// A trader who leaves the desk with another of the session's windows in front locks it with the
// same key as from the main window.
TEST_F(LockOverLoopback, CtrlLLocksFromEveryWindowOfTheSession)
{
    serveSampleMarket();
    launch();
    ASSERT_TRUE(logIn());
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    struct Front {
        const char *name;
        std::function<QWidget *()> open;
    };
    const Front fronts[] = {
        {"chart",
         [&]() -> QWidget * {
             main->command(QStringLiteral("ChartButtonClicked"))->trigger();
             return main->findChild<ChartWindowController *>();
         }},
        {"statement",
         [&]() -> QWidget * {
             main->command(QStringLiteral("AccountStatementButtonClicked"))->trigger();
             return main->accountStatementWindowController();
         }},
        {"chat, its text field in focus",
         [&]() -> QWidget * {
             main->command(QStringLiteral("ChatButtonClicked"))->trigger();
             QWidget *chat = main->chatWindowController();
             tt::test::namedChild<QLineEdit>(chat, "messageTextView")->setFocus();
             return chat;
         }},
        {"ticket",
         [&]() -> QWidget * {
             main->command(QStringLiteral("TradeTicketButtonClicked"))->trigger();
             return delegate->appGuiObjects()->tradeTicketWindowController();
         }},
        {"instrument detail",
         [&]() -> QWidget * { return delegate->appGuiObjects()->showInstrumentDetail(QStringLiteral("CL")); }},
    };
    const tt::test::LockControls lock(delegate->unLockWindow());
    for (const Front &front : fronts) {
        SCOPED_TRACE(front.name);
        QWidget *window = front.open();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(lock.window->isVisible()) << "locked";
        EXPECT_FALSE(main->isVisible());
        EXPECT_FALSE(window->isVisible());
        if (!lock.window->isVisible())
            continue;
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
        ASSERT_TRUE(main->isVisible());
        window->close();
    }
}

// The alert that confirms a trade, the symbol chooser, the application's alerts (a refusal, the
// lost connection's) block every other window while they are in front: Ctrl+L sent to them still
// locks, hides them with the rest so that nothing blocks the lock window, and the unlock brings
// them back; the ticket's question goes with the ticket, which does not come back. The application
// menu's lock item shows the key.
TEST_F(LockOverLoopback, CtrlLLocksFromInFrontOfAModalWindowAndTheUnlockBringsItBack)
{
    QSettings().setValue(QStringLiteral("SoundKey"), true);
    presentAsTheApplication();
    MainWindowController *main = logInToTheDesk();
    ASSERT_NE(main, nullptr);
    const QAction *lockItem = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    ASSERT_NE(lockItem, nullptr);
    EXPECT_TRUE(lockItem->text().endsWith(QStringLiteral("\tCtrl+L"))) << lockItem->text().toStdString();

    const QString account = QString::number(sample.accounts.first().AccountId);
    struct Front {
        const char *name;
        std::function<QWidget *()> open;
        std::function<bool(QWidget *)> whole;
        bool comesBack = true;
    };
    const Front fronts[] = {
        {"trade confirmation",
         [&]() -> QWidget * {
             broker.tcp().sendSealed({{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"},
                                      {72, "700001"}, {76, "1"}, {79, "700001"}, {80, "700001"}, {36, "45"}, {37, "1"}});
             QWidget *alert = nullptr;
             tt::test::waitUntil([&] { return (alert = windowNamed("confirmationAlert")) && alert->isVisible(); });
             return alert;
         },
         [](QWidget *alert) { return static_cast<QMessageBox *>(alert)->informativeText().contains("700001"); }},
        {"symbol chooser",
         [&]() -> QWidget * {
             main->command(QStringLiteral("AddRemoveSymbolstoWatchlistClicked"))->trigger();
             return main->findChild<AddRemoveWindowController *>();
         },
         [](QWidget *) { return true; }},
        {"the ticket's question before it sends an order",
         [&]() -> QWidget * {
             main->command(QStringLiteral("TradeTicketButtonClicked"))->trigger();
             TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
             ticket->orderConfirmation(1, QStringLiteral("EURUSD"), 1, QStringLiteral("1"));
             return ticket->findChild<QMessageBox *>(QStringLiteral("orderConfirmation"));
         },
         [](QWidget *) { return true; }, false},
        {"an alert of the application's",
         [&]() -> QWidget * {
             EXPECT_FALSE(delegate->appGuiObjects()->openTradeTicket(QStringLiteral("NOSUCH")));
             return QApplication::activeModalWidget();
         },
         [](QWidget *alert) {
             return static_cast<QMessageBox *>(alert)->informativeText() == "The instrument can't be traded now.";
         }},
        // Last: the session ends with it.
        {"the lost connection's alert",
         [&]() -> QWidget * {
             broker.tcp().disconnectClient();
             tt::test::waitUntil([&] { return delegate->currentAlert() && delegate->currentAlert()->isVisible(); });
             return delegate->currentAlert();
         },
         [](QWidget *alert) {
             return static_cast<QMessageBox *>(alert)->informativeText() == "The connection to the server was lost.";
         }},
    };
    const tt::test::LockControls lock(delegate->unLockWindow());
    // A window that runs an event loop of its own would hold the test until it is answered: it is
    // answered from within, so that the test fails instead.
    bool heldInItsOwnLoop = false;
    QTimer ownLoop;
    QObject::connect(&ownLoop, &QTimer::timeout, [&] {
        if (auto *held = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            held && QThread::currentThread()->loopLevel() > 0) {
            heldInItsOwnLoop = true;
            held->done(0);
        }
    });
    ownLoop.start(50);
    for (const Front &front : fronts) {
        SCOPED_TRACE(front.name);
        QPointer<QWidget> modal = front.open();
        ASSERT_FALSE(heldInItsOwnLoop) << "the window runs its own loop";
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
        ASSERT_EQ(QApplication::activeModalWidget(), modal.data());
        QTest::keyClick(modal->windowHandle(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(shownWindows(), QSet<QString>{"LockWindow"});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a modal window blocks the lock window";
        EXPECT_EQ(delegate->terminations, 0);
        if (!lock.window->isVisible())
            continue;
        QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
        QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
        EXPECT_TRUE(main->isVisible());
        if (!front.comesBack) {
            EXPECT_EQ(shownWindows(), QSet<QString>{"MainWindow"});
            continue;
        }
        ASSERT_TRUE(tt::test::waitUntil([&] { return modal && modal->isVisible(); }));
        EXPECT_EQ(QApplication::activeModalWidget(), modal.data());
        EXPECT_TRUE(front.whole(modal));
        static_cast<QDialog *>(modal.data())->done(0);
    }
}

// An alert of the application that comes while the ticket is in front (the server's refusal of a
// change of access rights, asked for just before) belongs to no window of the ticket's: the lock
// closes the ticket, and the unlock brings the alert back, for the trader to read and answer.
TEST_F(LockOverLoopback, AnAlertThatCameWhileTheTicketWasInFrontComesBackFromTheUnlock)
{
    presentAsTheApplication();
    BrokerAccessRights rights = BrokerAccessRights::forSample(sample);
    rights.install(broker.dataServer());
    rights.setRefuseChanges(true);
    MainWindowController *main = logInToTheDesk();
    ASSERT_NE(main, nullptr);

    main->command(QStringLiteral("SettingsButtonClicked"))->trigger();
    SettingsWindowController *settings = main->settingsWindowController();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(tt::test::namedChild<QPushButton>(settings, "accountAccessSettingsButton"), Qt::LeftButton);
    auto *sheet = settings->findChild<AccountAccessSettingWindowController *>(
        QStringLiteral("AccountAccessSettingWindowController"));
    ASSERT_NE(sheet, nullptr);
    auto *users = tt::test::namedChild<QComboBox>(sheet, "userComboBox");
    ASSERT_TRUE(tt::test::waitUntil([&] { return users->count() == 2; }));
    users->setCurrentIndex(users->findText(QStringLiteral("1002")));
    emit users->textActivated(QStringLiteral("1002"));
    emit tt::test::namedChild<QComboBox>(sheet, "rightsComboBox")->textActivated(QStringLiteral("None"));
    QTest::mouseClick(tt::test::namedChild<QPushButton>(sheet, "applyButton"), Qt::LeftButton);
    // The trader goes on to the ticket before the server answers.
    main->TradeTicketButtonClicked();
    TradeTicketWindowController *ticket = delegate->appGuiObjects()->tradeTicketWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ticket));

    const QString refused = QStringLiteral("The server refused the change of access rights. The rights are unchanged.");
    const auto refusal = [&]() -> QMessageBox * {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->informativeText() == refused)
                return box;
        return nullptr;
    };
    ASSERT_TRUE(tt::test::waitUntil([&] { return refusal() && refusal()->isVisible(); }));
    const QPointer<QMessageBox> alert = refusal();

    QTest::keyClick(alert->windowHandle(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(shownWindows(), QSet<QString>{"LockWindow"});
    const tt::test::LockControls lock(delegate->unLockWindow());
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);

    ASSERT_TRUE(main->isVisible());
    EXPECT_TRUE(tt::test::waitUntil([&] { return alert && alert->isVisible(); })) << "the refusal is lost";
    EXPECT_EQ(QApplication::activeModalWidget(), alert.data());
    EXPECT_FALSE(ticket->isVisible());
    if (alert)
        alert->done(0);
}

// An alert of the application that comes while the terminal is locked (the orders that did not
// reach the server, with their instruments and request ids) shows nothing of the session over the
// lock window, only that something arrived; answered there, as the trader must to reach the lock
// window's password, it is back at the unlock with its own text.
TEST_F(LockOverLoopback, AnAlertRaisedWhileLockedShowsNoSessionTextUntilTheUnlock)
{
    presentAsTheApplication();
    MainWindowController *main = logInToTheDesk();
    ASSERT_NE(main, nullptr);
    main->command(QStringLiteral("lockConsole"))->trigger();
    ASSERT_EQ(shownWindows(), QSet<QString>{"LockWindow"});

    const QString title = QStringLiteral("Orders not sent");
    const QString message = QStringLiteral("These orders did not reach the trading server:\n\nBuy 1 EURUSD, request 51234");
    CommonAlert::ShowCommonAlertVieWwithMessage(message, title);
    CommonAlert::ShowCommonAlertVieWwithMessage(QStringLiteral("Sell 2 XAUUSD, request 51235"), title);
    const auto shownAlerts = [] {
        QList<QMessageBox *> shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible())
                shown.append(box);
        return shown;
    };
    ASSERT_EQ(shownAlerts().size(), 2);
    const QStringList onScreen = textsOnScreen();
    for (const char *told : {"Orders", "EURUSD", "51234", "XAUUSD", "51235"})
        EXPECT_FALSE(onScreen.join(u'|').contains(QLatin1String(told))) << told;
    for (QMessageBox *alert : shownAlerts()) {
        EXPECT_EQ(alert->text().toStdString(), "A notice arrived. Unlock the terminal to read it.");
        EXPECT_EQ(alert->informativeText().toStdString(), "");
    }

    // The trader answers both over the lock and unlocks.
    const QPointer<QMessageBox> answered = shownAlerts().first();
    answered->done(0);
    ASSERT_EQ(shownAlerts().size(), 1);
    shownAlerts().first()->done(0);
    const tt::test::LockControls lock(delegate->unLockWindow());
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    ASSERT_TRUE(main->isVisible());
    ASSERT_TRUE(tt::test::waitUntil([&] { return shownAlerts().size() == 2; })) << "an alert is lost";
    QStringList told;
    for (QMessageBox *alert : shownAlerts())
        told << alert->text() + " | " + alert->informativeText();
    told.sort();
    EXPECT_EQ(told.join(QStringLiteral("\n--\n")).toStdString(),
              QStringList({title + " | Sell 2 XAUUSD, request 51235", title + " | " + message})
                  .join(QStringLiteral("\n--\n"))
                  .toStdString());
    EXPECT_TRUE(shownAlerts().contains(qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
    for (QMessageBox *alert : shownAlerts())
        alert->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(answered.isNull()) << "answered at last, the alert goes";
}

// A login elsewhere told while the terminal is locked names the other login's address only after
// the unlock; answering its neutral text over the lock, as the trader must to reach the password,
// does not end the application: answering its own text does.
TEST_F(LockOverLoopback, ALoginElsewhereWhileLockedNamesTheOtherAddressOnlyAfterTheUnlock)
{
    presentAsTheApplication();
    MainWindowController *main = logInToTheDesk();
    ASSERT_NE(main, nullptr);
    main->command(QStringLiteral("lockConsole"))->trigger();
    ASSERT_EQ(shownWindows(), QSet<QString>{"LockWindow"});

    delegate->LogininAnotherLocation(QStringLiteral("198.51.100.7"));
    QPointer<QMessageBox> alert = delegate->currentAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isVisible());
    const QStringList onScreen = textsOnScreen();
    EXPECT_FALSE(onScreen.join(u'|').contains(QStringLiteral("198.51.100.7"))) << onScreen.join(u'|').toStdString();
    EXPECT_EQ(alert->text().toStdString(), "A notice arrived. Unlock the terminal to read it.");
    alert->done(0);
    EXPECT_EQ(delegate->terminations, 0) << "ended on an alert the trader could not read";

    const tt::test::LockControls lock(delegate->unLockWindow());
    QTest::keyClicks(lock.lockPasswordTextField, QStringLiteral("secret"));
    QTest::keyClick(lock.lockPasswordTextField, Qt::Key_Return);
    ASSERT_TRUE(main->isVisible());
    ASSERT_TRUE(tt::test::waitUntil([&] { return alert && alert->isVisible(); })) << "the alert is lost";
    EXPECT_EQ(alert->informativeText().toStdString(), "You have been logged in from another location : 198.51.100.7 !");
    EXPECT_EQ(delegate->terminations, 0);
    alert->done(0);
    EXPECT_EQ(delegate->terminations, 1);
}
