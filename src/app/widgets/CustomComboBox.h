#pragma once
// An editable combo box whose text takes digits and one point (order quantities).
#include <QComboBox>

class FilteredLineEdit;

class CustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CustomComboBox(QWidget *parent = nullptr);
    FilteredLineEdit *filteredLineEdit() const;
};
