#pragma once
// The order requests to the trading server: new and offset orders, the edits of a position's
// bracket and of a working order, multi-account (bulk) orders, the offset of hedged positions and
// the close of positions. Every value goes as the order manager worked it out; a request holding
// a null text or a separator byte in any field is not sent, and the function answers false.
#include "protocol/RequestHeader.h"

#include <QString>
#include <cstdint>

class MessageBase;

namespace OrderRequests {

// What every order frame carries about its user, instrument and market at the time of the order.
struct OrderMarket {
    QString userName;
    QString referenceId;
    QString itemCode;
    int32_t orderType = 0;
    int32_t deliveryMode = 0;
    QString price;
    QString spread;
    int32_t side = 0;
    QString currentStatus;
    QString timeInForce; // the number, or "" when the order has none
    QString bid;
    QString ask;
    QString last;
    QString high;
    QString low;
    QString priceTime;
    QString transactionTime;
};

struct NewOrder {
    QString account;
    int64_t orderRequestId = 0;
    QString quantity;
    QString takeProfitPrice;
    QString stopLossPrice;
    int32_t priceDeviation = 0;
};
bool newOrder(MessageBase &builder, const OrderMarket &market, const NewOrder &order);

// Closes (part of) an open position.
struct OffsetOrder {
    QString account;
    QString liquidatedPositionId;
    int64_t orderRequestId = 0;
    QString quantity;
    int32_t priceDeviation = 0;
};
bool offsetOrder(MessageBase &builder, const OrderMarket &market, const OffsetOrder &order);

// The take profit and stop loss of an open position ("EBO"), or the cancel or change of a
// working order ("EWO"); the market's price is the position's or the working order's own.
struct OrderEdit {
    QString account;
    QString orderId; // the open position or the working order
    int64_t orderRequestId = 0;
    QString quantity;
    QString takeProfitPrice;
    QString stopLossPrice;
};
bool bracketEdit(MessageBase &builder, const OrderMarket &market, const OrderEdit &edit);
bool workingOrderEdit(MessageBase &builder, const OrderMarket &market, const OrderEdit &edit);

// One order for several accounts: the accounts' shares travel as records in one field.
struct BulkOrder {
    QString takeProfitPrice;
    QString stopLossPrice;
    int32_t priceDeviation = 0;
    QString orderDetails;
};
bool bulkOrder(MessageBase &builder, const OrderMarket &market, const BulkOrder &order);

// Offsets hedged positions of one instrument against each other.
bool closeHedgedPositions(MessageBase &builder, const RequestHeader &header, const QString &account,
                          const QString &itemCode, const QString &positionList);

bool closePositions(MessageBase &builder, const RequestHeader &header, const QString &positionList,
                    uint64_t requestId);

} // namespace OrderRequests
