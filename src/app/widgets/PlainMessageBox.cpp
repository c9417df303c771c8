#include "widgets/PlainMessageBox.h"

#include "support/AppIdentity.h"
#include "widgets/AppTheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {
// A length past every text's: nothing is cut.
constexpr qsizetype kWhole = std::numeric_limits<qsizetype>::max();

// QMessageBox makes its informative label anew for a text after an empty one, the old one going
// only later: the newest is the one shown.
QLabel *informativeLabel(const QMessageBox *box)
{
    const QList<QLabel *> labels = box->findChildren<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    return labels.isEmpty() ? nullptr : labels.last();
}

QLabel *titleLabel(const QMessageBox *box) { return box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); }

int leastWidth(const QLabel *label) { return label ? label->minimumWidth() : 0; }

// The first `length` characters of the text and an ellipsis, a surrogate pair never split.
QString cutText(const QString &text, qsizetype length)
{
    if (length >= text.size())
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length) + QChar(0x2026);
}

// QMessageBox guesses the format of the informative text, and makes its label only for a first
// text that is not empty; the label is pinned to plain. Shown, the box sizes itself at each new
// text, but a label it makes then shows only in a later turn and counts for nothing until it
// does: it is shown at once, and the box sized for it.
void setPlainInformativeText(QMessageBox *box, const QString &text)
{
    if (QLabel *informative = informativeLabel(box))
        informative->setTextFormat(Qt::PlainText);
    box->setInformativeText(text);
    QLabel *informative = informativeLabel(box);
    if (!informative || text.isEmpty())
        return;
    const bool shownLater = box->isVisible() && !informative->isVisible();
    if (informative->textFormat() == Qt::PlainText && !shownLater)
        return;
    informative->setTextFormat(Qt::PlainText);
    if (shownLater)
        informative->show();
    box->setInformativeText(text);
}

// QMessageBox sizes itself by its main text and wraps the informative text in whatever width
// that leaves: a short title over a sentence breaks the sentence after a word or two. The
// message's longest line sets a least width for it instead, up to the width at which the box
// starts wrapping its main text too (half the screen, 500 pixels at most); a longer line still
// wraps there.
void widenForMessage(QMessageBox *box)
{
    if (QLabel *title = titleLabel(box))
        title->setMinimumWidth(0);
    QLabel *informative = informativeLabel(box);
    if (!informative)
        return;
    informative->setMinimumWidth(0);
    if (informative->text().isEmpty())
        return;
    informative->setWordWrap(false);
    const int oneLine = informative->sizeHint().width();
    informative->setWordWrap(true);
    int limit = 500;
    if (const QScreen *shownOn = box->screen())
        limit = qMin(limit, shownOn->availableGeometry().width() / 2);
    informative->setMinimumWidth(qMin(oneLine, limit));
}

// QMessageBox leaves its window title 50 pixels beside the text, which a title bar with an icon
// and three buttons cuts to its first and last letters over a short alert ("T… al"). The title
// bar's font is the application's, bold at most; its buttons and icon take about a square of
// its height each. QMessageBox sizes itself from its layout's least width, so the text under the
// title takes the missing width as its own least width; true when it did.
bool widenForWindowTitle(QMessageBox *box)
{
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    const int least = title.horizontalAdvance(box->windowTitle()) + 6 * (title.height() + 8);
    if (box->width() >= least)
        return false;
    QLabel *informative = informativeLabel(box);
    QLabel *widened = informative && !informative->text().isEmpty() ? informative : titleLabel(box);
    if (!widened)
        return false;
    box->layout()->activate();
    widened->setMinimumWidth(widened->width() + least - box->width());
    return true;
}

// A message box that measures without being shown: its size for a message is worked out as for
// a box on screen, but it is never on screen, nor an alert to anyone.
class MeasuringBox : public QMessageBox {
public:
    MeasuringBox() { setAttribute(Qt::WA_DontShowOnScreen); }
    ~MeasuringBox() override { QWidget::setVisible(false); }
    // Shown as far as sizing goes, with none of a dialog's showing: no focus taken, no alert told.
    void start() { QWidget::setVisible(true); }

protected:
    void showEvent(QShowEvent *) override {}
};
} // namespace

// The size a message gives the box, and its labels' least widths, which give the shown box that
// size in one step.
struct PlainMessageBox::Fitted {
    QString message;
    QSize size;
    int titleWidth = 0;
    int messageWidth = 0;
};

// A box of the shown one's title, icon, buttons, look and screen, never on screen: the fitting
// tries each message on it, so that the shown box changes its size once, to the one it keeps.
class PlainMessageBox::Measure {
public:
    explicit Measure(const PlainMessageBox &shown)
    {
        twin_.setLayoutDirection(shown.layoutDirection());
        twin_.setPalette(shown.palette());
        twin_.setFont(shown.font());
        if (shown.icon() != NoIcon)
            twin_.setIcon(shown.icon());
        else
            twin_.setIconPixmap(shown.iconPixmap());
        twin_.setTextFormat(Qt::PlainText);
        twin_.setText(shown.text());
        twin_.setWindowTitle(shown.windowTitle());
        for (QAbstractButton *button : shown.buttons())
            twin_.addButton(button->text(), shown.buttonRole(button));
        // QMessageBox gives a box without buttons an OK as it shows.
        if (shown.buttons().isEmpty())
            twin_.addButton(Ok);
        if (const QCheckBox *check = shown.checkBox())
            twin_.setCheckBox(new QCheckBox(check->text()));
        twin_.setScreen(shown.screen());
        twin_.start();
    }

    Fitted measure(const QString &message)
    {
        // The least width the message is laid out in comes from its longest line, read off the
        // label before the box sizes itself for the message with that width.
        if (QLabel *informative = informativeLabel(&twin_); informative && !message.isEmpty())
            informative->setText(message);
        else
            setPlainInformativeText(&twin_, message);
        widenForMessage(&twin_);
        setPlainInformativeText(&twin_, message);
        if (widenForWindowTitle(&twin_))
            setPlainInformativeText(&twin_, message);
        return {message, twin_.size(), leastWidth(titleLabel(&twin_)), leastWidth(informativeLabel(&twin_))};
    }

private:
    MeasuringBox twin_;
};

PlainMessageBox::PlainMessageBox(Icon icon, const QString &title, const QString &message, QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(icon);
    setWindowTitle(AppIdentity::bundleName());
    setTextFormat(Qt::PlainText);
    setText(title);
    listing_.text = message;
    setPlainInformativeText(this, unfitted());
    AppTheme::applyToOwnWindow(this);
}

void PlainMessageBox::setMessage(const QString &message)
{
    Listing listing;
    listing.text = message;
    setListing(std::move(listing));
}

void PlainMessageBox::setEntries(const QStringList &entries, int64_t notListed, CountLine countLine)
{
    Listing listing;
    listing.entries = entries;
    listing.notListed = notListed;
    listing.countLine = std::move(countLine);
    setListing(std::move(listing));
}

void PlainMessageBox::setListing(Listing listing)
{
    listing_ = std::move(listing);
    if (!isVisible()) {
        setPlainInformativeText(this, unfitted());
        return;
    }
    showFitted(fitted(), true);
}

// The message before the box is shown: fitted once shown, when the box knows its screen. Every
// entry, and no more of the text than a screen shows, so that showing never lays out a text of
// any length whole.
QString PlainMessageBox::unfitted() const
{
    constexpr qsizetype kMostShown = 16384;
    return composed(listing_.entries.size(), kMostShown);
}

// The text and the first entry of the listed, an empty line between them: what a cut shortens.
QString PlainMessageBox::head(qsizetype listed) const
{
    QStringList head;
    if (!listing_.text.isEmpty())
        head << listing_.text;
    if (listed > 0)
        head << listing_.entries.first();
    return head.join(QStringLiteral("\n\n"));
}

QString PlainMessageBox::composed(qsizetype listed, qsizetype headLength) const
{
    QString shown = cutText(head(listed), headLength);
    for (qsizetype i = 1; i < listed; ++i)
        shown += listing_.separator + listing_.entries.at(i);
    const int64_t unlisted = int64_t(listing_.entries.size() - listed) + listing_.notListed;
    if (unlisted > 0 && listing_.countLine) {
        if (!shown.isEmpty())
            shown += listing_.separator;
        shown += listing_.countLine(unlisted);
    }
    return shown;
}

// The most entries that fit, found by halving: a box taller for more entries, each try is one
// measure however many entries there are. Where not even one fits, or there are none, the
// longest beginning of the text and the first entry that does.
PlainMessageBox::Fitted PlainMessageBox::fitted() const
{
    Measure measure(*this);
    const QScreen *shownOn = screen();
    const int room = shownOn ? shownOn->availableGeometry().height() : std::numeric_limits<int>::max();
    const QMargins margins = frame();
    Fitted best;
    const auto fits = [&](qsizetype listed, qsizetype headLength) {
        Fitted tried = measure.measure(composed(listed, headLength));
        if (tried.size.height() + margins.top() + margins.bottom() > room)
            return false;
        best = std::move(tried);
        return true;
    };
    const qsizetype all = listing_.entries.size();
    if (all == 0)
        return fittedHead(fits, 0, false, best, measure);
    if (fits(all, kWhole))
        return best;
    qsizetype fitting = 0;
    qsizetype tooMany = all;
    while (tooMany - fitting > 1) {
        const qsizetype tried = fitting + (tooMany - fitting) / 2;
        (fits(tried, kWhole) ? fitting : tooMany) = tried;
    }
    if (fitting > 0)
        return best;
    return fittedHead(fits, 1, true, best, measure);
}

// The longest beginning of the head that fits, to within a thirty-second of it. The lengths tried
// grow from a few lines' worth, doubling, so that a text far longer than any screen shows (a
// server's, of any length) is never laid out whole; a shorter one is tried whole at the end.
PlainMessageBox::Fitted PlainMessageBox::fittedHead(const std::function<bool(qsizetype, qsizetype)> &fits,
                                                    qsizetype listed, bool wholeTooLong, Fitted &best,
                                                    Measure &measure) const
{
    constexpr qsizetype kFirstTried = 256;
    const qsizetype whole = head(listed).size();
    qsizetype length = 0;
    qsizetype tooLong = whole + 1;
    for (qsizetype tried = std::min(kFirstTried, whole);; tried = std::min(2 * tried, whole)) {
        if (tried == whole && wholeTooLong) {
            tooLong = whole;
            break;
        }
        if (!fits(listed, tried)) {
            tooLong = tried;
            break;
        }
        length = tried;
        if (tried == whole)
            return best;
    }
    while (tooLong - length > std::max<qsizetype>(1, length / 32)) {
        const qsizetype tried = length + (tooLong - length) / 2;
        (fits(listed, tried) ? length : tooLong) = tried;
    }
    // Nothing of it fits: the least there is.
    if (length == 0)
        best = measure.measure(composed(listed, 0));
    return best;
}

// The labels take the least widths the message gives them before the message, so that the box
// sizes itself once, the window system's least and most sizes with it. Shown on screen, it first
// goes where its new frame lies inside the screen: it moves only along a side it grows along, so
// its present frame is inside there too, and it then grows where it stands.
void PlainMessageBox::showFitted(const Fitted &fitted, bool placed)
{
    if (placed)
        moveFrameTo(frameInside(fitted.size).topLeft());
    if (QLabel *title = titleLabel(this))
        title->setMinimumWidth(fitted.titleWidth);
    if (QLabel *informative = informativeLabel(this))
        informative->setMinimumWidth(fitted.messageWidth);
    setPlainInformativeText(this, fitted.message);
    // A label made for a message after an empty one takes its least width only now.
    if (QLabel *informative = informativeLabel(this); informative && informative->minimumWidth() != fitted.messageWidth) {
        informative->setMinimumWidth(fitted.messageWidth);
        setPlainInformativeText(this, fitted.message);
    }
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
    // Not yet on screen: sized as it shows, and then centred on its screen.
    if (!event->spontaneous())
        showFitted(fitted(), false);
    QMessageBox::showEvent(event);
    keepInsideScreen();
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

// The frame of a box of the given size where it stands, moved no further than it must to lie
// inside the available area of its screen.
QRect PlainMessageBox::frameInside(QSize size) const
{
    // The frame's corner is where the box was put, framed or not yet.
    QRect outer(pos(), size.grownBy(frame()));
    const QScreen *shownOn = screen();
    if (!shownOn)
        return outer;
    const QRect area = shownOn->availableGeometry();
    outer.moveTo(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())),
                 std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    return outer;
}

void PlainMessageBox::keepInsideScreen() { moveFrameTo(frameInside(size()).topLeft()); }

void PlainMessageBox::moveFrameTo(QPoint corner)
{
    if (corner == pos())
        return;
    const bool placedByItself = !testAttribute(Qt::WA_Moved);
    move(corner);
    // Shown again, it is centred afresh, as before.
    if (placedByItself)
        setAttribute(Qt::WA_Moved, false);
}

// The window system tells each size and place the box took, late: a size it takes while Qt holds
// an earlier place of it (a change of look, of font) is not left sticking out of the screen.
void PlainMessageBox::resizeEvent(QResizeEvent *event)
{
    QMessageBox::resizeEvent(event);
    if (isVisible() && !event->spontaneous())
        keepInsideScreen();
}
