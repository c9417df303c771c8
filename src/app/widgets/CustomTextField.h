#pragma once
// A field for a short whole number: digits only, at most five (a port, a deviation, an
// indicator period).
#include "widgets/FilteredLineEdit.h"

class CustomTextField : public FilteredLineEdit {
    Q_OBJECT
public:
    explicit CustomTextField(QWidget *parent = nullptr)
        : FilteredLineEdit(InputFilter::Rule::ShortWholeNumber, parent)
    {
    }
};
