/*
 * A QWidget that paints a single line of text centred vertically. The background is painted only
 * once a valid colour has been set, and the text uses the palette's WindowText colour.
 */
#include "widgets/MiddleAlignedTextFieldCell.h"

#include <QFontMetricsF>
#include <QPainter>

void MiddleAlignedTextFieldCell::setText(const QString &text)
{
    text_ = text;
    // The size hint depends on the text, so the layout is told to ask for it again.
    updateGeometry();
    update();
}

void MiddleAlignedTextFieldCell::setBackgroundColor(const QColor &colour)
{
    background_ = colour;
    update();
}

double MiddleAlignedTextFieldCell::middleAlignedY(const QRectF &bounds, double textHeight)
{
    // With y 0, height 20 and a text 14 high, the result is 0 - 0.5 + 3 = 2.5.
    return bounds.y() - 0.5 + (bounds.height() - textHeight) / 2;
}

QRectF MiddleAlignedTextFieldCell::titleRectForBounds(const QRectF &bounds) const
{
    const QFontMetricsF metrics(font());
    const double height = metrics.height();
    // The text is inset 2 on each side and is exactly one line high.
    return QRectF(bounds.x() + 2, middleAlignedY(bounds, height), bounds.width() - 4, height);
}

QSize MiddleAlignedTextFieldCell::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The hint leaves 6 of width and 4 of height as room around the text.
    return QSize(int(metrics.horizontalAdvance(text_)) + 6, int(metrics.height()) + 4);
}

void MiddleAlignedTextFieldCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A default QColor is invalid, so no fill is painted until setBackgroundColor is given a valid
    // colour.
    if (background_.isValid())
        painter.fillRect(rect(), background_);
    painter.setPen(palette().color(QPalette::WindowText));
    // AlignTop is used because titleRectForBounds has already centred the rectangle vertically.
    painter.drawText(titleRectForBounds(rect()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}
