/*
 * Paints a dark grey gradient that runs from bottom to top and is framed by a one-pixel black
 * line.
 */
#include "widgets/GradientBackgroundView.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
QColor grey(double white) { return QColor::fromRgbF(white, white, white); }
}

void GradientBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    // Stop 0 at the bottom edge, 1 at the top edge.
    QLinearGradient gradient(bounds.bottomLeft(), bounds.topLeft());
    // The two stops placed 1e-6 apart make a sharp step from 0.19 to 0.20 grey at mid-height
    // instead of a smooth blend.
    gradient.setColorAt(0.0, grey(0.15));
    gradient.setColorAt(0.5, grey(0.19));
    gradient.setColorAt(0.5 + 1e-6, grey(0.20));
    gradient.setColorAt(1.0, grey(0.25));
    painter.fillRect(bounds, gradient);
    painter.setPen(QPen(Qt::black, 1.0));
    // The half-pixel inset places the 1-wide line on pixel centres, inside the widget's edge.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
}
