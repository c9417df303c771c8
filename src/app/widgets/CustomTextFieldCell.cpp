/*
 * Edits a table cell in a borderless field that takes digits and one point; the base delegate
 * loads and saves the value.
 */
#include "widgets/CustomTextFieldCell.h"

#include "widgets/FilteredLineEdit.h"

QWidget *CustomTextFieldCell::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &) const
{
    auto *editor = new FilteredLineEdit(InputFilter::Rule::DigitsAndOnePoint, parent);
    editor->setFrame(false);
    return editor;
}
