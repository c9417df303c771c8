#pragma once
// What the main window needs of a mini chart (ChartViewController).
#include <QWidget>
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
