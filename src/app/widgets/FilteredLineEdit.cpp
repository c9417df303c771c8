/*
 * A QLineEdit that checks every path text can enter by (keys, deletions, input methods, the
 * context menu's paste, drops and middle-click paste) against InputFilter::shouldChangeText for
 * its rule_. It checks before handing the event to QLineEdit, and a refused edit is accepted and
 * dropped. Each check is phrased as "replace length characters from start with this text", taken
 * from the selection or the cursor.
 */
#include "widgets/FilteredLineEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {
bool isDeletionKey(QKeyEvent *event)
{
    // These are the keys and shortcuts that remove text; each one is judged as an empty
    // replacement.
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::DeleteStartOfWord)
        || event->matches(QKeySequence::DeleteEndOfWord) || event->matches(QKeySequence::DeleteEndOfLine)
        || event->matches(QKeySequence::DeleteCompleteLine);
}

bool isTypedText(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    // As the line edit itself decides: Control (with or without Shift) makes a command, while
    // AltGr, which arrives as Control and Alt on some keyboards, still types text.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Printable text typed with no modifier, Shift, Alt or AltGr counts as typed text. With
    // Control or Control+Shift it falls through to the line edit's shortcuts.
    return mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier);
}
} // namespace

FilteredLineEdit::FilteredLineEdit(InputFilter::Rule rule, QWidget *parent)
    : QLineEdit(parent), rule_(rule)
{
}

bool FilteredLineEdit::accepts(int start, int length, const QString &replacement) const
{
    return InputFilter::shouldChangeText(rule_, text(), start, length, replacement);
}

bool FilteredLineEdit::acceptsAtSelection(const QString &replacement) const
{
    // A selection is replaced as a whole; without one, the text goes in at the cursor and replaces
    // nothing.
    if (hasSelectedText())
        return accepts(selectionStart(), int(selectedText().size()), replacement);
    return accepts(cursorPosition(), 0, replacement);
}

bool FilteredLineEdit::acceptsDeletion(QKeyEvent *event) const
{
    if (hasSelectedText())
        return acceptsAtSelection(QString());
    // Without a selection a deletion removes at least one character; the rules never refuse
    // a longer deletion where they accept a shorter one.
    const int start = event->key() == Qt::Key_Backspace ? cursorPosition() - 1 : cursorPosition();
    // Backspace at cursor 3 is judged as removing position 2, and Delete at cursor 3 as removing
    // position 3. Backspace at cursor 0 gives -1, which is clamped to 0.
    return accepts(qMax(0, start), 1, QString());
}

bool FilteredLineEdit::filteredInsert(const QString &text)
{
    if (isReadOnly() || !acceptsAtSelection(text))
        return false;
    // insert replaces the selection, if there is one, which matches what acceptsAtSelection
    // judged.
    insert(text);
    return true;
}

void FilteredLineEdit::filteredPaste()
{
    filteredInsert(QGuiApplication::clipboard()->text());
}

void FilteredLineEdit::keyPressEvent(QKeyEvent *event)
{
    // A read-only field passes every key on unchanged, so moving and copying still work.
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Paste is checked first and goes through the filter instead of QLineEdit's own paste.
    if (event->matches(QKeySequence::Paste)) {
        filteredPaste();
        event->accept();
        return;
    }
    if (isDeletionKey(event)) {
        // A refused deletion is accepted here, so the key does nothing and does not travel on to
        // the parent.
        if (acceptsDeletion(event))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    if (isTypedText(event)) {
        // The text is inserted here rather than by QLineEdit, so only what the rule accepts
        // arrives. The event is consumed even when the text is refused.
        filteredInsert(event->text());
        event->accept();
        return;
    }
    // Navigation, copy, undo and any other keys keep the standard behaviour.
    QLineEdit::keyPressEvent(event);
}

void FilteredLineEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed string is judged; preedit text that is still being composed passes
    // through.
    if (!event->commitString().isEmpty() && !acceptsAtSelection(event->commitString())) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The popup menu frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The standard paste bypasses the rule; route it through the filter instead.
    if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &FilteredLineEdit::filteredPaste);
    }
    menu->popup(event->globalPos());
}

void FilteredLineEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    // A drop inserts at the character position under the pointer and replaces nothing, so it is
    // judged there with length 0.
    const int position = cursorPositionAt(event->position().toPoint());
    if (!mime->hasText() || isReadOnly() || !accepts(position, 0, mime->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A middle click pastes the X11 selection at the cursor.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The selection buffer's text is judged at the selection or the cursor. This check applies
    // only on platforms that have such a buffer.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()
        && !acceptsAtSelection(clipboard->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
