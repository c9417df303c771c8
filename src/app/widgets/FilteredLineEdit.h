#pragma once
// A line edit that puts every typed, pasted, dropped or composed text through an input rule
// before the change is made; a refused change does nothing, silently. The number fields of
// the windows are kinds of it (CustomTextField, DecimalTextField) or use it inside.
#include "widgets/InputFilter.h"

#include <QLineEdit>

class FilteredLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FilteredLineEdit(InputFilter::Rule rule, QWidget *parent = nullptr);

    InputFilter::Rule rule() const { return rule_; }
    void setRule(InputFilter::Rule rule) { rule_ = rule; }

    // Replaces the selection (or inserts at the cursor) when the rule accepts it.
    bool filteredInsert(const QString &text);
    void filteredPaste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool accepts(int start, int length, const QString &replacement) const;
    bool acceptsDeletion(QKeyEvent *event) const;
    bool acceptsAtSelection(const QString &replacement) const;

    InputFilter::Rule rule_;
};
