// The close of an open position (60/1), the edit of a position's take profit and stop loss
// (72/0, "EBO"), and the modification or cancel of a pending order (72/2 and 72/1, "EWO").
// Each names its record by id; the record is looked up again here, and the live record's
// remaining quantity counts, not the one the window showed when it opened.
#include "orders/OrderMananger.h"

#include "orders/OrderRuleText.h"
#include "orders/OrdersLog.h"
#include "protocol/OrderRequests.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"

using namespace OrderRuleText;

namespace {

// Message 72 sends "0" for a take profit or stop loss that is switched off.
QString bracketPriceText(bool enabled, const QString &value)
{
    return enabled ? value : QStringLiteral("0");
}

} // namespace

void OrderMananger::refuseGone(const OrderInfo &info)
{
    refuseGone(QString::number(info.accountNo), info.itemCode, info.orderNo);
}

void OrderMananger::refuseGone(const QString &accountNumber, const QString &itemCode, const QString &id)
{
    // The stub names the record so that a window listing several (the close-all sheet) can
    // tell which one is gone.
    auto stub = std::make_shared<Order>();
    stub->AccountNumber = accountNumber;
    stub->ItemCode = itemCode;
    stub->LiqudateOrderNumber = id;
    sendNotification(text(LanguageIds::k30101), stub);
}

// ---- Close -------------------------------------------------------------------------------------

bool OrderMananger::sendClose(const OrderInfo &request)
{
    const OrderPtr position = findOpenPosition(request.orderNo);
    if (!position || !belongsTo(*position, request)) {
        refuseGone(request);
        return false;
    }
    OrderInfo info = request;
    info.previousQuantity = position->RemainingQty.isNull() ? QStringLiteral("") : position->RemainingQty;
    const double quantity = number(info.quantity);
    if (quantity > number(info.previousQuantity)) {
        sendNotification(withValue(LanguageIds::k1030, shortest(info.previousQuantity)), nullptr);
        return false;
    }
    if (!(quantity > 0)) {
        sendNotification(text(LanguageIds::k1003), nullptr);
        return false;
    }
    const OrderPtr order = GenerateOrder(info);
    if (!order || !hasServerTime(order))
        return false;
    const bool sent = sendRequest(order, [&](MessageBase &b) {
        return OrderRequests::offsetOrder(b, marketOf(*order),
                                          {.account = order->AccountNumber,
                                           .liquidatedPositionId = info.orderNo,
                                           .orderRequestId = order->RequestId,
                                           .quantity = order->OrderQty,
                                           .priceDeviation = order->deviation});
    });
    if (sent) {
        session()->watchSentRequest(UnansweredSends::Kind::Close, order);
        ShowNewOrderMessages(order, kCloseSent);
    }
    return sent;
}

void OrderMananger::PlacePartialOrder(const OrderInfo &info, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] { sendClose(info); });
}

// The order record of an edit, once its bracket prices are usable and the server time is known;
// otherwise the refusal is posted and nothing is made.
OrderPtr OrderMananger::editOrderFor(const OrderInfo &info)
{
    if ((info.TakeProfitEnabled && info.limitPrice.isEmpty()) || (info.StopLossEnabled && info.stopPrice.isEmpty())) {
        sendNotification(text(LanguageIds::k30103), nullptr);
        return nullptr;
    }
    OrderPtr order = GenerateOrder(info);
    if (!order || !hasServerTime(order))
        return nullptr;
    return order;
}

// ---- Take profit and stop loss of a position ------------------------------------------------------

bool OrderMananger::sendBracketEdit(const OrderInfo &info)
{
    const OrderPtr position = findOpenPosition(info.orderNo);
    if (!position || !belongsTo(*position, info)) {
        refuseGone(info);
        return false;
    }
    const OrderPtr order = editOrderFor(info);
    if (!order)
        return false;
    const bool sent = sendRequest(order, [&](MessageBase &b) {
        OrderRequests::OrderMarket market = marketOf(*order);
        market.price = info.price; // the position's opening price, not the market price of the record
        return OrderRequests::bracketEdit(b, market,
                                          {.account = order->AccountNumber,
                                           .orderId = info.orderNo,
                                           .orderRequestId = order->RequestId,
                                           .quantity = order->OrderQty,
                                           .takeProfitPrice = bracketPriceText(info.TakeProfitEnabled, order->LimitPrice),
                                           .stopLossPrice = bracketPriceText(info.StopLossEnabled, order->StopPrice)});
    });
    if (sent) {
        session()->watchSentRequest(UnansweredSends::Kind::BracketEdit, order);
        ShowEditOrderMessages(order, kBracketEditSent);
    }
    return sent;
}

void OrderMananger::PlaceEditBracketOrder(const OrderInfo &info, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] { sendBracketEdit(info); });
}

// ---- Modification and cancel of a pending order ----------------------------------------------------

bool OrderMananger::sendWorkingEdit(OrderInfo info)
{
    const EditOrderKind kind{info.editorderReqType};
    if (kind != EditOrderKind::CancelWorkingOrder && kind != EditOrderKind::ModifyWorkingOrder) {
        qCWarning(lcOrders) << "working-order edit of unknown kind" << info.editorderReqType << "not sent";
        return false;
    }
    const OrderPtr pending = findPendingOrder(info.orderNo);
    if (!pending || !belongsTo(*pending, info)) {
        refuseGone(info);
        return false;
    }
    const bool cancel = kind == EditOrderKind::CancelWorkingOrder;
    if (cancel) {
        // A cancel carries the order as it stands now, not as the sheet showed it.
        info.quantity = pending->RemainingQty;
        info.price = pending->OrderPrice.isNull() ? QStringLiteral("") : pending->OrderPrice;
    }
    if (!(number(info.quantity) > 0)) {
        sendNotification(text(LanguageIds::k1003), nullptr);
        return false;
    }
    const OrderPtr order = editOrderFor(info);
    if (!order)
        return false;
    const bool sent = sendRequest(order, [&](MessageBase &b) {
        OrderRequests::OrderMarket market = marketOf(*order);
        market.price = info.price;
        return OrderRequests::workingOrderEdit(
            b, market,
            {.account = order->AccountNumber,
             .orderId = info.orderNo,
             .orderRequestId = order->RequestId,
             .quantity = cancel ? QStringLiteral("0") : order->OrderQty,
             .takeProfitPrice = bracketPriceText(info.TakeProfitEnabled, order->LimitPrice),
             .stopLossPrice = bracketPriceText(info.StopLossEnabled, order->StopPrice)});
    });
    if (sent) {
        session()->watchSentRequest(cancel ? UnansweredSends::Kind::Cancel : UnansweredSends::Kind::Modify, order);
        ShowEditOrderMessages(order, cancel ? kCancelSent : kModifySent);
    }
    return sent;
}

void OrderMananger::PlaceEditWorkingOrder(const OrderInfo &info, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] { sendWorkingEdit(info); });
}
