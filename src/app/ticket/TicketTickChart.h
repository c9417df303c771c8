#pragma once
// The ticket's tick chart: the instrument's bid and ask as two lines, one point per refresh,
// over the last two minutes. It stands where the charting windows' chart view will go and
// takes the same call: an item code and the key "interval#type".
#include <QChartView>
#include <QString>
#include <cstdint>

class QLineSeries;
class QValueAxis;

class TicketTickChart : public QChartView {
    Q_OBJECT
public:
    static constexpr int kMaxPoints = 120;

    explicit TicketTickChart(QWidget *parent = nullptr);

    // Sets the symbol, interval and chart type and starts the chart anew.
    void setValue(const QString &itemCode, const QString &key);
    // One more bid and ask; zero prices (no quote yet) are not drawn.
    void addTick(double bid, double ask);

    QString itemCode() const { return itemCode_; }
    uint64_t currentInterval() const { return interval_; }
    uint64_t chartType() const { return chartType_; }
    int pointCount() const;

private:
    void rescale();

    QString itemCode_;
    uint64_t interval_ = 0;
    uint64_t chartType_ = 0;
    QLineSeries *bid_;
    QLineSeries *ask_;
    QValueAxis *xAxis_;
    QValueAxis *yAxis_;
    int64_t next_ = 0;
};
