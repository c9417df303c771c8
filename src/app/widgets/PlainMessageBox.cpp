#include "widgets/PlainMessageBox.h"

#include "widgets/AppTheme.h"

#include <QApplication>
#include <QLabel>

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(icon);
    setWindowTitle(QApplication::applicationDisplayName());
    setTextFormat(Qt::PlainText);
    setText(title);
    setInformativeText(message);
    // QMessageBox guesses the format of the informative text; pin it to plain.
    if (auto *informative = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    AppTheme::applyToOwnWindow(this);
}
