/*
 * A QHeaderView that lays a frameless QLineEdit over one section while the user types into it.
 * beginEditing creates the editor and turns the highlight on, and textDidChange cleans each user
 * edit. textDidEndEditing tears the editor down and hands the text to the shell facade. While
 * highlighted_ is set, paintSection draws a focus ring around section_.
 */
#include "widgets/EditableTableHeaderCell.h"

#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "widgets/InputFilter.h"

#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFocusRect>

EditableTableHeaderCell::EditableTableHeaderCell(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
}

QString EditableTableHeaderCell::filteredText(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Only a point typed at the end is judged; a second point elsewhere stays.
    if (text.chopped(1).contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('.')))
        return text.chopped(1);
    QString kept;
    for (QChar c : text) {
        if (InputFilter::numberSet.contains(c))
            kept.append(c);
    }
    return kept;
}

void EditableTableHeaderCell::beginEditing(int section)
{
    // Only one edit runs at a time, and the section must exist.
    if (editor_ || section < 0 || section >= count())
        return;
    section_ = section;
    highlighted_ = true;
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; }"));
    // The editor covers exactly the section's current place and size within the viewport.
    editor_->setGeometry(sectionViewportPosition(section), 0, sectionSize(section), viewport()->height());
    connect(editor_, &QLineEdit::textEdited, this, &EditableTableHeaderCell::textDidChange);
    connect(editor_, &QLineEdit::editingFinished, this, &EditableTableHeaderCell::textDidEndEditing);
    editor_->show();
    editor_->setFocus();
    // Repainting the viewport makes the focus ring appear at once.
    viewport()->update();
}

void EditableTableHeaderCell::textDidChange()
{
    try {
        const QString text = editor_->text();
        const QString cleaned = filteredText(text);
        // The text is set back only when cleaning changed it. setText does not emit textEdited, so
        // this handler is not entered again; it does move the cursor to the end.
        if (cleaned != text)
            editor_->setText(cleaned);
    } catch (...) {
        // A failure ends this change quietly; the editor keeps its text.
    }
}

void EditableTableHeaderCell::textDidEndEditing()
{
    if (!editor_)
        return;
    try {
        QLineEdit *editor = editor_;
        editor_ = nullptr; // editingFinished can come twice (Return, then the loss of focus)
        const QString text = editor->text();
        highlighted_ = false;
        // Disconnecting stops a late signal from this editor from reaching the handlers.
        // deleteLater is used because this runs inside the editor's own signal.
        editor->disconnect(this);
        editor->hide();
        editor->deleteLater();
        viewport()->update();
        SessionFacade::shared().shell().announceTableHeaderEdit(text);
    } catch (...) {
    }
}

void EditableTableHeaderCell::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The ring is drawn over the normal section, and only for the section under edit.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (!highlighted_ || logicalIndex != section_)
        return;
    painter->save();
    QStyleOptionFocusRect ring;
    ring.initFrom(this);
    ring.rect = rect;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &ring, painter, this);
    painter->restore();
}
