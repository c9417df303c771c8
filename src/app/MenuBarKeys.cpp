#include "MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QWidget>

namespace {

// The application's style as it is, with the menu bar's Alt navigation on: Qt's own desktop
// styles leave it to the platform, and ours has none.
class AltNavigationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QMenuBar *menuBarOf(QWidget *window)
{
    if (!window)
        return nullptr;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        if (bar->window() == window && bar->isVisible())
            return bar;
    return nullptr;
}

} // namespace

void MenuBarKeys::install()
{
    static QPointer<MenuBarKeys> installed;
    if (installed)
        return;
    // The proxy takes the current style as its base (and so its ownership), whatever the theme
    // made of it.
    if (!dynamic_cast<AltNavigationStyle *>(QApplication::style()))
        QApplication::setStyle(new AltNavigationStyle(QApplication::style()));
    installed = new MenuBarKeys(qApp);
    qApp->installEventFilter(installed);
}

bool MenuBarKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier)
        return false;
    QMenuBar *bar = menuBarOf(static_cast<QWidget *>(watched)->window());
    if (!bar)
        return false;
    for (QAction *menu : bar->actions()) {
        if (menu->isVisible() && menu->isEnabled()) {
            bar->setActiveAction(menu);
            return true;
        }
    }
    return false;
}
