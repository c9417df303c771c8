#pragma once
// What an order window hands to the order manager: a request to place, close, cancel or change
// an order, in the form the window collected it. The close-all window also keeps its rows as
// these records and writes each row's outcome into them.
#include <QString>
#include <cstdint>
#include <memory>

struct OrderInfo {
    int32_t tradingMode = 0;      // 0 buy, 1 sell; a close carries the side opposite the position's
    int32_t orderType = 0;        // 1 market, 2 limit, 3 stop
    int32_t deliveryMode = 0;
    int32_t timeinForce = 0;
    int32_t editorderReqType = 0; // 0 take-profit/stop-loss change, 1 cancel, 2 modify
    int32_t accountNo = 0;
    bool TakeProfitEnabled = false;
    bool StopLossEnabled = false;
    QString itemCode;
    QString quantity;
    QString previousQuantity;
    QString price;
    QString limitPrice;
    QString stopPrice;
    QString orderNo;               // the position or working order the request concerns
    bool isCloseNew = false;
    bool isEWO = false;
    bool isEBO = false;
    QString orderDetails;          // multi-account payload; in the close-all window, the outcome
    int32_t deviation = 0;         // -1 when the user left the deviation switch off
    QString openPositionID;
    QString pendingOrderID;
    // The close-all row's outcome colour as a colour name ("#rrggbb"); the core has no GUI types.
    QString statusColor;
    bool isCancelOrder = false;
};

using OrderInfoPtr = std::shared_ptr<OrderInfo>;
