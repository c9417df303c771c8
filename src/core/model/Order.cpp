/*
 * Translates order enumerations between their in-app numbers and the trading server's wire tag
 * values in both directions, and gives display text for side and status. The Get*TagValue methods
 * return kUnknownTagValue for a number they do not know. The reverse functions return 0 for an
 * unknown tag, except tradingModeFromTagValue, which keeps the caller's current side. Both
 * directions read the same constants, so a known value survives a round trip.
 */
#include "model/Order.h"

#include "model/OrderEnums.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"

namespace {

// Wire values of the order enumerations as the trading server speaks them.
constexpr int kWireBuy = 45, kWireSell = 46;
// Example: OrderTypeId::Limit goes out as 30, and 30 comes back as Limit's number; changing a
// constant changes both directions at once.
constexpr int kWireMarket = 29, kWireLimit = 30, kWireStop = 31;
constexpr int kWireRegular = 51, kWireIntraday = 52, kWireBtst = 53;
constexpr int kWireGtc = 47, kWireGtf = 48, kWireDay = 54;

} // namespace

int Order::GetOrderTypeTagValue(int orderType) const
{
    // The int is converted to OrderTypeId first, so any number not listed, including one the enum
    // does not declare, reaches default.
    switch (OrderTypeId{orderType}) {
    case OrderTypeId::Market: return kWireMarket;
    case OrderTypeId::Limit: return kWireLimit;
    case OrderTypeId::Stop: return kWireStop;
    default: return kUnknownTagValue;
    }
}

int Order::GetDeliveryModeTagValue(int deliveryMode) const
{
    switch (DeliveryModeId{deliveryMode}) {
    case DeliveryModeId::Regular: return kWireRegular;
    case DeliveryModeId::Intraday: return kWireIntraday;
    case DeliveryModeId::Btst: return kWireBtst;
    default: return kUnknownTagValue;
    }
}

int Order::GetTradingModeTagValue(int tradingMode) const
{
    switch (OrderSide{tradingMode}) {
    case OrderSide::Buy: return kWireBuy;
    case OrderSide::Sell: return kWireSell;
    default: return kUnknownTagValue;
    }
}

int Order::GetTimeInForceTagValue(int timeinForce) const
{
    switch (TimeInForceId{timeinForce}) {
    case TimeInForceId::Gtc: return kWireGtc;
    case TimeInForceId::Gtf: return kWireGtf;
    case TimeInForceId::Day: return kWireDay;
    default: return kUnknownTagValue;
    }
}

// An unknown tag leaves the side as it was instead of clearing it; the caller passes in the value
// to keep.
int Order::tradingModeFromTagValue(int tagValue, int current)
{
    switch (tagValue) {
    case kWireBuy: return numberOf(OrderSide::Buy);
    case kWireSell: return numberOf(OrderSide::Sell);
    default: return current;
    }
}

int Order::orderTypeFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireMarket: return numberOf(OrderTypeId::Market);
    case kWireLimit: return numberOf(OrderTypeId::Limit);
    case kWireStop: return numberOf(OrderTypeId::Stop);
    default: return 0;
    }
}

int Order::deliveryModeFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireRegular: return numberOf(DeliveryModeId::Regular);
    case kWireIntraday: return numberOf(DeliveryModeId::Intraday);
    case kWireBtst: return numberOf(DeliveryModeId::Btst);
    default: return 0;
    }
}

int Order::timeinForceFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireGtc: return numberOf(TimeInForceId::Gtc);
    case kWireGtf: return numberOf(TimeInForceId::Gtf);
    case kWireDay: return numberOf(TimeInForceId::Day);
    default: return 0;
    }
}

// Anything but buy or sell gives an empty text. The short form is a single letter, and the
// expanded form is the language string for the side.
QString Order::GetTradingModeString(int tradingMode, bool expandedText) const
{
    if (!isBuy(tradingMode) && !isSell(tradingMode))
        return QStringLiteral("");
    if (!expandedText)
        return isBuy(tradingMode) ? QStringLiteral("B") : QStringLiteral("S");
    return LanguageString::stringForKey(isBuy(tradingMode) ? LanguageIds::k0009 : LanguageIds::k0010);
}

// Status names are fixed English, not language strings. An unknown status gives a null text,
// unlike the empty literal that GetTradingModeString returns.
QString Order::GetOrderStatus(int orderStatus) const
{
    switch (OrderStatusId{orderStatus}) {
    case OrderStatusId::New: return QStringLiteral("New");
    case OrderStatusId::PartlyFilled: return QStringLiteral("Partly Filled");
    case OrderStatusId::FullyFilled: return QStringLiteral("Fully Filled");
    case OrderStatusId::Cancelled: return QStringLiteral("Cancelled");
    case OrderStatusId::Expired: return QStringLiteral("Expired");
    case OrderStatusId::Suspended: return QStringLiteral("Suspended");
    case OrderStatusId::Pending: return QStringLiteral("Pending");
    default: return QString();
    }
}
