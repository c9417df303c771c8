/*
 * Builds the order requests bound for the trading server. Each public function lists its fields
 * and passes them through send. send refuses the whole request when any field's text is null;
 * otherwise it hands the request to RequestWriter for the trading-server envelope. The two edit
 * requests share one helper and differ only in the edit kind and in the tag that carries the
 * record's id. Market values come from OrderMarket, or from RequestHeader for the two position
 * closes.
 */
#include "protocol/OrderRequests.h"

#include "protocol/MessageTypes.h"
#include "protocol/RequestWriter.h"
#include "protocol/WireTags.h"

#include <initializer_list>

namespace {
using namespace WireTag;
using Field = RequestWriter::Field;
// Short names for the field kinds that mark the message type as an integer and record collections
// as lists.
constexpr auto Integer = RequestWriter::Integer;
constexpr auto List = RequestWriter::List;

// The builder would write a null text as an empty field; an order must not go out with a value
// the order manager could not work out.
bool send(MessageBase &builder, const char *name, const char *logLine, std::initializer_list<Field> fields)
{
    // One null text stops the request before anything is written. An empty but non-null text, such
    // as a time in force of "", still goes. Values produced by QString::number are never null, so
    // only text members can trigger this.
    for (const Field &field : fields)
        if (field.value.toString().isNull())
            return false;
    // false marks the frame as not an initial request. The result is whether the frame reached the
    // envelope.
    return RequestWriter::toTradingServer(builder, name, logLine, false, fields);
}

// The two edits differ only in their kind and in the tag naming the record they change.
bool edit(MessageBase &builder, const char *name, const char *logLine, const char *kind, int64_t idTag,
          const OrderRequests::OrderMarket &m, const OrderRequests::OrderEdit &e)
{
    // Same fields as newOrder except for three differences: the edit kind follows the message
    // type, the record id goes under idTag, and there is no price deviation.
    return send(builder, name, logLine,
                {{MessageType, WireMessage::EditOrder, Integer}, {EditKind, QString::fromLatin1(kind)},
                 {Account, e.account}, {UserName, m.userName}, {idTag, e.orderId},
                 {OrderRequestId, QString::number(e.orderRequestId)}, {ReferenceId, m.referenceId},
                 {ItemCode, m.itemCode}, {OrderType, QString::number(m.orderType)},
                 {DeliveryMode, QString::number(m.deliveryMode)}, {Quantity, e.quantity}, {Price, m.price},
                 {TakeProfitPrice, e.takeProfitPrice}, {StopLossPrice, e.stopLossPrice}, {Spread, m.spread},
                 {Side, QString::number(m.side)}, {CurrentStatus, m.currentStatus}, {TimeInForce, m.timeInForce},
                 {Bid, m.bid}, {Ask, m.ask}, {Last, m.last}, {High, m.high}, {Low, m.low},
                 {PriceTime, m.priceTime}, {TransactionTime, m.transactionTime}});
}
} // namespace

namespace OrderRequests {

// Quantity, prices and times go exactly as the caller's text. The numeric members are written as
// decimal text.
bool newOrder(MessageBase &builder, const OrderMarket &m, const NewOrder &o)
{
    return send(builder, "BuildPlaceNewOrderRequestMessage", "BuildPlaceNewOrderRequestMessage : %1",
                {{MessageType, WireMessage::NewOrder, Integer}, {Account, o.account}, {UserName, m.userName},
                 {OrderRequestId, QString::number(o.orderRequestId)}, {ReferenceId, m.referenceId},
                 {ItemCode, m.itemCode}, {OrderType, QString::number(m.orderType)},
                 {DeliveryMode, QString::number(m.deliveryMode)}, {Quantity, o.quantity}, {Price, m.price},
                 {TakeProfitPrice, o.takeProfitPrice}, {StopLossPrice, o.stopLossPrice}, {Spread, m.spread},
                 {Side, QString::number(m.side)}, {PriceDeviation, QString::number(o.priceDeviation)},
                 {CurrentStatus, m.currentStatus}, {TimeInForce, m.timeInForce}, {Bid, m.bid}, {Ask, m.ask},
                 {Last, m.last}, {High, m.high}, {Low, m.low}, {PriceTime, m.priceTime},
                 {TransactionTime, m.transactionTime}});
}

// Shares the new-order message type. It differs from newOrder by adding the liquidated position id
// and by carrying no take profit or stop loss.
bool offsetOrder(MessageBase &builder, const OrderMarket &m, const OffsetOrder &o)
{
    return send(builder, "BuildOffsetOrderRequestMessage", "BuildOffsetOrderRequestMessage : %1",
                {{MessageType, WireMessage::NewOrder, Integer}, {Account, o.account},
                 {LiquidatedPositionId, o.liquidatedPositionId}, {UserName, m.userName},
                 {OrderRequestId, QString::number(o.orderRequestId)}, {ReferenceId, m.referenceId},
                 {ItemCode, m.itemCode}, {OrderType, QString::number(m.orderType)},
                 {DeliveryMode, QString::number(m.deliveryMode)}, {Quantity, o.quantity}, {Price, m.price},
                 {Spread, m.spread}, {Side, QString::number(m.side)},
                 {PriceDeviation, QString::number(o.priceDeviation)}, {CurrentStatus, m.currentStatus},
                 {TimeInForce, m.timeInForce}, {Bid, m.bid}, {Ask, m.ask}, {Last, m.last}, {High, m.high},
                 {Low, m.low}, {PriceTime, m.priceTime}, {TransactionTime, m.transactionTime}});
}

// Kind "EBO"; the position's id travels under the bracket position id tag.
bool bracketEdit(MessageBase &builder, const OrderMarket &market, const OrderEdit &edit)
{
    return ::edit(builder, "BuildEditBracketOrderRequestMessage", "BuildEditBracketOrderRequestMessage : %1", "EBO",
                  BracketPositionId, market, edit);
}

// Kind "EWO"; the working order's id travels under the pending order id tag, for a cancel and a
// change alike.
bool workingOrderEdit(MessageBase &builder, const OrderMarket &market, const OrderEdit &edit)
{
    return ::edit(builder, "BuildEditWorkingOrderRequestMessage", "BuildEditWorkingOrderRequestMessage : %1", "EWO",
                  PendingOrderId, market, edit);
}

// No account, quantity or order request id: the per-account shares travel together in
// orderDetails, written as a single list field.
bool bulkOrder(MessageBase &builder, const OrderMarket &m, const BulkOrder &o)
{
    return send(builder, "BuildBulkOrderRequest", "BuildBulkOrderRequest : %1",
                {{MessageType, WireMessage::BulkOrder, Integer}, {UserName, m.userName},
                 {ReferenceId, m.referenceId}, {ItemCode, m.itemCode}, {OrderType, QString::number(m.orderType)},
                 {DeliveryMode, QString::number(m.deliveryMode)}, {Price, m.price},
                 {TakeProfitPrice, o.takeProfitPrice}, {StopLossPrice, o.stopLossPrice}, {Spread, m.spread},
                 {Side, QString::number(m.side)}, {PriceDeviation, QString::number(o.priceDeviation)},
                 {CurrentStatus, m.currentStatus}, {TimeInForce, m.timeInForce}, {Bid, m.bid}, {Ask, m.ask},
                 {Last, m.last}, {High, m.high}, {Low, m.low}, {PriceTime, m.priceTime},
                 {TransactionTime, m.transactionTime}, {BulkOrderDetails, o.orderDetails, List}});
}

// Carries the header's message time instead of a market snapshot; the positions go as one list
// field.
bool closeHedgedPositions(MessageBase &builder, const RequestHeader &h, const QString &account,
                          const QString &itemCode, const QString &positionList)
{
    return send(builder, "BuildCloseHedgedPositions", "BuildCloseHedgedPositions : %1",
                {{MessageType, WireMessage::CloseHedgedPositions, Integer}, {Account, account}, {ItemCode, itemCode},
                 {PositionList, positionList, List}, {UserName, h.userName}, {ReferenceId, h.referenceId},
                 {MessageTime, h.messageTime}});
}

// The request id goes as decimal text; only the positions list and the header describe what to
// close, with no account or item code.
bool closePositions(MessageBase &builder, const RequestHeader &h, const QString &positionList, uint64_t requestId)
{
    return send(builder, "buildClosePositionsRequest", "buildClosePositionsRequest : %1",
                {{MessageType, WireMessage::ClosePositions, Integer}, {PositionList, positionList, List},
                 {RequestId, QString::number(requestId)}, {UserName, h.userName}, {ReferenceId, h.referenceId},
                 {MessageTime, h.messageTime}});
}

} // namespace OrderRequests
