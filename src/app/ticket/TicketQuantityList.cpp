#include "ticket/TicketQuantityList.h"

#include <cmath>

QList<Decimal> TicketQuantityList::quantities(double minOrderQty, double orderQtyStep, double maxOrderQty)
{
    QList<Decimal> list;
    if (!std::isfinite(orderQtyStep) || orderQtyStep <= 0 || !std::isfinite(maxOrderQty)
        || !std::isfinite(minOrderQty))
        return list;
    // The candidates are i x step for i = 0 .. max / step, each as "%f" prints it.
    const double last = std::trunc(maxOrderQty / orderQtyStep);
    if (last < 1 || !std::isfinite(last))
        return list;
    const Decimal step = Decimal::fromDouble(orderQtyStep);
    const Decimal minLimit = Decimal::fromDouble(minOrderQty * 10);
    const Decimal top = Decimal::fromDouble(last * orderQtyStep);
    if (step.isNaN() || step.isZero() || minLimit.isNaN() || top.isNaN())
        return list;

    // Every step below ten times the minimum.
    double i = 0;
    for (; i <= last && list.size() < kMaxEntries; ++i) {
        const Decimal v = Decimal::fromDouble(i * orderQtyStep);
        if (!(v < minLimit))
            break;
        list.append(v);
    }
    // From there on only whole numbers under 10 and multiples of 5 qualify, so walk those and
    // keep the ones the step reaches, rather than every step up to a maximum that may be huge.
    const Decimal from = Decimal::fromDouble(i * orderQtyStep);
    const Decimal five(5);
    Decimal w = from.isNaN() ? Decimal() : from - from.decimalPlaces();
    if (w < from)
        w = w + Decimal(1);
    while (!(top < w) && list.size() < kMaxEntries) {
        if (w.moduloFor(step).isZero())
            list.append(w);
        if (w < Decimal(9)) {
            w = w + Decimal(1);
        } else {
            const Decimal r = w.moduloFor(five);
            w = w + five - r;
        }
    }
    return list;
}
