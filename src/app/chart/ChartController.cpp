/*
 * The widget side of the price chart: it owns a ChartState, repaints whenever that state signals a
 * change, and turns presses, drags and wheel turns into crosshair moves, pans and zooms on it.
 * Every pixel-to-bar conversion builds a fresh ChartPainter over the current rect, so input maps
 * through the same layout the last paint used. Showing and hiding the widget switch the state's
 * live updates on and off, and the shared DataLiveness flag is copied in at construction and
 * followed from then on.
 */
#include "chart/ChartController.h"

#include "chart/ChartPainter.h"
#include "widgets/DataLiveness.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

ChartController::ChartController(QWidget *parent, ChartSource &source) : QWidget(parent), state_(source)
{
    // ChartPainter::paint fills its whole bounds before drawing, so Qt need not clear the widget
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Time runs from left to right in every language: a mirrored chart would read backwards.
    setLayoutDirection(Qt::LeftToRight);
    // Without tracking, move events arrive only while a button is held, which is all the drag and
    // crosshair handling below needs.
    setMouseTracking(false);
    connect(&state_, &ChartState::changed, this, qOverload<>(&QWidget::update));
    // The current flag is read first so the state starts in step; the connection then follows
    // later changes.
    state_.setDataLive(DataLiveness::shared().isLive());
    connect(&DataLiveness::shared(), &DataLiveness::liveChanged, this, [this](bool live) { state_.setDataLive(live); });
}

QImage ChartController::render(const QSize &size) const
{
    // The image's pixels start undefined; this is harmless because the painter's first step fills
    // the whole rectangle with the theme's background.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    ChartPainter(state_, QRectF(QPointF(0, 0), QSizeF(size))).paint(p);
    return image;
}

void ChartController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ChartPainter(state_, QRectF(rect())).paint(p);
}

int64_t ChartController::positionUnder(const QPointF &point) const
{
    // Halves round away from zero: 12.5 is bar position 13.
    return int64_t(std::round(ChartPainter(state_, QRectF(rect())).toBars(point.x())));
}

void ChartController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !state_.interactive())
        return;
    // With the crosshair toggled on, a press grabs the crosshair at the bar under the pointer
    // instead of starting a drag.
    if (state_.crosshairToggle()) {
        state_.pressCrosshair(positionUnder(event->position()));
        return;
    }
    dragging_ = true;
    dragFrom_ = ChartPainter(state_, QRectF(rect())).toBars(event->position().x());
}

void ChartController::mouseMoveEvent(QMouseEvent *event)
{
    if (state_.crosshairHeld()) {
        state_.dragCrosshair(positionUnder(event->position()));
        return;
    }
    if (!dragging_)
        return;
    const double now = ChartPainter(state_, QRectF(rect())).toBars(event->position().x());
    // Positive when the pointer moves left. Example: dragFrom_ 40.3 and now 37.9 give 2.4, so the
    // chart pans by 2.
    const double moved = dragFrom_ - now;
    // Moves of less than one bar are held back until they add up to a whole bar.
    if (std::fabs(moved) >= 1) {
        state_.pan(std::trunc(moved));
        // The position under the pointer is read again in the panned view, so the next move is
        // measured from there rather than from the press.
        dragFrom_ = ChartPainter(state_, QRectF(rect())).toBars(event->position().x());
    }
}

void ChartController::mouseReleaseEvent(QMouseEvent *)
{
    // Any button's release ends both a drag and a held crosshair.
    dragging_ = false;
    state_.releaseCrosshair();
}

void ChartController::wheelEvent(QWheelEvent *event)
{
    if (!state_.interactive() || state_.crosshairToggle())
        return;
    // One wheel notch is 120 units, so a notch forward zooms by 0.85 and a notch back by 1/0.85
    // (about 1.18), anchored at the bar under the pointer.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    const double anchor = ChartPainter(state_, QRectF(rect())).toBars(event->position().x());
    state_.zoom(std::pow(0.85, steps), anchor);
    event->accept();
}

void ChartController::showEvent(QShowEvent *event)
{
    state_.setLiveUpdatesEnabled(true);
    QWidget::showEvent(event);
}

void ChartController::hideEvent(QHideEvent *event)
{
    // A closed window's chart stops polling; it goes on when the window opens again.
    state_.setLiveUpdatesEnabled(false);
    QWidget::hideEvent(event);
}
