#include "widgets/FloatingLevel.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

FloatingLevel::FloatingLevel(QWidget *floating, FloatsOver floatsOver)
    : QObject(floating), floating_(floating), floatsOver_(std::move(floatsOver))
{
    qApp->installEventFilter(this);
    // Another program made active takes the front from the floating window too: its keys must go
    // to a window the trader sees.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            setFloats(false);
    });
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
    } else if (window->windowModality() != Qt::NonModal) {
        // Before the modal window reaches the window system: it is shown over a window that
        // already left the level above it.
        settle(type == QEvent::Hide ? window : nullptr);
    }
    return false;
}

bool FloatingLevel::ownWindow(const QWidget *window) const
{
    return window == floating_ || floating_->isAncestorOf(window);
}

// A shown window that blocks the windows the floating one floats over: an alert of the whole
// application, or a window modal to one of them. One of the floating window's own stands over it
// anyway.
QWidget *FloatingLevel::blocker(const QObject *leaving) const
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == leaving || !window->isVisible() || ownWindow(window))
            continue;
        const Qt::WindowModality modality = window->windowModality();
        if (modality == Qt::ApplicationModal)
            return window;
        if (modality == Qt::WindowModal && window->parentWidget() && floatsOver_(window->parentWidget()->window()))
            return window;
    }
    return nullptr;
}

void FloatingLevel::settle(const QObject *leaving)
{
    QWidget *active = QApplication::activeWindow();
    if (!active) {
        // Another program holds the keyboard; a window just closed leaves the level as it was
        // until the next one is made active.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            setFloats(false);
            return;
        }
        active = lastActive_;
    }
    if (QWidget *blocking = blocker(leaving)) {
        setFloats(false);
        // The window it blocks, clicked into, holds the keyboard in name only: the blocking
        // window comes in front with it.
        if (active && active != blocking && !ownWindow(active) && floatsOver_(active)) {
            blocking->raise();
            blocking->activateWindow();
        }
        return;
    }
    if (!active || active == leaving || !active->isVisible())
        return;
    // A window kept above the others itself stands over the floating one anyway.
    if (active->windowFlags() & Qt::WindowStaysOnTopHint && active != floating_)
        return;
    setFloats(ownWindow(active) || floatsOver_(active));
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
    if (active && !ownWindow(active) && !floatsOver_(active))
        active->raise();
}
