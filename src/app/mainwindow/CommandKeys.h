#pragma once
// The keys of the main menu's commands work from every window of the application, as a desktop's
// menu bar does, but not from a modal window: a question or an alert that holds the keyboard
// keeps every key until it is answered, so that no command opens or reloads a window behind it.
// A control that uses a key itself (a text field's editing keys) keeps it too, as Qt gives the
// focused control the first say over a shortcut.
#include <QObject>

class QAction;

class CommandKeys : public QObject {
public:
    // Makes the action's keys work from every window of the application, modal ones excepted.
    static void applicationWide(QAction *command);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static CommandKeys &installed();
};
