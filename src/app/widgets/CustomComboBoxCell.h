#pragma once
// A table cell edited in a borderless CustomComboBox (the offset quantity of the offset
// sheet). The choices are the QStringList the model gives under ItemsRole; the typed or
// chosen text is written back as the cell's edit value.
#include <QStyledItemDelegate>

class CustomComboBoxCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ItemsRole = Qt::UserRole + 101;

    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
