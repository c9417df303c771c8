// Switching items of the application menu by tags.
#include "AppMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

TEST(AppMenu, ItemIsFoundByBothTags)
{
    QMenu app;
    QMenu other;
    AppMenu::registerMenu(&app, AppMenu::ApplicationMenuTag);
    // The second menu gets a tag other than ApplicationMenuTag but holds an item with the same
    // item tag, so the test can show that lookup needs both tags to match.
    AppMenu::registerMenu(&other, 2000);
    QAction *lock = AppMenu::addItem(&app, AppMenu::LockItemTag, QStringLiteral("Lock"));
    QAction *sameTagElsewhere = AppMenu::addItem(&other, AppMenu::LockItemTag, QStringLiteral("Other"));

    AppMenu::SetEnableAppMenuItem(false, AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    EXPECT_FALSE(lock->isEnabled());
    // This item keeps its state because its menu's tag differs, even though its own tag matches.
    EXPECT_TRUE(sameTagElsewhere->isEnabled());
    AppMenu::SetEnableAppMenuItem(true, AppMenu::ApplicationMenuTag, AppMenu::LockItemTag);
    EXPECT_TRUE(lock->isEnabled());

    // Missing menus or items change nothing.
    AppMenu::SetEnableAppMenuItem(false, 999, AppMenu::LockItemTag);
    AppMenu::SetEnableAppMenuItem(false, AppMenu::ApplicationMenuTag, 4242);
    EXPECT_TRUE(lock->isEnabled());

    QMenuBar bar;
    AppMenu::installOn(&bar);
    // installOn must place the registered menu's action on the bar.
    EXPECT_TRUE(bar.actions().contains(app.menuAction()));
}
