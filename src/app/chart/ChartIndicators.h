#pragma once
// What the chart window does with each indicator the panel switches on or off: the overlays go
// over the price graph as lines (ChartState's overlays), the others replace whatever the lower
// pane showed. The figures come from the pure computations in model/Indicators.h, over the bars
// the chart holds when the indicator is switched on; nothing recomputes them afterwards.
#include <QColor>
#include <QString>
#include <QVariantMap>
#include <vector>

class ChartState;
class IndicatorPane;

// In the order the panel lists them.
enum class ChartIndicator {
    SMA, EMA, BollingerBands, MACD, MACDHistogram, ROC, StdDev, CCI, RSI, Stochastic, DeMarker, Momentum,
    Williams, BearsPower, BullsPower, RVI, TRIX, ATR, AwesomeOscillator, AcceleratorOscillator, Alligator,
    Aroon, AroonOscillator,
};
inline constexpr int kChartIndicatorCount = int(ChartIndicator::AroonOscillator) + 1;

// The keys of the panel's parameter dictionary. The two stochastic period keys end in a blank.
inline constexpr char PERIOD_KEY[] = "Period";
inline constexpr char LINE_COLOR_KEY[] = "LineColor";
inline constexpr char DEVIATION_KEY[] = "Deviation";
inline constexpr char FAST_PERIOD_KEY[] = "FastPeriod";
inline constexpr char SLOW_PERIOD_KEY[] = "SlowPeriod";
inline constexpr char SIGNAL_PERIOD_KEY[] = "SignalPeriod";
inline constexpr char K_PERIOD_KEY[] = "%KPeriod ";
inline constexpr char D_PERIOD_KEY[] = "%DPeriod ";
inline constexpr char SLOWING_KEY[] = "Slowing";
inline constexpr char JAWS_PERIOD_KEY[] = "JawsPeriod";
inline constexpr char TEETH_PERIOD_KEY[] = "TeethPeriod";
inline constexpr char LIPS_PERIOD_KEY[] = "LipsPeriod";
inline constexpr char JAWS_LINE_COLOR_KEY[] = "JawsLineColor";
inline constexpr char TEETH_LINE_COLOR_KEY[] = "TeethLineColor";
inline constexpr char LIPS_LINE_COLOR_KEY[] = "LipsLineColor";

// Plot identifiers.
inline constexpr char SMA_PLOT[] = "SMA";
inline constexpr char EMA_PLOT[] = "EMA";
inline constexpr char BB_MID_PLOT[] = "bbMidBandPlot";
inline constexpr char BB_UPPER_PLOT[] = "bbUpperBandPlot";
inline constexpr char BB_LOWER_PLOT[] = "bbLowerBandPlot";
inline constexpr char JAWS_LINE_PLOT[] = "JawsLinePlot";
inline constexpr char TEETH_LINE_PLOT[] = "TeethLinePlot";
inline constexpr char LIPS_LINE_PLOT[] = "LipsLinePlot";
inline constexpr char MACD_BAR_PLOT[] = "MACDBarPlot";
inline constexpr char MACD_LINE_PLOT[] = "MACDLinePlot";
inline constexpr char MACD_SIGNAL_PLOT[] = "MACDSignalLinePlot";
inline constexpr char ROC_PLOT[] = "ROCPlot";
inline constexpr char MOMENTUM_LINE_PLOT[] = "MomentumLinePlot";
inline constexpr char RSI_LINE_PLOT[] = "RSILinePlot";
inline constexpr char TRIX_LINE_PLOT[] = "TRIXLinePlot";
inline constexpr char STOCH_MAIN_LINE_PLOT[] = "StochMainLinePlot";
inline constexpr char STOCH_SIGNAL_LINE_PLOT[] = "StochSignalLinePlot";
inline constexpr char WILLIAM_PERCENT_LINE_PLOT[] = "WilliamsPercentLinePlot";
inline constexpr char DEMARKER_LINE_PLOT[] = "DeMarkerLinePlot";
inline constexpr char RVI_MAIN_LINE_PLOT[] = "RVIMainLinePlot";
inline constexpr char RVI_SIGNAL_LINE_PLOT[] = "RVISignalLinePlot";
inline constexpr char STDDEV_PLOT[] = "StdDevPlot";
inline constexpr char CCI_LINE_PLOT[] = "CCILinePlot";
inline constexpr char ATR_LINE_PLOT[] = "ATRLinePlot";
inline constexpr char BEARS_BAR_PLOT[] = "BearsBarPlot";
inline constexpr char BULLS_BAR_PLOT[] = "BullsBarPlot";
inline constexpr char AO_BAR_PLOT[] = "AOBarPlot";
inline constexpr char AC_BAR_PLOT[] = "ACBarPlot";
inline constexpr char AROON_UP_LINE_PLOT[] = "AroonUpLinePlot";
inline constexpr char AROON_DOWN_LINE_PLOT[] = "AroonDownLinePlot";
inline constexpr char AROON_OSCILLATOR_LINE_PLOT[] = "AroonOscillatorLinePlot";

class ChartIndicators {
public:
    ChartIndicators(ChartState &chart, IndicatorPane &pane) : chart_(chart), pane_(pane) {}

    // SMA, EMA, Bollinger bands and Alligator are drawn over the price graph.
    static bool isOverlay(ChartIndicator indicator);
    // A colour of the panel's colour wells, opaque; anything that is not a colour draws black.
    static QColor setIndicatorColor(const QVariant &colour);
    // A period field's text (or number) as a whole number; absent or unreadable: 0.
    static uint64_t wholeNumber(const QVariant &value);

    // Computes the indicator from the chart's bars and draws it: an overlay adds its lines to
    // the price graph, any other indicator builds the lower pane anew.
    void load(ChartIndicator indicator, const QVariantMap &parameters);
    // An overlay's lines leave the price graph; the pane stops showing its indicator.
    void remove(ChartIndicator indicator);

private:
    void loadOverlay(ChartIndicator indicator, const QVariantMap &parameters);
    void loadPane(ChartIndicator indicator, const QVariantMap &parameters);
    void removeOverlay(const char *plot);
    // A series of figures no longer shown, for new figures to be written into (empty when none is
    // left), and one holding a copy of values.
    std::vector<double> spare();
    std::vector<double> spareCopy(const std::vector<double> &values);

    ChartState &chart_;
    IndicatorPane &pane_;
    // The storage of the overlays taken off and of the pane indicators replaced: an indicator
    // checked again writes its figures there instead of into fresh memory.
    std::vector<std::vector<double>> spares_;
};
