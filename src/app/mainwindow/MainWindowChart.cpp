#include "mainwindow/MainWindowChart.h"

namespace {
// The record's values are numbers or their decimal texts; anything else reads as 0.
uint64_t unsignedValue(const QVariant &value)
{
    bool ok = false;
    const qulonglong n = value.toString().trimmed().toULongLong(&ok);
    return ok ? uint64_t(n) : 0;
}

QString chartTypeName(uint64_t type)
{
    switch (type) {
    case 1: return QStringLiteral("line");
    case 2: return QStringLiteral("OHLC");
    case 3: return QStringLiteral("candlesticks");
    case 4: return QStringLiteral("bid/ask");
    default: return QString();
    }
}

QString intervalName(uint64_t interval)
{
    static const char *const names[] = {"ticks", "1 min", "5 min", "10 min", "15 min", "30 min",
                                        "hourly", "daily", "weekly", "bid/ask ticks"};
    return interval < std::size(names) ? QString::fromLatin1(names[interval]) : QString();
}
} // namespace

ChartPlaceholder::ChartPlaceholder(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(120, 80);
}

void ChartPlaceholder::setValue(const QVariantMap &record, const QString &)
{
    itemCode_ = record.value(QStringLiteral("ItemDetails")).toString();
    chartType_ = unsignedValue(record.value(QStringLiteral("ChartType")));
    interval_ = unsignedValue(record.value(QStringLiteral("ChartIntervalType")));
    showState();
}

void ChartPlaceholder::setCurrentInterval(uint64_t interval)
{
    interval_ = interval;
    showState();
}

void ChartPlaceholder::showState()
{
    setText(QStringLiteral("%1\n%2 · %3").arg(itemCode_, chartTypeName(chartType_), intervalName(interval_)));
}

PieChartPlaceholder::PieChartPlaceholder(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(160);
}
