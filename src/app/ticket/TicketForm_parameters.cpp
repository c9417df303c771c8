// The order form's rules: which order types, times in force and validities the ticket offers for
// the account (or the eligible accounts) and the instrument, the prices the order manager
// suggests, and whether an entered price lies on the allowed side of its bound.
#include "ticket/TicketForm.h"

#include "facade/OrdersFacade.h"
#include "model/GroupInstruments.h"
#include "model/OrderEnums.h"

namespace {

constexpr int kMarketBit = 0x01, kTakeProfitBit = 0x02, kStopLossBit = 0x04, kLimitBit = 0x40, kStopBit = 0x80;

double numberOf(const QString &text)
{
    return text.toDouble(); // "" and anything that is not a number count as 0
}

TicketForm::FieldColour redOrGreen(bool red)
{
    return red ? TicketForm::FieldColour::Red : TicketForm::FieldColour::Green;
}

} // namespace

bool TicketForm::bothHave(const AccountDetails *account, int bit) const
{
    return account && item_ && (account->availableOrderTypes & bit) && (item_->availableOrderTypes & bit);
}

// ---- Order types -------------------------------------------------------------------------------------

void TicketForm::loadOrderTypes(bool keepChoice)
{
    const struct {
        const char *name;
        int bit;
    } types[] = {{MARKET_OT, kMarketBit}, {LIMIT_OT, kLimitBit}, {STOP_OT, kStopBit}};
    const QList<AccountDetailsPtr> eligible = multiTrade_ ? eligibleAccounts() : QList<AccountDetailsPtr>();
    orderTypes_.clear();
    for (const auto &type : types) {
        bool offered = !multiTrade_ && bothHave(account_.get(), type.bit);
        for (const AccountDetailsPtr &a : eligible)
            offered = offered || bothHave(a.get(), type.bit);
        if (offered)
            orderTypes_.append(QString::fromLatin1(type.name));
    }
    if (keepChoice && !orderTypeName_.isEmpty() && orderTypes_.contains(orderTypeName_)) {
        // The type, its time in force and the price entered stay; only what depends on the
        // accounts follows.
        if (!takeProfitAvailable())
            setTakeProfitOn(false);
        if (!stopLossAvailable())
            setStopLossOn(false);
        if (!deviationAvailable())
            setDeviationOn(false);
        reloadRowsForOrderType();
        return;
    }
    setOrderType(orderTypes_.value(0));
    if (!takeProfitAvailable()) {
        takeProfitOn_ = false;
        takeProfitText_.clear();
    }
    if (!stopLossAvailable()) {
        stopLossOn_ = false;
        stopLossText_.clear();
    }
}

void TicketForm::setOrderType(const QString &name)
{
    orderTypeName_ = orderTypes_.contains(name) ? name : QString();
    setTimeInForce(QString::fromLatin1(DAY_TIF));
    if (name == QLatin1String(MARKET_OT))
        orderType_ = numberOf(OrderTypeId::Market);
    else if (name == QLatin1String(LIMIT_OT))
        orderType_ = numberOf(OrderTypeId::Limit);
    else if (name == QLatin1String(STOP_OT))
        orderType_ = numberOf(OrderTypeId::Stop);
    else
        orderType_ = numberOf(OrderTypeId::None);
    if (!numberIs(orderType_, OrderTypeId::None))
        refillPrices();
    reloadRowsForOrderType();
    if (!deviationAvailable()) {
        deviationOn_ = false;
        deviationText_.clear();
    }
}

// ---- Time in force and validity --------------------------------------------------------------------------

QStringList TicketForm::timesInForce()
{
    return {QString::fromLatin1(DAY_TIF), QString::fromLatin1(GTF_TIF), QString::fromLatin1(GTC_TIF)};
}

void TicketForm::setTimeInForce(const QString &name)
{
    if (name == QLatin1String(DAY_TIF))
        timeInForce_ = numberOf(TimeInForceId::Day);
    else if (name == QLatin1String(GTF_TIF))
        timeInForce_ = numberOf(TimeInForceId::Gtf);
    else if (name == QLatin1String(GTC_TIF))
        timeInForce_ = numberOf(TimeInForceId::Gtc);
    else
        return;
    timeInForceName_ = name;
}

void TicketForm::loadValidities()
{
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    validities_.clear();
    if (settings) {
        if (settings->InitialMargin != 0)
            validities_.append(QString::fromLatin1(REGULAR_CONST));
        if (settings->IntradayOrderMargin != 0)
            validities_.append(QString::fromLatin1(INTRADAY_CONST));
        if (settings->BTSTOrderMargin != 0)
            validities_.append(QString::fromLatin1(BTST_CONST));
    }
    // Only an offered validity is ever chosen: one the account has no margin for would send an
    // order with a margin of 0. With none offered, placing is refused.
    if (validities_.isEmpty()) {
        deliveryMode_ = numberOf(DeliveryModeId::None);
        validityName_.clear();
        return;
    }
    setValidity(validities_.first());
}

void TicketForm::setValidity(const QString &name)
{
    if (name == QLatin1String(REGULAR_CONST))
        deliveryMode_ = numberOf(DeliveryModeId::Regular);
    else if (name == QLatin1String(INTRADAY_CONST))
        deliveryMode_ = numberOf(DeliveryModeId::Intraday);
    else if (name == QLatin1String(BTST_CONST))
        deliveryMode_ = numberOf(DeliveryModeId::Btst);
    else
        return;
    validityName_ = name;
}

// ---- What the account and instrument allow ------------------------------------------------------------

bool TicketForm::marketOrderAvailable() const
{
    return bothHave(account_.get(), kMarketBit);
}

bool TicketForm::takeProfitAvailable() const
{
    // In multi-account mode the rows are filtered by the bracket bits instead.
    return multiTrade_ || bothHave(account_.get(), kTakeProfitBit);
}

bool TicketForm::stopLossAvailable() const
{
    return multiTrade_ || bothHave(account_.get(), kStopLossBit);
}

bool TicketForm::deviationAvailable() const
{
    return numberIs(orderType_, OrderTypeId::Market) && (multiTrade_ || (account_ && (account_->accountSettings & 0x2)));
}

// ---- Entered values ----------------------------------------------------------------------------------

void TicketForm::setTakeProfitOn(bool on)
{
    takeProfitOn_ = on;
    if (on && orders() && account_)
        takeProfitText_ = bracketSuggestion(true, false);
    else if (!on)
        takeProfitText_.clear();
    reloadRowsForOrderType();
}

void TicketForm::setStopLossOn(bool on)
{
    stopLossOn_ = on;
    if (on && orders() && account_)
        stopLossText_ = bracketSuggestion(false, false);
    else if (!on)
        stopLossText_.clear();
    reloadRowsForOrderType();
}

void TicketForm::setDeviationOn(bool on)
{
    deviationOn_ = on;
    deviationText_ = on ? QStringLiteral("0") : QString();
    reloadRowsForOrderType();
}

// ---- Suggested prices and colours --------------------------------------------------------------------

QString TicketForm::suggestedPrice(bool hint) const
{
    const OrdersFacade *manager = orders();
    const int32_t account = account_ ? account_->AccountId : 0;
    return manager ? manager->suggestedPrice(orderType_, side_, itemCode_, account, hint) : QString();
}

QString TicketForm::bracketSuggestion(bool takeProfit, bool hint) const
{
    const OrdersFacade *manager = orders();
    const int32_t account = account_ ? account_->AccountId : 0;
    // A bracket closes the position: it trades on the other side.
    return manager ? manager->suggestedBracketPrice(1 - side_, itemCode_, takeProfit, account, orderType_,
                                                          priceText_, hint)
                   : QString();
}

void TicketForm::refillPrices()
{
    if (!orders())
        return;
    if (mode_ == kOrderMode)
        priceText_ = suggestedPrice(false);
    if (takeProfitOn_)
        takeProfitText_ = bracketSuggestion(true, false);
    if (stopLossOn_)
        stopLossText_ = bracketSuggestion(false, false);
}

TicketForm::FieldColour TicketForm::priceColour() const
{
    const bool buy = side_ == kBuy;
    const double bound = numberOf(suggestedPrice(false));
    const double price = numberOf(priceText_);
    if (numberIs(orderType_, OrderTypeId::Market))
        return FieldColour::Plain;
    if (numberIs(orderType_, OrderTypeId::Limit)) // a limit lies at or inside the market
        return redOrGreen(buy ? price > bound : price < bound);
    if (numberIs(orderType_, OrderTypeId::Stop)) // a stop at or beyond it
        return redOrGreen(buy ? price < bound : price > bound);
    return FieldColour::Unchanged;
}

TicketForm::FieldColour TicketForm::bracketColour(bool takeProfit) const
{
    if (!(takeProfit ? takeProfitOn_ : stopLossOn_))
        return FieldColour::Plain;
    const bool buy = side_ == kBuy;
    const double limit = numberOf(bracketSuggestion(takeProfit, false));
    const double f = numberOf(takeProfit ? takeProfitText_ : stopLossText_);
    return redOrGreen(takeProfit ? (buy ? f < limit : f > limit) : (buy ? f > limit : f < limit));
}
