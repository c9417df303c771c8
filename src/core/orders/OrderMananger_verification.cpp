// Order verification, the second level of the order rules: the trading session's permissions,
// the group's settings, quantity limits and step, the entry price's grid and distance, the daily
// limits, the take-profit and stop-loss grid and distances, and the margin, in that order.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "model/SessionSettings.h"
#include "orders/OrderRuleText.h"
#include "support/LanguageIds.h"

#include <cmath>

using namespace OrderRuleText;

namespace {

constexpr int64_t kNoMinimumDistance = 0x1;
constexpr int64_t kDailyLimits = 0x2;

QString withLimit(const char *id, double limit)
{
    return text(id) + QStringLiteral(" (") + shortest(limit) + u')';
}

bool distancesApply(const ItemDetails &item)
{
    return (item.orderSettings2 & kNoMinimumDistance) == 0;
}

// Whether the quantity closes the whole remaining quantity of a position: the minimum and the
// step are waived for it.
bool closesWholePosition(const Order &order, double quantity)
{
    return order.isCloseNew && quantity == number(order.PreviousOrderQty);
}

} // namespace

double OrderMananger::CalculateContingentPrice(double price, double distance, bool add)
{
    if (distance == 0)
        return price;
    return add ? price + distance : price - distance;
}

bool OrderMananger::isContigentOrder(const Order &order)
{
    const OrderTypeId type{order.orderType};
    return type == OrderTypeId::Limit || type == OrderTypeId::Stop;
}

QString OrderMananger::sessionRefusal(const Order &order, const ItemDetails *item) const
{
    const std::shared_ptr<SessionSettings> settings = sessionSettingsFor(item);
    if (!settings)
        return text(LanguageIds::k1049);
    const SessionSettings &s = *settings;
    switch (OrderTypeInfo{order.ordertypeInfo}) {
    case OrderTypeInfo::Market:
        if (!s.allowNewMarket)
            return text(order.isEditBracketOrder ? LanguageIds::k1051 : LanguageIds::k1050);
        break;
    case OrderTypeInfo::MarketWithBracket:
        if (!s.allowNewMarket)
            return text(order.isEditBracketOrder ? LanguageIds::k1051
                        : order.isEditWorkOrder  ? LanguageIds::k1053
                                                 : LanguageIds::k1050);
        if (!s.allowNewTpSl)
            return text(LanguageIds::k1051);
        break;
    case OrderTypeInfo::Contingent:
        if (!s.allowNewContigent)
            return text(LanguageIds::k1052);
        break;
    case OrderTypeInfo::ContingentWithBracket:
        if (!s.allowNewContigent)
            return text(LanguageIds::k1052);
        if (!s.allowNewTpSl)
            return text(LanguageIds::k1051);
        break;
    default:
        break;
    }
    return QString();
}

QString OrderMananger::groupRefusal(const Order &, const AccountDetails *account, const GroupInstruments *settings) const
{
    const std::shared_ptr<GroupDetails> group = groupFor(account);
    if (!group || !group->TradingEnabled)
        return text(LanguageIds::k1068);
    if (!settings)
        return text(LanguageIds::k1075);
    return QString();
}

QString OrderMananger::quantityRefusal(const Order &order, const GroupInstruments &settings) const
{
    const double quantity = number(order.OrderQty);
    if (quantity > settings.MaxOrderQty)
        return withLimit(LanguageIds::k1023, settings.MaxOrderQty);
    const bool whole = closesWholePosition(order, quantity);
    if (settings.MinOrderQty > quantity && !whole)
        return withLimit(LanguageIds::k1024, settings.MinOrderQty);
    if (settings.OrderQtyStep > 0 && !whole) {
        // Six decimals absorb the residue of the binary remainder (1.5 on a 0.5 step is exact,
        // 0.3 on a 0.1 step leaves a hair).
        const Decimal remainder = Decimal::fromDouble(std::fabs(std::remainder(quantity, settings.OrderQtyStep)));
        if (!remainder.isZero())
            return withLimit(LanguageIds::k1034, settings.OrderQtyStep);
    }
    return QString();
}

QString OrderMananger::entryPriceRefusal(const Order &order, const ItemDetails &item,
                                         const GroupInstruments &settings) const
{
    if (!isContigentOrder(order))
        return QString();
    const double orderPrice = number(order.OrderPrice);
    if (isOffTickGrid(orderPrice, item))
        return text(LanguageIds::k0423);
    if (!distancesApply(item))
        return QString();
    const bool buy = isBuy(order.tradingMode);
    const bool stop = numberIs(order.orderType, OrderTypeId::Stop);
    const double distance = (stop ? settings.StopMinPips : settings.LimitMinPips) * item.TickSize;
    const double market = buy ? marketAsk(item) : marketBid(item);
    // Stops lie beyond the market, limits inside it; a price on the bound passes.
    const bool add = stop == buy;
    const double bound = CalculateContingentPrice(market, distance, add);
    const bool refused = add ? orderPrice < bound : orderPrice > bound;
    if (!refused)
        return QString();
    const char *id = stop ? (buy ? LanguageIds::k1042 : LanguageIds::k1043)
                          : (buy ? LanguageIds::k1039 : LanguageIds::k1038);
    return withValue(id, price(bound, item.DecimalPlaces));
}

QString OrderMananger::bracketRefusal(const Order &order, const ItemDetails &item, const GroupInstruments &settings,
                                      double reference, int32_t side) const
{
    const bool buy = isBuy(side);
    struct Leg {
        bool enabled;
        const QString &value;
        int32_t pips;
        const char *offGrid;
        bool boundAbove; // the bound lies above the reference
        const char *refusal;
    };
    // Take profit: a buy closes below the reference, a sell above; stop loss the other way.
    const Leg legs[] = {
        {order.isTakeProfitEnabled, order.LimitPrice, settings.LimitMinPips, LanguageIds::k20232, !buy,
         buy ? LanguageIds::k20233 : LanguageIds::k20231},
        {order.isStopLossEnabled, order.StopPrice, settings.StopMinPips, LanguageIds::k20229, buy,
         buy ? LanguageIds::k20228 : LanguageIds::k20230},
    };
    for (const Leg &leg : legs) {
        if (!leg.enabled)
            continue;
        if (isOffTickGrid(number(leg.value), item))
            return text(leg.offGrid);
        if (!distancesApply(item))
            continue;
        const QString bound =
            price(CalculateContingentPrice(reference, leg.pips * item.TickSize, leg.boundAbove), item.DecimalPlaces);
        // Compared as decimals, as printed; a text that is no number never passes.
        const Decimal entered = decimal(leg.value);
        const bool passes = leg.boundAbove ? entered >= decimal(bound) : entered <= decimal(bound);
        if (!passes)
            return withValue(leg.refusal, bound);
    }
    return QString();
}

bool OrderMananger::runVerification(const OrderPtr &order, const Records &records)
{
    const std::shared_ptr<AccountDetails> &account = records.account;
    const std::shared_ptr<ItemDetails> &item = records.item;
    QString refusal = sessionRefusal(*order, item.get());
    if (refusal.isNull())
        refusal = groupRefusal(*order, account.get(), records.settings.get());
    const std::shared_ptr<GroupInstruments> &settings = records.settings;
    if (refusal.isNull())
        refusal = quantityRefusal(*order, *settings);
    if (refusal.isNull())
        refusal = entryPriceRefusal(*order, *item, *settings);
    if (!refusal.isNull()) {
        sendNotification(refusal, order);
        return false;
    }
    const bool dailyLimits = (item->orderSettings2 & kDailyLimits) != 0;
    const double orderPrice = number(order->OrderPrice);
    if (dailyLimits && isContigentOrder(*order) && !verifyCircuitLimit(item.get(), order, orderPrice))
        return false;

    // Take profit and stop loss close the position the order opens: the other side, measured
    // from the price that position will open at. An edit of a bracket already carries the
    // closing side and its reference price.
    int32_t side = order->tradingMode;
    double reference = orderPrice;
    const bool brackets = isOrderAlongWithTPSL(*order);
    if (brackets && !order->isEditBracketOrder) {
        side = oppositeSide(side);
        if (numberIs(order->orderType, OrderTypeId::Market))
            reference = isBuy(side) ? marketAsk(*item) : marketBid(*item);
    }
    refusal = bracketRefusal(*order, *item, *settings, reference, side);
    if (!refusal.isNull()) {
        sendNotification(refusal, order);
        return false;
    }
    if (dailyLimits && brackets && !verifyCircuitLimit(item.get(), order, reference))
        return false;
    if (!guarded(false, [&] { return marginSuffices(*order, records); })) {
        sendNotification(text(LanguageIds::k1067), order);
        return false;
    }
    return true;
}

bool OrderMananger::VerifyOrder(const OrderPtr &order)
{
    if (!order)
        return false;
    return guarded(false, [&] { return runVerification(order, recordsFor(*order)); });
}

bool OrderMananger::verify(const OrderPtr &order, const Records &records)
{
    return guarded(false, [&] { return runVerification(order, records); });
}
