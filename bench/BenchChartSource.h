/*
 * Gives the chart benchmarks a ChartSource that never reaches a server. instrument() answers only
 * for its one item's code. requestChartBars files each request in the store under a fresh id. A
 * benchmark then reads lastId and files a benchChartAnswer text under that id, which completes the
 * request.
 */
#pragma once
// A chart source for the chart benchmarks: one instrument, the login's chart store, requests
// filed there and never sent; and a chart answer of n bars that wander about one price.
#include "chart/ChartSource.h"
#include "model/ChartDataStore.h"
#include "model/ItemDetails.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>

class BenchSource : public ChartSource {
public:
    BenchSource()
    {
        item->Code = QStringLiteral("GOLD");
        item->DecimalPlaces = 2;
        item->Last = item->Bid = 2385.40;
        item->Ask = 2385.70;
        item->UpdateTime = QStringLiteral("03/02/2026 10:00:00");
    }
    // Any other code gets nullptr, so a chart asked for another instrument finds nothing.
    ItemDetailsPtr instrument(const QString &code) const override { return code == item->Code ? item : nullptr; }
    ChartDataStore *chartStore() override { return &store; }
    // Ids start at 1 because lastId is pre-incremented from 0. The bar count argument is ignored.
    uint64_t requestChartBars(const QString &code, const QString &interval, int32_t) override
    {
        store.requestSent(++lastId, ChartDataStore::chartKey(code, interval));
        return lastId;
    }

    ItemDetailsPtr item = std::make_shared<ItemDetails>();
    ChartDataStore store;
    uint64_t lastId = 0;
};

inline QString benchChartAnswer(const QString &key, int n)
{
    QStringList d, t, c, h, l, o;
    double v = 2385.40;
    for (int k = 0; k < n; ++k) {
        // (k*7919)%11 lies in 0..10, so each step is between -0.5 and +0.5. For example, k=1 gives
        // 7919%11 = 10, a step of +0.5.
        v += ((k * 7919) % 11 - 5) * 0.1;
        d << QStringLiteral("03/02/26");
        // Hours wrap after 1440 bars (k=61 gives "01:01:00"), and the date never changes, so
        // longer answers repeat times.
        t << QStringLiteral("%1:%2:00").arg(k / 60 % 24, 2, 10, QChar('0')).arg(k % 60, 2, 10, QChar('0'));
        c << QString::number(v, 'f', 2);
        h << QString::number(v + 0.8, 'f', 2);
        l << QString::number(v - 0.7, 'f', 2);
        o << QString::number(v - 0.2, 'f', 2);
    }
    // The six lists follow the "<CH~key~n>" header, joined by '#' in the order dates, times,
    // close, high, low, open.
    return QStringLiteral("<CH~%1~%2>").arg(key).arg(n) +
           QStringList{d.join(','), t.join(','), c.join(','), h.join(','), l.join(','), o.join(',')}.join('#') +
           QStringLiteral("<END>");
}
