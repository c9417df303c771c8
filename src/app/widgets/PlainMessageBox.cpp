#include "widgets/PlainMessageBox.h"

#include "support/AppIdentity.h"
#include "widgets/AppTheme.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>

namespace {
// QMessageBox makes its informative label anew for a text after an empty one, the old one going
// only later: the newest is the one shown.
QLabel *informativeLabel(const QMessageBox *box)
{
    const QList<QLabel *> labels = box->findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    return labels.isEmpty() ? nullptr : labels.last();
}

// The first `length` characters of the text and an ellipsis, a surrogate pair never split.
QString cutText(const QString &text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}
} // namespace

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(icon);
    setWindowTitle(AppIdentity::bundleName());
    setTextFormat(Qt::PlainText);
    setText(title);
    showMessage(message);
    AppTheme::applyToOwnWindow(this);
}

void PlainMessageBox::setMessage(const QString &message)
{
    entries_.clear();
    notListed_ = 0;
    countLine_ = nullptr;
    showMessage(message);
}

void PlainMessageBox::setEntries(const QStringList &entries, int64_t notListed, CountLine countLine)
{
    entries_ = entries;
    notListed_ = notListed;
    countLine_ = std::move(countLine);
    if (!isVisible()) {
        // Fitted once shown, when the box knows its screen and its size.
        showMessage(entriesText(entries_.size(), entries_.value(0)));
        return;
    }
    fitEntries();
    keepInsideScreen();
}

void PlainMessageBox::showMessage(const QString &message)
{
    setInformativeText(message);
    QLabel *informative = informativeLabel(this);
    if (!informative)
        return;
    // QMessageBox guesses the format of the informative text, and makes its label only for a
    // first text that is not empty; pin it to plain.
    informative->setTextFormat(Qt::PlainText);
    if (!isVisible())
        return;
    // Shown, the box sizes itself at each new text; once more with the text plain and the width
    // its lines ask for.
    widenForMessage();
    setInformativeText(message);
    keepRoomForWindowTitle();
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
    windowHandle()->setModality(aside ? Qt::NonModal : Qt::ApplicationModal);
    QMessageBox::setVisible(true);
    if (aside) {
        QApplication::alert(this);
        return;
    }
    // A native window made while the trader was elsewhere keeps showing without being made
    // active (Qt hands the attribute to the window system once): asked for in so many words.
    activateWindow();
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
    widenForMessage();
    fitEntries();
    // Sizes the box and centres it on its screen.
    QMessageBox::showEvent(event);
    keepRoomForWindowTitle();
    if (countLine_)
        keepInsideScreen();
}

// QMessageBox sizes itself by its main text and wraps the informative text in whatever width
// that leaves: a short title over a sentence breaks the sentence after a word or two. The
// message's longest line sets a least width for it instead, up to the width at which the box
// starts wrapping its main text too (half the screen, 500 pixels at most); a longer line still
// wraps there.
void PlainMessageBox::widenForMessage()
{
    QLabel *informative = informativeLabel(this);
    if (auto *titleLine = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
        titleLine->setMinimumWidth(0);
    if (!informative)
        return;
    informative->setMinimumWidth(0);
    if (informative->text().isEmpty())
        return;
    informative->setWordWrap(false);
    const int oneLine = informative->sizeHint().width();
    informative->setWordWrap(true);
    int limit = 500;
    if (const QScreen *shownOn = screen())
        limit = qMin(limit, shownOn->availableGeometry().width() / 2);
    informative->setMinimumWidth(qMin(oneLine, limit));
}

// QMessageBox leaves its window title 50 pixels beside the text, which a title bar with an icon
// and three buttons cuts to its first and last letters over a short alert ("T… al"). The title
// bar's font is the application's, bold at most; its buttons and icon take about a square of
// its height each.
void PlainMessageBox::keepRoomForWindowTitle()
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int least = title.horizontalAdvance(windowTitle()) + 6 * (title.height() + 8);
    if (width() >= least)
        return;
    // QMessageBox sizes itself again from its layout's least width whenever the layout asks,
    // right after showing too, so a width set on the box alone is gone at once: the text under
    // the title takes the missing width as its own least width.
    QLabel *informative = informativeLabel(this);
    QLabel *widened = informative && !informative->text().isEmpty() ? informative
                                                                     : findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (widened) {
        layout()->activate();
        widened->setMinimumWidth(widened->width() + least - width());
    }
    setFixedWidth(least);
}

QString PlainMessageBox::entriesText(qsizetype listed, const QString &first) const
{
    QStringList shown;
    if (listed > 0)
        shown << first;
    for (qsizetype i = 1; i < listed; ++i)
        shown << entries_.at(i);
    const int64_t unlisted = int64_t(entries_.size() - listed) + notListed_;
    if (unlisted > 0 && countLine_)
        shown << countLine_(unlisted);
    return shown.join(QStringLiteral("\n\n"));
}

// Shown, the box measures each message it tries at the size it takes for it.
void PlainMessageBox::fitEntries()
{
    if (!countLine_ || !isVisible())
        return;
    for (qsizetype listed = entries_.size(); listed > 1; --listed) {
        showMessage(entriesText(listed, entries_.first()));
        if (fitsScreen())
            return;
    }
    if (entries_.isEmpty()) {
        showMessage(entriesText(0, {}));
        return;
    }
    const QString &first = entries_.first();
    showMessage(entriesText(1, first));
    if (fitsScreen())
        return;
    // The longest beginning of the first entry that fits.
    qsizetype fitting = 0;
    qsizetype tooLong = first.size();
    while (tooLong - fitting > 1) {
        const qsizetype tried = fitting + (tooLong - fitting) / 2;
        showMessage(entriesText(1, cutText(first, tried)));
        (fitsScreen() ? fitting : tooLong) = tried;
    }
    showMessage(entriesText(1, cutText(first, fitting)));
}

bool PlainMessageBox::fitsScreen() const
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return true;
    const QMargins margins = frame();
    return height() + margins.top() + margins.bottom() <= shownOn->availableGeometry().height();
}

// The window manager's frame around the box: known once it has framed the box; before, the
// frame of another of the application's windows stands for it, as when Qt centres a dialog, or
// a title bar of the style's height.
QMargins PlainMessageBox::frame() const
{
    if (const QWindow *native = windowHandle(); native && !native->frameMargins().isNull())
        return native->frameMargins();
    QMargins widest;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        const QWindow *native = window->windowHandle();
        if (window == this || !native || !window->isVisible() || window->windowType() == Qt::Popup
            || window->windowType() == Qt::ToolTip)
            continue;
        const QMargins margins = native->frameMargins();
        widest = QMargins(std::max(widest.left(), margins.left()), std::max(widest.top(), margins.top()),
                          std::max(widest.right(), margins.right()), std::max(widest.bottom(), margins.bottom()));
    }
    if (widest.isNull())
        widest.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    return widest;
}

// The whole frame inside the available area of the screen: the box keeps its place where it
// can, and moves no further than it must.
void PlainMessageBox::keepInsideScreen()
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QRect area = shownOn->availableGeometry();
    const QMargins margins = frame();
    // The frame's corner is where the box was put, framed or not yet.
    const QRect outer(pos(), size().grownBy(margins));
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    if (x == outer.left() && y == outer.top())
        return;
    const bool placedByItself = !testAttribute(Qt::WA_Moved);
    move(x, y);
    // Shown again, it is centred afresh, as before.
    if (placedByItself)
        setAttribute(Qt::WA_Moved, false);
}
