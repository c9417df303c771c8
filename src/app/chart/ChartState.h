#pragma once
// The price chart's engine, without any drawing: what a host loads it with (an instrument, an
// interval and a chart type), the request for its bars and the wait for the answer, its own
// copy of the bars, the visible window of bars and its value range, the time axis' label
// positions, the live bar that follows the instrument once a second, panning and zooming within
// their limits, the crosshair's bar and read-out, and the theme number. ChartController draws
// it; tests and benchmarks drive it directly.
//
// Bar i is drawn at x = i + 1; the time labels and the crosshair stand at x = i. After a load
// the newest delivered bar is not drawn (dataPoints() is one less than the bars) until the
// first changed live price rewrites it.
#include "chart/ChartSource.h"
#include "model/ChartBars.h"
#include "model/LiveBar.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ChartDataStore;

class ChartState : public QObject {
    Q_OBJECT
public:
    enum ChartType : int { Line = 1, Bars = 2, Candlesticks = 3, BidAsk = 4 };
    enum class Status {
        Idle,         // nothing loaded yet
        NoInstrument, // the code names no instrument of the login
        Waiting,      // the request is out
        Loaded,
        Empty,
        Refused,
        Truncated,
        TimedOut,
    };

    static constexpr int kRequestedBars = 200;
    static constexpr double kShownBars = 35;
    static constexpr double kMinWindow = 3;

    explicit ChartState(ChartSource &source = ChartSource::session(), QObject *parent = nullptr);
    ~ChartState() override;

    // ---- Loading ----------------------------------------------------------------------------
    // The host's load: the item code, and the interval index and chart type joined by "#"
    // ("2#3": five-minute candlesticks). Starts over in the black theme.
    void setValue(const QString &itemCode, const QString &key);
    // Loads the current instrument again at the interval index (the theme change does too).
    void showChart(int64_t intervalIndex);
    // Switches between line (0), bars (1) and candlesticks (2) without a new load.
    void typeSegmentChanged(uint64_t segment);

    // The interval table: the code sent to the data server and the name's language id, by index.
    static QString intervalCode(int64_t index);
    static const char *intervalNameId(int64_t index);

    // ---- What is shown ----------------------------------------------------------------------
    const QString &symbolName() const { return symbolName_; }
    const QString &chartInterval() const { return chartInterval_; }
    const QString &chartKey() const { return chartKey_; }
    int64_t currentInterval() const { return currentInterval_; }
    int type() const { return type_; }
    int dotPosition() const { return dotPosition_; }
    Status status() const { return status_; }
    // "GOLD, Hourly"; empty before a load.
    QString title() const;
    // The status as a sentence for the user, empty while bars are shown.
    QString statusText() const;

    const ChartBars &bars() const { return bars_; }
    // Bars drawn: 0 to dataPoints() - 1.
    int64_t dataPoints() const { return dataPoints_; }
    // Index of the live bar (the newest in the store); -1 without bars.
    int64_t lastIndex() const { return int64_t(bars_.size()) - 1; }
    int64_t fromX() const { return fromX_; }
    double lengthX() const { return lengthX_; }
    bool isChartEnd() const { return isChartEnd_; }
    double maxY() const { return maxY_; }
    double minY() const { return minY_; }
    // The value range drawn: from 0.2 % of the span below the lowest visible value, 110 % of the
    // span long. A flat series gets a span of four of the instrument's last decimals.
    void valueRange(double *low, double *high) const;
    // The time axis' label positions among the visible bars: every lengthX/3 bars counted
    // from bar 0 (every lengthX bars when 6 or fewer are shown), never less than 1 bar apart.
    std::vector<int64_t> axisPositions() const;
    // The label of bar p in the interval's form, empty when its time does not read as a date.
    QString axisLabel(int64_t p) const;
    QString timeText(int64_t seconds) const;

    // The live bid and ask lines: the instrument's bid and ask when the bars load (the newest
    // close while it has none), then those of each changed reading.
    double liveBid() const { return liveBid_; }
    double liveAsk() const { return liveAsk_; }
    // The tags' texts: the lines' own prices with the instrument's decimals, so a tag always
    // reads the price it stands at.
    QString bidTag() const;
    QString askTag() const;

    // ---- Live bar ---------------------------------------------------------------------------
    // One reading of the instrument's last price, bid and ask; each beat of the session's price
    // clock calls it from the first drawing on. True when it changed the bars.
    bool newChartData();
    const LiveBar &liveBar() const { return liveBar_; }
    bool isLiveTimerRunning() const { return reading_; }
    // While set, readings do nothing (an indicator is being shown), so the live bar and the tags
    // keep the prices of the last reading before it.
    void setChartAnalysisState(bool enabled);
    bool isChartAnalysisEnabled() const { return analysis_; }
    // Whether the instrument's prices are current (the price stream is live).
    void setDataLive(bool live);
    bool isDataLive() const { return dataLive_; }
    // Whether the live bar, the bid and ask lines and their tags show current prices: the prices
    // are live and the readings are not paused. They are greyed while not.
    bool showsLivePrices() const { return dataLive_ && !analysis_; }
    // The sentence the chart shows while its readings are paused; empty while they are not.
    QString pausedText() const;
    // Off while the chart's host is hidden: the readings stop, and start again when turned on.
    void setLiveUpdatesEnabled(bool enabled);

    // ---- Window, crosshair, theme -----------------------------------------------------------
    // Asks for the visible window to start at `from` and be `length` bars wide; the window keeps
    // within 3 and dataPoints() bars, never starts left of 0, and a window reaching past the
    // newest bar is set back to end one bar after it (which no longer follows new bars).
    void setWindow(double from, double length);
    // Moves the window by `bars` (positive: to newer bars); nothing when every bar is shown.
    void pan(double bars);
    // Narrows (factor < 1) or widens the window around the bar position `anchor`.
    void zoom(double factor, double anchor);
    // Back to the newest bars, which are followed again.
    void scrollToEnd();
    bool interactive() const { return type_ != BidAsk; }

    bool crosshairToggle() const { return crosshair_; }
    void crosshairToggleSelection();
    void resetCrosshairToggle();
    int64_t selectedIndex() const { return selectedIndex_; }
    bool crosshairHeld() const { return held_; }
    void pressCrosshair(int64_t position);
    void dragCrosshair(int64_t position);
    void releaseCrosshair();
    // "date time\nHigh: h\nLow: l\nOpen: o\nClose: c" of the selected bar; empty outside the bars.
    QString readout() const;

    int64_t theme() const { return theme_; }
    // 0 black, 1 white; any other number is kept and changes nothing. Always reloads the chart.
    void applyChartTheme(int64_t theme);

    // ---- Overlays ---------------------------------------------------------------------------
    // Lines an indicator draws over the price graph: value i belongs to bar i; a value past the
    // drawn bars or a gap (NaN) is not drawn. An overlay stays until it is removed or cleared.
    struct Overlay {
        QString identifier;
        QColor colour;
        std::vector<double> values;
    };
    // Adds the line, or replaces the line of the same identifier.
    void setOverlay(const QString &identifier, const QColor &colour, std::vector<double> values);
    void removeOverlay(const QString &identifier);
    void clearOverlays();
    // The values of the line of that identifier, moved out to be refilled by the computation that
    // replaces them (setOverlay follows at once); none when there is no such line.
    std::vector<double> takeOverlayValues(const QString &identifier);
    const std::vector<Overlay> &overlays() const { return overlays_; }

signals:
    // Something drawn changed: repaint.
    void changed();

private:
    void loadChartView();
    void getChartValues();
    void attachStore();
    void storeChanged(const QString &key, uint64_t requestId);
    void processBars(const ChartBars &bars);
    void clearBars(Status status);
    void findHighLow();
    void followEnd();

    ChartSource &source_;
    QPointer<const ChartDataStore> store_;
    QMetaObject::Connection storeConnection_;

    QString symbolName_;
    QString chartInterval_ = QStringLiteral("T");
    const char *intervalNameId_ = nullptr;
    QString chartKey_;
    int64_t currentInterval_ = 0;
    int type_ = Line;
    int dotPosition_ = 0;
    Status status_ = Status::Idle;
    uint64_t requestId_ = 0;
    // The answer whose bars are shown, and whether newer ones are asked for.
    std::weak_ptr<const ChartBars> shownAnswer_;
    bool refreshing_ = false;

    ChartBars bars_;
    int64_t dataPoints_ = 0;
    int64_t fromX_ = 0;
    double lengthX_ = kShownBars;
    bool isChartEnd_ = true;
    double maxY_ = 0;
    double minY_ = 0;
    double liveBid_ = 0;
    double liveAsk_ = 0;

    LiveBar liveBar_;
    bool reading_ = false; // the clock's beats read the live bar
    bool analysis_ = false;
    bool dataLive_ = true;
    bool liveEnabled_ = true;

    bool crosshair_ = false;
    bool held_ = false;
    int64_t selectedIndex_ = -1;
    int64_t theme_ = 0;
    std::vector<Overlay> overlays_;
};
