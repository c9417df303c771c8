#include "mainwindow/MainWindowChart.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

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
    case 1: return appText(LanguageIds::k30814);
    case 2: return appText(LanguageIds::k30815);
    case 3: return appText(LanguageIds::k30816);
    case 4: return appText(LanguageIds::k30817);
    default: return QString();
    }
}

QString intervalName(uint64_t interval)
{
    static const int minutes[] = {1, 5, 10, 15, 30};
    switch (interval) {
    case 0: return appText(LanguageIds::k30818);
    case 1: case 2: case 3: case 4: case 5:
        return appText(LanguageIds::k30819, {QString::number(minutes[interval - 1])});
    case 6: return appText(LanguageIds::k30820);
    case 7: return appText(LanguageIds::k30821);
    case 8: return appText(LanguageIds::k30822);
    case 9: return appText(LanguageIds::k30823);
    default: return QString();
    }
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
