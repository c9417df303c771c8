#pragma once
// The settings of one trading group for one instrument: quantity limits, margins, dealer spread,
// interest rates, order distances and modes.
#include "support/EnumNumber.h"

#include <cstdint>
#include <memory>

// Bits of GroupInstruments::availableOrderSettings: the sides the group may trade the instrument
// on, and whether a bought position may ask for delivery.
enum class OrderSettingBit : int32_t { Buy = 0x01, Sell = 0x02, DeliveryReceipt = 0x04 };

constexpr bool hasOrderSetting(int32_t settings, OrderSettingBit bit)
{
    return (settings & numberOf(bit)) != 0;
}

class GroupInstruments {
public:
    // Numbers of a kind stand together, so that the records, loaded by the hundred thousand,
    // waste no room between their fields.
    int32_t GroupId = 0;
    int32_t InstrumentId = 0;      // key in the group's collection (decimal text)
    double OrderQtyStep = 0;
    double MaxOrderQty = 0;
    double MinOrderQty = 0;
    double InitialMargin = 0;
    double LimitOrderMargin = 0;
    double LiquidationMargin = 0;
    double BuyInterestRate = 0;
    double SellInterestRate = 0;
    double IntradayOrderMargin = 0;
    double BTSTOrderMargin = 0;
    double OverNightMargin = 0;
    double Commission = 0;
    int32_t SpreadBid = 0;         // dealer spread in price ticks
    int32_t SpreadAsk = 0;
    int32_t SpreadTypeId = 0;      // 1 fixed, 2 minimum, 3 top-up; 0 and 4: no spread from this group
    int32_t LimitMinPips = 0;
    int32_t StopMinPips = 0;
    int32_t PLCalcModeId = 0;
    int32_t AutoExecutionModeId = 0;
    int32_t MarginCalcModeId = 0;  // as loaded; copied into margincalculationMode
    int32_t groupdetailsid = 0;
    int32_t margincalculationMode = 0;
    int32_t availableOrderSettings = 0;
    bool AllowShortSelling = false;
    bool isAvailableForTrading = false;
};

using GroupInstrumentsPtr = std::shared_ptr<GroupInstruments>;
