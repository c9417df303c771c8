#pragma once
// The indicator panel of the chart window: a scrolling list with one row per indicator, each a
// checkbox with the indicator's parameter fields and, for the lines over the price graph, colour
// wells. Checking a box reports the indicator with its parameters to the delegate; unchecking it
// reports that it goes. Only one indicator of the lower pane is checked at a time (checking
// another unchecks the first without a report, as the next one replaces it); the four overlays
// combine freely with each other and with it.
#include "chart/ChartIndicators.h"

#include <QColor>
#include <QHash>
#include <QVariantMap>
#include <QWidget>
#include <array>

class CustomTextField;
class QCheckBox;
class QScrollArea;
class QToolButton;

class ChartAnalysisViewControllerDelegate {
public:
    virtual ~ChartAnalysisViewControllerDelegate() = default;
    // The panel's one dictionary, emptied and filled anew before each report; none for the
    // awesome and accelerator oscillators, which take no parameters.
    virtual void indicatorOn(ChartIndicator indicator, const QVariantMap *parameters) = 0;
    virtual void indicatorOff(ChartIndicator indicator) = 0;
};

class ChartAnalysisViewController : public QWidget {
    Q_OBJECT
public:
    // The overlay checkboxes' tags; every other box is a lower-pane box.
    static constexpr int kSmaTag = 1001, kEmaTag = 1002, kBollingerTag = 1003, kAlligatorTag = 1004;

    // Each row's controls are named after its indicator ("SMA"), its parameter fields and
    // colour wells after the indicator and the key ("SMA.Period").
    explicit ChartAnalysisViewController(QWidget *parent = nullptr);

    ChartAnalysisViewControllerDelegate *chartAnalysisDelegate() const { return delegate_; }
    void setChartAnalysisDelegate(ChartAnalysisViewControllerDelegate *delegate) { delegate_ = delegate; }

    // Unchecks every checked lower-pane box but the spared one, without a report.
    void resetCheckBoxSelection(QCheckBox *spared);
    // Unchecks the overlay boxes, without a report (their lines left with the bars they were
    // computed from).
    void resetOverlayCheckBoxes();

    const QVariantMap &chartAnalysisDataCollection() const { return data_; }

    // Dresses the scrolling list's bars; the panel's window wears the theme itself.
    void applyTheme(int theme);
    // How wide the panel must be for no row to be cut at the right.
    int widthShowingWholeRows() const;

private:
    struct Row {
        QCheckBox *checkBox = nullptr;
        QHash<QString, CustomTextField *> fields;
        QHash<QString, QToolButton *> wells;
        QStringList keys; // in the order the dictionary takes them
    };

private:
    // What a colour well holds; the well's click picks it through the colour dialog.
    void setWellColour(QToolButton *well, const QColor &colour);
    void checkBoxChanged(ChartIndicator indicator);
    void fillDictionary(const Row &row);

    std::array<Row, kChartIndicatorCount> rows_;
    QWidget *contentBox_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QVariantMap data_;
    ChartAnalysisViewControllerDelegate *delegate_ = nullptr;
};
