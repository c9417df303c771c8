// The holder of the once-per-run windows and the about window.
#include "AppGUIObjects.h"
#include "AppTexts.h"
#include "NamedChild.h"
#include "about/AboutWindowController.h"
#include "ticket/TradeTicketWindowController.h"

#include <QLabel>
#include <gtest/gtest.h>

// A plain read such as tradeTicketWindowController() only returns what the holder already has, so
// it stays null until the first get call. That call makes the window, and every later read or get
// returns that same pointer.
TEST(AppGUIObjects, EachWindowIsMadeOnceOnFirstRequest)
{
    AppGUIObjects holder;
    // A fresh holder starts with confirmation alerts switched on.
    EXPECT_TRUE(holder.showConfirmationAlert);
    EXPECT_EQ(holder.tradeTicketWindowController(), nullptr); // a plain read makes nothing
    EXPECT_EQ(holder.tradeTicketWindowController(), nullptr);

    TradeTicketWindowController *ticket = holder.getTradeTicketWindowController();
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(holder.getTradeTicketWindowController(), ticket);
    EXPECT_EQ(holder.tradeTicketWindowController(), ticket);

    // The about window follows the same rule: the second request returns the window made by the
    // first.
    AboutWindowController *about = holder.getAboutWindowController();
    EXPECT_EQ(holder.getAboutWindowController(), about);
}

TEST(AboutWindow, DisclaimerPlaceholdersBecomeBlankLines)
{
    EXPECT_EQ(AboutWindowController::disclaimerText(QStringLiteral("No placeholder.")), QStringLiteral("No placeholder."));
    // Each "{0}" becomes two line breaks, so "A{0}B{0}C" turns into "A", a blank line, "B", a
    // blank line, "C". Any other placeholder, such as "{1}", is left as written.
    EXPECT_EQ(AboutWindowController::disclaimerText(QStringLiteral("A{0}B{0}C")), QStringLiteral("A\n\nB\n\nC"));
    EXPECT_EQ(AboutWindowController::disclaimerText(QStringLiteral("{1} stays")), QStringLiteral("{1} stays"));
}

TEST(AboutWindow, OpeningRefreshesTheLabels)
{
    using tt::test::namedChild;
    AboutWindowController about;
    // The label is emptied first, so the check below can only pass if windowDidAppear fills it
    // again.
    namedChild<QLabel>(&about, "versionLabel")->clear();
    about.windowDidAppear();
    EXPECT_TRUE(namedChild<QLabel>(&about, "versionLabel")->text().startsWith(appText(QStringLiteral("0230"))));
    EXPECT_FALSE(namedChild<QLabel>(&about, "appNameLabel")->text().isEmpty());
    // Plain-text format keeps any markup-like characters in the disclaimer from being read as rich
    // text.
    EXPECT_EQ(namedChild<QLabel>(&about, "disclaimerLabel")->textFormat(), Qt::PlainText);
}
