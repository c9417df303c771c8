/*
 * Draws a pie chart with a legend to its right from a record's value list and title list, and logs
 * which slice a click lands on. loadChart keeps each value twice as two-decimal text: the
 * magnitude sizes the slice and the signed value goes in the legend. Only the first load calls the
 * completion, and paintEvent draws nothing before that load. layout puts the legend at the right
 * edge, centred vertically, and the pie in the space left over. paintEvent and sliceAt both work
 * out this layout afresh, so a hit test matches the drawn slices, which run counter-clockwise in
 * value order from kStartDegrees.
 */
#include "chart/PieChartController.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

Q_LOGGING_CATEGORY(lcPie, "tt.pie")

namespace {

// Where the first slice begins, in degrees counter-clockwise from three o'clock; sliceAt measures
// its angles from here as well.
constexpr double kStartDegrees = 45;
constexpr double kSwatch = 12;
constexpr double kLegendGap = 5;
constexpr double kLineSpacing = 4;

// A value's double: a number, or a decimal text; anything else counts as 0.
double valueOf(const QVariant &v)
{
    bool ok = false;
    // Text is trimmed before parsing, so " 12.5 " gives 12.5; an unparsable value, NaN or infinity
    // gives 0.
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

QFont legendFont(const QFont &base)
{
    QFont f(base);
    f.setBold(true);
    f.setPixelSize(11);
    return f;
}

} // namespace

PieChartController::PieChartController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pieChartController"));
}

QColor PieChartController::sliceColor(int i)
{
    static const std::array<QColor, 5> colours{QColor(246, 155, 0), QColor(129, 195, 29), QColor(62, 173, 219),
                                               QColor(229, 66, 115), QColor(148, 141, 139)};
    // The double modulo wraps negative indices as well: -1 gives ((-1 % 5) + 5) % 5 = 4, and 7
    // gives 2.
    return colours[std::size_t(((i % 5) + 5) % 5)];
}

void PieChartController::loadChart(const QVariantMap &data, const std::function<void(bool)> &completion)
{
    plotData_.clear();
    plotDataValue_.clear();
    for (const QVariant &v : data.value(QString::fromLatin1(kPieChartData)).toList()) {
        const double d = valueOf(v);
        // A negative value still gets a slice of its size: -3.456 is stored as "3.46" here and as
        // "-3.46" below for the legend.
        plotData_ << QString::asprintf("%.2f", std::fabs(d));
        plotDataValue_ << QString::asprintf("%.2f", d);
    }
    plotDataTitle_ = data.value(QString::fromLatin1(kPieChartTitle)).toStringList();
    // Only the first load calls the completion; later loads just repaint.
    if (!isGraphConstructed_) {
        isGraphConstructed_ = true;
        update();
        if (completion)
            completion(true);
        return;
    }
    update();
}

QString PieChartController::legendTitle(int i) const
{
    if (i < 0 || i >= plotDataValue_.size())
        return {};
    // A value with no matching title is shown on its own.
    if (i >= plotDataTitle_.size())
        return plotDataValue_[i];
    return plotDataTitle_[i] + QStringLiteral(": ") + plotDataValue_[i];
}

double PieChartController::total() const
{
    double sum = 0;
    // The sum uses the rounded texts, so slice angles follow the two-decimal values.
    for (const QString &s : plotData_)
        sum += s.toDouble();
    return sum;
}

PieChartController::Layout PieChartController::layout() const
{
    const QFontMetricsF fm(legendFont(font()));
    double textWidth = 0;
    for (int i = 0; i < plotData_.size(); ++i)
        textWidth = std::max(textWidth, fm.horizontalAdvance(legendTitle(i)));
    // With no entries the legend has zero width, and the pie gets everything but the gap.
    const double legendWidth = plotData_.isEmpty() ? 0 : kSwatch + 6 + textWidth;
    const double lineHeight = std::max(kSwatch, fm.height()) + kLineSpacing;
    const double legendHeight = lineHeight * double(plotData_.size());
    const QRectF bounds(rect());
    const QRectF legend(bounds.right() - kLegendGap - legendWidth, bounds.center().y() - legendHeight / 2,
                        legendWidth, legendHeight);
    // The pie takes what the legend leaves, at 0.35 of the smaller side as its radius.
    const QRectF area(bounds.left(), bounds.top(), std::max(0.0, legend.left() - bounds.left() - kLegendGap),
                      bounds.height());
    // For example, a 400×200 widget with a 100-wide legend puts the legend's left edge at 295 and
    // leaves an area 290 wide; the radius is min(0.35 × 200 = 70, 200 / 2 - 2 = 98) = 70.
    const double radius = std::max(0.0, std::min(0.35 * std::min(bounds.width(), bounds.height()),
                                                 std::min(area.width(), area.height()) / 2 - 2));
    return {QRectF(area.center().x() - radius, area.center().y() - radius, 2 * radius, 2 * radius), legend};
}

void PieChartController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isGraphConstructed_)
        return;
    const Layout l = layout();
    const double sum = total();
    // A zero total or no room skips the slices, but the legend is still drawn.
    if (sum > 0 && l.pie.width() > 0) {
        double start = kStartDegrees;
        p.setPen(QPen(Qt::transparent, 0.5));
        for (int i = 0; i < plotData_.size(); ++i) {
            const double span = plotData_[i].toDouble() / sum * 360;
            p.setBrush(sliceColor(i));
            // Qt takes angles in sixteenths of a degree; a positive span runs counter-clockwise.
            p.drawPie(l.pie, int(std::lround(start * 16)), int(std::lround(span * 16)));
            start += span;
        }
    }
    const QFont font = legendFont(this->font());
    p.setFont(font);
    const QFontMetricsF fm(font);
    const double lineHeight = std::max(kSwatch, fm.height()) + kLineSpacing;
    for (int i = 0; i < plotData_.size(); ++i) {
        const double top = l.legend.top() + lineHeight * i;
        p.setPen(Qt::NoPen);
        p.setBrush(sliceColor(i));
        p.drawRect(QRectF(l.legend.left(), top + (lineHeight - kSwatch) / 2, kSwatch, kSwatch));
        p.setPen(QColor(128, 128, 128));
        p.drawText(QRectF(l.legend.left() + kSwatch + 6, top, l.legend.width() - kSwatch - 6, lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, legendTitle(i));
    }
}

int PieChartController::sliceAt(const QPointF &point) const
{
    const Layout l = layout();
    const double sum = total();
    const QPointF d = point - l.pie.center();
    if (sum <= 0 || std::hypot(d.x(), d.y()) > l.pie.width() / 2)
        return -1;
    // Screen y grows downwards; angles count counter-clockwise from three o'clock.
    double angle = std::atan2(-d.y(), d.x()) * 180 / std::numbers::pi;
    // atan2 gives -180 to 180, so after subtracting 45 the angle can be as low as -225; adding 720
    // keeps fmod's argument positive, giving 0 to 360. A point straight above the centre gives 90
    // - 45 = 45, which falls inside a first slice spanning 90 degrees.
    angle = std::fmod(angle - kStartDegrees + 720, 360);
    double start = 0;
    for (int i = 0; i < plotData_.size(); ++i) {
        start += plotData_[i].toDouble() / sum * 360;
        if (angle < start)
            return i;
    }
    // Reached when rounding leaves the summed spans just short of the angle.
    return -1;
}

void PieChartController::mousePressEvent(QMouseEvent *event)
{
    const int i = sliceAt(event->position());
    if (i >= 0)
        qCInfo(lcPie, "Slice was selected at index %d. Value = %f", i, plotData_[i].toDouble());
    QWidget::mousePressEvent(event);
}
