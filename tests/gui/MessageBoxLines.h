#pragma once
// Whether a message box shows its informative text on one line: laid out in the width the box
// gives it, the text takes less than two lines; and what an alert showed, read as it is dismissed.
#include <QLabel>
#include <QMessageBox>

inline bool informativeTextIsOneLine(const QMessageBox *box)
{
    const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!label || !label->isVisible())
        return false;
    const QMargins margins = label->contentsMargins();
    const int textHeight = label->heightForWidth(label->width()) - margins.top() - margins.bottom();
    return textHeight < 2 * label->fontMetrics().lineSpacing();
}

struct DismissedAlert {
    QString title;
    QString text;
    Qt::WindowModality modality = Qt::NonModal;

    // Reads what the box shows and dismisses it, as a trader's click would; nothing when no box shows.
    void dismiss(QMessageBox *box)
    {
        if (!box || !box->isVisible())
            return;
        title = box->text();
        text = box->informativeText();
        modality = box->windowModality();
        box->done(0);
    }
};
