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

// Order::tradingMode.
enum class OrderSide : int32_t { Buy = 0, Sell = 1 };

// Order::orderType.
enum class OrderTypeId : int32_t { Market = 1, Limit = 2, Stop = 3 };

// Order::deliveryMode.
enum class DeliveryModeId : int32_t { Regular = 1, Intraday = 2, Btst = 3 };

// Order::timeinForce.
enum class TimeInForceId : int32_t { Gtc = 1, Gtf = 2, Day = 5 };

// Order::ordertypeInfo: what the session settings must allow for an order to be placed.
enum class OrderTypeInfo : int32_t {
    Market = 0,
    MarketWithBracket = 1,     // a take profit or stop loss rides on it
    Contingent = 2,            // a limit or stop order
    ContingentWithBracket = 3,
};
