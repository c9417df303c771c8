#pragma once
// The main window's pie of the current account's open positions by instrument: a two-segment
// switch between the floating P/L of each instrument and the share of equity each instrument's
// margin takes (with the available margin as one more slice), a title, and the pie itself.
// It gathers its figures on each beat of the price clock that changed the current account's
// figures (or followed a switch of view) and whenever the session announces new pie figures.
#include "model/ClockBeat.h"
#include "model/PositionPie.h"

#include <QWidget>

class PieChartController;
class QButtonGroup;
class QLabel;

class PieChartViewController : public QWidget {
    Q_OBJECT
public:
    // Its parts are named "pieChartController", "pieTitleLabel" and, for the segments,
    // "pieSegment0" and "pieSegment1".
    explicit PieChartViewController(QWidget *parent = nullptr);

    bool isProfitLossPieChart() const { return isProfitLossPieChart_; }

    // The segment's action: 0 the P/L view, 1 the margin view; the title changes at once, the
    // slices at the next refresh.
    void pieSegementButtonClicked(int segment);
    // Gathers the figures and loads the pie (the first call builds it).
    void reloadData();
    // The clock's refresh: reloadData when the beat changed the current account or the view
    // switched since the last one.
    void refresh(const ClockBeat &beat);
    // The session's announcement: a refresh once the pie is built.
    void pieChartUpdate();
    // The pie data dictionary of the current view.
    QVariantMap generateData() const;
    void updateLanguageStrings();

private:
    PieChartController *pie_;
    QButtonGroup *segments_;
    QLabel *title_;
    bool isProfitLossPieChart_ = true;
    bool switched_ = true; // a view chosen since the last reload
};
