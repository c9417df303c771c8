#pragma once
// A field for a decimal number: digits and one point. Prices need as many decimals as their
// instrument has, so that is the default; money fields switch to at most two decimals.
#include "widgets/FilteredLineEdit.h"

class DecimalTextField : public FilteredLineEdit {
    Q_OBJECT
public:
    explicit DecimalTextField(QWidget *parent = nullptr)
        : FilteredLineEdit(InputFilter::Rule::DigitsAndOnePoint, parent)
    {
    }

    void setTwoDecimalsOnly(bool on)
    {
        setRule(on ? InputFilter::Rule::TwoDecimals : InputFilter::Rule::DigitsAndOnePoint);
    }

    int findNumberOfDecimalPlaces() const { return InputFilter::numberOfDecimalPlaces(text()); }
};
