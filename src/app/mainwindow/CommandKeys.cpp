/*
 * Gives registered actions application-wide shortcuts and installs one application event filter
 * that holds them back in modal windows. When a key pressed in a modal window matches a registered
 * action's key, the filter accepts its shortcut override and stops the event, so the window keeps
 * the key.
 */
#include "mainwindow/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

QList<QPointer<QAction>> &commands()
{
    // Guarded pointers: an action deleted elsewhere turns null here instead of dangling.
    static QList<QPointer<QAction>> registered;
    return registered;
}

bool isInModalWindow(const QObject *watched)
{
    if (!watched->isWidgetType())
        return false;
    const QWidget *window = static_cast<const QWidget *>(watched)->window();
    return window && window->windowModality() != Qt::NonModal;
}

bool isCommandKey(const QKeyEvent *key)
{
    const QKeySequence pressed(key->keyCombination());
    // Drops the actions deleted since, so the loop never dereferences a null pointer.
    commands().removeAll(nullptr);
    for (const QPointer<QAction> &command : commands())
        if (command->shortcuts().contains(pressed))
            return true;
    return false;
}

} // namespace

CommandKeys &CommandKeys::installed()
{
    static QPointer<CommandKeys> filter;
    if (!filter) {
        filter = new CommandKeys(qApp);
        qApp->installEventFilter(filter);
    }
    return *filter;
}

void CommandKeys::applicationWide(QAction *command)
{
    installed();
    command->setShortcutContext(Qt::ApplicationShortcut);
    // An action registered twice keeps one entry.
    if (!commands().contains(command))
        commands().append(command);
}

bool CommandKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Taken by the modal window as an override, the key comes to it as a plain key press, which
    // its controls ignore, instead of reaching the command behind it.
    if (event->type() != QEvent::ShortcutOverride || !isInModalWindow(watched)
        || !isCommandKey(static_cast<QKeyEvent *>(event)))
        return false;
    event->accept();
    return true;
}
