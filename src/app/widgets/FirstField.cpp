/*
 * Helpers that set where a window's keyboard focus starts. They walk the window's tab chain and
 * pick the first widget that takes typed input and can be reached with Tab.
 */
#include "widgets/FirstField.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace {

bool takesInput(const QWidget *widget)
{
    // Read-only editors are skipped. Any combo box counts, editable or not.
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    // QDateTimeEdit derives from QAbstractSpinBox, so date and time pickers count as spin boxes.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) != nullptr;
}

bool isFirstFieldCandidate(const QWidget *widget, const QWidget *window)
{
    // The widget must belong to this window itself, not to a window nested inside it. isVisibleTo
    // lets the check work before the window is shown.
    return widget->window() == window && widget->isEnabled() && widget->isVisibleTo(window)
        && (widget->focusPolicy() & Qt::TabFocus) && takesInput(widget);
}

} // namespace

void focusFirstField(QWidget *window)
{
    // The walk starts after the window and stops when the chain comes back to the window or ends.
    // If no widget matches, the focus is left as it was.
    for (QWidget *widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        if (isFirstFieldCandidate(widget, window)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void focusNoField(QWidget *window)
{
    window->setFocus(Qt::OtherFocusReason);
}

void hideTabs(QTabWidget *tabs)
{
    tabs->tabBar()->hide();
    // The bar and the tab widget both lose focus, so Tab goes past them.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs->setFocusPolicy(Qt::NoFocus);
}
