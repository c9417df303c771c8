// Price arithmetic of the order rules: the tick grid, the daily price limits and their rule.
// Grid tests run on exact decimals made from the doubles' "%f" texts, so that the residue of
// binary arithmetic (1.15 * 100 a hair below 115) never moves a price off the grid.
#include "orders/OrderMananger.h"

#include "model/ItemDetails.h"
#include "orders/OrderRuleText.h"
#include "support/LanguageIds.h"

#include <cmath>

using namespace OrderRuleText;

Decimal OrderMananger::CheckTickPrice(double price, int32_t decimals, double tickSize)
{
    // Price and tick are scaled by 10^decimals before the remainder is taken. For example, 1.15
    // with 2 decimals and tick 0.05 becomes 115 mod 5 = 0, on the grid. Not-a-number is the
    // fallback result.
    return guarded(Decimal::notANumber(), [&] {
        const double scale = std::pow(10.0, decimals);
        return Decimal::fromDouble(price * scale).moduloFor(Decimal::fromDouble(tickSize * scale));
    });
}

bool OrderMananger::isOffTickGrid(double price, const ItemDetails &item)
{
    // A zero, negative or NaN tick size disables the grid test, so every price counts as on grid.
    if (!(item.TickSize > 0))
        return false;
    return !CheckTickPrice(price, item.DecimalPlaces, item.TickSize).isZero();
}

double OrderMananger::doPriceTickCorrection(double tickSize, double price, int32_t, bool add)
{
    return guarded(price, [&] {
        if (!(tickSize > 0))
            return price;
        // The remainder is taken on unscaled decimals, and the unnamed decimals argument plays no
        // part.
        const Decimal remainder = Decimal::fromDouble(price).moduloFor(Decimal::fromDouble(tickSize));
        if (remainder.isNaN())
            return price;
        const double r = remainder.toString().toDouble();
        const double onGrid = price - r;
        // An off-grid price snaps down, or up when add is set. For example, tick 0.05 and price
        // 1.17 give 1.15, or 1.20 with add.
        return add && r > 0 ? onGrid + tickSize : onGrid;
    });
}

double OrderMananger::getFluctuationLimitUpPrice(const ItemDetails *item)
{
    return guarded(0.0, [&] {
        if (!item)
            return 0.0;
        // An explicit upper circuit price wins; 0 from this function means there is no upper
        // limit.
        if (item->circuitLimitUp > 0)
            return item->circuitLimitUp;
        if (item->CircuitLimit > 0) {
            const double limit = item->PrevClose + item->PrevClose * item->CircuitLimit / 100;
            // Previous close is raised by CircuitLimit percent and snapped down so the bound never
            // rises above the band. For example, 100 at 10% with tick 0.05 gives 110.
            return doPriceTickCorrection(item->TickSize, limit, item->DecimalPlaces, false);
        }
        return 0.0;
    });
}

double OrderMananger::getFluctuationLimitDownPrice(const ItemDetails *item)
{
    return guarded(0.0, [&] {
        if (!item)
            return 0.0;
        if (item->circuitLimitDown > 0)
            return item->circuitLimitDown;
        if (item->CircuitLimit > 0) {
            const double limit = item->PrevClose + item->PrevClose * item->CircuitLimit / -100;
            // The lowered bound is snapped up so it stays inside the band.
            return doPriceTickCorrection(item->TickSize, limit, item->DecimalPlaces, true);
        }
        return 0.0;
    });
}

bool OrderMananger::verifyFluctuationLimit(const ItemDetails *item, double price, double &up, double &down)
{
    return guarded(true, [&] {
        // Both bounds are written out even when the price passes, and a zero bound is skipped as
        // unlimited.
        up = getFluctuationLimitUpPrice(item);
        down = getFluctuationLimitDownPrice(item);
        if (up > 0 && price > up)
            return false;
        if (down > 0 && price < down)
            return false;
        return true;
    });
}

bool OrderMananger::verifyCircuitLimit(const ItemDetails *item, const OrderPtr &order, double price)
{
    return guarded(false, [&] {
        double up = 0, down = 0;
        if (verifyFluctuationLimit(item, price, up, down))
            return true;
        const int32_t decimals = item ? item->DecimalPlaces : 0;
        // The refusal lists both bounds at the item's decimals, or with 0 decimals when there is
        // no item.
        const QString message = text(LanguageIds::k1202) + u'\n' + text(LanguageIds::k0760) + QStringLiteral(" : ")
            + OrderRuleText::price(up, decimals) + u'\t' + text(LanguageIds::k0761) + QStringLiteral(" : ")
            + OrderRuleText::price(down, decimals);
        sendNotification(message, order);
        return false;
    });
}
