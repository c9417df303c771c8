#pragma once
// The application's main menu: tagged top-level menus that every window's menu bar shows
// (the same QMenu objects in each bar), and the switch that enables one item by the tags of
// its top-level menu and of the item. Tags live in the "tag" property of the actions.
#include <QList>
#include <QPointer>
#include <cstdint>

class QAction;
class QMenu;
class QMenuBar;

class AppMenu {
public:
    static constexpr uint64_t ApplicationMenuTag = 1000;
    static constexpr uint64_t LockItemTag = 1011;

    // Makes the menu part of the main menu under the tag. The caller keeps ownership.
    static void registerMenu(QMenu *menu, uint64_t tag);
    static QAction *addItem(QMenu *menu, uint64_t tag, const QString &text);
    // Shows every registered top-level menu in the bar, ahead of the menus it has.
    static void installOn(QMenuBar *bar);

    // Enables or disables an item; a missing menu or item makes the call do nothing. The state
    // stays until it is set again: nothing in Qt enables menu items on its own.
    static void SetEnableAppMenuItem(bool enabled, uint64_t rootMenuItem, uint64_t subMenuItem);
    static QAction *findItem(uint64_t rootMenuItem, uint64_t subMenuItem);

private:
    static QList<QPointer<QMenu>> &menus();
};
