/*
 * An editable combo box whose line edit takes digits and one point; typed text is never added to
 * the choices.
 */
#include "widgets/CustomComboBox.h"

#include "widgets/FilteredLineEdit.h"

CustomComboBox::CustomComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setLineEdit(new FilteredLineEdit(InputFilter::Rule::DigitsAndOnePoint, this));
}

FilteredLineEdit *CustomComboBox::filteredLineEdit() const
{
    // The cast holds because the constructor installs a FilteredLineEdit.
    return static_cast<FilteredLineEdit *>(lineEdit());
}
