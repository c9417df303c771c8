// First-level validation: connection, presence, order-type rights, trading status and access,
// price and quantity, the close quantity, tradability, short selling and the side rights, in that
// fixed order, then the verification. The first check that fails posts its text and ends it.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"
#include "transport/ConnectionBase.h"

using namespace OrderRuleText;

namespace {

// The right bit of the order's own type: an account or instrument without the market bit may
// still place the limit and stop orders it is allowed.
int32_t orderTypeBit(int32_t orderType)
{
    // Maps each order type to its bit in the account's and instrument's available order types; any
    // type other than market, limit or stop gets 0.
    switch (OrderTypeId{orderType}) {
    case OrderTypeId::Market: return 0x01;
    case OrderTypeId::Limit: return 0x40;
    case OrderTypeId::Stop: return 0x80;
    default: return 0;
    }
}

// The types the second level of the rules knows how to check.
bool isMarketLimitOrStop(int32_t orderType)
{
    return orderTypeBit(orderType) != 0;
}

} // namespace

// A missing settings record grants nothing. Several bits passed together pass when any one of them
// is set.
bool OrderMananger::hasOrderSettingsRights(const GroupInstruments *settings, int32_t bits)
{
    return settings && (settings->availableOrderSettings & bits) != 0;
}

bool OrderMananger::isOrderAlongWithTPSL(const Order &order)
{
    return order.isTakeProfitEnabled || order.isStopLossEnabled;
}

// A null text means no refusal, and callers test isNull rather than isEmpty. Every refusal helper
// in this file keeps that rule.
QString OrderMananger::connectionRefusal() const
{
    const BusinessBase *s = session();
    // A missing session or connection is reported in the same way as an unavailable network.
    if (!s || !s->connection() || !s->connection()->isNetworkAvailable)
        return text(LanguageIds::k1007);
    return QString();
}

QString OrderMananger::presenceRefusal(const Order &order, const AccountDetails &account,
                                       const ItemDetails &item) const
{
    // The connection is checked first, so an offline order reports that before any problem in its
    // own fields.
    if (const QString refusal = connectionRefusal(); !refusal.isNull())
        return refusal;
    if (order.ItemCode.isEmpty())
        return text(LanguageIds::k20227);
    if (order.AccountNumber.isEmpty())
        return text(LanguageIds::k0335);
    if (numberIs(order.orderType, OrderTypeId::None))
        return text(LanguageIds::k1080);
    // A type with no bit gets 0 here, so the account test below refuses it with k1081.
    const int32_t bit = orderTypeBit(order.orderType);
    // For example, a limit order gives 0x40. An account whose available order types are 0x41
    // passes, and one with only 0x01 is refused.
    if ((account.availableOrderTypes & bit) == 0)
        return text(LanguageIds::k1081);
    if ((item.availableOrderTypes & bit) == 0)
        return text(LanguageIds::k1082);
    return QString();
}

QString OrderMananger::statusRefusal(const Order &order, const AccountDetails &account,
                                     const ItemDetails &item) const
{
    // The close-only status and access type let only orders with isCloseNew through. Every other
    // order is refused with k1068.
    const bool close = order.isCloseNew;
    switch (account.tradingStatus) {
    case AccountDetails::ViewOnly:
    case AccountDetails::Closed:
        return text(LanguageIds::k1068);
    case AccountDetails::Suspended:
        return text(LanguageIds::k0334);
    case AccountDetails::EquityHit:
        return text(LanguageIds::k0333);
    // A close order breaks out of the switch here, so the access type and instrument status below
    // still apply to it.
    case AccountDetails::ClosePositionOnly:
        if (!close)
            return text(LanguageIds::k1068);
        break;
    default:
        break;
    }
    if (account.accountaccessType == AccountDetails::VIEWTRADE_AC
        || (account.accountaccessType == AccountDetails::CLOSEONLY_AC && !close))
        return text(LanguageIds::k1068);
    if (numberIs(item.instrumentTradingStatus, InstrumentTradingStatus::CloseOnly) && !close)
        return text(LanguageIds::k1068);
    return QString();
}

QString OrderMananger::amountRefusal(const Order &order, const ItemDetails &item) const
{
    // number reads only a leading number, so an empty or non-numeric price reads 0 and is refused
    // with the value "0". The negated test also refuses NaN.
    if (!(number(order.OrderPrice) > 0))
        return withValue(LanguageIds::k1035, QStringLiteral("0"));
    const double quantity = number(order.OrderQty);
    if (!(quantity > 0))
        return text(LanguageIds::k1003);
    // A close may not exceed the quantity it replaces. The message shows that quantity in its
    // shortest form, so "10.00" becomes "10".
    if (order.isCloseNew && quantity > number(order.PreviousOrderQty))
        return withValue(LanguageIds::k1030, shortest(order.PreviousOrderQty));
    if (!item.isAvailableForTrading)
        return text(LanguageIds::k1069);
    return QString();
}

bool OrderMananger::runValidation(const OrderPtr &order, const Records &records)
{
    // A missing account or item is checked against default-constructed records, so the helpers can
    // take references instead of null pointers.
    static const AccountDetails noAccount;
    static const ItemDetails noItem;
    const AccountDetails &a = records.account ? *records.account : noAccount;
    const ItemDetails &i = records.item ? *records.item : noItem;
    // The list builds all three refusals before the loop looks at any of them. statusRefusal and
    // amountRefusal therefore run even when presence already refused, and only the first non-null
    // text is posted.
    for (const QString &refusal : {presenceRefusal(*order, a, i), statusRefusal(*order, a, i), amountRefusal(*order, i)}) {
        if (!refusal.isNull()) {
            sendNotification(refusal, order);
            return false;
        }
    }
    // Only sells reach the short-sell rule. An exception inside it fails the order without a
    // notification.
    if (isSell(order->tradingMode) && !guarded(false, [&] { return shortSellAllowed(order, records); }))
        return false;
    if (!guarded(false, [&] { return orderSettingsRights(order, records); }))
        return false;
    // Verification, the second level, runs only for market, limit and stop orders.
    if (isMarketLimitOrStop(order->orderType))
        return verify(order, records);
    return true;
}

// Uses the records the caller supplies. A null order fails without a message.
bool OrderMananger::validate(const OrderPtr &order, const Records &records)
{
    if (!order)
        return false;
    return guarded(false, [&] { return runValidation(order, records); });
}

// recordsFor runs inside the guard, so an exception while looking up the records also ends in
// false.
bool OrderMananger::Validate(const OrderPtr &order)
{
    if (!order)
        return false;
    return guarded(false, [&] { return runValidation(order, recordsFor(*order)); });
}

bool OrderMananger::orderSettingsRights(const OrderPtr &order, const Records &records)
{
    const bool buy = isBuy(order->tradingMode);
    // A buy needs the Buy setting bit and a sell needs the Sell bit. The refusal is k1106 for a
    // buy and k1107 for a sell.
    if (hasOrderSettingsRights(records.settings.get(), numberOf(buy ? OrderSettingBit::Buy : OrderSettingBit::Sell)))
        return true;
    sendNotification(text(buy ? LanguageIds::k1106 : LanguageIds::k1107), order);
    return false;
}

bool OrderMananger::validateOrderSettingsRights(const OrderPtr &order)
{
    return guarded(false, [&] { return orderSettingsRights(order, recordsFor(*order)); });
}
