#pragma once
// The main window's pie of the current account's open positions by instrument: a two-segment
// switch between the floating P/L of each instrument and the share of equity each instrument's
// margin takes (with the available margin as one more slice), a title, and the pie itself.
// It gathers its figures every second and whenever the session announces new pie figures.
#include "model/PositionPie.h"

#include <QTimer>
#include <QWidget>

class PieChartController;
class QButtonGroup;
class QLabel;

class PieChartViewController : public QWidget {
    Q_OBJECT
public:
    explicit PieChartViewController(QWidget *parent = nullptr);

    PieChartController *pieChartController() const { return pie_; }
    QButtonGroup *pieSegmentedControl() const { return segments_; }
    QLabel *titleLabel() const { return title_; }
    bool isProfitLossPieChart() const { return isProfitLossPieChart_; }

    // The segment's action: 0 the P/L view, 1 the margin view; the title changes at once, the
    // slices at the next refresh.
    void pieSegementButtonClicked(int segment);
    // The timer's refresh: gathers the figures and loads the pie (the first call builds it).
    void reloadData();
    // The session's announcement: a refresh once the pie is built.
    void pieChartUpdate();
    // The pie data dictionary of the current view.
    QVariantMap generateData() const;
    void updateLanguageStrings();

private:
    PieChartController *pie_;
    QButtonGroup *segments_;
    QLabel *title_;
    QTimer timer_;
    bool isProfitLossPieChart_ = true;
};
