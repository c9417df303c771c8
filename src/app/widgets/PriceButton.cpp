/*
 * Draws a push button as a filled rounded rectangle with a caption along the top and a price title
 * centred on one baseline below it. The three setters only store their value and call update(),
 * and paintEvent draws from title_, caption_ and fill_ each time. sizeHint leaves room for one
 * caption line plus one price line in a font 12 points larger.
 */
#include "widgets/PriceButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

PriceButton::PriceButton(QWidget *parent) : QPushButton(parent)
{
    // With auto-default off, the button never becomes the dialog's default button, so Enter does
    // not press it just because it has focus.
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PriceButton::setAttributedTitle(const PriceAttributedText &title)
{
    title_ = title;
    // The accessible name joins the caption and the title's plain text, e.g. "Buy 1.2345".
    // setCaption does not rebuild it, so set the caption before the title.
    setAccessibleName(caption_ + QLatin1Char(' ') + title_.plainText());
    update();
}

void PriceButton::setCaption(const QString &caption)
{
    caption_ = caption;
    update();
}

void PriceButton::setFillColor(const QColor &color)
{
    fill_ = color;
    update();
}

QSize PriceButton::sizeHint() const
{
    const QFontMetricsF caption(font());
    QFont big = font();
    big.setPointSizeF(font().pointSizeF() + 12);
    const QFontMetricsF price(big);
    // Room for a price of ten digits with a point at the enlarged size.
    return QSize(int(price.horizontalAdvance(QStringLiteral("0000000.000"))) + 16,
                 int(caption.height() + price.height()) + 14);
}

void PriceButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // An unset fill_ (an invalid QColor) falls back to the palette's button colour. The state
    // checks run in order, so a disabled button stays darkest even when it is hovered or down.
    QColor fill = fill_.isValid() ? fill_ : palette().button().color();
    if (!isEnabled())
        fill = fill.darker(160);
    else if (isDown())
        fill = fill.darker(130);
    else if (underMouse())
        fill = fill.lighter(115);
    QPainterPath shape;
    // The one-pixel inset keeps most of the two-pixel focus outline inside the widget's rectangle.
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    p.fillPath(shape, fill);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 2));
        p.drawPath(shape);
    }

    // The title's colour also draws the caption.
    const QColor textColor = title_.color.isValid() ? title_.color : palette().buttonText().color();
    p.setPen(textColor);
    const QFontMetricsF captionMetrics(font());
    p.setFont(font());
    const QRectF captionRect(0, 4, width(), captionMetrics.height());
    p.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, caption_);

    // Lay the runs out on one baseline, centred in what is left below the caption.
    const QFont defaultFont = QApplication::font();
    // The first pass adds up the runs' widths, finds the tallest ascent (a raised run's offset
    // included) and the deepest descent. A run without its own font is measured in the application
    // font, not the widget's.
    double width = 0, ascent = 0, descent = 0;
    for (const PriceTextRun &run : title_.runs) {
        const QFontMetricsF m(run.font ? *run.font : defaultFont);
        width += m.horizontalAdvance(run.text);
        ascent = std::max(ascent, m.ascent() + run.baselineOffset);
        descent = std::max(descent, m.descent());
    }
    const double top = captionRect.bottom();
    // The line box is centred in the space under the caption. For example, with top 20, height 60,
    // ascent 18 and descent 6: (60 - 20 - 24) / 2 = 8, so the baseline is 20 + 8 + 18 = 46.
    const double baseline = top + (height() - top - (ascent + descent)) / 2 + ascent;
    double x = (this->width() - width) / 2;
    for (const PriceTextRun &run : title_.runs) {
        const QFont &f = run.font ? *run.font : defaultFont;
        p.setFont(f);
        // A positive baselineOffset lifts the run above the shared baseline. Each run starts where
        // the previous run's advance ended.
        p.drawText(QPointF(x, baseline - run.baselineOffset), run.text);
        x += QFontMetricsF(f).horizontalAdvance(run.text);
    }
}
