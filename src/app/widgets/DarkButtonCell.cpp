/*
 * Paints the dark button in layers: an outer top-to-bottom fill, then an inner bottom-to-top fill
 * with a step at its middle. Two outlines follow, one dark and one faint light, and a pressed
 * button gets a dark wash clipped to the inner face. paintEvent draws this bezel in place of the
 * style's own button and lets the style draw only the label, in white.
 */
#include "widgets/DarkButtonCell.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr double kRadius = 3.0;

QColor grey(double white, double alpha = 1.0) { return QColor::fromRgbF(white, white, white, alpha); }

QPainterPath rounded(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kRadius, kRadius);
    return path;
}

QRectF inset(const QRectF &rect, double by) { return rect.adjusted(by, by, -by, -by); }

// A gradient over the rectangle from one horizontal edge to the other.
void fillGradient(QPainter *painter, const QRectF &frame, bool topToBottom,
                  std::initializer_list<std::pair<double, double>> stops)
{
    const QPainterPath path = rounded(frame);
    const QRectF box = path.boundingRect();
    QLinearGradient gradient(topToBottom ? box.topLeft() : box.bottomLeft(),
                             topToBottom ? box.bottomLeft() : box.topLeft());
    double last = -1;
    for (const auto &[location, white] : stops) {
        // Two stops at one location make a step: nudge the second just past the first.
        const double at = location <= last ? last + 1e-6 : location;
        // Stops are held at 1, so a nudged stop at the end stays in range.
        gradient.setColorAt(qMin(at, 1.0), grey(white));
        last = at;
    }
    painter->save();
    // Clipping to the rounded path keeps the rectangular fill inside the corners.
    painter->setClipPath(path);
    painter->fillRect(box, gradient);
    painter->restore();
}

void strokeRounded(QPainter *painter, const QRectF &rect, const QColor &colour)
{
    painter->save();
    painter->setPen(QPen(colour, 1.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(rounded(rect));
    painter->restore();
}
} // namespace

void DarkButtonCell::drawBezel(QPainter *painter, const QRectF &frame, bool highlighted)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The base runs from the top edge (0.20) to the bottom edge (0.21) in window coordinates.
    fillGradient(painter, frame, true, {{0.0, 0.20}, {1.0, 0.21}});
    fillGradient(painter, inset(frame, 2.0), false,
                 {{0.0, 0.17}, {0.12, 0.20}, {0.5, 0.27}, {0.5, 0.30}, {0.98, 0.42}, {1.0, 0.50}});
    // Stroked at half-pixel insets (1.5 and 2.5), so on a whole-pixel frame each one-pixel line
    // covers whole pixels.
    strokeRounded(painter, inset(frame, 1.5), grey(0.12));
    strokeRounded(painter, inset(frame, 2.5), grey(1.0, 0.05));
    if (highlighted) {
        painter->save();
        painter->setClipPath(rounded(inset(frame, 2.0)));
        // A 35% black wash over the inner face only, which leaves the outlines untouched.
        painter->fillRect(frame, grey(0.0, 0.35));
        painter->restore();
    }
    painter->restore();
}

void DarkButtonCell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    drawBezel(&painter, rect(), isDown());
    QStyleOptionButton option;
    initStyleOption(&option);
    // The title is white whatever the palette says, so it reads on the dark bezel.
    option.palette.setColor(QPalette::ButtonText, Qt::white);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
