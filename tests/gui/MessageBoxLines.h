#pragma once
// Whether a message box shows its informative text on one line: laid out in the width the box
// gives it, the text takes less than two lines.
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
