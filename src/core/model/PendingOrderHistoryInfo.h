#pragma once
// A pending order of an account statement ("Table2"). The order status travels in the
// inherited OrderStatus; Status is not filled.
#include "model/Order.h"

#include <QString>
#include <cstdint>
#include <memory>

class PendingOrderHistoryInfo : public Order {
public:
    uint64_t TPOH = 0;
    QString TPOHDate;
    QString TPOHEntryDateTime;
    uint64_t RefTicketId = 0;
    QString MinQty;
    QString DisclosedQty;
    double TralingStopPrice = 0;
    double OCOLLimitPrice = 0;
    double OCOLStopPrice = 0;
    double OCOSLimit = 0;
    double OCOSStop = 0;
    uint64_t TradeRouteId = 0;
    int64_t RoutePendingOrderId = 0;
    QString ExecutedQty;
    uint64_t Status = 0;
    QString TouchQty;
    double TouchPrice = 0;
    QString TouchTime;
    uint64_t InstrumentId = 0;
};

using PendingOrderHistoryInfoPtr = std::shared_ptr<PendingOrderHistoryInfo>;
