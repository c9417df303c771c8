// Placing the ticket's order: the checks each way runs before the user is asked, the question's
// text, the one order request both ways send, and the hand-over to the order manager.
#include "ticket/TicketForm.h"

#include "AppTexts.h"
#include "model/GroupInstruments.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "support/Decimal.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"

#include <cmath>

namespace {

QString textOf(const char *key)
{
    return appText(QString::fromLatin1(key));
}

// The order manager's form of a refusal that names a limit: "text (limit)".
QString withLimit(const char *key, double limit)
{
    return textOf(key) + QStringLiteral(" (") + OrderRuleText::shortest(limit) + u')';
}

} // namespace

OrderInfo TicketForm::orderRequest(int side, int32_t accountId, const QString &quantity) const
{
    OrderInfo info;
    info.itemCode = itemCode_;
    info.tradingMode = side;
    info.accountNo = accountId;
    info.orderType = orderType_;
    info.quantity = quantity;
    info.deliveryMode = deliveryMode_;
    info.timeinForce = timeInForce_;
    info.price = priceText_;
    info.limitPrice = takeProfitText_;
    info.stopPrice = stopLossText_;
    info.TakeProfitEnabled = takeProfitOn_;
    info.StopLossEnabled = stopLossOn_;
    info.deviation = deviationOn_ ? deviationText_.toInt() : -1;
    return info;
}

bool TicketForm::parametersMissing() const
{
    if (numberIs(deliveryMode_, DeliveryModeId::None)) {
        say(textOf(LanguageIds::k30127));
        return true;
    }
    if (!multiTrade_ && quantityStepMissing_) {
        say(textOf(LanguageIds::k1037));
        return true;
    }
    return false;
}

bool TicketForm::deviationMissing() const
{
    if (deviationOn_ && deviationText_.isEmpty()) {
        say(textOf(LanguageIds::k1076));
        return true;
    }
    return false;
}

bool TicketForm::refusedBeforeQuestion() const
{
    // The maximum, the margin and the other rules stay with the order manager, which runs them
    // all when the order is sent.
    const OrdersFacade *manager = orders();
    const double price = !item_ ? 0 : side_ == kBuy ? item_->Ask : item_->Bid;
    const double q = quantity();
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    QString refusal = manager ? manager->connectionRefusal() : textOf(LanguageIds::k1007);
    if (!refusal.isNull()) {
        say(refusal);
        return true;
    }
    if (!(price > 0))
        refusal = OrderRuleText::withValue(LanguageIds::k1035, QStringLiteral("0"));
    else if (!(q > 0))
        refusal = textOf(LanguageIds::k1003);
    else if (settings && settings->MinOrderQty > q)
        refusal = withLimit(LanguageIds::k1024, settings->MinOrderQty);
    else if (settings && settings->OrderQtyStep > 0
             && !Decimal::fromDouble(std::fabs(std::remainder(q, settings->OrderQtyStep))).isZero())
        refusal = withLimit(LanguageIds::k1034, settings->OrderQtyStep);
    if (refusal.isNull())
        return false;
    say(refusal);
    return true;
}

QString TicketForm::validateTickedAccounts(int side)
{
    OrdersFacade *manager = orders();
    if (!manager)
        return {};
    double total = 0;
    for (const MultiTradePtr &row : std::as_const(ticked_)) {
        total += row->quantity;
        const OrderInfo info = orderRequest(side, row->accountDet->AccountId, QString::asprintf("%f", row->quantity));
        if (!manager->checkOrder(info, reply()))
            return {};
    }
    return Decimal::fromDouble(total).toString();
}

bool TicketForm::askFirst() const
{
    return SessionFacade::shared().orders().asksBeforePlacing();
}

TicketForm::Placement TicketForm::placeFromOrderForm()
{
    if (deviationMissing() || parametersMissing())
        return Placement::Stopped;
    OrdersFacade *manager = orders();
    if (!manager)
        return Placement::Stopped;
    if (!multiTrade_) {
        const int32_t account = account_ ? account_->AccountId : 0;
        if (!manager->checkOrder(orderRequest(side_, account, quantityText_), reply()))
            return Placement::Stopped;
        placementQuantity_ = quantityText_;
    } else {
        if (ticked_.isEmpty()) {
            say(textOf(LanguageIds::k3024));
            return Placement::Stopped;
        }
        placementQuantity_ = validateTickedAccounts(side_);
        if (placementQuantity_.isNull())
            return Placement::Stopped;
    }
    // Limit and stop orders go out without the question.
    return numberIs(orderType_, OrderTypeId::Market) && askFirst() ? Placement::Ask : Placement::Send;
}

TicketForm::Placement TicketForm::placeAtMarket(int side)
{
    if (!multiTrade_) {
        if (!marketOrderAvailable()) {
            say(textOf(LanguageIds::k1080));
            return Placement::Stopped;
        }
        // The side first: the checks read the price of the side traded.
        setSide(side);
        if (parametersMissing() || refusedBeforeQuestion())
            return Placement::Stopped;
        placementQuantity_ = quantityText_;
    } else {
        if (ticked_.isEmpty()) {
            say(textOf(LanguageIds::k3024));
            return Placement::Stopped;
        }
        if (parametersMissing())
            return Placement::Stopped;
        placementQuantity_ = validateTickedAccounts(side);
        if (placementQuantity_.isNull())
            return Placement::Stopped;
    }
    setSide(side);
    return askFirst() ? Placement::Ask : Placement::Send;
}

QString TicketForm::confirmationText(int side, const QString &code, double contractSize, const QString &quantity) const
{
    const QString sideText = textOf(side == kBuy ? LanguageIds::k0009 : LanguageIds::k0010);
    // The order's contract value in whole units, in double precision like the ticket's own
    // contract value: single precision is already off by units for large lots.
    const double value = quantity.toDouble() * contractSize;
    QString info = QStringLiteral("%1 %2 (%3) %4 @ %5\n\n")
                       .arg(sideText, leftToRightRun(quantity), leftToRightRun(QString::asprintf("%.0f", value)), code,
                            textOf(LanguageIds::k0068));
    if (takeProfitOn_)
        info += QStringLiteral("%1 @ %2\n\n").arg(textOf(LanguageIds::k0233), leftToRightRun(takeProfitText_));
    if (stopLossOn_)
        info += QStringLiteral("%1 @ %2\n\n").arg(textOf(LanguageIds::k0234), leftToRightRun(stopLossText_));
    return info.trimmed();
}

void TicketForm::send()
{
    OrdersFacade *manager = orders();
    if (!manager)
        return;
    if (!multiTrade_) {
        manager->placeOrder(orderRequest(side_, account_ ? account_->AccountId : 0, quantityText_), reply());
        return;
    }
    // The accounts and their quantities travel in the per-account list, made now from the rows
    // ticked at this moment.
    OrderInfo info = orderRequest(side_, 0, QString());
    info.orderDetails = multiTradeOrderDetails();
    manager->placeMultiAccountOrder(info, reply());
}
