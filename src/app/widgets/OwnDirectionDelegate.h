#pragma once
// Cells of texts from outside (notices, chat texts and names, headlines, links' captions): each
// laid out in its own direction (ownDirectionRun), while the cell keeps the view's alignment.
// The model's texts stay as they came, for copying and searching.
#include <QStyledItemDelegate>

class OwnDirectionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};
