/*
 * Lays out and draws one ChartState into a rectangle, built anew for each paint and each pointer
 * conversion. The constructor fixes everything the drawing reads: the plot rectangle (the bounds
 * minus the title band and the right and bottom margins), the value range, and the first and last
 * bar index in view. toPixel, toBars and valueToPixel map through that layout, with bar index i
 * sitting at bar position i + 1. paint lays down the background, title, paused sentence and grid,
 * then the clipped series and overlays, then the live lines, legend, crosshair and frame over
 * them.
 */
#include "chart/ChartPainter.h"

#include "AppTexts.h"
#include "chart/ChartState.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QColor kGrid(50, 50, 50);
const QColor kBidLine(208, 51, 43);
const QColor kAskLine(40, 107, 158);
const QColor kCrosshair(40, 107, 158);
const QColor kLightGrey(192, 192, 192);
// The live lines and tags of prices that are not current: dimmed, with no bid or ask colour.
const QColor kNotLive(90, 90, 90);
const QColor kNotLiveText(190, 190, 190);

QColor background(int64_t theme)
{
    // Theme 1 is white; every other theme is black.
    return theme == 1 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor axisColour(int64_t theme)
{
    // Theme 0 uses light grey and theme 1 black; any other theme makes axis texts and the title
    // transparent.
    return theme == 0 ? kLightGrey : theme == 1 ? QColor(Qt::black) : QColor(Qt::transparent);
}

// The pause mark before the paused sentence: two bars and a gap.
constexpr double kPauseMark = 14;

// The sentence that the live prices are paused: amber, which reads on either background.
QColor pausedColour(int64_t theme)
{
    return theme == 1 ? QColor(170, 100, 0) : QColor(240, 170, 40);
}

QColor lineColour(int64_t theme)
{
    // Green that reads on either background.
    return theme == 1 ? QColor(0, 150, 60) : QColor(0, 220, 90);
}

} // namespace

ChartPainter::ChartPainter(const ChartState &state, const QRectF &bounds) : s_(state), bounds_(bounds)
{
    font_.setPixelSize(11);
    // The paused sentence is laid out only with chart analysis enabled; otherwise paused_ stays
    // empty and the band is the plain title height.
    const double titleBand = state.isChartAnalysisEnabled() ? layOutPausedText() : kTitleHeight;
    plot_ = bounds.adjusted(0, titleBand, -kRightMargin, -kBottomMargin);
    // Keeping the plot at least one pixel each way keeps the divisions in the mappings finite.
    if (plot_.width() < 1)
        plot_.setWidth(1);
    if (plot_.height() < 1)
        plot_.setHeight(1);
    state.valueRange(&low_, &high_);
    const double from = double(state.fromX());
    const double to = from + state.lengthX();
    // Bar index i sits at position i + 1, so a view from 100 with length 50 (to 150) covers
    // indices 99 to 149, clamped to the bars that exist.
    first_ = std::max<int64_t>(0, int64_t(std::floor(from - 1)));
    last_ = std::min<int64_t>(state.dataPoints() - 1, int64_t(std::ceil(to - 1)));
}

double ChartPainter::toPixel(double x) const
{
    // At least one bar wide. Example: plot left 0 and width 500, view from 100 with length 50:
    // position 125 maps to pixel 250.
    const double length = std::max(1.0, s_.lengthX());
    return plot_.left() + (x - double(s_.fromX())) / length * plot_.width();
}

double ChartPainter::toBars(double pixelX) const
{
    const double length = std::max(1.0, s_.lengthX());
    return double(s_.fromX()) + (pixelX - plot_.left()) / plot_.width() * length;
}

double ChartPainter::valueToPixel(double v) const
{
    const double span = high_ - low_;
    // A flat range uses a span of 1, so its values sit at the plot's bottom instead of dividing by
    // zero.
    return plot_.bottom() - (v - low_) / (span > 0 ? span : 1) * plot_.height();
}

void ChartPainter::paint(QPainter &p) const
{
    // Time runs left to right, and so do the axis texts ("16 Dec 03:15"), whatever the
    // application's direction: a painter on an image takes the application's.
    p.setLayoutDirection(Qt::LeftToRight);
    const int64_t theme = s_.theme();
    p.fillRect(bounds_, background(theme));
    p.setFont(font_);
    paintTitle(p);
    paintPausedText(p);
    paintGrid(p);

    const bool loaded = s_.status() == ChartState::Status::Loaded;
    if (loaded) {
        p.save();
        p.setClipRect(plot_);
        // Antialiasing only when bars are wider than a pixel; a dense chart would pay for it
        // without looking smoother.
        p.setRenderHint(QPainter::Antialiasing, s_.lengthX() < plot_.width());
        switch (s_.type()) {
        case ChartState::Line: paintLine(p, s_.bars().close, lineColour(theme)); break;
        case ChartState::Bars: paintBars(p, false); break;
        case ChartState::Candlesticks: paintBars(p, true); break;
        case ChartState::BidAsk:
            paintLine(p, s_.bars().bid, kBidLine);
            paintLine(p, s_.bars().ask, kAskLine);
            break;
        default: break;
        }
        paintOverlays(p);
        // The clip ends before the live lines, whose price tags sit in the right margin outside
        // the plot.
        p.restore();
        paintLiveLines(p);
        if (s_.type() == ChartState::BidAsk)
            paintLegend(p);
        paintCrosshair(p);
    } else {
        p.setPen(QColor(128, 128, 128));
        p.drawText(plot_.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, s_.statusText());
    }
    // The frame is drawn last so it lies over the series' edges.
    p.setPen(QPen(QColor(128, 128, 128), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot_);
}

std::vector<ChartPainter::ValueTick> ChartPainter::valueTicks(double textHeight) const
{
    std::vector<ValueTick> ticks;
    const double span = high_ - low_;
    // Six steps across the range shrunk by 1.1. Example: low 1.00 and high 1.66 give a span of
    // 0.66 and a step of 0.1, with at most 12 ticks and none above high_.
    const double step = span / 1.1 / 6;
    // A zero, negative or non-finite step gives no ticks at all.
    if (!(step > 0 && std::isfinite(step)))
        return ticks;
    // Ticks start at minY when it lies above low_, otherwise at low_.
    const double origin = std::max(low_, s_.minY() > low_ ? s_.minY() : low_);
    const PriceTags tags = priceTags(textHeight);
    double lastLabelTop = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 12; ++k) {
        const double v = origin + step * k;
        if (v > high_)
            break;
        const double y = valueToPixel(v);
        // Ticks climb the axis: a label shows where it ends above the top of the last one shown.
        // One a price tag would cover is left out rather than drawn under it.
        const QRectF label(plot_.right() + 1, y - textHeight / 2, kRightMargin - 2, textHeight);
        const bool covered = label.intersects(tags.bid) || label.intersects(tags.ask);
        // Example with a text height of 14: a label at y 300 sets lastLabelTop to 293, so the next
        // tick at y 290 (bottom 297) stays unlabelled.
        const bool labelled = y + textHeight / 2 <= lastLabelTop && !covered;
        if (labelled)
            lastLabelTop = y - textHeight / 2;
        ticks.push_back({v, y, labelled});
    }
    return ticks;
}

ChartPainter::PriceTags ChartPainter::priceTags(double textHeight) const
{
    PriceTags tags;
    // No tags before the bars are loaded or while both live prices are 0.
    if (s_.status() != ChartState::Status::Loaded || (s_.liveBid() == 0 && s_.liveAsk() == 0))
        return tags;
    const double h = textHeight + 2;
    const auto tagAt = [&](double value, const QString &text) {
        const double y = valueToPixel(value);
        // A tag is empty when its text is empty or its price lies more than a pixel outside the
        // plot.
        if (text.isEmpty() || y < plot_.top() - 1 || y > plot_.bottom() + 1)
            return QRectF();
        return QRectF(plot_.right() + 1, y - h / 2, kRightMargin - 2, h);
    };
    tags.bid = tagAt(s_.liveBid(), s_.bidTag());
    tags.ask = tagAt(s_.liveAsk(), s_.askTag());
    // The ask normally sits above the bid; when the two overlap they meet at the midpoint of their
    // centres. Example: ask centre 100 and bid centre 106 with height 16: the ask's bottom (108)
    // passes the bid's top (98), so the ask ends and the bid starts at 103.
    if (!tags.bid.isEmpty() && !tags.ask.isEmpty() && tags.ask.bottom() > tags.bid.top()) {
        const double middle = (tags.ask.center().y() + tags.bid.center().y()) / 2;
        tags.ask.moveBottom(middle);
        tags.bid.moveTop(middle);
    }
    return tags;
}

double ChartPainter::layOutPausedText()
{
    const QString text = s_.pausedText();
    if (text.isEmpty())
        return kTitleHeight;
    QFont bold = font_;
    bold.setBold(true);
    // The bold title's width plus a 16-pixel gap, or nothing without a title.
    const double title = s_.title().isEmpty() ? 0 : QFontMetricsF(bold).horizontalAdvance(s_.title()) + 16;
    const QFontMetricsF fm(font_);
    const double width = kPauseMark + fm.horizontalAdvance(text);
    // When it fits beside the title, the sentence sits at the right of the title band, 4 pixels
    // from the edge.
    if (title + width <= bounds_.width() - 8) {
        paused_ = QRectF(bounds_.right() - 4 - width, bounds_.top(), width, kTitleHeight);
        return kTitleHeight;
    }
    // Too long beside the title: its own lines under it, wrapped to the chart's width.
    const double room = std::max(1.0, bounds_.width() - 8 - kPauseMark);
    // The tall box leaves the height free, so the measured height is the whole wrapped text.
    const QRectF wrapped = fm.boundingRect(QRectF(0, 0, room, 1e6), Qt::AlignLeft | Qt::TextWordWrap, text);
    paused_ = QRectF(bounds_.left() + 4, bounds_.top() + kTitleHeight, room + kPauseMark, wrapped.height() + 2);
    // The plot moves down by the wrapped text's height plus 2.
    return kTitleHeight + paused_.height() + 2;
}

void ChartPainter::paintPausedText(QPainter &p) const
{
    if (paused_.isEmpty())
        return;
    const QString text = s_.pausedText();
    // A language written from the right keeps its own order: its pause mark at the right, its
    // full stop at the left.
    const bool rightToLeft = text.isRightToLeft();
    const QColor colour = pausedColour(s_.theme());
    // The pause mark goes at the right end for right-to-left text and at the left end otherwise.
    const double markX = rightToLeft ? paused_.right() - kPauseMark + 4 : paused_.left();
    // The 8-pixel mark is centred on the first line, never on the whole wrapped block.
    const double markTop = paused_.top() + std::min(paused_.height(), kTitleHeight) / 2 - 4;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(markX, markTop, 3, 8));
    p.drawRect(QRectF(markX + 5, markTop, 3, 8));
    p.setPen(colour);
    p.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QRectF area = rightToLeft ? paused_.adjusted(0, 0, -kPauseMark, 0) : paused_.adjusted(kPauseMark, 0, 0, 0);
    // Only the fitting case puts paused_ at the top of the bounds, so that position marks a
    // one-line layout.
    const bool oneLine = paused_.top() == bounds_.top();
    p.drawText(area, Qt::AlignLeading | (oneLine ? Qt::AlignVCenter : Qt::AlignTop | Qt::TextWordWrap), text);
    p.restore();
}

void ChartPainter::paintTitle(QPainter &p) const
{
    p.setPen(axisColour(s_.theme()));
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.drawText(QRectF(bounds_.left() + 4, bounds_.top(), bounds_.width() - 8, kTitleHeight),
               Qt::AlignLeft | Qt::AlignVCenter, s_.title());
    p.restore();
}

void ChartPainter::paintGrid(QPainter &p) const
{
    const QColor axis = axisColour(s_.theme());
    // Dashes of 3 units on and 3 off.
    QPen grid(kGrid, 0.8, Qt::DashLine);
    grid.setDashPattern({3, 3});
    const QFontMetricsF fm(p.font());

    // Value axis, with the instrument's decimals.
    for (const ValueTick &tick : valueTicks(fm.height())) {
        p.setPen(grid);
        p.drawLine(QPointF(plot_.left(), tick.y), QPointF(plot_.right(), tick.y));
        p.setPen(axis);
        p.drawLine(QPointF(plot_.right(), tick.y), QPointF(plot_.right() + 3, tick.y));
        if (!tick.labelled)
            continue;
        // Instruments with no decimals show rounded whole numbers; all others show at least one
        // decimal.
        const QString text = s_.dotPosition() == 0 ? QString::number(std::llround(tick.value))
                                                   : Formatter::formatDecimal(tick.value, std::max(1, s_.dotPosition()));
        p.drawText(QRectF(plot_.right() + 5, tick.y - fm.height() / 2, kRightMargin - 6, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    // Time axis: labels at their bars' own positions (bar p's label at x = p).
    if (s_.status() != ChartState::Status::Loaded)
        return;
    // Far to the left, so the first label is never refused for overlap.
    double lastRight = -1e9;
    for (int64_t pos : s_.axisPositions()) {
        const double x = toPixel(double(pos));
        if (x < plot_.left() - 1 || x > plot_.right() + 1)
            continue;
        p.setPen(grid);
        p.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
        p.setPen(axis);
        p.drawLine(QPointF(x, plot_.bottom()), QPointF(x, plot_.bottom() + 3));
        const QString label = s_.axisLabel(pos);
        if (label.isEmpty())
            continue;
        const double w = fm.horizontalAdvance(label);
        // Clamped so a label near either end stays inside the chart instead of being cut.
        const double left = std::clamp(x - w / 2, bounds_.left(), plot_.right() - w);
        // A label must start at least 4 pixels after the last one drawn, otherwise it is skipped.
        if (left < lastRight + 4)
            continue; // labels never overlap in a narrow chart
        p.drawText(QPointF(left, plot_.bottom() + 4 + fm.ascent()), label);
        lastRight = left + w;
    }
}

void ChartPainter::paintLine(QPainter &p, const std::vector<double> &values, const QColor &colour) const
{
    if (last_ < first_)
        return;
    QPainterPath path;
    bool started = false;
    const auto add = [&](double x, double y) {
        if (started) {
            path.lineTo(x, y);
        } else {
            path.moveTo(x, y);
            started = true;
        }
    };
    const double perBar = plot_.width() / std::max(1.0, s_.lengthX());
    // The live bar's stretch of a price that is not current is drawn apart, greyed.
    const bool greyLive = last_ == notLiveBar() && last_ > first_;
    if (perBar >= 1) {
        for (int64_t i = first_; i <= last_ - (greyLive ? 1 : 0); ++i)
            add(toPixel(double(i + 1)), valueToPixel(values[std::size_t(i)]));
        if (greyLive) {
            const std::size_t k = std::size_t(last_);
            p.setPen(QPen(kNotLive, 1.5));
            // The grey segment runs from the bar before the last one to the last one.
            p.drawLine(QPointF(toPixel(double(last_)), valueToPixel(values[k - 1])),
                       QPointF(toPixel(double(last_ + 1)), valueToPixel(values[k])));
        }
    } else {
        // More bars than pixels: each column draws its first, lowest, highest and last value.
        int column = int(std::floor(toPixel(double(first_ + 1))));
        double firstV = values[std::size_t(first_)], lo = firstV, hi = firstV, lastV = firstV;
        for (int64_t i = first_; i <= last_ + 1; ++i) {
            const int c = i <= last_ ? int(std::floor(toPixel(double(i + 1)))) : column + 1;
            if (c != column) {
                add(column, valueToPixel(firstV));
                add(column, valueToPixel(lo));
                add(column, valueToPixel(hi));
                add(column, valueToPixel(lastV));
                if (i > last_)
                    break;
                column = c;
                // A new column starts from the bar that first falls in it.
                firstV = lo = hi = values[std::size_t(i)];
            }
            const double v = values[std::size_t(i)];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            lastV = v;
        }
    }
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void ChartPainter::paintBars(QPainter &p, bool candles) const
{
    if (last_ < first_)
        return;
    const ChartBars &b = s_.bars();
    const int64_t theme = s_.theme();
    const double perBar = plot_.width() / std::max(1.0, s_.lengthX());
    const QColor green = lineColour(theme);
    const QColor fallingOutline = theme == 1 ? QColor(220, 40, 40) : kLightGrey;
    const QColor risingFill = background(theme);
    const QColor fallingFill = theme == 1 ? QColor(220, 40, 40) : kLightGrey;
    // Below 2 pixels per bar there is no room for bodies or ticks, so only ranges are drawn.
    if (perBar < 2) {
        paintBarRanges(p, green);
        return;
    }
    // Example: 10 pixels per bar give a body 6 pixels wide and ticks 3.5 pixels long.
    const double body = std::clamp(perBar * 0.6, 1.0, 9.0);
    const double stick = std::clamp(perBar * 0.35, 1.0, 6.0);
    for (int64_t i = first_; i <= last_; ++i) {
        const std::size_t k = std::size_t(i);
        const double x = toPixel(double(i + 1));
        const double o = valueToPixel(b.open[k]), h = valueToPixel(b.high[k]), l = valueToPixel(b.low[k]),
                     c = valueToPixel(b.close[k]);
        // A bar that closes at its open counts as rising.
        const bool rising = b.close[k] >= b.open[k];
        if (i == notLiveBar()) {
            paintNotLiveBar(p, QPointF(x, 0), {o, h, l, c}, candles ? body : 0, stick);
            continue;
        }
        if (candles) {
            const QColor outline = rising ? green : fallingOutline;
            p.setPen(QPen(outline, 1.0));
            // Pixel y grows downward, so min(o, c) is the body's top: the upper wick runs from the
            // high down to it, the lower wick from the body's bottom to the low.
            p.drawLine(QPointF(x, h), QPointF(x, std::min(o, c)));
            p.drawLine(QPointF(x, std::max(o, c)), QPointF(x, l));
            p.setBrush(rising ? risingFill : fallingFill);
            // At least one pixel tall, so a bar that closes at its open still shows a body.
            p.drawRect(QRectF(x - body / 2, std::min(o, c), body, std::max(1.0, std::fabs(c - o))));
        } else {
            p.setPen(QPen(rising ? green : fallingOutline, 1.5));
            p.drawLine(QPointF(x, h), QPointF(x, l));
            // The open tick points left and the close tick points right.
            p.drawLine(QPointF(x - stick, o), QPointF(x, o));
            p.drawLine(QPointF(x, c), QPointF(x + stick, c));
        }
    }
}

// Bars too narrow for bodies: each pixel column draws the range of its bars.
void ChartPainter::paintBarRanges(QPainter &p, const QColor &colour) const
{
    const ChartBars &b = s_.bars();
    p.setPen(QPen(colour, 1));
    // INT32_MIN means no column has begun; INT32_MAX on the extra pass differs from any column,
    // which forces the last one out.
    int column = INT32_MIN;
    double lo = 0, hi = 0;
    for (int64_t i = first_; i <= last_ + 1; ++i) {
        const int c = i <= last_ ? int(std::floor(toPixel(double(i + 1)))) : INT32_MAX;
        if (c != column) {
            if (column != INT32_MIN)
                p.drawLine(QPointF(column + 0.5, valueToPixel(lo)), QPointF(column + 0.5, valueToPixel(hi)));
            if (i > last_)
                break;
            column = c;
            lo = b.low[std::size_t(i)];
            hi = b.high[std::size_t(i)];
        }
        lo = std::min(lo, b.low[std::size_t(i)]);
        hi = std::max(hi, b.high[std::size_t(i)]);
    }
}

void ChartPainter::paintNotLiveBar(QPainter &p, QPointF at, const std::array<double, 4> &ohlc, double body, double stick)
{
    const double x = at.x();
    const auto [o, h, l, c] = ohlc;
    // A non-zero body means candlesticks; bars get the thicker pen that paintBars uses for them.
    p.setPen(QPen(kNotLive, body > 0 ? 1.0 : 1.5));
    p.setBrush(kNotLive);
    p.drawLine(QPointF(x, h), QPointF(x, l));
    if (body > 0) {
        p.drawRect(QRectF(x - body / 2, std::min(o, c), body, std::max(1.0, std::fabs(c - o))));
    } else {
        p.drawLine(QPointF(x - stick, o), QPointF(x, o));
        p.drawLine(QPointF(x, c), QPointF(x + stick, c));
    }
}

int64_t ChartPainter::notLiveBar() const
{
    // Drawn only once a changed reading has shown it (after a load the newest bar is held back).
    const bool drawn = s_.dataPoints() > s_.lastIndex();
    return !s_.showsLivePrices() && drawn ? s_.lastIndex() : -1;
}

void ChartPainter::paintOverlays(QPainter &p) const
{
    // A segment at a time: smoothed, one long path costs its whole bounding box on every row it
    // spans, a segment only its own; square ends join them without the round ends' curves, which
    // cost as much again.
    std::vector<QLineF> segments;
    for (const ChartState::Overlay &o : s_.overlays()) {
        segments.clear();
        bool joined = false;
        QPointF before;
        // Clamped to the overlay's own length, so a series shorter than the bars is never read
        // past its end.
        const int64_t last = std::min(last_, int64_t(o.values.size()) - 1);
        for (int64_t i = first_; i <= last; ++i) {
            const double v = o.values[std::size_t(i)];
            // A non-finite value is skipped and the next point starts a new run instead of joining
            // the previous one.
            if (!std::isfinite(v)) {
                joined = false; // a gap breaks the line
                continue;
            }
            const QPointF at(toPixel(double(i + 1)), valueToPixel(v));
            if (joined)
                segments.emplace_back(before, at);
            before = at;
            joined = true;
        }
        p.setPen(QPen(o.colour, 1.8, Qt::SolidLine, Qt::SquareCap));
        p.setBrush(Qt::NoBrush);
        p.drawLines(segments.data(), int(segments.size()));
    }
}

void ChartPainter::paintLiveLines(QPainter &p) const
{
    // Both prices 0 means no live prices are known, so no lines are drawn.
    if (s_.liveBid() == 0 && s_.liveAsk() == 0)
        return;
    const QFontMetricsF fm(p.font());
    const PriceTags tags = priceTags(fm.height());
    const bool live = s_.showsLivePrices();
    const struct {
        double value;
        QColor colour;
        QString text;
        QRectF tag;
    } lines[] = {{s_.liveBid(), live ? kBidLine : kNotLive, s_.bidTag(), tags.bid},
                 {s_.liveAsk(), live ? kAskLine : kNotLive, s_.askTag(), tags.ask}};
    for (const auto &line : lines) {
        const double y = valueToPixel(line.value);
        // A price outside the plot draws neither its line nor its tag.
        if (y < plot_.top() - 1 || y > plot_.bottom() + 1)
            continue;
        p.setPen(QPen(line.colour, 1.2));
        p.drawLine(QPointF(plot_.left(), y), QPointF(plot_.right(), y));
        if (line.tag.isEmpty())
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(line.colour);
        p.drawRoundedRect(line.tag, 2, 2);
        p.setPen(live ? QColor(Qt::white) : kNotLiveText);
        p.drawText(line.tag.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, line.text);
    }
}

void ChartPainter::paintLegend(QPainter &p) const
{
    const QFontMetricsF fm(p.font());
    double x = plot_.left() + 6;
    const double y = plot_.top() + 4;
    // The two entries' texts come from the app texts by id; each next entry starts 30 pixels plus
    // the text's width to the right.
    for (const auto &[id, colour] : {std::pair{LanguageIds::k0192, kBidLine}, std::pair{LanguageIds::k0193, kAskLine}}) {
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(x, y + fm.height() / 2), QPointF(x + 14, y + fm.height() / 2));
        p.setPen(QColor(128, 128, 128));
        const QString text = appText(QString::fromLatin1(id));
        p.drawText(QPointF(x + 18, y + fm.ascent()), text);
        x += 30 + fm.horizontalAdvance(text);
    }
}

void ChartPainter::paintCrosshair(QPainter &p) const
{
    // Drawn only while the crosshair is held on a valid selection.
    if (!s_.crosshairHeld() || s_.selectedIndex() < 0)
        return;
    const int64_t s = s_.selectedIndex();
    const double x = toPixel(double(s));
    // The crosshair's horizontal line and dot sit at the selected bar's close.
    const double y = valueToPixel(s_.bars().closeAt(s));
    p.save();
    p.setClipRect(plot_);
    p.setPen(QPen(kCrosshair, 2));
    p.drawLine(QPointF(plot_.left(), y), QPointF(plot_.right(), y));
    p.drawLine(QPointF(x, plot_.top()), QPointF(x, plot_.bottom()));
    p.setBrush(kCrosshair);
    p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    p.restore();

    const QString text = s_.readout();
    if (text.isEmpty())
        return;
    const QFontMetricsF fm(p.font());
    // The text is measured in a 400 by 400 area, with a padding of 6 pixels at the sides and 4 at
    // the top and bottom.
    const QRectF box = fm.boundingRect(QRectF(0, 0, 400, 400), Qt::AlignLeft, text).adjusted(-6, -4, 6, 4);
    QRectF placed = box.translated(plot_.left() + 6 - box.left(), plot_.top() + 6 - box.top());
    // The readout sits at the top left unless the crosshair falls within 10 pixels of its right
    // edge or to its left; then it moves to the top right.
    if (x < placed.right() + 10)
        placed.moveRight(plot_.right() - 6);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    // A nearly opaque light box on theme 1 and a dark one otherwise.
    p.setBrush(s_.theme() == 1 ? QColor(250, 250, 250, 235) : QColor(20, 20, 20, 235));
    p.drawRoundedRect(placed, 3, 3);
    p.setPen(QColor(128, 128, 128));
    p.drawText(placed.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop, text);
}
