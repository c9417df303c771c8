#pragma once
// The keys that reach a window's menu bar: Alt pressed and released alone shows the menu bar's
// mnemonics and lets the arrows walk it, and F10 opens the first menu, in every window of the
// application that has a menu bar.
#include <QObject>

class MenuBarKeys : public QObject {
public:
    // Installs the keys once for the whole application; later calls change nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
