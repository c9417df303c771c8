#pragma once
// What the main window needs of a mini chart and of the P/L pie chart. The charting windows
// implement these; until they do, the placeholders below stand in their panes and keep what
// a chart would be told (instrument, chart type, interval), so that the window's own rules
// (the initial load and the symbol dropped on a pane) already work.
#include <QLabel>
#include <QString>
#include <QVariantMap>
#include <cstdint>

class MainWindowChart {
public:
    virtual ~MainWindowChart() = default;
    // Reads "ItemDetails", "ChartType" and "ChartIntervalType" from the record at once (each by
    // its integer value, number or text) and loads that chart; the key is not used.
    virtual void setValue(const QVariantMap &record, const QString &key) = 0;
    virtual uint64_t chartType() const = 0;
    virtual uint64_t currentInterval() const = 0;
    virtual QString itemCode() const = 0;
    virtual QWidget *view() = 0;
};

class ChartPlaceholder : public QLabel, public MainWindowChart {
    Q_OBJECT
public:
    explicit ChartPlaceholder(QWidget *parent = nullptr);

    void setValue(const QVariantMap &record, const QString &key) override;
    uint64_t chartType() const override { return chartType_; }
    uint64_t currentInterval() const override { return interval_; }
    QString itemCode() const override { return itemCode_; }
    QWidget *view() override { return this; }
    // What the chart's own interval control does.
    void setCurrentInterval(uint64_t interval);

private:
    void showState();

    QString itemCode_;
    uint64_t chartType_ = 0;
    uint64_t interval_ = 0;
};

class PieChartPlaceholder : public QLabel {
    Q_OBJECT
public:
    explicit PieChartPlaceholder(QWidget *parent = nullptr);
    QWidget *view() { return this; }
};
