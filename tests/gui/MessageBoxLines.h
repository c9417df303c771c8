#pragma once
// Whether a message box shows its informative text on one line: laid out in the width the box
// gives it, the text takes less than two lines; what an alert showed, read as it is dismissed; and
// how many confirmations the confirmation alert tells of.
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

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

// How many confirmations a confirmation alert tells of: those it lists, each known by a text that
// is in every one of them, and those its last line counts, in English ("And 290 more
// confirmations.").
inline qsizetype confirmationsListed(const QMessageBox *box, const QString &inEach = QStringLiteral("Position Id"))
{
    return box->informativeText().count(inEach);
}

inline qsizetype confirmationsToldOf(const QMessageBox *box, const QString &inEach = QStringLiteral("Position Id"))
{
    static const QRegularExpression counted(QStringLiteral("\n\nAnd (\\d+) more confirmations\\.$"));
    const QRegularExpressionMatch match = counted.match(box->informativeText());
    return confirmationsListed(box, inEach) + (match.hasMatch() ? match.captured(1).toLongLong() : 0);
}
