#include "widgets/PlainMessageBox.h"

#include "support/AppIdentity.h"
#include "widgets/AppTheme.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QWindow>

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(icon);
    setWindowTitle(AppIdentity::bundleName());
    setTextFormat(Qt::PlainText);
    setText(title);
    setMessage(message);
    AppTheme::applyToOwnWindow(this);
}

void PlainMessageBox::setMessage(const QString &message)
{
    setInformativeText(message);
    // QMessageBox guesses the format of the informative text, and makes its label only for a
    // first text that is not empty; pin it to plain.
    if (auto *informative = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

void PlainMessageBox::makeApplicationModal()
{
    setWindowModality(Qt::ApplicationModal);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            blockOnceInUse();
    });
}

bool PlainMessageBox::isAside() const
{
    const QWindow *native = windowHandle();
    return isVisible() && windowModality() == Qt::ApplicationModal && native && native->modality() == Qt::NonModal;
}

// An alert of the whole application that comes while the trader works in another program leaves
// that program the keyboard: a key meant for it would answer the alert unread. It shows without
// being made active and asks for the trader's attention, as the window system marks it. The
// window system makes active a window that blocks the others as it shows, so it blocks them only
// once the trader comes back to the application: before any click or key reaches a window.
void PlainMessageBox::setVisible(bool visible)
{
    if (!visible || isVisible() || windowModality() != Qt::ApplicationModal) {
        QMessageBox::setVisible(visible);
        return;
    }
    // The offscreen platform draws for no desktop: there is no other program to leave the keyboard to.
    const bool aside = QGuiApplication::applicationState() != Qt::ApplicationActive
        && QGuiApplication::platformName() != QLatin1String("offscreen");
    setAttribute(Qt::WA_ShowWithoutActivating, aside);
    create();
    // The native window takes the attribute when it is made, which is once.
    windowHandle()->setProperty("_q_showWithoutActivating", aside);
    windowHandle()->setModality(aside ? Qt::NonModal : Qt::ApplicationModal);
    QMessageBox::setVisible(true);
    if (aside)
        QApplication::alert(this);
}

void PlainMessageBox::blockOnceInUse()
{
    if (!isAside())
        return;
    // A window blocks the others from its showing on: shown again, where it stands.
    const QPoint at = pos();
    hide();
    move(at);
    show();
    raise();
    activateWindow();
}

void PlainMessageBox::showEvent(QShowEvent *event)
{
    // QMessageBox sizes itself by its main text and wraps the informative text in whatever
    // width that leaves: a short title over a sentence breaks the sentence after a word or
    // two. The message's longest line sets a least width for it instead, up to the width at
    // which the box starts wrapping its main text too (half the screen, 500 pixels at most);
    // a longer line still wraps there.
    auto *informative = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    auto *titleLine = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (titleLine)
        titleLine->setMinimumWidth(0);
    if (informative) {
        informative->setMinimumWidth(0);
        if (!informative->text().isEmpty()) {
            informative->setWordWrap(false);
            const int oneLine = informative->sizeHint().width();
            informative->setWordWrap(true);
            int limit = 500;
            if (const QScreen *shownOn = screen())
                limit = qMin(limit, shownOn->availableGeometry().width() / 2);
            informative->setMinimumWidth(qMin(oneLine, limit));
        }
    }
    QMessageBox::showEvent(event);
    // QMessageBox leaves its window title 50 pixels beside the text, which a title bar with an
    // icon and three buttons cuts to its first and last letters over a short alert ("T… al").
    // The title bar's font is the application's, bold at most; its buttons and icon take about
    // a square of its height each.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int least = title.horizontalAdvance(windowTitle()) + 6 * (title.height() + 8);
    if (width() >= least)
        return;
    // QMessageBox sizes itself again from its layout's least width whenever the layout asks,
    // right after showing too, so a width set on the box alone is gone at once: the text under
    // the title takes the missing width as its own least width.
    QLabel *widened = informative && !informative->text().isEmpty() ? informative : titleLine;
    if (widened) {
        layout()->activate();
        widened->setMinimumWidth(widened->width() + least - width());
    }
    setFixedWidth(least);
}
