#pragma once
// The price chart control every host places in its layout: the main window's mini charts, the
// trade ticket and the instrument window. A host loads it with an item code and the key
// "interval#type" ("9#4": mini ticks as bid and ask lines); the chart asks for its bars, draws
// them and follows the live price by itself. Dragging pans, the wheel zooms, and with the
// crosshair on a press reads out the bar under the pointer.
//
// Drawn with QPainter rather than Qt Charts: OHLC bars have no series there, a series of
// 100,000 points is slow to build and to draw, and a live tick would replace a point of the
// series, which re-lays it out; here a tick rewrites one bar and a repaint reads only the bars
// in view.
#include "chart/ChartState.h"

#include <QWidget>
#include <cstdint>

class ChartController : public QWidget {
    Q_OBJECT
public:
    explicit ChartController(QWidget *parent = nullptr, ChartSource &source = ChartSource::session());

    ChartState &state() { return state_; }
    const ChartState &state() const { return state_; }

    void setValue(const QString &itemCode, const QString &key) { state_.setValue(itemCode, key); }
    QString itemCode() const { return state_.symbolName(); }
    uint64_t currentInterval() const { return uint64_t(state_.currentInterval()); }
    uint64_t chartType() const { return uint64_t(state_.type()); }

    // The chart as it is drawn, into an image of the given size.
    QImage render(const QSize &size) const;

    QSize sizeHint() const override { return {360, 220}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int64_t positionUnder(const QPointF &point) const;

    ChartState state_;
    double dragFrom_ = 0;
    bool dragging_ = false;
};
