#include "chart/IndicatorPane.h"

#include "chart/ChartState.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QColor kGrid(50, 50, 50);
const QColor kZeroLine(128, 128, 128);

QColor background(int64_t theme)
{
    return theme == 1 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor axisColour(int64_t theme)
{
    return theme == 0 ? QColor(170, 170, 170) : theme == 1 ? QColor(Qt::black) : QColor(Qt::transparent);
}

// Bar positions and values to the pixels of the plot area.
struct PlotMapping {
    QRectF plot;
    double fromX = 0;
    double length = 1;
    double low = 0;
    double high = 0;
    double x(double bar) const { return plot.left() + (bar - fromX) / length * plot.width(); }
    double y(double value) const { return plot.bottom() - (value - low) / (high - low) * plot.height(); }
};

QPen gridPen()
{
    QPen grid(kGrid, 0.8, Qt::DashLine);
    grid.setDashPattern({3, 3});
    return grid;
}

// A dashed line and a tick under the plot at each grid bar inside it.
void drawBarGrid(QPainter &p, const PlotMapping &m, const std::vector<int64_t> &ticks)
{
    const QPen grid = gridPen();
    for (int64_t tick : ticks) {
        const double x = m.x(double(tick));
        if (x < m.plot.left() || x > m.plot.right())
            continue;
        p.setPen(grid);
        p.drawLine(QPointF(x, m.plot.top()), QPointF(x, m.plot.bottom()));
        p.setPen(QPen(QColor(128, 128, 128), 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, m.plot.bottom()), QPointF(x, m.plot.bottom() + 3));
    }
}

// A value with `decimals` decimals, its trailing zeros (and a bare point) dropped.
QString valueText(const QLocale &english, double value, int decimals)
{
    QString text = english.toString(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

// Four major steps of the visible values from `low` to `high`, each a grid line, a tick and a
// label right of the plot.
void drawValueAxis(QPainter &p, const PlotMapping &m, double low, double high, int decimals, const QColor &axis)
{
    const QPen grid = gridPen();
    const QFontMetricsF fm(p.font());
    const double step = (high - low) / 4;
    QLocale english(QLocale::English, QLocale::UnitedStates);
    english.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int k = 0; k <= 4; ++k) {
        const double v = low + step * k;
        const double y = m.y(v);
        if (y < m.plot.top() - 1 || y > m.plot.bottom() + 1)
            continue;
        p.setPen(grid);
        p.drawLine(QPointF(m.plot.left(), y), QPointF(m.plot.right(), y));
        p.setPen(QPen(axis, 1.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m.plot.right(), y), QPointF(m.plot.right() + 3, y));
        p.drawText(QRectF(m.plot.right() + 4, y - fm.height() / 2, IndicatorPane::kRightMargin - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, valueText(english, v, decimals));
        if (step == 0)
            break;
    }
}

// The bars of `plotted` from bar `first` to `last`, each rising from (or falling to) zero.
void drawBars(QPainter &p, const PlotMapping &m, const IndicatorPane::Plot &plotted, int64_t first, int64_t last)
{
    const double width = std::max(1.0, 0.3 / m.length * m.plot.width());
    const double base = m.y(0);
    p.setPen(Qt::NoPen);
    for (int64_t i = first; i <= last; ++i) {
        const double v = plotted.values[std::size_t(i)];
        if (!std::isfinite(v))
            continue;
        const bool rising =
            plotted.rising.empty() || (std::size_t(i) < plotted.rising.size() && plotted.rising[std::size_t(i)]);
        p.setBrush(rising ? plotted.colour : plotted.fallingColour);
        const double x = m.x(double(i + 1) - 0.25);
        const double y = m.y(v);
        p.drawRect(QRectF(x - width / 2, std::min(y, base), width, std::max(1.0, std::fabs(base - y))));
    }
}

// The line the bars stand on, one sharp pixel row across the plot.
void drawZeroLine(QPainter &p, const PlotMapping &m)
{
    const double y = std::floor(m.y(0)) + 0.5;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kZeroLine, 1));
    p.drawLine(QPointF(m.plot.left(), y), QPointF(m.plot.right(), y));
    p.restore();
}

// The line of `plotted` from bar `first` to `last`, broken where a value is missing.
void drawLine(QPainter &p, const PlotMapping &m, const IndicatorPane::Plot &plotted, int64_t first, int64_t last)
{
    QPainterPath path;
    std::vector<QLineF> segments;
    bool joined = false;
    QPointF before;
    for (int64_t i = first; i <= last; ++i) {
        const double v = plotted.values[std::size_t(i)];
        if (!std::isfinite(v)) {
            joined = false;
            continue;
        }
        const QPointF at(m.x(double(i + 1)), m.y(v));
        if (joined)
            path.lineTo(at);
        else
            path.moveTo(at);
        if (joined)
            segments.emplace_back(before, at);
        before = at;
        joined = true;
    }
    p.setBrush(Qt::NoBrush);
    if (plotted.dashed) {
        QPen pen(plotted.colour, 1.8);
        pen.setDashPattern({3 / 1.8, 3 / 1.8});
        p.setPen(pen);
        p.drawPath(path); // one path, so the dashes run on across the bars
        return;
    }
    // A solid line goes a segment at a time: smoothed, one long path costs its whole bounding
    // box on every row it spans, a segment only its own; square ends join them without the round
    // ends' curves, which cost as much again.
    p.setPen(QPen(plotted.colour, 1.8, Qt::SolidLine, Qt::SquareCap));
    p.drawLines(segments.data(), int(segments.size()));
}

} // namespace

IndicatorPane::IndicatorPane(const ChartState &state, QWidget *parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("indicatorPane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its time axis lines up with the chart's above it, which runs left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    connect(&state_, &ChartState::changed, this, &IndicatorPane::followChart);
}

void IndicatorPane::setupIndicatorGraph(const QString &title, std::vector<double> valueStore, std::vector<Plot> plots,
                                        const QString &notice)
{
    isIndicatorPlot_ = true;
    title_ = title;
    notice_ = notice;
    valueStore_ = std::move(valueStore);
    plots_ = std::move(plots);
    range_ = findDrawnHighLow();
    update();
}

void IndicatorPane::indicatorViewOff()
{
    isIndicatorPlot_ = false;
    update();
}

std::vector<std::vector<double>> IndicatorPane::takeSeries()
{
    isIndicatorPlot_ = false;
    std::vector<std::vector<double>> series;
    series.push_back(std::move(valueStore_));
    for (Plot &p : plots_)
        series.push_back(std::move(p.values));
    valueStore_.clear();
    plots_.clear();
    range_.reset();
    return series;
}

const IndicatorPane::Plot *IndicatorPane::plot(const QString &identifier) const
{
    for (const Plot &p : plots_)
        if (p.identifier == identifier)
            return &p;
    return nullptr;
}

void IndicatorPane::followChart()
{
    if (!isIndicatorPlot_)
        return;
    range_ = findDrawnHighLow();
    update();
}

namespace {

void widen(std::optional<IndicatorPane::Range> &r, float f)
{
    if (!r)
        r = IndicatorPane::Range{f, f};
    r->low = std::min(r->low, f);
    r->high = std::max(r->high, f);
}

} // namespace

std::optional<IndicatorPane::Range> IndicatorPane::highLowOf(const std::vector<double> &series) const
{
    const int64_t from = std::max<int64_t>(0, state_.fromX());
    const float end = float(double(from) + state_.lengthX());
    const int64_t last = std::min<int64_t>(state_.dataPoints(), int64_t(series.size()));
    std::optional<Range> r;
    for (int64_t i = from; float(i) < end && i < last; ++i) {
        const double v = series[std::size_t(i)];
        if (std::isfinite(v)) // a gap takes no part in the range
            widen(r, float(v));
    }
    return r;
}

std::optional<IndicatorPane::Range> IndicatorPane::findIndicatorHighLow() const
{
    return highLowOf(valueStore_);
}

std::optional<IndicatorPane::Range> IndicatorPane::findDrawnHighLow() const
{
    std::optional<Range> r = findIndicatorHighLow();
    for (const Plot &plotted : plots_) {
        if (const std::optional<Range> own = highLowOf(plotted.values)) {
            widen(r, own->low);
            widen(r, own->high);
            if (plotted.kind == Plot::Bars)
                widen(r, 0); // the bars stand on zero
        }
    }
    return r;
}

bool IndicatorPane::valueRange(double *low, double *high) const
{
    if (!range_)
        return false;
    double span = double(range_->high) - double(range_->low);
    double start = double(range_->low) + span * -0.2 / 100;
    double length = span + span * 10 / 100;
    if (!(length > 0)) {
        // A flat series: a span of a hundredth of its value (or of 1 at 0) around it.
        const double half = std::max(std::fabs(double(range_->low)) * 0.01, 0.5);
        start = double(range_->low) - half;
        length = 2 * half;
    }
    *low = double(float(start));
    *high = double(float(start)) + double(float(length));
    return true;
}

std::vector<int64_t> IndicatorPane::xTicks() const
{
    const double length = state_.lengthX();
    // Fewer than six bars shown: a line per window width, as the price graph's time axis does.
    const int64_t step = std::max<int64_t>(1, length <= 6 ? int64_t(length) : int64_t(float(length) / 6));
    std::vector<int64_t> ticks;
    for (int64_t i = 0; i < state_.dataPoints(); i += step)
        ticks.push_back(i);
    return ticks;
}

QImage IndicatorPane::render(const QSize &size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void IndicatorPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()));
}

void IndicatorPane::paint(QPainter &p, const QRectF &bounds) const
{
    // Its values keep their signs in front ("-0.00001") and its bars run with the chart's time
    // whatever the application's direction: a painter takes the application's, not the widget's.
    p.setLayoutDirection(Qt::LeftToRight);
    const int64_t theme = state_.theme();
    p.fillRect(bounds, background(theme));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    QRectF plot = bounds.adjusted(0, kTitleHeight, -kRightMargin, -kBottomMargin);
    plot.setWidth(std::max(1.0, plot.width()));
    plot.setHeight(std::max(1.0, plot.height()));
    const QColor axis = axisColour(theme);

    if (isIndicatorPlot_) {
        p.setPen(axis);
        QFont bold = font;
        bold.setBold(true);
        p.save();
        p.setFont(bold);
        p.drawText(QRectF(bounds.left() + 4, bounds.top(), bounds.width() - 8, kTitleHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, title_);
        p.restore();
    }

    PlotMapping m{plot, double(state_.fromX()), std::max(1.0, state_.lengthX())};
    const bool ranged = isIndicatorPlot_ && valueRange(&m.low, &m.high);
    drawBarGrid(p, m, xTicks());

    if (ranged) {
        drawValueAxis(p, m, double(range_->low), double(range_->high), std::max(0, state_.dotPosition()), axis);
        p.save();
        p.setClipRect(plot);
        p.setRenderHint(QPainter::Antialiasing);
        const int64_t first = std::max<int64_t>(0, int64_t(std::floor(m.fromX - 1)));
        const int64_t lastShown = std::min<int64_t>(state_.dataPoints() - 1, int64_t(std::ceil(m.fromX + m.length - 1)));
        bool bars = false;
        for (const Plot &plotted : plots_) {
            const int64_t last = std::min<int64_t>(lastShown, int64_t(plotted.values.size()) - 1);
            bars = bars || plotted.kind == Plot::Bars;
            if (plotted.kind == Plot::Bars)
                drawBars(p, m, plotted, first, last);
            else
                drawLine(p, m, plotted, first, last);
        }
        if (bars)
            drawZeroLine(p, m);
        p.restore();
    }
    if (isIndicatorPlot_ && !notice_.isEmpty()) {
        // A sentence, read in its own language's direction (its full stop where that one puts it).
        p.save();
        p.setLayoutDirection(notice_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.setPen(axis);
        p.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, notice_);
        p.restore();
    }
    p.setPen(QPen(QColor(128, 128, 128), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}
