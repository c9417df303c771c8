/*
 * Draws the bid and ask as two line series over a running tick count. setValue clears both series
 * and the counter, addTick appends one point to each and drops the oldest beyond kMaxPoints, and
 * rescale refits both axes after either call. Points are added and removed from both series
 * together, so the bid series' count stands for both.
 */
#include "ticket/TicketTickChart.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

#include <QChart>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <limits>

TicketTickChart::TicketTickChart(QWidget *parent)
    : QChartView(new QChart, parent), bid_(new QLineSeries), ask_(new QLineSeries), xAxis_(new QValueAxis),
      yAxis_(new QValueAxis)
{
    // The view is given its chart when it is made: a view made without one makes a default
    // chart, and setChart() would hand that one back to us undeleted.
    QChart *chart = this->chart();
    chart->setBackgroundBrush(QColor(0x1b, 0x1e, 0x23));
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->legend()->hide();
    bid_->setName(appText(LanguageIds::k0192));
    ask_->setName(appText(LanguageIds::k0193));
    bid_->setPen(QPen(QColor(0xef, 0x53, 0x50), 1.5));
    ask_->setPen(QPen(QColor(0x26, 0xa6, 0x9a), 1.5));
    chart->addSeries(bid_);
    chart->addSeries(ask_);
    for (QValueAxis *axis : {xAxis_, yAxis_}) {
        axis->setLabelsColor(QColor(0xb0, 0xb6, 0xbe));
        axis->setGridLineColor(QColor(0x33, 0x38, 0x40));
        axis->setLinePenColor(QColor(0x44, 0x4a, 0x52));
        QFont f = axis->labelsFont();
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
        axis->setLabelsFont(f);
    }
    xAxis_->setLabelsVisible(false);
    xAxis_->setTickCount(2);
    yAxis_->setTickCount(4);
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignRight);
    for (QLineSeries *s : {bid_, ask_}) {
        s->attachAxis(xAxis_);
        s->attachAxis(yAxis_);
    }
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(120);
}

void TicketTickChart::setValue(const QString &itemCode, const QString &key)
{
    itemCode_ = itemCode;
    // The key splits at '#': "9#4" gives interval 9 and type 4; a part that is not a number reads
    // as 0.
    interval_ = key.section(QLatin1Char('#'), 0, 0).toULongLong();
    chartType_ = key.section(QLatin1Char('#'), 1, 1).toULongLong();
    bid_->clear();
    ask_->clear();
    next_ = 0;
    rescale();
}

int TicketTickChart::pointCount() const
{
    return int(bid_->count());
}

void TicketTickChart::addTick(double bid, double ask)
{
    // A zero price would pull the y range's low end down to 0 and flatten the real quotes.
    if (bid <= 0 || ask <= 0)
        return;
    bid_->append(double(next_), bid);
    ask_->append(double(next_), ask);
    ++next_;
    if (bid_->count() > kMaxPoints) {
        bid_->removePoints(0, int(bid_->count()) - kMaxPoints);
        ask_->removePoints(0, int(ask_->count()) - kMaxPoints);
    }
    rescale();
}

void TicketTickChart::rescale()
{
    const int count = int(bid_->count());
    // The x axis spans the newest kMaxPoints ticks and never ends below 10: next_ = 130 shows
    // 10..130, next_ = 3 shows 0..10.
    xAxis_->setRange(double(std::max<int64_t>(0, next_ - kMaxPoints)), double(std::max<int64_t>(next_, 10)));
    if (count == 0) {
        yAxis_->setRange(0, 1);
        return;
    }
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (QLineSeries *s : {bid_, ask_})
        for (const QPointF &p : s->points()) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    // Fifteen percent of the spread, but at least 0.02% of the price, so a flat line still gets a
    // range: bid and ask both 1.1 pad by 0.00022.
    const double pad = std::max((high - low) * 0.15, std::abs(high) * 0.0002);
    yAxis_->setRange(low - pad, high + pad);
}
