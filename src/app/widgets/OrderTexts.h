#pragma once
// The texts the windows show for an order's side, type, delivery mode and time in force, in the
// selected language, from the numbers the records keep.
#include <QString>
#include <cstdint>

namespace OrderTexts {

QString side(int32_t tradingMode);        // "B" for a buy, "S" for anything else
QString orderType(int32_t orderType);     // None, Market, Limit, Stop; "" for any other number
QString deliveryMode(int32_t mode);       // Regular, Intraday, BTST; "Unknown" for any other number
QString timeInForce(int32_t timeinForce); // Unknown (none named), GTC, GTF, Day; "" for any other number

} // namespace OrderTexts
