#pragma once
// The lower graph of the chart window: one indicator at a time over the same bars and the same
// visible window as the price graph above it, with its own value axis and a title. It follows
// every pan and zoom of the price graph: the value range is taken again over the visible bars
// of its value store, and the x positions are the price graph's, so the bars line up.
//
// A plot is a line or bars; bars may carry a colour each (the awesome and accelerator
// oscillators). A value past the end of a series, or a gap, is not drawn, so a series computed
// before later live bars simply ends.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class ChartState;

class IndicatorPane : public QWidget {
    Q_OBJECT
public:
    struct Plot {
        enum Kind { Line, Bars };
        QString identifier;
        Kind kind = Line;
        QColor colour;
        bool dashed = false;
        std::vector<double> values;
        // Bars only: per bar, true for `colour`, false for `fallingColour`; empty: all `colour`.
        std::vector<bool> rising;
        QColor fallingColour;
    };
    // The value range over the visible bars: the pane's lowest and highest value there.
    struct Range {
        float low = 0;
        float high = 0;
    };

    static constexpr double kTitleHeight = 18;
    static constexpr double kRightMargin = 60;
    static constexpr double kBottomMargin = 20;

    explicit IndicatorPane(const ChartState &state, QWidget *parent = nullptr);

    // Builds the pane anew: the title, the series the value range follows, and the plots. A
    // notice is shown in the pane's middle in their place (an indicator that cannot be drawn
    // with the parameters it was given says why instead of leaving the pane empty).
    void setupIndicatorGraph(const QString &title, std::vector<double> valueStore, std::vector<Plot> plots,
                             const QString &notice = QString());
    // Shows nothing any more; what was drawn stays until the next indicator replaces it.
    void indicatorViewOff();
    // Shows nothing and hands back the series it held, for the indicator that replaces them to
    // refill.
    std::vector<std::vector<double>> takeSeries();

    bool isIndicatorPlot() const { return isIndicatorPlot_; }
    const QString &indicatorGraphTitle() const { return title_; }
    const QString &notice() const { return notice_; }
    const std::vector<double> &indicatordata() const { return valueStore_; }
    const std::vector<Plot> &plots() const { return plots_; }
    const Plot *plot(const QString &identifier) const;

    // Lowest and highest finite value of the value store over the visible bars (from fromX, while
    // below fromX + lengthX and below the drawn bars); none when no such value exists.
    std::optional<Range> findIndicatorHighLow() const;
    // What the pane's value range spans: the value store's high and low widened to every plot's
    // visible values, and to zero where bars stand on it, so that every drawn value and the
    // bars' zero line lie inside the pane.
    std::optional<Range> findDrawnHighLow() const;
    // The y range drawn: from 0.2 % of the span below the lowest drawn value over 110 % of the
    // span. A flat series gets a small span of its own so that it draws as a line.
    bool valueRange(double *low, double *high) const;
    // The bar positions of the pane's vertical grid lines: from 0 in steps of lengthX / 6
    // rounded down (of lengthX when 6 or fewer bars are shown), below the drawn bars.
    std::vector<int64_t> xTicks() const;

    QImage render(const QSize &size) const;
    QSize sizeHint() const override { return {360, 140}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paint(QPainter &p, const QRectF &bounds) const;
    std::optional<Range> highLowOf(const std::vector<double> &series) const;
    void followChart();

    const ChartState &state_;
    QString title_;
    QString notice_;
    std::vector<double> valueStore_;
    std::vector<Plot> plots_;
    bool isIndicatorPlot_ = false;
    std::optional<Range> range_;
};
