// The main menu's keys as a trader presses them on an X display with a window manager, over a real
// login at the loopback broker: they work from every window of the terminal, not only the main
// window, while a text field keeps its own editing keys and a question on the ticket keeps every
// key until it is answered. The keys go through the display (xdotool) to the window that holds
// the keyboard, as the trader's do.
#include "AppGUIObjects.h"
#include "BrokerPriceStream.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "TestWait.h"
#include "TicketControls.h"
#include "UnderWindowManager.h"
#include "mainwindow/MainWindowController.h"
#include "model/ItemDetails.h"
#include "session/BusinessBase.h"
#include "ticket/TradeTicketWindowController.h"
#include "widgets/CustomComboBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using tt::test::activeOver;
using tt::test::activeWindowId;
using tt::test::controls;
using tt::test::shownWindow;
using tt::test::xdotool;

namespace {

struct MenuKeysUnderWindowManager : ::testing::Test, tt::test::LoopbackDesktop {
    ~MenuKeysUnderWindowManager() override { delegate.reset(); }

    void SetUp() override
    {
        TT_SKIP_WITHOUT_WINDOW_MANAGER();
    }

    // Logs in with EURUSD priced and the ticket open on it.
    void openTicket()
    {
        serveSampleMarket();
        launch();
        ASSERT_TRUE(logIn());
        BusinessBase *session = delegate->businessbase().get();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->serverClockText().isEmpty(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("EURUSD") > 0; }, 10000));
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main, 10000));
        main->TradeTicketButtonClicked();
        ticket = delegate->appGuiObjects()->tradeTicketWindowController();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ticket, 10000));
        const ItemDetailsPtr item = session->instrumentStore().find(QStringLiteral("EURUSD"));
        ASSERT_TRUE(publishEurusdQuote(
            1.08410, 1.08420, [&] { return item->Ask > 0 && controls(ticket).buyButton->isEnabled(); }));
    }

    // The trader makes the window active, as a click on it would.
    static bool activate(const QWidget *window)
    {
        return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())})
            && tt::test::waitUntil(
                   [window] { return activeWindowId() == window->winId() && QApplication::activeWindow() == window; },
                   10000);
    }

    static bool pressKeys(const char *keys)
    {
        return xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    static bool messagesShown()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String("MessagesWindowController"))
                return true;
        return false;
    }

    MainWindowController *main = nullptr;
    TradeTicketWindowController *ticket = nullptr;
};

} // namespace

// With a chart active and the ticket behind it, F9 brings the ticket in front of the chart with
// the keyboard and Ctrl+Shift+M opens the messages; Ctrl+C in the ticket's quantity field copies
// its text; and while the ticket asks whether to send an order, the main menu's keys are the
// question's: nothing opens behind it.
TEST_F(MenuKeysUnderWindowManager, TheMainMenusKeysWorkFromEveryWindowButAModalOne)
{
    ASSERT_NO_FATAL_FAILURE(openTicket());
    main->command(QStringLiteral("ChartButtonClicked"))->trigger();
    QWidget *chart = shownWindow(QStringLiteral("chartWindow"));
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(activate(chart));

    ASSERT_TRUE(pressKeys("F9"));
    EXPECT_TRUE(activeOver(ticket, chart));

    ASSERT_TRUE(activate(chart));
    ASSERT_TRUE(pressKeys("ctrl+shift+m"));
    QWidget *messages = shownWindow(QStringLiteral("MessagesWindowController"));
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(activeOver(messages, chart));
    messages->close();

    ASSERT_TRUE(activate(ticket));
    QLineEdit *quantity = controls(ticket).QuantityComboBox->lineEdit();
    quantity->setFocus();
    quantity->setText(QStringLiteral("3"));
    quantity->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ASSERT_TRUE(pressKeys("ctrl+c"));
    EXPECT_TRUE(tt::test::waitUntil([] { return QApplication::clipboard()->text() == QLatin1String("3"); }, 5000))
        << QApplication::clipboard()->text().toStdString();

    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("1"));
    QTest::mouseClick(controls(ticket).buyButton, Qt::LeftButton);
    QMessageBox *question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = controls(ticket).sheet()) != nullptr; }, 5000));
    ASSERT_TRUE(activate(question));
    // The keys reach the question in order: by the time Escape has cancelled it, the menu's key
    // before it has been handled.
    ASSERT_TRUE(pressKeys("ctrl+shift+m"));
    ASSERT_TRUE(pressKeys("Escape"));
    ASSERT_TRUE(tt::test::waitUntil([&] { return controls(ticket).sheet() == nullptr; }, 10000));
    EXPECT_FALSE(messagesShown()) << "the messages opened behind the ticket's question";
}
