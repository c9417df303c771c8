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
#include "SampleOrders.h"
#include "TestWait.h"
#include "TicketControls.h"
#include "UnderWindowManager.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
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
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using tt::test::activeOver;
using tt::test::activeWindowId;
using tt::test::controls;
using tt::test::shownWindow;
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
        TT_SKIP_WITHOUT_WINDOW_MANAGER();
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

    // Logs in, in the language of the given index of the login window's list, with prices
    // flowing: the main window is up.
    void logInToTheDesk(int language = 0)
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
        return publishEurusdQuote(bid, ask, [&] {
            return item->Ask > 0 && controls(ticket).buyButton->titleText() == QString::number(item->Ask, 'f', 5);
        });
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

    // The window of the id by its name where it is one of the terminal's.
    static QString windowName(WId id)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->internalWinId() == id)
                return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                      : window->objectName();
        return QStringLiteral("0x%1").arg(id, 0, 16);
    }

    static std::string stackingText()
    {
        QStringList shown;
        for (WId id : stackedIds())
            shown << windowName(id);
        return shown.join(QStringLiteral(", ")).toStdString() + " (bottom first); active "
            + windowName(activeWindowId()).toStdString();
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

// Alerts on a screen of the size the fixture's name gives, which a display has from its start:
// CTest runs them with TT_SCREEN_SIZE set to it (tests/gui/under-window-manager.sh).
template <int Width, int Height>
struct AlertsOnScreen : AlertsUnderWindowManager {
    void SetUp() override
    {
        AlertsUnderWindowManager::SetUp();
        if (IsSkipped())
            return;
        if (QGuiApplication::primaryScreen()->geometry().size() != QSize(Width, Height))
            GTEST_SKIP() << "needs a screen of " << Width << "x" << Height << ": TT_SCREEN_SIZE=" << Width << "x"
                         << Height << " tests/gui/under-window-manager.sh";
    }

    static QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The alert's frame where the display shows it, once it has stood still for a while: the
    // window manager has had every size and place asked of it.
    static QRect settledFrame(const QWidget *alert)
    {
        QRect last;
        int stillFor = 0;
        tt::test::waitUntil(
            [&] {
                const QRect now = tt::test::frameOnDisplay(alert->winId());
                stillFor = !now.isEmpty() && now == last ? stillFor + 1 : 0;
                last = now;
                return stillFor >= 10;
            },
            10000);
        return last;
    }

    // The trader's click on the alert's first button, where the display shows it.
    static bool clickFirstButton(QMessageBox *alert)
    {
        const QAbstractButton *button = alert->buttons().value(0);
        if (!button)
            return false;
        const QPoint at = button->mapTo(alert, button->rect().center());
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(alert->winId()),
                        QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Executions joining the confirmation alert, the given numbers of them at once, one number after
    // another: after each, what the display shows is the alert's whole frame inside the screen at
    // the size the box draws, as is every place and size the window took on the way. The alert.
    QMessageBox *confirmationsJoining(std::initializer_list<int> joining)
    {
        QPointer<QMessageBox> alert;
        FrameWatch watch;
        int sent = 0;
        for (const int count : joining) {
            for (int i = 0; i < count; ++i)
                execute(700000 + sent++);
            if (!tt::test::waitUntil(
                    [&] {
                        alert = qobject_cast<QMessageBox *>(shownAlert(QStringLiteral("confirmationAlert")));
                        if (alert)
                            alert->installEventFilter(&watch);
                        return alert && confirmationsToldOf(alert) == sent;
                    },
                    10000)
                || !QTest::qWaitForWindowExposed(alert, 10000)) {
                ADD_FAILURE() << sent << " confirmations not told";
                return nullptr;
            }
            const QRect frame = settledFrame(alert);
            EXPECT_TRUE(availableArea().contains(frame)) << sent << " confirmations: " << frameText(frame);
            const QSize shownSize = tt::test::windowOnDisplay(alert->winId()).size();
            EXPECT_EQ(shownSize, alert->size()) << sent << " confirmations: the display shows " << shownSize.width()
                                                << "x" << shownSize.height() << ", the box draws " << alert->width()
                                                << "x" << alert->height();
            for (const QRect &onTheWay : std::as_const(watch.frames))
                EXPECT_TRUE(availableArea().contains(onTheWay)) << sent << " confirmations, on the way: " << frameText(onTheWay);
            watch.frames.clear();
        }
        alert->removeEventFilter(&watch);
        return alert;
    }

    // The given number of orders placed, which the server reads and never answers, and the
    // trader's logout: the alert of the given title that tells them, shown; null when it did not come.
    QMessageBox *logOutWithUnansweredOrders(int count, const QString &title)
    {
        if (!tt::test::waitUntil([&] { return !session->serverClockText().isEmpty(); }, 10000))
            return nullptr;
        broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
        for (int i = 0; i < count; ++i) {
            OrderInfo order = tt::test::crudeLimitOrderUnderTheMarket();
            order.price = QStringLiteral("70.%1").arg(i, 2, 10, QLatin1Char('0'));
            SessionFacade::shared().orders().placeOrder(order, [](const OrderAnswer &) {});
        }
        if (!tt::test::waitUntil([&] { return broker.tcp().receivedCount(60) == count; }, 10000))
            return nullptr;
        main->command(QStringLiteral("logout"))->trigger();
        auto *question = main->findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
        if (!question)
            return nullptr;
        question->buttons().first()->click();
        QMessageBox *alert = nullptr;
        tt::test::waitUntil(
            [&] {
                alert = qobject_cast<QMessageBox *>(shownAlert());
                return alert && alert->text() == title;
            },
            10000);
        return alert && alert->text() == title && QTest::qWaitForWindowExposed(alert, 10000) ? alert : nullptr;
    }

    static std::string frameText(const QRect &frame)
    {
        return QStringLiteral("frame %1,%2 %3x%4 (bottom %5)")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.y() + frame.height())
            .toStdString();
    }

    // Every place and size a window takes, with its frame, as its move and resize events tell them.
    struct FrameWatch : QObject {
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                frames.append(static_cast<QWidget *>(watched)->frameGeometry());
            return false;
        }
        QList<QRect> frames;
    };
};

struct AlertsOn1600x1000UnderWindowManager : AlertsOnScreen<1600, 1000> {};
struct AlertsOn800x600UnderWindowManager : AlertsOnScreen<800, 600> {};

// One confirmation, then nine at once, then five more, which the alert counts: it stays whole
// on the screen throughout, and its OK takes the trader's click.
TEST_F(AlertsOn1600x1000UnderWindowManager, TheConfirmationAlertStaysWholeAsOneNineAndFiveMoreJoinIt)
{
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk());
    const QPointer<QMessageBox> alert = confirmationsJoining({1, 9, 5});
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(confirmationsListed(alert), 10);
    ASSERT_TRUE(clickFirstButton(alert));
    EXPECT_TRUE(tt::test::waitUntil([&] { return !alert || !alert->isVisible(); }, 10000)) << "OK takes no click";
}

// On a small screen a flood of confirmations in bursts leaves the alert whole throughout, listing
// fewer than it could on a larger one.
TEST_F(AlertsOn800x600UnderWindowManager, AFloodOfConfirmationsLeavesTheAlertWholeThroughout)
{
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk());
    const QPointer<QMessageBox> alert = confirmationsJoining({1, 4, 8, 12});
    ASSERT_NE(alert, nullptr);
    EXPECT_LT(confirmationsListed(alert), 10);
    ASSERT_TRUE(clickFirstButton(alert));
    EXPECT_TRUE(tt::test::waitUntil([&] { return !alert || !alert->isVisible(); }, 10000)) << "OK takes no click";
}

// The connection ends with 25 orders the server never answered, at the trader's logout, in
// Russian: the alert that tells them lists as many as leave its whole frame on the screen and
// counts the others, and its OK takes the trader's click, which ends the application.
TEST_F(AlertsOn800x600UnderWindowManager, TheAlertOfTwentyFiveUnansweredOrdersIsWholeInRussian)
{
    tt::test::EnglishAfterwards english;
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk(6));
    const QPointer<QMessageBox> alert = logOutWithUnansweredOrders(25, QString::fromUtf8("Ордера не подтверждены"));
    ASSERT_NE(alert, nullptr);
    const QRect frame = settledFrame(alert);
    EXPECT_TRUE(availableArea().contains(frame)) << frameText(frame);

    // Each order listed ends with its price; the last line counts the others.
    const QStringList lines = alert->informativeText().split(u'\n');
    const qsizetype listed = lines.filter(QRegularExpression(QStringLiteral("@ 70\\.\\d\\d$"))).size();
    const QRegularExpressionMatch counted = QRegularExpression(QStringLiteral("(\\d+)")).match(lines.last());
    EXPECT_GE(listed, 1);
    ASSERT_TRUE(counted.hasMatch()) << lines.last().toStdString();
    EXPECT_EQ(listed + counted.captured(1).toInt(), 25) << alert->informativeText().toStdString();

    ASSERT_TRUE(clickFirstButton(alert));
    EXPECT_TRUE(tt::test::waitUntil([&] { return delegate->terminations == 1; }, 10000)) << "OK takes no click";
}

// Apart from the tests under the window manager, which must not skip; the screenshot script runs
// it on a display of that size.
struct OrdersAlertScreenshots : AlertsOnScreen<800, 600> {};

// The alert of 25 unanswered orders at the logout, in Russian, on a screen of 800 x 600.
TEST_F(OrdersAlertScreenshots, SavesRussianScreenshotWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    tt::test::EnglishAfterwards english;
    ASSERT_NO_FATAL_FAILURE(logInToTheDesk(6));
    QMessageBox *alert = logOutWithUnansweredOrders(25, QString::fromUtf8("Ордера не подтверждены"));
    ASSERT_NE(alert, nullptr);
    settledFrame(alert);
    QTest::qWait(300);
    EXPECT_TRUE(alert->screen()->grabWindow(0).save(out + QStringLiteral("/orders-alert-ru-800x600.png")));
    alert->done(0);
}

// The window state the window manager keeps on a window, as xprop says it.
QString netWmState(WId window)
{
    return tt::test::xtool(QStringLiteral("xprop"),
                           {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_WM_STATE")});
}

// Another program on the desktop, a window of the X toolkit, which the trader works in.
struct OtherProgram {
    OtherProgram()
    {
        process.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+300+200"),
                                                   QStringLiteral("-name"), QStringLiteral("otherProgram"),
                                                   QStringLiteral("Another program's text")});
    }
    ~OtherProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    // Its window once the window manager manages it; 0 otherwise.
    WId window()
    {
        WId found = 0;
        tt::test::waitUntil(
            [&] {
                const QString ids = tt::test::xtool(
                    QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--classname"),
                                                QStringLiteral("otherProgram")});
                for (const QString &id : ids.split(u'\n', Qt::SkipEmptyParts))
                    if (stackedIds().contains(id.toULongLong()))
                        found = id.toULongLong();
                return found != 0;
            },
            10000);
        return found;
    }
    QProcess process;
};

// A confirmation that comes while the trader works in another program leaves that program the
// keyboard and asks for the trader's attention; it stands in front of the terminal's windows, the
// ticket included, and not above the other program: clicked back into, the other program stands
// over it. Clicked into, it is answered as ever.
TEST_F(AlertsUnderWindowManager, AConfirmationWhileAnotherProgramIsActiveLeavesItTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    OtherProgram other;
    const WId otherWindow = other.window();
    ASSERT_NE(otherWindow, WId(0));
    const QString otherId = QString::number(otherWindow);
    // Made active and clicked into, as the trader works there.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherId}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), otherId, QStringLiteral("5"),
                         QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(tt::test::waitUntil(
        [&] { return activeWindowId() == otherWindow && QApplication::activeWindow() == nullptr; }, 10000));

    presenter.showConfirmation(QStringLiteral("Buy 1 EURUSD at 1.08420 executed."), QStringLiteral("Trade Confirmation"));
    QPointer<QWidget> alert = shownAlert(QStringLiteral("confirmationAlert"));
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(alert, 10000));
    const auto overTheTerminal = [&] {
        const QList<WId> stacked = stackedIds();
        const qsizetype at = stacked.indexOf(alert->winId());
        return at > stacked.indexOf(ticket->winId()) && at > stacked.indexOf(main->winId())
            && netWmState(alert->winId()).contains("_NET_WM_STATE_DEMANDS_ATTENTION");
    };
    tt::test::waitUntil(overTheTerminal, 3000);
    EXPECT_TRUE(overTheTerminal()) << stackingText() << "; alert " << netWmState(alert->winId()).toStdString();
    tt::test::spinFor(300);
    EXPECT_EQ(activeWindowId(), otherWindow) << stackingText();
    EXPECT_EQ(QApplication::activeWindow(), nullptr);

    // Clicked back into, the other program stands over the alert.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), otherId, QStringLiteral("5"),
                         QStringLiteral("5"), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(tt::test::waitUntil(
        [&] {
            const QList<WId> stacked = stackedIds();
            return activeWindowId() == otherWindow && stacked.indexOf(otherWindow) > stacked.indexOf(alert->winId());
        },
        10000))
        << stackingText();

    // The trader clicks into it and answers it with Return; the other program is left alone.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(alert->winId())}));
    ASSERT_TRUE(inFrontAndActive(alert)) << stackingText();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(tt::test::waitUntil([&] { return !alert || !alert->isVisible(); }, 10000));
    EXPECT_EQ(other.process.state(), QProcess::Running);
}

// The ticket is kept above the main window, not above a window the trader opens or activates:
// a window that holds the keyboard is in front of the ticket, in sight.
struct TicketUnderWindowManager : AlertsUnderWindowManager {
    // True once the window manager holds the main window active with the ticket over it.
    bool ticketOverTheActiveMainWindow() const
    {
        return tt::test::waitUntil(
            [&] {
                const QList<WId> stacked = stackedIds();
                return activeWindowId() == main->winId()
                    && stacked.indexOf(ticket->winId()) > stacked.indexOf(main->winId());
            },
            10000);
    }
};

struct OpenedOverTheTicket {
    const char *name;
    // The main window's command that opens it, and the window's name.
    const char *command;
    const char *window;
};

void PrintTo(const OpenedOverTheTicket &opened, std::ostream *out) { *out << opened.name; }

struct EachWindowOpenedOverTheTicket : TicketUnderWindowManager, ::testing::WithParamInterface<OpenedOverTheTicket> {};

const OpenedOverTheTicket kOpenedOverTheTicket[] = {
    {"the deposit request", "newDepositRequest", "DepositRequestWindowController"},
    {"the symbols chooser", "AddRemoveSymbolstoWatchlistClicked", "AddRemoveWindowController"},
    {"a chart", "ChartButtonClicked", "chartWindow"},
};

// Opened from the main window's Windows menu with the ticket open, the window comes in front of
// the ticket with the keyboard; clicked into again after the main window, it comes in front of
// the ticket again, and with the main window active the ticket is over it once more.
TEST_P(EachWindowOpenedOverTheTicket, ComesInFrontOfTheTicketActive)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main->winId())}));
    ASSERT_TRUE(ticketOverTheActiveMainWindow()) << stackingText();

    main->command(QString::fromLatin1(GetParam().command))->trigger();
    QWidget *opened = shownWindow(QString::fromLatin1(GetParam().window));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(activeOver(opened, ticket)) << stackingText();
    EXPECT_TRUE(ticket->isVisible());

    // The trader goes back to the ticket, then to the window again.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(ticket->winId())}));
    ASSERT_TRUE(inFrontAndActive(ticket)) << stackingText();
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(opened->winId())}));
    EXPECT_TRUE(activeOver(opened, ticket)) << stackingText();

    // A modal window blocks the main window; one that does not, leaves it to the trader.
    if (opened->windowModality() == Qt::NonModal) {
        ASSERT_TRUE(
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main->winId())}));
        EXPECT_TRUE(ticketOverTheActiveMainWindow()) << stackingText();
    }
}

INSTANTIATE_TEST_SUITE_P(TicketUnderWindowManager, EachWindowOpenedOverTheTicket,
                         ::testing::ValuesIn(kOpenedOverTheTicket));

// A window modal to the main window: the main window clicked into while it stands, the window
// comes in front of the ticket with the keyboard, never hidden under the ticket while the blocked
// main window is active.
struct EachWindowBlockingTheMainWindow : TicketUnderWindowManager,
                                         ::testing::WithParamInterface<OpenedOverTheTicket> {};

const OpenedOverTheTicket kBlockingTheMainWindow[] = {
    {"the symbols chooser", "AddRemoveSymbolstoWatchlistClicked", "AddRemoveWindowController"},
    {"the logout question", "logout", "logoutQuestion"},
};

TEST_P(EachWindowBlockingTheMainWindow, StaysInFrontOfTheTicketActiveWhenTheMainWindowIsClicked)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    main->command(QString::fromLatin1(GetParam().command))->trigger();
    QWidget *blocking = shownWindow(QString::fromLatin1(GetParam().window));
    ASSERT_NE(blocking, nullptr);
    ASSERT_TRUE(activeOver(blocking, ticket)) << stackingText();

    // A click into a corner of the main window, clear of the ticket and of the modal window.
    const QPoint at(12, main->height() - 12);
    for (const QWidget *over : {static_cast<const QWidget *>(ticket), static_cast<const QWidget *>(blocking)})
        ASSERT_FALSE(over->frameGeometry().contains(main->mapToGlobal(at))) << over->objectName().toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(main->winId()),
                         QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                         QStringLiteral("1")}));
    // Whatever the window manager and the application make of the click has settled.
    tt::test::spinFor(500);
    EXPECT_TRUE(activeOver(blocking, ticket)) << stackingText();
    EXPECT_TRUE(ticket->isVisible());
}

INSTANTIATE_TEST_SUITE_P(TicketUnderWindowManager, EachWindowBlockingTheMainWindow,
                         ::testing::ValuesIn(kBlockingTheMainWindow));

// Another program made active over the ticket is in front of it, with the keyboard; the ticket
// stays over the main window, and floats over it again once the trader is back in the main window.
TEST_F(TicketUnderWindowManager, AnotherProgramActivatedOverTheTicketIsInFrontOfIt)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    OtherProgram other;
    const WId otherWindow = other.window();
    ASSERT_NE(otherWindow, WId(0));
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(otherWindow)}));
    ASSERT_TRUE(tt::test::waitUntil(
        [&] { return activeWindowId() == otherWindow && QApplication::activeWindow() == nullptr; }, 10000));
    const auto otherOverTheTicketOverTheMainWindow = [&] {
        const QList<WId> stacked = stackedIds();
        return activeWindowId() == otherWindow && stacked.indexOf(otherWindow) > stacked.indexOf(ticket->winId())
            && stacked.indexOf(ticket->winId()) > stacked.indexOf(main->winId());
    };
    tt::test::waitUntil(otherOverTheTicketOverTheMainWindow, 10000);
    tt::test::spinFor(300);
    EXPECT_TRUE(otherOverTheTicketOverTheMainWindow()) << stackingText();

    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main->winId())}));
    EXPECT_TRUE(ticketOverTheActiveMainWindow()) << stackingText();
    const QList<WId> stacked = stackedIds();
    EXPECT_GT(stacked.indexOf(ticket->winId()), stacked.indexOf(otherWindow)) << stackingText();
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

// The deposit request opened from the main window with the ticket open, in front of the ticket
// and active, as the trader meets it: the whole screen, when asked for. Apart from the tests under
// the window manager, as above.
struct WindowOverTicketScreenshots : TicketUnderWindowManager {
    // The deposit request filled in for the first account, which may ask for deposits.
    WindowOverTicketScreenshots() { sample.accounts[0].accountSettings = 0x10 | 0x20 | 0x100; }
};

TEST_F(WindowOverTicketScreenshots, SavesScreenshotWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    ASSERT_NO_FATAL_FAILURE(openTicket());
    main->command(QStringLiteral("newDepositRequest"))->trigger();
    QWidget *deposit = shownWindow(QStringLiteral("DepositRequestWindowController"));
    ASSERT_NE(deposit, nullptr);
    ASSERT_TRUE(activeOver(deposit, ticket)) << stackingText();
    QTest::qWait(500);
    EXPECT_TRUE(deposit->screen()->grabWindow(0).save(out + QStringLiteral("/window-over-ticket.png")));
}
