#include "widgets/FloatingLevel.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

FloatingLevel::FloatingLevel(QWidget *floating, FloatsOver floatsOver)
    : QObject(floating), floating_(floating), floatsOver_(std::move(floatsOver))
{
    qApp->installEventFilter(this);
}

bool FloatingLevel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window || !window->isWindow())
        return false;
    if (type == QEvent::WindowActivate) {
        lastActive_ = window;
        settle();
    } else if (window->windowModality() == Qt::ApplicationModal) {
        // Before the alert reaches the window system: it is shown over a window that already left
        // the level above it.
        settle(type == QEvent::Hide ? window : nullptr);
    }
    return false;
}

// An alert of the whole application, other than one of the floating window's own, which stands
// over it anyway.
bool FloatingLevel::alertStands(const QObject *leaving) const
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != leaving && window->isVisible() && window->windowModality() == Qt::ApplicationModal
            && window != floating_ && !floating_->isAncestorOf(window))
            return true;
    return false;
}

void FloatingLevel::settle(const QObject *leaving)
{
    if (alertStands(leaving)) {
        setFloats(false);
        return;
    }
    QWidget *active = QApplication::activeWindow();
    if (!active)
        active = lastActive_;
    // Where the trader is in no window of the application (another program, or a window just
    // closed), the level stays as it was until the trader comes back.
    if (!active || active == leaving || !active->isVisible())
        return;
    // A window kept above the others itself stands over the floating one anyway.
    if (active->windowFlags() & Qt::WindowStaysOnTopHint && active != floating_)
        return;
    setFloats(active == floating_ || floating_->isAncestorOf(active) || floatsOver_(active));
}

void FloatingLevel::setFloats(bool floats)
{
    if (floats == floats_)
        return;
    floats_ = floats;
    // On the native window: the widget's own flag would hide the window to change it.
    QWindow *native = floating_->windowHandle();
    if (!native)
        return;
    native->setFlag(Qt::WindowStaysOnTopHint, floats);
    if (floats || !floating_->isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return;
    // Off the level, it stays in front of the windows it floated over; the window the trader
    // opened or activated comes in front of it.
    floating_->raise();
    QWidget *active = QApplication::activeWindow();
    if (active && active != floating_ && !floating_->isAncestorOf(active) && !floatsOver_(active))
        active->raise();
}
