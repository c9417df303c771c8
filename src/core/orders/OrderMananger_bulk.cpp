// The multi-account order (77): one order for several accounts, each with its own quantity, in
// the per-account list of tag 91. Every account's order is validated again when it is sent, so
// that what changed since the ticket checked it (prices, statuses, the connection) still counts.
#include "orders/OrderMananger.h"

#include "orders/OrderRuleText.h"
#include "protocol/OrderRequests.h"
#include "session/BusinessBase.h"
#include "support/LanguageIds.h"
#include "support/MessageConstants.h"

#include <cmath>
#include <optional>

using namespace OrderRuleText;

namespace {

struct AccountShare {
    int32_t account = 0;
    double quantity = 0;
};

// The records "account 0x05 quantity 0x05 request id 0x06" of the payload; nothing when the
// payload is empty or any record is not of that form.
std::optional<QList<AccountShare>> parseShares(const QString &payload)
{
    const QChar recordEnd(MessageInnerTagSeperatorthr);
    if (payload.isEmpty() || !payload.endsWith(recordEnd))
        return std::nullopt;
    QList<AccountShare> shares;
    for (QStringView record : QStringView(payload).chopped(1).split(recordEnd)) {
        const QList<QStringView> fields = record.split(QChar(MessageInnerTagSeperatortw));
        if (fields.size() != 3)
            return std::nullopt;
        bool accountOk = false, quantityOk = false, requestOk = false;
        AccountShare share;
        share.account = fields[0].toInt(&accountOk);
        share.quantity = fields[1].toDouble(&quantityOk);
        (void)fields[2].toLongLong(&requestOk);
        if (!accountOk || !quantityOk || !requestOk || !std::isfinite(share.quantity))
            return std::nullopt;
        shares.append(share);
    }
    return shares;
}

} // namespace

OrderPtr OrderMananger::GenerateBulkOrderDetails(const OrderInfo &info) const
{
    return guarded(OrderPtr(), [&] {
        const OrderPtr order = orderRecord(info, itemFor(info.itemCode).get());
        order->ItemCode = info.itemCode;
        order->ordertypeInfo = 0; // the verification never sees this record
        return order;
    });
}

bool OrderMananger::sendBulkOrder(const OrderInfo &info)
{
    const std::optional<QList<AccountShare>> shares = parseShares(info.orderDetails);
    if (!shares) {
        sendNotification(text(LanguageIds::k30104), nullptr);
        return false;
    }
    for (const AccountShare &share : *shares) {
        OrderInfo single = info;
        single.accountNo = share.account;
        single.quantity = shortest(share.quantity);
        single.orderDetails.clear();
        if (!GenerateOrder(single))
            return false;
    }
    const OrderPtr order = GenerateBulkOrderDetails(info);
    if (!order || !hasServerTime(order))
        return false;
    const bool sent = sendRequest(order, [&](MessageBase &b) {
        return OrderRequests::bulkOrder(b, marketOf(*order),
                                        {.takeProfitPrice = positivePriceText(order->LimitPrice),
                                         .stopLossPrice = positivePriceText(order->StopPrice),
                                         .priceDeviation = order->deviation,
                                         .orderDetails = info.orderDetails});
    });
    if (!sent)
        return false;
    // The journal line names the request id the payload carries, and the order the quantity of
    // all its accounts; the record itself has neither.
    auto journaled = std::make_shared<Order>(*order);
    journaled->RequestId = session()->nextRequestId();
    journaled->tradingMode = info.tradingMode;
    double total = 0;
    for (const AccountShare &share : *shares)
        total += share.quantity;
    journaled->OrderQty = shortest(total);
    session()->watchSentRequest(UnansweredSends::Kind::BulkOrder, journaled);
    ShowNewOrderMessages(journaled, kNewOrderSent);
    return true;
}

void OrderMananger::CreateNewBulkOrderMessage(const OrderInfo &info, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] { sendBulkOrder(info); });
}
