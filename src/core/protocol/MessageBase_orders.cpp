// The order frames: new and offset orders, edits of bracket and working orders, bulk orders and
// the two closes. The order manager fills every tag; the builders only write them in order.
#include "protocol/MessageBase.h"
#include "protocol/WireTags.h"

namespace {
using namespace WireTag;
// Short names for the field kinds. Unmarked fields are Text, so prices, quantities and ids pass
// without a number check and are written empty when absent.
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

// The full order: Account comes before UserName, then the order fields and the prices Bid to Low
// with their PriceTime. TransactionTime closes the frame instead of MessageTime.
void MessageBase::BuildPlaceNewOrderRequestMessage()
{
    sendToTradingServer("BuildPlaceNewOrderRequestMessage", "BuildPlaceNewOrderRequestMessage : %1", false,
                        {{MessageType, Integer}, Account, UserName, OrderRequestId, ReferenceId, ItemCode, OrderType,
                         DeliveryMode, Quantity, Price, TakeProfitPrice, StopLossPrice, Spread, Side, PriceDeviation,
                         CurrentStatus, TimeInForce, Bid, Ask, Last, High, Low, PriceTime, TransactionTime});
}

// Like a new order, but with LiquidatedPositionId after Account and with no take-profit or
// stop-loss price.
void MessageBase::BuildOffsetOrderRequestMessage()
{
    sendToTradingServer("BuildOffsetOrderRequestMessage", "BuildOffsetOrderRequestMessage : %1", false,
                        {{MessageType, Integer}, Account, LiquidatedPositionId, UserName, OrderRequestId, ReferenceId,
                         ItemCode, OrderType, DeliveryMode, Quantity, Price, Spread, Side, PriceDeviation,
                         CurrentStatus, TimeInForce, Bid, Ask, Last, High, Low, PriceTime, TransactionTime});
}

// EditKind follows the message type, and BracketPositionId names the position being edited. The
// working-order edit has the same list with PendingOrderId in its place; neither edit carries
// PriceDeviation.
void MessageBase::BuildEditBracketOrderRequestMessage()
{
    sendToTradingServer("BuildEditBracketOrderRequestMessage", "BuildEditBracketOrderRequestMessage : %1", false,
                        {{MessageType, Integer}, EditKind, Account, UserName, BracketPositionId, OrderRequestId,
                         ReferenceId, ItemCode, OrderType, DeliveryMode, Quantity, Price, TakeProfitPrice,
                         StopLossPrice, Spread, Side, CurrentStatus, TimeInForce, Bid, Ask, Last, High, Low, PriceTime,
                         TransactionTime});
}

void MessageBase::BuildEditWorkingOrderRequestMessage()
{
    sendToTradingServer("BuildEditWorkingOrderRequestMessage", "BuildEditWorkingOrderRequestMessage : %1", false,
                        {{MessageType, Integer}, EditKind, Account, UserName, PendingOrderId, OrderRequestId,
                         ReferenceId, ItemCode, OrderType, DeliveryMode, Quantity, Price, TakeProfitPrice,
                         StopLossPrice, Spread, Side, CurrentStatus, TimeInForce, Bid, Ask, Last, High, Low, PriceTime,
                         TransactionTime});
}

// There is no Account and no Quantity. The per-order details travel in BulkOrderDetails, the last
// field, marked List so its inner separators pass.
void MessageBase::BuildBulkOrderRequest()
{
    sendToTradingServer("BuildBulkOrderRequest", "BuildBulkOrderRequest : %1", false,
                        {{MessageType, Integer}, UserName, ReferenceId, ItemCode, OrderType, DeliveryMode, Price,
                         TakeProfitPrice, StopLossPrice, Spread, Side, PriceDeviation, CurrentStatus, TimeInForce, Bid,
                         Ask, Last, High, Low, PriceTime, TransactionTime, {BulkOrderDetails, List}});
}

// PositionList is List so its records keep their inner separators; this close also names Account
// and ItemCode.
void MessageBase::BuildCloseHedgedPositions()
{
    sendToTradingServer("BuildCloseHedgedPositions", "BuildCloseHedgedPositions : %1", false,
                        {{MessageType, Integer}, Account, ItemCode, {PositionList, List}, UserName, ReferenceId,
                         MessageTime});
}

// Only the position list and the identity fields, but unlike the hedged close it carries a
// RequestId.
void MessageBase::buildClosePositionsRequest()
{
    sendToTradingServer("buildClosePositionsRequest", "buildClosePositionsRequest : %1", false,
                        {{MessageType, Integer}, {PositionList, List}, RequestId, UserName, ReferenceId, MessageTime});
}
