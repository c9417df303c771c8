// The order frames: new and offset orders, edits of bracket and working orders, bulk orders and
// the two closes. The order manager fills every tag; the builders only write them in order.
#include "protocol/MessageBase.h"

namespace {
constexpr auto Integer = MessageBase::FieldKind::Integer;
constexpr auto List = MessageBase::FieldKind::List;
} // namespace

void MessageBase::BuildPlaceNewOrderRequestMessage()
{
    sendToTradingServer("BuildPlaceNewOrderRequestMessage", "BuildPlaceNewOrderRequestMessage : %1", false,
                        {{10, Integer}, 34, 23, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54, 61,
                         60, 62, 67, 78});
}

void MessageBase::BuildOffsetOrderRequestMessage()
{
    sendToTradingServer("BuildOffsetOrderRequestMessage", "BuildOffsetOrderRequestMessage : %1", false,
                        {{10, Integer}, 34, 125, 23, 33, 19, 12, 32, 117, 37, 38, 90, 36, 77, 24, 43, 56, 54, 61, 60,
                         62, 67, 78});
}

void MessageBase::BuildEditBracketOrderRequestMessage()
{
    sendToTradingServer("BuildEditBracketOrderRequestMessage", "BuildEditBracketOrderRequestMessage : %1", false,
                        {{10, Integer}, 1035, 34, 23, 573, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 24, 43, 56,
                         54, 61, 60, 62, 67, 78});
}

void MessageBase::BuildEditWorkingOrderRequestMessage()
{
    sendToTradingServer("BuildEditWorkingOrderRequestMessage", "BuildEditWorkingOrderRequestMessage : %1", false,
                        {{10, Integer}, 1035, 34, 23, 79, 33, 19, 12, 32, 117, 37, 38, 39, 40, 90, 36, 24, 43, 56,
                         54, 61, 60, 62, 67, 78});
}

void MessageBase::BuildBulkOrderRequest()
{
    sendToTradingServer("BuildBulkOrderRequest", "BuildBulkOrderRequest : %1", false,
                        {{10, Integer}, 23, 19, 12, 32, 117, 38, 39, 40, 90, 36, 77, 24, 43, 56, 54, 61, 60, 62, 67,
                         78, {91, List}});
}

void MessageBase::BuildCloseHedgedPositions()
{
    sendToTradingServer("BuildCloseHedgedPositions", "BuildCloseHedgedPositions : %1", false,
                        {{10, Integer}, 34, 12, {583, List}, 23, 19, 21});
}

void MessageBase::buildClosePositionsRequest()
{
    sendToTradingServer("buildClosePositionsRequest", "buildClosePositionsRequest : %1", false,
                        {{10, Integer}, {583, List}, 20, 23, 19, 21});
}
