#include "model/Order.h"

#include "support/LanguageIds.h"
#include "support/LanguageString.h"

namespace {

// Wire values of the order enumerations as the trading server speaks them.
constexpr int kWireBuy = 45, kWireSell = 46;
constexpr int kWireMarket = 29, kWireLimit = 30, kWireStop = 31;
constexpr int kWireRegular = 51, kWireIntraday = 52, kWireBtst = 53;
constexpr int kWireGtc = 47, kWireGtf = 48, kWireDay = 54;

} // namespace

int Order::GetOrderTypeTagValue(int orderType) const
{
    switch (orderType) {
    case 1: return kWireMarket;
    case 2: return kWireLimit;
    case 3: return kWireStop;
    default: return kUnknownTagValue;
    }
}

int Order::GetDeliveryModeTagValue(int deliveryMode) const
{
    switch (deliveryMode) {
    case 1: return kWireRegular;
    case 2: return kWireIntraday;
    case 3: return kWireBtst;
    default: return kUnknownTagValue;
    }
}

int Order::GetTradingModeTagValue(int tradingMode) const
{
    switch (tradingMode) {
    case 0: return kWireBuy;
    case 1: return kWireSell;
    default: return kUnknownTagValue;
    }
}

int Order::GetTimeInForceTagValue(int timeinForce) const
{
    switch (timeinForce) {
    case 1: return kWireGtc;
    case 2: return kWireGtf;
    case 5: return kWireDay;
    default: return kUnknownTagValue;
    }
}

int Order::tradingModeFromTagValue(int tagValue, int current)
{
    switch (tagValue) {
    case kWireBuy: return 0;
    case kWireSell: return 1;
    default: return current;
    }
}

int Order::orderTypeFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireMarket: return 1;
    case kWireLimit: return 2;
    case kWireStop: return 3;
    default: return 0;
    }
}

int Order::deliveryModeFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireRegular: return 1;
    case kWireIntraday: return 2;
    case kWireBtst: return 3;
    default: return 0;
    }
}

int Order::timeinForceFromTagValue(int tagValue)
{
    switch (tagValue) {
    case kWireGtc: return 1;
    case kWireGtf: return 2;
    case kWireDay: return 5;
    default: return 0;
    }
}

QString Order::GetTradingModeString(int tradingMode, bool expandedText) const
{
    if (tradingMode != 0 && tradingMode != 1)
        return QStringLiteral("");
    if (!expandedText)
        return tradingMode == 0 ? QStringLiteral("B") : QStringLiteral("S");
    return LanguageString::stringForKey(tradingMode == 0 ? LanguageIds::k0009 : LanguageIds::k0010);
}

QString Order::GetOrderStatus(int orderStatus) const
{
    switch (orderStatus) {
    case 21: return QStringLiteral("New");
    case 22: return QStringLiteral("Partly Filled");
    case 23: return QStringLiteral("Fully Filled");
    case 24: return QStringLiteral("Cancelled");
    case 26: return QStringLiteral("Expired");
    case 27: return QStringLiteral("Suspended");
    case 28: return QStringLiteral("Pending");
    default: return QString();
    }
}
