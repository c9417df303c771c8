// The application's alerts on an X display with a window manager, over a real login at the
// loopback broker. The trade ticket is kept above the other windows; an alert of the whole
// application blocks every window until it is answered, so it stands in front of the ticket too,
// active, and once answered the ticket answers the trader again; the confirmation alert stays
// whole on the screen as confirmations join it. Where a window goes in the stacking, and where it
// stands, is the window manager's to decide, so these tests run under
// tests/gui/under-window-manager.sh (Xvfb and openbox), as CTest runs them.
#include "AppGUIObjects.h"
#include "AppPresenter.h"
#include "BrokerPriceStream.h"
#include "BrokerTcpServer.h"
#include "DesktopAppDelegate.h"
#include "InLanguage.h"
#include "LoopbackDesktop.h"
#include "MessageBoxLines.h"
#include "NamedChild.h"
#include "TestWait.h"
#include "TicketControls.h"
#include "UnderWindowManager.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/ItemDetails.h"
#include "session/BusinessBase.h"
#include "support/CommonAlert.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomComboBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using tt::test::activeWindowId;
using tt::test::controls;
using tt::test::stackedIds;
using tt::test::xdotool;

namespace {

struct AlertsUnderWindowManager : ::testing::Test, tt::test::LoopbackDesktop {
    ~AlertsUnderWindowManager() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager: tests/gui/under-window-manager.sh";
        Presenter::install(&presenter);
    }

    // Logs in, in the language of the given index of the login window's list, with prices
    // flowing, and opens the ticket from the main window: in front and active.
    void openTicket(int language = 0)
    {
        serveSampleMarket();
        launch();
        if (language != 0) {
            auto *languages = tt::test::namedChild<QComboBox>(delegate->window(), "languagesComboBox");
            languages->setCurrentIndex(language);
            emit languages->activated(language);
        }
        ASSERT_TRUE(logIn());
        session = delegate->businessbase().get();
        // Orders need the server's time of a ping reply, prices the subscription.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("EURUSD") > 0; }, 10000));
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
        main->TradeTicketButtonClicked();
        ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ticket, 10000));
        ASSERT_TRUE(tt::test::waitUntil([&] { return activeWindowId() == ticket->winId(); }, 10000));
        ASSERT_TRUE(publishQuote(1.08410, 1.08420));
    }

    // Logs in with prices flowing: the main window is up.
    void logInToTheDesk()
    {
        serveSampleMarket();
        launch();
        ASSERT_TRUE(logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
    }

    // An execution of 1 EURUSD on the sample's first account, its position numbered id: its
    // confirmation joins the alert.
    void execute(int id)
    {
        const QString account = QString::number(sample.accounts.first().AccountId);
        const QString number = QString::number(id);
        broker.tcp().sendSealed({{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"}, {72, number},
                                 {76, "1"}, {79, number}, {80, number}, {36, "45"}, {37, "1"}});
    }

    // One execution's confirmation, then nine more, one after another; afterEach is run once the
    // alert tells of each. The alert, or null when it did not come.
    QMessageBox *tenConfirmations(const std::function<void(QMessageBox *alert, int told)> &afterEach)
    {
        QMessageBox *alert = nullptr;
        for (int told = 1; told <= 10; ++told) {
            execute(700000 + told - 1);
            if (!tt::test::waitUntil(
                    [&] {
                        alert = qobject_cast<QMessageBox *>(shownAlert(QStringLiteral("confirmationAlert")));
                        return alert && confirmationsToldOf(alert) == told;
                    },
                    10000))
                return nullptr;
            afterEach(alert, told);
        }
        return alert;
    }

    // Publishes the quote until the ticket's buy button shows it.
    bool publishQuote(double bid, double ask)
    {
        const ItemDetailsPtr item = session->instrumentStore().find(QStringLiteral("EURUSD"));
        const int spread = int(std::lround((ask - bid) * 100000));
        const QString tick = BrokerPriceStream::priceText(QStringLiteral("EURUSD"), LoopbackBroker::wireTimeNow(),
                                                          QString::number(bid, 'f', 5),
                                                          {"0", "0", QString::number(spread), "", "", "", ""}, 5);
        market.setQuote(QStringLiteral("EURUSD"), bid, ask);
        return QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(tick);
                return item->Ask > 0 && controls(ticket).buyButton->titleText() == QString::number(item->Ask, 'f', 5);
            },
            10000);
    }

    // Buys 1 EURUSD from the ticket as the trader does, answering the ticket's own question with
    // Return: the confirmation of the accepted order follows.
    QWidget *buyFromTheTicket()
    {
        QLineEdit *quantity = controls(ticket).QuantityComboBox->lineEdit();
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("1"));
        QTest::mouseClick(controls(ticket).buyButton, Qt::LeftButton);
        QMessageBox *question = nullptr;
        if (!QTest::qWaitFor([&] { return (question = controls(ticket).sheet()) != nullptr; }, 5000))
            return nullptr;
        QTest::keyClick(question, Qt::Key_Return);
        return shownAlert(QStringLiteral("confirmationAlert"));
    }

    // The shown alert of the given name, or the shown application-modal one when no name is given.
    static QWidget *shownAlert(const QString &name = {})
    {
        QWidget *found = nullptr;
        tt::test::waitUntil(
            [&] {
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (window->isVisible() && qobject_cast<QMessageBox *>(window)
                        && (name.isEmpty() ? window->windowModality() == Qt::ApplicationModal : window->objectName() == name))
                        found = window;
                return found != nullptr;
            },
            10000);
        return found;
    }

    // True once the window manager stacks the window over every other one and holds it active.
    static bool inFrontAndActive(const QWidget *window)
    {
        return tt::test::waitUntil(
            [window] {
                const QList<WId> stacked = stackedIds();
                return !stacked.isEmpty() && stacked.last() == window->winId() && activeWindowId() == window->winId()
                    && QApplication::activeWindow() == window;
            },
            10000);
    }

    static std::string stackingText()
    {
        QStringList shown;
        for (WId id : stackedIds()) {
            QString name = QStringLiteral("0x%1").arg(id, 0, 16);
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->internalWinId() == id)
                    name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                          : window->objectName();
            shown << name;
        }
        return shown.join(QStringLiteral(", ")).toStdString() + " (bottom first); active "
            + QStringLiteral("0x%1").arg(activeWindowId(), 0, 16).toStdString();
    }

    AppPresenter presenter;
    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
    TradeTicketWindowController *ticket = nullptr;
};

// The alerts of the whole application, each with the ticket in front when it comes.
struct ApplicationAlert {
    const char *name;
    std::function<QWidget *(AlertsUnderWindowManager &)> raise;
};

void PrintTo(const ApplicationAlert &alert, std::ostream *out) { *out << alert.name; }

struct EachApplicationAlert : AlertsUnderWindowManager, ::testing::WithParamInterface<ApplicationAlert> {};

const ApplicationAlert kApplicationAlerts[] = {
    {"the confirmation of a ticket order", [](AlertsUnderWindowManager &desk) { return desk.buyFromTheTicket(); }},
    {"the common alert",
     [](AlertsUnderWindowManager &) {
         CommonAlert::ShowCommonAlertVieWwithMessage(QStringLiteral("The rights are unchanged."), QStringLiteral("Alert"));
         return AlertsUnderWindowManager::shownAlert();
     }},
    {"the lost connection's",
     [](AlertsUnderWindowManager &desk) {
         desk.broker.tcp().disconnectClient();
         return AlertsUnderWindowManager::shownAlert();
     }},
    {"a login elsewhere's",
     [](AlertsUnderWindowManager &desk) {
         desk.broker.tcp().sendSealed({{10, QStringLiteral("44")}, {21, LoopbackBroker::wireTimeNow()},
                                       {105, QStringLiteral("10.9.8.7")}});
         return AlertsUnderWindowManager::shownAlert();
     }},
};

} // namespace

// The alert comes in front of the ticket, active, so the trader sees what holds the windows and
// answers it with Return; the ticket is then in front and active again, and takes a click and
// typing.
TEST_P(EachApplicationAlert, StandsInFrontOfTheTicketActiveAndTheTicketAnswersOnceItIsAnswered)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    QPointer<QWidget> alert = GetParam().raise(*this);
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert, 10000));
    EXPECT_TRUE(inFrontAndActive(alert)) << stackingText();
    EXPECT_TRUE(ticket->isVisible());

    // Return, as the window system delivers it: to the window it holds active.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    ASSERT_TRUE(tt::test::waitUntil([&] { return !alert || !alert->isVisible(); }, 10000));
    EXPECT_TRUE(inFrontAndActive(ticket)) << stackingText();

    // A click into the quantity and a figure typed reach the ticket.
    QLineEdit *quantity = controls(ticket).QuantityComboBox->lineEdit();
    const QPoint at = quantity->mapTo(ticket, quantity->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(ticket->winId()),
                         QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("1")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("7")}));
    EXPECT_TRUE(tt::test::waitUntil([&] { return quantity->text() == QStringLiteral("7"); }, 10000))
        << quantity->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(AlertsUnderWindowManager, EachApplicationAlert, ::testing::ValuesIn(kApplicationAlerts));

// With one confirmation open, nine more executions join it: after each the window manager shows the
// alert's whole frame inside the screen's available area, and at the end its OK takes a click.
TEST_F(AlertsUnderWindowManager, TheConfirmationAlertStaysWholeOnTheScreenAsConfirmationsJoinIt)
{
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk());
    QRect lastFrame;
    const auto wholeOnScreen = [&lastFrame](const QWidget *alert) {
        lastFrame = tt::test::frameOnDisplay(alert->winId());
        return !lastFrame.isEmpty() && alert->screen()->availableGeometry().contains(lastFrame);
    };
    const QPointer<QMessageBox> alert = tenConfirmations([&](QMessageBox *shown, int told) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 10000));
        // Settled: the window manager has had the box's last size and place.
        QTest::qWait(300);
        EXPECT_TRUE(tt::test::waitUntil([&] { return wholeOnScreen(shown); }, 5000))
            << told << " confirmations: frame " << lastFrame.x() << "," << lastFrame.y() << " " << lastFrame.width()
            << "x" << lastFrame.height() << " on an available area of " << shown->screen()->availableGeometry().height();
    });
    ASSERT_NE(alert, nullptr);

    // The trader's click on OK, where the display shows it.
    QAbstractButton *ok = alert->buttons().value(0);
    ASSERT_NE(ok, nullptr);
    const QPoint at = ok->mapToGlobal(ok->rect().center());
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(tt::test::waitUntil([&] { return !alert || !alert->isVisible(); }, 10000)) << "OK takes no click";
}

// A ticket order with its confirmation in front, as the trader meets it, in English and in
// Arabic: the whole screen, when asked for.
void saveTicketConfirmation(AlertsUnderWindowManager &desk, int language, const char *file)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    tt::test::EnglishAfterwards english;
    ASSERT_NO_FATAL_FAILURE(desk.openTicket(language));
    QWidget *alert = desk.buyFromTheTicket();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(AlertsUnderWindowManager::inFrontAndActive(alert)) << AlertsUnderWindowManager::stackingText();
    QTest::qWait(500);
    EXPECT_TRUE(alert->screen()->grabWindow(0).save(out + u'/' + QLatin1String(file) + QStringLiteral(".png")));
    static_cast<QDialog *>(alert)->done(0);
}

// Apart from the tests under the window manager, which must not skip; the screenshot script runs
// them under it.
struct TicketConfirmationScreenshots : AlertsUnderWindowManager {};

// The confirmation alert grown to its whole list over the main window: one execution's
// confirmation, then nine more.
TEST_F(TicketConfirmationScreenshots, SavesTheGrownConfirmationAlertWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk());
    QMessageBox *alert = tenConfirmations([](QMessageBox *, int) {});
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(inFrontAndActive(alert)) << stackingText();
    QTest::qWait(500);
    EXPECT_TRUE(alert->screen()->grabWindow(0).save(out + QStringLiteral("/confirmation-alert-grown.png")));
    alert->done(0);
}

TEST_F(TicketConfirmationScreenshots, SavesEnglishScreenshotWhenAsked)
{
    saveTicketConfirmation(*this, 0, "ticket-confirmation-in-front");
}

TEST_F(TicketConfirmationScreenshots, SavesArabicScreenshotWhenAsked)
{
    saveTicketConfirmation(*this, 5, "ticket-confirmation-in-front-ar");
}
