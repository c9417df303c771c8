#pragma once
// The stand-alone chart window: one watched instrument's price chart with symbol, interval and
// chart type pop-ups, the indicator panel in a pop-up beside its button, the crosshair, theme
// and newest-bars buttons, and the indicator pane under the price graph. The main window opens
// a new one on each click of its chart command; each lives, a child window of the main window,
// until the user closes it, and closing it ends its chart and the chart's live update.
#include "chart/ChartAnalysisViewController.h"
#include "chart/ChartIndicators.h"
#include "chart/ChartSource.h"

#include <QStringList>
#include <QWidget>
#include <cstdint>

class ChartController;
class IndicatorPane;
class QComboBox;
class QFrame;
class QMenu;
class QSplitter;
class QToolButton;

class ChartWindowController : public QWidget, public ChartAnalysisViewControllerDelegate {
    Q_OBJECT
public:
    // The interval pop-up's titles; position p is the chart's interval index p + 1.
    static const QStringList &intervalArray();

    explicit ChartWindowController(QWidget *mainWindow, ChartSource &source = ChartSource::session());

    // Applies the theme again, and fills the pop-ups and loads anew when the watchlist changed
    // since they were filled.
    void NeedReload();

    // The pop-ups' and buttons' actions.
    void SymbolPopUpItemSelected(int index);
    void IntervalItemSelected(int index);
    void ChartTypeControlSelected(int index);
    void analysisButtonClicked();
    void crosshairButtonClicked();
    void chartScrollToEnd();
    void chartThemeMenuClicked(int tag);
    // 0 hides the indicator pane, 1 shows it.
    void toggleBottomViewSelectedIndex(int n);
    bool isBottomViewCollapsed() const;

    // The panel's reports.
    void indicatorOn(ChartIndicator indicator, const QVariantMap *parameters) override;
    void indicatorOff(ChartIndicator indicator) override;

    const QString &itemCode() const { return itemCode_; }
    int64_t intervalIndex() const { return intervalIndex_; }
    uint64_t chartTypeIndex() const { return chartTypeIndex_; }

private:
    void windowDidAppear();
    void LoadChart();
    void applyTheme();
    void updateLanguageStrings();
    void resetCrosshair();
    // Leaves every indicator: boxes unchecked, pane hidden, live bar going again.
    void resetIndicators();

    QComboBox *symbolPopButton = nullptr;
    QComboBox *intervalPopUpButton = nullptr;
    QComboBox *chartTypePopButton = nullptr;
    QToolButton *analysisButton = nullptr;
    QToolButton *crosshairButton = nullptr;
    QToolButton *chartThemeButton = nullptr;
    QToolButton *scrollToEndButton = nullptr;
    QMenu *chartThemeMenu = nullptr;
    QSplitter *chartSplitView = nullptr;

    ChartController *chart_;
    IndicatorPane *pane_;
    ChartAnalysisViewController *panel_;
    QFrame *popover_ = nullptr;
    ChartIndicators indicators_;
    QString itemCode_;
    int64_t intervalIndex_ = 1;
    QString intervalTitle_;
    uint64_t chartTypeIndex_ = 3;
    QStringList backupSymbolsArray_;
};
