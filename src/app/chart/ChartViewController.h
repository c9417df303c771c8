#pragma once
// One of the main window's four mini charts: a chart under a small tool bar of menus for the
// chart type, the interval and the theme, a crosshair switch and a jump to the newest bars.
// The main window hands it an instrument, a chart type and an interval, and a new instrument
// whenever a symbol is dropped on its pane; the type and interval the user picks stay and are
// carried into every later load.
#include "chart/ChartController.h"
#include "chart/MainWindowChart.h"

#include <QWidget>

class QMenu;
class QToolButton;

class ChartViewController : public QWidget, public MainWindowChart {
    Q_OBJECT
public:
    explicit ChartViewController(QWidget *parent = nullptr, ChartSource &source = ChartSource::session());

    // "ItemDetails", "ChartType" and "ChartIntervalType" (numbers or their decimal texts) of the
    // record, then a load of the chart; the key is not used.
    void setValue(const QVariantMap &record, const QString &key) override;
    uint64_t chartType() const override { return chartType_; }
    uint64_t currentInterval() const override { return currentInterval_; }
    QString itemCode() const override { return itemCode_; }
    QWidget *view() override { return this; }

    // The menus' actions: a type item's tag t selects type t + 1, an interval item's tag t
    // selects interval index t + 1, a theme item's tag is the theme number.
    void chartTypeSelected(int tag);
    void intervalSelected(int tag);
    void chartThemeMenuClicked(int tag);
    // What the interval menu does, by the interval index itself.
    void setCurrentInterval(uint64_t interval);

private:
    void loadChart();
    void resetCrosshairButton();
    void updateButtons();
    void retranslate();

    QToolButton *chartTypeButton = nullptr;
    QToolButton *chartIntervalButton = nullptr;
    QToolButton *chartThemeButton = nullptr;
    QToolButton *crosshairButton = nullptr;
    QToolButton *scrollToEndButton = nullptr;
    QMenu *chartTypeMenu = nullptr;
    QMenu *chartIntervalMenu = nullptr;
    QMenu *chartThemeMenu = nullptr;
    ChartController *chart_;
    QString itemCode_;
    uint64_t currentInterval_ = 0;
    uint64_t chartType_ = 0;
};
