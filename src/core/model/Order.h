#pragma once
// The client's record of one order, open position, settlement or cancellation. The same class
// serves all four roles; which fields are filled depends on who made the record (the order
// manager, the inbound handlers or the data-server readers). Quantities, prices and ids are kept
// as the decimal texts that arrived; a text never filled stays null (absent), not "".
#include <QString>
#include <cstdint>
#include <memory>

class Order {
public:
    virtual ~Order() = default;

    // Wire values of the four order enumerations. Anything without a mapping travels as 926.
    static constexpr int kUnknownTagValue = 926;

    // Record value -> wire value.
    int GetOrderTypeTagValue(int orderType) const;
    int GetDeliveryModeTagValue(int deliveryMode) const;
    int GetTradingModeTagValue(int tradingMode) const;
    int GetTimeInForceTagValue(int timeinForce) const;

    // Wire value -> record value, as the inbound handlers decode tags 36, 32, 117 and 43.
    // An unknown side leaves the field as it was; the other three fall back to 0.
    static int tradingModeFromTagValue(int tagValue, int current);
    static int orderTypeFromTagValue(int tagValue);
    static int deliveryModeFromTagValue(int tagValue);
    static int timeinForceFromTagValue(int tagValue);

    // "B"/"S", or the buy/sell text of the selected language when expanded; "" for other sides.
    QString GetTradingModeString(int tradingMode, bool expandedText) const;
    bool isQuoteOrder() const { return false; }
    // Label of an order status id; null for 25 and every unknown id.
    QString GetOrderStatus(int orderStatus) const;

    int32_t tradingMode = 0;
    int32_t orderType = 0;
    int32_t deliveryMode = 0;
    int32_t timeinForce = 0;
    int32_t orderrejectReason = 0;
    int32_t ordertypeInfo = 0;
    // The fields every walk over a list of positions or orders reads (ids, owner, instrument,
    // open quantity) share the record's first two cache lines with the vtable and the enums.
    QString AccountNumber;
    QString ItemCode;
    QString OpenPositionId;
    QString RemainingQty;
    int64_t RequestId = 0;
    QString OrderQty;
    QString OrderPrice;
    QString LimitPrice;
    QString StopPrice;
    QString Spread;
    QString Bid;
    QString Ask;
    QString Last;
    QString High;
    QString Low;
    QString ItemTime;
    QString CurrentStatus;
    int32_t orderTypeTag = 0;
    int32_t deliveryModeTag = 0;
    int32_t tradingModeTag = 0;
    int32_t timeinForceTag = 0;
    QString TicketId;
    QString TransactionDateTime;
    QString OrderStatus;
    QString OrderRouteId;
    QString PendingOrderId;
    QString ExecutionId;
    double Commision = 0;
    QString SettledQty;
    QString SettledPL;
    QString ClosingPositionId;
    QString SettlementId;
    QString SettledPrice;
    double UnrealisedPL = 0;
    double Storage = 0;
    QString ExpiryDate;
    QString ValueDate;
    QString RefPositionIdOfBracket;
    QString CancelledOrderId;
    bool isCloseNew = false;
    bool isEditWorkOrder = false;
    bool isEditBracketOrder = false;
    QString LiqudateOrderNumber;
    bool isTakeProfitEnabled = false;
    bool isStopLossEnabled = false;
    double EquityHitPrice = 0;
    QString PreviousOrderQty;
    double CurrencyRate = 0;
    double OtherCharges = 0;
    double previousBid = 0;
    double previousAsk = 0;
    int32_t deviation = 0;
    double margin = 0;
    double accountCurrencyRate = 0;
    bool isCancelOrder = false;
    bool validationResult = false;
};

using OrderPtr = std::shared_ptr<Order>;
