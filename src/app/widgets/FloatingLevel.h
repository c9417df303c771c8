#pragma once
// The level of a window that floats over others (the trade ticket over the main window). It is
// kept above them while the trader works in it, in a window of its own or in a window it floats
// over. A window the trader opens or makes active otherwise comes in front of it, and so do an
// alert of the whole application, a window modal to a window it floats over, and every other
// program's window: a window that holds the keyboard, or blocks the others, is never hidden
// behind it.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

class FloatingLevel : public QObject {
    Q_OBJECT
public:
    using FloatsOver = std::function<bool(const QWidget *window)>;
    // Watches the application's windows for the floating one, a child of it.
    FloatingLevel(QWidget *floating, FloatsOver floatsOver);

    // True while the window is kept above the others.
    bool floats() const { return floats_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ownWindow(const QWidget *window) const;
    QWidget *blocker(const QObject *leaving) const;
    void settle(const QObject *leaving = nullptr);
    void setFloats(bool floats);

    QWidget *floating_;
    FloatsOver floatsOver_;
    // The application's window the trader worked in last.
    QPointer<QWidget> lastActive_;
    bool floats_ = true;
};
