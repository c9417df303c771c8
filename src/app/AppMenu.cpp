/*
 * Keeps a static registry of tagged top-level menus that every menu bar shows through installOn,
 * and finds items by the pair of tags stored in each action's "tag" property. registerMenu and
 * addItem write the tags; findItem and SetEnableAppMenuItem read them.
 */
#include "AppMenu.h"

#include <QMenu>
#include <QMenuBar>

namespace {
const char *const kTag = "tag";

bool hasTag(const QAction *action, uint64_t tag)
{
    const QVariant value = action->property(kTag);
    // An action without the property never matches, not even tag 0, which an invalid QVariant
    // would otherwise give as its number.
    return value.isValid() && value.toULongLong() == tag;
}
} // namespace

QList<QPointer<QMenu>> &AppMenu::menus()
{
    static QList<QPointer<QMenu>> registered;
    // A menu deleted elsewhere leaves a null QPointer; each access prunes these first, so the
    // callers' loops never see null.
    registered.removeAll(nullptr);
    return registered;
}

void AppMenu::registerMenu(QMenu *menu, uint64_t tag)
{
    menu->menuAction()->setProperty(kTag, QVariant::fromValue<qulonglong>(tag));
    // Registering a menu again only changes its tag; it is not added twice.
    if (!menus().contains(menu))
        menus().append(menu);
}

QAction *AppMenu::addItem(QMenu *menu, uint64_t tag, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setProperty(kTag, QVariant::fromValue<qulonglong>(tag));
    return action;
}

void AppMenu::installOn(QMenuBar *bar)
{
    // The application's menus lead the bar, before the window's own.
    QAction *first = bar->actions().value(0);
    // first is null on an empty bar, and then insertMenu appends. Otherwise each menu goes before
    // the same first action, so the registered menus keep their order.
    for (const QPointer<QMenu> &menu : menus())
        bar->insertMenu(first, menu);
}

QAction *AppMenu::findItem(uint64_t rootMenuItem, uint64_t subMenuItem)
{
    for (const QPointer<QMenu> &menu : menus()) {
        if (!hasTag(menu->menuAction(), rootMenuItem))
            continue;
        for (QAction *action : menu->actions()) {
            if (hasTag(action, subMenuItem))
                return action;
        }
        // Only the first menu with the root tag is searched; a later menu with the same tag is
        // never reached.
        return nullptr;
    }
    return nullptr;
}

void AppMenu::SetEnableAppMenuItem(bool enabled, uint64_t rootMenuItem, uint64_t subMenuItem)
{
    if (QAction *item = findItem(rootMenuItem, subMenuItem))
        item->setEnabled(enabled);
}
