// Placement: the order record made from a window's request, the new-order request (60/0), the
// messages after a send, and the confirmation of an accepted limit or stop order.
#include "orders/OrderMananger.h"

#include "model/ItemDetails.h"
#include "model/JournalData.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"
#include "orders/OrdersLog.h"
#include "protocol/MessageBase.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/SoundNotification.h"

#include <QMetaObject>
#include <QVariant>
#include <bit>

// The log category for order-placement messages, such as the market-order request line.
Q_LOGGING_CATEGORY(lcOrders, "tt.orders")

using namespace OrderRuleText;

namespace {

// Only limit and stop orders get a confirmation text, chosen by side. Any other type returns null,
// which makes ShowOrderConfirmation do nothing.
const char *confirmationTextId(const Order &order)
{
    // Any side other than Buy takes the sell text.
    const bool buy = OrderSide{order.tradingMode} == OrderSide::Buy;
    switch (OrderTypeId{order.orderType}) {
    case OrderTypeId::Limit: return buy ? LanguageIds::k20220 : LanguageIds::k20221;
    case OrderTypeId::Stop: return buy ? LanguageIds::k20222 : LanguageIds::k20223;
    default: return nullptr;
    }
}

QString confirmationMessage(const Order &order, const char *textId)
{
    // The accepted line fills the text's placeholders in order with the quantity, the item code
    // and the order price.
    const QString accepted =
        Formatter::fillPlaceholders(text(textId), {order.OrderQty, order.ItemCode, order.OrderPrice});
    QString message = text(LanguageIds::k0012) + QStringLiteral(" : ") + order.AccountNumber + u'\n'
        + text(LanguageIds::k0070) + QStringLiteral(" : ") + order.PendingOrderId + u'\n' + accepted + u'\n';
    // The limit and stop lines appear only for prices that read as positive, so an empty or 0
    // price adds no line.
    if (number(order.LimitPrice) > 0)
        message += text(LanguageIds::k0233) + QStringLiteral(" @ ") + order.LimitPrice + u'\n';
    if (number(order.StopPrice) > 0)
        message += text(LanguageIds::k0234) + QStringLiteral(" @ ") + order.StopPrice;
    return message;
}

// The sound is queued to the main loop and not waited for.
void playCancelSound()
{
    MainThread::post([] { SoundNotification::playSoundNamed(QStringLiteral("cancelOrder")); });
}

} // namespace

OrderMananger::OrderMananger(BusinessBase *session)
    : session_(session)
{
}

OrderMananger::~OrderMananger()
{
    // Unregisters what was added under observerOwner_, such as the confirmation observer, whose
    // callback captures this.
    NotificationCenter::defaultCenter().removeObserver(&observerOwner_);
}

void OrderMananger::sendNotification(const QString &object, const OrderPtr &order)
{
    // While a reply callback is set, messages go to it alone and no notification is posted.
    if (reply_) {
        reply_(object, order);
        return;
    }
    QVariantMap userInfo;
    // The order travels under the validation key only when there is one; a null order posts the
    // text alone.
    if (order)
        userInfo.insert(QLatin1String(kValidationKey), QVariant::fromValue(order));
    NotificationCenter::defaultCenter().postNotification(QLatin1String(NotificationNames::PlaceOrderNotification),
                                                         object, userInfo);
}

// ---- The order record ------------------------------------------------------------------------

bool OrderMananger::ItemTexts::printedFrom(const ItemDetails &item) const
{
    // Compared bit for bit: 0 and -0 print differently.
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    // The cached texts are reused only when every price, the decimal count and the update time
    // match the record. A NaN with the same bits also matches, which == would not.
    return same(bid, item.Bid) && same(ask, item.Ask) && same(last, item.Last) && same(high, item.High)
        && same(low, item.Low) && decimals == item.DecimalPlaces && updateTime == item.UpdateTime;
}

const OrderMananger::ItemTexts &OrderMananger::itemTexts(const ItemDetails &item) const
{
    // Kept per instrument record; a record that went away leaves an entry that only the same
    // figures would ever match again, so the table is simply emptied when it grows large.
    constexpr qsizetype kMaxKept = 4096;
    // The cache is keyed by the record's address, so a different record with equal figures gets
    // its own entry.
    auto it = itemTexts_.find(&item);
    if (it != itemTexts_.end() && it->printedFrom(item))
        return *it;
    if (it == itemTexts_.end()) {
        // Clearing happens only when a new key must be added, so the entry about to be filled and
        // returned is never dropped.
        if (itemTexts_.size() >= kMaxKept)
            itemTexts_.clear();
        it = itemTexts_.insert(&item, ItemTexts());
    }
    ItemTexts &t = *it;
    const int32_t decimals = item.DecimalPlaces;
    // The raw figures are stored beside their texts, so the next call can tell whether the texts
    // are still current.
    t.bid = item.Bid;
    t.ask = item.Ask;
    t.last = item.Last;
    t.high = item.High;
    t.low = item.Low;
    t.decimals = decimals;
    t.updateTime = item.UpdateTime;
    t.Bid = price(item.Bid, decimals);
    t.Ask = price(item.Ask, decimals);
    t.Last = price(item.Last, decimals);
    t.High = price(item.High, decimals);
    t.Low = price(item.Low, decimals);
    const QString time = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        item.UpdateTime, QLatin1String(DISPLAY_DATE_TIME_FORMAT), QLatin1String(WIRE_DATE_FORMAT));
    // A failed date conversion yields a null string, which is stored as an empty, non-null text.
    t.time = time.isNull() ? QStringLiteral("") : time;
    return t;
}

void OrderMananger::fillOrderFromItem(Order &order, const ItemDetails &item) const
{
    // The prices are the cached texts, formatted to the instrument's decimal places.
    const ItemTexts &t = itemTexts(item);
    order.Bid = t.Bid;
    order.Ask = t.Ask;
    order.Last = t.Last;
    order.High = t.High;
    order.Low = t.Low;
    order.ItemTime = t.time;
}

void OrderMananger::fillEntryPrices(Order &order, const OrderInfo &info, const ItemDetails &item) const
{
    // Buy orders start at the ask, and orders of any other side at the bid.
    const QString market = OrderSide{info.tradingMode} == OrderSide::Buy ? itemTexts(item).Ask : itemTexts(item).Bid;
    bool contingent = false;
    switch (OrderTypeId{info.orderType}) {
    case OrderTypeId::Market:
        order.OrderPrice = market;
        break;
    case OrderTypeId::Limit:
    case OrderTypeId::Stop:
        contingent = true;
        // A limit or stop request with no price of its own takes the price of the market side.
        order.OrderPrice = info.price.isEmpty() ? market : info.price;
        break;
    default:
        // Other order types keep their record's prices and get no ordertypeInfo.
        return;
    }
    if (!info.limitPrice.isEmpty())
        order.LimitPrice = info.limitPrice;
    if (!info.stopPrice.isEmpty())
        order.StopPrice = info.stopPrice;
    // Either a limit or a stop price makes it a bracket; a limit order with only a stop price
    // becomes ContingentWithBracket.
    const bool bracket = !info.limitPrice.isEmpty() || !info.stopPrice.isEmpty();
    using I = OrderTypeInfo;
    order.ordertypeInfo = numberOf(contingent ? (bracket ? I::ContingentWithBracket : I::Contingent)
                                              : (bracket ? I::MarketWithBracket : I::Market));
}

OrderPtr OrderMananger::orderRecord(const OrderInfo &info, const ItemDetails *found) const
{
    // When no instrument is found, the fill steps read a static default ItemDetails, so they need
    // no null checks.
    static const ItemDetails noItem;
    const ItemDetails &item = found ? *found : noItem;
    const BusinessBase *s = session();
    auto order = std::make_shared<Order>();
    // The tag fields are derived from the request's numeric values through Order's own mapping
    // functions.
    order->orderTypeTag = order->GetOrderTypeTagValue(info.orderType);
    order->orderType = info.orderType;
    order->deliveryModeTag = order->GetDeliveryModeTagValue(info.deliveryMode);
    order->tradingModeTag = order->GetTradingModeTagValue(info.tradingMode);
    order->timeinForceTag = order->GetTimeInForceTagValue(info.timeinForce);
    order->Spread = QStringLiteral("0");
    order->CurrentStatus = QStringLiteral("0");
    fillOrderFromItem(*order, item);
    // Without a session, the transaction time is left empty.
    order->TransactionDateTime = s ? s->serverClockText() : QString();
    order->deviation = info.deviation;
    fillEntryPrices(*order, info, item);
    return order;
}

OrderPtr OrderMananger::GenerateOrder(const OrderInfo &info)
{
    return guarded(OrderPtr(), [&]() -> OrderPtr {
        const BusinessBase *s = session();
        const std::shared_ptr<ItemDetails> found = itemFor(info.itemCode);
        const OrderPtr order = orderRecord(info, found.get());
        // accountNo is written as a decimal number.
        order->AccountNumber = QString::number(info.accountNo);
        // Computed, never stored back: the session's id only follows the server.
        order->RequestId = s ? s->nextRequestId() : 1;
        // Without a found instrument, ItemCode is not set here, so the look-up below uses whatever
        // the record holds.
        if (found)
            order->ItemCode = found->Code;
        order->deliveryMode = info.deliveryMode;
        order->OrderQty = info.quantity;
        order->tradingMode = info.tradingMode;
        order->timeinForce = info.timeinForce;
        order->PreviousOrderQty = info.previousQuantity;
        order->LiqudateOrderNumber = info.orderNo;
        order->isCloseNew = info.isCloseNew;
        order->isEditWorkOrder = info.isEWO;
        order->isEditBracketOrder = info.isEBO;
        order->isCancelOrder = info.isCancelOrder;
        order->isTakeProfitEnabled = info.TakeProfitEnabled;
        order->isStopLossEnabled = info.StopLossEnabled;
        // The item just found is the order's when the order carries the code it was found by.
        const bool sameItem = found && OrderRuleText::sameText(found->Code, info.itemCode);
        // Validation runs on the finished record, and its result is stored on the order before the
        // decision.
        order->validationResult = validate(order, recordsFor(*order, sameItem ? found : itemFor(order->ItemCode)));
        // A failed validation yields null, which PlaceOrder and ValidationsBeforeOrderPlacing
        // treat as an order that must not go.
        return order->validationResult ? order : nullptr;
    });
}

bool OrderMananger::ValidationsBeforeOrderPlacing(const OrderInfo &info, const Reply &reply)
{
    // For as long as this call lasts, messages raised during validation go to reply (see
    // sendNotification) instead of being posted.
    ReplyScope scope(*this, reply);
    return GenerateOrder(info) != nullptr;
}

// ---- Sending -----------------------------------------------------------------------------------

bool OrderMananger::hasServerTime(const OrderPtr &order)
{
    const BusinessBase *s = session();
    // An empty server clock means the server time is not yet known, so the order is refused with a
    // message.
    if (s && !s->serverClockText().isEmpty())
        return true;
    sendNotification(text(LanguageIds::k30102), order);
    return false;
}

bool OrderMananger::sendRequest(const OrderPtr &order, const std::function<bool(MessageBase &)> &send)
{
    BusinessBase *s = session();
    if (!s || !s->requestBuilder())
        return false;
    // The session's refusal counter is read before and after the send. A change means the
    // connection refused this request even though the builder accepted it.
    const uint64_t refusedBefore = s->refusedTradingSends();
    if (!send(*s->requestBuilder())) {
        // The builder drops such a request without a word; the window must hear of it.
        sendNotification(text(LanguageIds::k30104), order);
        return false;
    }
    if (s->refusedTradingSends() == refusedBefore)
        return true;
    // The connection could not take it (gone, or too much not yet written): nothing went.
    if (order) {
        // The journal records that the order was not sent, stamped with the server clock.
        const QString line = JournalData::getOrderJournalData(JournalData::kOrderNotSent, *order, s->serverClockText());
        if (!line.isEmpty())
            s->addJournalLine(line);
    }
    // Both failure paths notify the window, each with its own text.
    sendNotification(text(LanguageIds::k30164), order);
    return false;
}

OrderRequests::OrderMarket OrderMananger::marketOf(const Order &order) const
{
    const BusinessBase &s = *session();
    // session() is dereferenced here without a check; marketOf is only called from the send
    // callback, after sendRequest has found a session.
    return {.userName = s.loginSettings() ? s.loginSettings()->userName : QString(),
            .referenceId = s.referenceId(),
            .itemCode = order.ItemCode,
            .orderType = order.orderTypeTag,
            .deliveryMode = order.deliveryModeTag,
            .price = order.OrderPrice,
            .spread = order.Spread,
            .side = order.tradingModeTag,
            .currentStatus = order.CurrentStatus,
            .timeInForce = order.timeinForceTag == Order::kUnknownTagValue ? QStringLiteral("")
                                                                           : QString::number(order.timeinForceTag),
            .bid = order.Bid,
            .ask = order.Ask,
            .last = order.Last,
            .high = order.High,
            .low = order.Low,
            .priceTime = order.ItemTime,
            .transactionTime = order.TransactionDateTime};
}

QString OrderMananger::positivePriceText(const QString &value)
{
    // A text that does not read as a positive number becomes empty, so a take-profit or stop-loss
    // of 0 or blank is sent as no price.
    return number(value) > 0 ? value : QStringLiteral("");
}

void OrderMananger::PlaceOrder(const OrderInfo &info, const Reply &reply)
{
    ReplyScope scope(*this, reply);
    guarded([&] {
        const OrderPtr order = GenerateOrder(info);
        // A missing record (a failed validation) or a missing server time ends the placement; both
        // cases have already sent their message.
        if (!order || !hasServerTime(order))
            return;
        const bool sent = sendRequest(order, [&](MessageBase &b) {
            return OrderRequests::newOrder(b, marketOf(*order),
                                           {.account = order->AccountNumber,
                                            .orderRequestId = order->RequestId,
                                            .quantity = order->OrderQty,
                                            .takeProfitPrice = positivePriceText(order->LimitPrice),
                                            .stopLossPrice = positivePriceText(order->StopPrice),
                                            .priceDeviation = order->deviation});
        });
        // A refused send records nothing, so the sent-order list and the journal only hear of
        // requests that went.
        if (!sent)
            return;
        session()->addSentOrder(order);
        // The order is added to the session's sent orders before the messages, so the journal line
        // and the observer follow a recorded order.
        ShowNewOrderMessages(order, kNewOrderSent);
    });
}

// ---- After a send ------------------------------------------------------------------------------

void OrderMananger::ShowNewOrderMessages(const OrderPtr &order, int32_t kind)
{
    // A close request only ends the modal window; nothing is written to the journal.
    if (kind == kCloseSent) {
        sendNotification(QLatin1String(kAbortModal), nullptr);
        return;
    }
    BusinessBase *s = session();
    // Only a new-order send that has an order and a session goes on to the journal and the log.
    if (kind != kNewOrderSent || !order || !s)
        return;
    const QString line = JournalData::getOrderJournalData(JournalData::kOrderSent, *order, s->serverClockText());
    if (!line.isEmpty())
        s->addJournalLine(line);
    // Market orders are only logged. Contingent orders instead wait for the server's acceptance
    // through the confirmation observer.
    if (numberIs(order->orderType, OrderTypeId::Market))
        qCInfo(lcOrders).noquote() << QStringLiteral("Requesting Market Order %1 %2 lot(s) of @ Market Price")
                                          .arg(isBuy(order->tradingMode) ? QStringLiteral("Buy") : QStringLiteral("Sell"), order->OrderQty);
    else if (isContigentOrder(*order))
        startConfirmationObserver();
}

void OrderMananger::ShowEditOrderMessages(const OrderPtr &, int32_t kind)
{
    // A cancel plays its sound here and also closes the modal below.
    if (kind == kCancelSent)
        playCancelSound();
    // Bracket edits, cancels and modifications all end the modal window; other kinds leave it
    // open.
    if (kind == kBracketEditSent || kind == kCancelSent || kind == kModifySent)
        sendNotification(QLatin1String(kAbortModal), nullptr);
}

// ---- Confirmation of an accepted limit or stop order ----------------------------------------------

void OrderMananger::startConfirmationObserver()
{
    // There is one observer at a time, so repeated sends while waiting add no second registration.
    if (confirmationObserver_ != 0)
        return;
    confirmationObserver_ = NotificationCenter::defaultCenter().addObserver(
        &observerOwner_, QLatin1String(NotificationNames::PendingOrderNotification),
        [this](const Notification &n) { ShowOrderConfirmation(n); });
}

void OrderMananger::stopConfirmationObserver()
{
    if (confirmationObserver_ != 0)
        NotificationCenter::defaultCenter().removeObserver(confirmationObserver_);
    // Resetting the id lets the next contingent send register again.
    confirmationObserver_ = 0;
}

void OrderMananger::ShowOrderConfirmation(const Notification &notification)
{
    guarded([&] {
        // A notification that carries no order, or an order that is neither limit nor stop, is
        // ignored and the observer keeps waiting.
        const OrderPtr order = notification.objectAs<OrderPtr>();
        const char *textId = order ? confirmationTextId(*order) : nullptr;
        if (!textId)
            return;
        // One acceptance is confirmed for the orders placed so far: a later one, placed elsewhere,
        // raises no second confirmation.
        stopConfirmationObserver();
        const QString message = confirmationMessage(*order, textId);
        const QString title = text(LanguageIds::k2139);
        const auto gui = AppDelegate::shared().guiObjects();
        // With no GUI objects, or when the setting asks for it, a confirmation alert is shown.
        // Otherwise an in-app notification and a local notification are raised.
        if (!gui || gui->showConfirmationAlert) {
            CommonAlert::ShowConfirmationAlertWithMessage(message, title);
        } else {
            CommonAlert::ShowCommonUserNotificationwithMessage(message, title);
            CommonAlert::showLocalNotificationWithTitle(title, message);
        }
    });
}
