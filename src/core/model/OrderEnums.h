#pragma once
// The enumerations of an order: each number is written here once. The record keeps them as the
// integers they arrive as (Order's int32_t fields), so a value outside an enumeration survives
// and reads as unknown.
#include "support/EnumNumber.h"

#include <cstdint>

// The status of an order in an order-status message (tag 73).
enum class OrderStatusId : int32_t {
    New = 21,
    PartlyFilled = 22,
    FullyFilled = 23,
    Cancelled = 24,
    Rejected = 25,
    Expired = 26,
    Suspended = 27,
    Pending = 28,
    Edited = 75,
    ExchangeRejected = 826,
};

// What a position report (message 67) tells in its status tag (73).
enum class PositionReportKind : int32_t {
    StatusUpdate = 73, // an open position's quantities, prices or costs changed, or it closed
    Executed = 74,     // an execution opened a position or recorded its closing side
};

// Order::tradingMode.
enum class OrderSide : int32_t { Buy = 0, Sell = 1 };

// Order::orderType. None is a record that names no type (a position, a form with none chosen).
enum class OrderTypeId : int32_t { None = 0, Market = 1, Limit = 2, Stop = 3 };

// Order::deliveryMode. None: no mode named.
enum class DeliveryModeId : int32_t { None = 0, Regular = 1, Intraday = 2, Btst = 3 };

// Order::timeinForce. None: no validity named.
enum class TimeInForceId : int32_t { None = 0, Gtc = 1, Gtf = 2, Day = 5 };

// Order::ordertypeInfo: what the session settings must allow for an order to be placed.
enum class OrderTypeInfo : int32_t {
    Market = 0,
    MarketWithBracket = 1,     // a take profit or stop loss rides on it
    Contingent = 2,            // a limit or stop order
    ContingentWithBracket = 3,
};

// The request type of a close-all message (tag 4): every open position of the accounts, or the
// listed positions only.
enum class BulkCloseKind : int32_t { AllPositions = 1, ListedPositions = 3 };

// The sides as the records keep them: a number that is neither side is neither buy nor sell.
constexpr bool isBuy(int32_t tradingMode) { return tradingMode == numberOf(OrderSide::Buy); }
constexpr bool isSell(int32_t tradingMode) { return tradingMode == numberOf(OrderSide::Sell); }

// The side that closes or offsets a position of this side; anything but a buy is closed by a buy.
constexpr int32_t oppositeSide(int32_t tradingMode)
{
    return numberOf(isBuy(tradingMode) ? OrderSide::Sell : OrderSide::Buy);
}
