#pragma once
// A table header whose section title the user can type into (the quantity header of the
// trade ticket's multi-account table). The owner decides when editing starts
// (beginEditing); while it lasts the section is highlighted and what is typed is cleaned to
// a number after every change. When editing ends, "TableHeaderEditNotification" is posted
// with the typed text as object; the section's own title stays as it was.
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

class EditableTableHeaderCell : public QHeaderView {
    Q_OBJECT
public:
    explicit EditableTableHeaderCell(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    void beginEditing(int section);
    bool isHighlighted() const { return highlighted_; }
    int editedSection() const { return section_; }
    QLineEdit *fieldEditor() const { return editor_; }

    // What the field editor shows after a change of its text to `text`.
    static QString filteredText(const QString &text);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    void textDidChange();
    void textDidEndEditing();

    QPointer<QLineEdit> editor_;
    int section_ = -1;
    bool highlighted_ = false;
};
