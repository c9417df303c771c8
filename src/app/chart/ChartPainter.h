#pragma once
// Draws a chart's state with QPainter: the title line, the plot area with its grid, the price
// plot of the chart type, the live bid and ask lines with their tags, the value axis at the
// right and the time axis below, and the crosshair with its read-out while it is held.
//
// Only the visible bars are read; where more bars than pixels are shown, each pixel column
// draws the range of its bars, so a drawing costs the same for 1,000 or 100,000 bars shown.
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <array>
#include <cstdint>
#include <vector>

class ChartState;
class QColor;
class QPainter;

class ChartPainter {
public:
    static constexpr double kTitleHeight = 18;
    static constexpr double kRightMargin = 60;
    static constexpr double kBottomMargin = 20;

    ChartPainter(const ChartState &state, const QRectF &bounds);

    void paint(QPainter &p) const;

    // The plot area inside the bounds.
    QRectF plotArea() const { return plot_; }
    // The x position of bar coordinate x (bar i stands at x = i + 1), and back.
    double toPixel(double x) const;
    double toBars(double pixelX) const;
    double valueToPixel(double v) const;

    // The value axis: six steps of the visible span from its lowest value, each with a grid line
    // at `y`; `labelled` where its text, `textHeight` high, clears the label below it and the
    // price tags, so a short chart shows fewer labels instead of labels over each other.
    struct ValueTick {
        double value;
        double y;
        bool labelled;
    };
    std::vector<ValueTick> valueTicks(double textHeight) const;

    // The live bid and ask lines' tags in the right margin, at their lines' heights; where they
    // would meet they stand apart around their middle, the ask's above the bid's. Empty where a
    // line is out of view or has no text.
    struct PriceTags {
        QRectF bid, ask;
    };
    PriceTags priceTags(double textHeight) const;

    // Where the sentence that the live prices are paused stands while they are (empty while they
    // are not): at the right of the title line where it fits beside the title, else on lines of
    // its own under it, above the plot area.
    QRectF pausedTextArea() const { return paused_; }
    // The font of the chart's texts; the title is its bold form.
    const QFont &font() const { return font_; }

private:
    // Lays the paused sentence out; returns the height of the title band above the plot.
    double layOutPausedText();
    void paintPausedText(QPainter &p) const;
    void paintTitle(QPainter &p) const;
    void paintGrid(QPainter &p) const;
    void paintLine(QPainter &p, const std::vector<double> &values, const QColor &colour) const;
    void paintBars(QPainter &p, bool candles) const;
    void paintBarRanges(QPainter &p, const QColor &colour) const;
    void paintOverlays(QPainter &p) const;
    void paintLiveLines(QPainter &p) const;
    void paintLegend(QPainter &p) const;
    void paintCrosshair(QPainter &p) const;
    // The live bar while the prices are not current, to be greyed; -1 when there is none to grey.
    int64_t notLiveBar() const;
    // A greyed bar at x from its open, high, low and close pixels: a candle `body` wide, or with
    // a body of 0 an OHLC bar with ticks `stick` long.
    static void paintNotLiveBar(QPainter &p, QPointF at, const std::array<double, 4> &ohlc, double body, double stick);

    const ChartState &s_;
    QRectF bounds_;
    QFont font_;
    QRectF paused_;
    QRectF plot_;
    double low_ = 0;
    double high_ = 1;
    int64_t first_ = 0; // first and last bar index drawn
    int64_t last_ = -1;
};
