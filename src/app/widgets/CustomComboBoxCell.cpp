/*
 * Makes a combo box editor for each edit and fills it from ItemsRole. It starts the editor at the
 * cell's edit value and writes back whatever text it then shows, typed or picked.
 */
#include "widgets/CustomComboBoxCell.h"

#include "widgets/CustomComboBox.h"

QWidget *CustomComboBoxCell::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    auto *editor = new CustomComboBox(parent);
    editor->setFrame(false);
    editor->addItems(index.data(ItemsRole).toStringList());
    return editor;
}

void CustomComboBoxCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Set as edit text, so a value that is not among the choices still shows.
    static_cast<CustomComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
}

void CustomComboBoxCell::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    model->setData(index, static_cast<CustomComboBox *>(editor)->currentText(), Qt::EditRole);
}
