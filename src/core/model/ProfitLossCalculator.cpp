#include "model/ProfitLossCalculator.h"

#include "support/LenientText.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kBuy = 0;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0;
}

// The mid price of the instrument's calculation instrument; 1 when there is none or it is 0.
double calculationFactor(const ItemDetails &item)
{
    const ItemDetailsPtr calc = item.CalculationItems.lock();
    if (!calc)
        return 1;
    const double mid = (calc->Bid + calc->Ask) / 2;
    return mid == 0 || !std::isfinite(mid) ? 1 : mid;
}

double rawPL(const ItemDetails &i, double Q, double O, double C)
{
    const int32_t mode = i.PLCalcModeId < 1 ? 1 : i.PLCalcModeId;
    const double CS = i.ContractSize;
    const bool bothPrices = O > 0 && C > 0;
    switch (mode) {
    case 1:
        return (O - C) * Q * CS;
    case 2:
        return bothPrices ? (1 / O - 1 / C) * Q * CS : 0;
    case 3:
        // std::round takes halves away from zero.
        return bothPrices ? std::round((O - C) * std::pow(10.0, i.DecimalPlaces) * i.Point * Q) : 0;
    case 4:
        return bothPrices ? (O - C) * CS * Q / C : 0;
    case 5:
        return (O - C) * Q * CS * calculationFactor(i);
    case 6:
        return (O - C) * Q * CS / calculationFactor(i);
    default:
        return 0;
    }
}

} // namespace

ProfitLossCalculator::ProfitLossCalculator(const InstrumentIndex &instruments, const AccountMap &accounts,
                                           const GroupMap &groups, const OrderList &openPositions)
    : instruments_(instruments), accounts_(accounts), groups_(groups), openPositions_(openPositions)
{
}

double ProfitLossCalculator::calcCommission(QStringView orderedQty, QStringView remainingQty, double commission)
{
    const double ordered = LenientText::doubleValue(orderedQty);
    const double remaining = LenientText::doubleValue(remainingQty);
    if (ordered == 0)
        return commission;
    const double share = commission / ordered * remaining;
    return std::isfinite(share) ? share : commission;
}

double ProfitLossCalculator::CalculateFloatingPL(const ItemDetails *item, int32_t side, double quantity,
                                                 double orderPrice, double currentPrice)
{
    if (!item || !(quantity > 0))
        return 0;
    const double R = finiteOrZero(rawPL(*item, quantity, orderPrice, currentPrice));
    // R is the gain of a sell; a buy gains the opposite. 0 - R keeps a zero P/L positive.
    return side == kBuy ? 0 - R : R;
}

double ProfitLossCalculator::currencyConversion(double amount, double rate, double isDirect)
{
    if (isDirect == 0)
        return finiteOrZero(amount * rate);
    if (rate == 0 || std::isnan(rate))
        return amount;
    return finiteOrZero(amount / rate);
}

const AccountDetails *ProfitLossCalculator::accountOf(const Order &position) const
{
    const auto it = accounts_.constFind(position.AccountNumber);
    return it == accounts_.constEnd() ? nullptr : it->get();
}

double ProfitLossCalculator::floatingPL(const Order &o) const
{
    // A position whose side the server never named has no P/L to show rather than a guessed one.
    if (o.tradingMode != 0 && o.tradingMode != 1)
        return 0;
    const ItemDetails *i = instruments_.byCode(o.ItemCode);
    if (!i)
        return 0;
    // A sell is closed by buying at the ask, a buy by selling at the bid.
    const double current = o.tradingMode != kBuy ? i->Ask : i->Bid;
    return CalculateFloatingPL(i, o.tradingMode, LenientText::doubleValue(o.RemainingQty),
                               LenientText::doubleValue(o.OrderPrice), current);
}

void ProfitLossCalculator::CalcPL(Order &o) const
{
    const AccountDetails *a = accountOf(o);
    if (a && a->tradingStatus == AccountDetails::EquityHit)
        return;
    o.UnrealisedPL = floatingPL(o);
}

double ProfitLossCalculator::calculateCurrencyConversionForValue(double v, const Order &o) const
{
    return convert(v, accountOf(o));
}

double ProfitLossCalculator::convert(double v, const AccountDetails *a) const
{
    const TradeCurrency *t = a ? a->tradeCurrency.get() : nullptr;
    if (v == 0 || !t || t->conversionMode == 0)
        return v;
    // Instrument ids are 32-bit; a larger id names no instrument.
    const ItemDetails *i = t->instrumentID <= uint64_t(std::numeric_limits<int32_t>::max())
        ? instruments_.byId(int64_t(t->instrumentID)) : nullptr;
    if (!i && t->conversionMode != 4)
        return v;
    double rate = 0;
    switch (t->conversionMode) {
    case 1: rate = i->Bid; break;
    case 2: rate = i->Ask; break;
    case 3: rate = v < 0 ? i->Ask : i->Bid; break;
    case 4: rate = v < 0 ? t->askRate : t->bidRate; break;
    case 5: rate = (i->Bid + i->Ask) / 2; break;
    default: return v;
    }
    return currencyConversion(v, rate, t->isDirect ? 1 : 0);
}

void ProfitLossCalculator::refreshPositionPL(Order &o) const
{
    refreshPositionPL(o, accountOf(o));
}

void ProfitLossCalculator::refreshPositionPL(Order &o, const AccountDetails *a) const
{
    if (a && a->tradingStatus == AccountDetails::EquityHit)
        return;
    o.UnrealisedPL = convert(floatingPL(o), a);
}

bool ProfitLossCalculator::isShownIn(const AccountDetails *a)
{
    if (!a)
        return true;
    return a->tradingStatus != AccountDetails::Suspended && a->tradingStatus != AccountDetails::Closed
        && a->accountaccessType != AccountDetails::VIEWMARKET_AC && a->accountaccessType != AccountDetails::NONE_AC;
}

bool ProfitLossCalculator::isOrderShown(const Order &order, const AccountMap &accounts)
{
    const auto it = accounts.constFind(order.AccountNumber);
    return isShownIn(it == accounts.constEnd() ? nullptr : it->get());
}

ProfitLossCalculator::OrderList ProfitLossCalculator::shownOpenPositions() const
{
    OrderList shown;
    for (const OrderPtr &o : openPositions_) {
        if (o && isOrderShown(*o, accounts_))
            shown.append(o);
    }
    return shown;
}

double ProfitLossCalculator::sumOfShownPL(const AccountDetails &account) const
{
    double sum = 0;
    for (const OrderPtr &o : openPositions_) {
        if (o && LenientText::intValue(o->AccountNumber) == account.AccountId && isOrderShown(*o, accounts_))
            sum += o->UnrealisedPL;
    }
    return sum;
}

void ProfitLossCalculator::calcAccountDetails(int32_t accountId) const
{
    const AccountDetailsPtr a = accounts_.value(QString::number(accountId));
    if (!a)
        return;
    a->UnrealisedPL = sumOfShownPL(*a);
    a->applyEquityRule(groupOf(*a));
}

void ProfitLossCalculator::refreshAllFigures() const
{
    // The accounts are few and every position names one: hash them once for this pass.
    QHash<QString, const AccountDetails *> accountByNumber;
    accountByNumber.reserve(accounts_.size());
    for (auto it = accounts_.constBegin(); it != accounts_.constEnd(); ++it)
        accountByNumber.insert(it.key(), it.value().get());
    QHash<int32_t, double> sums;
    for (const OrderPtr &o : openPositions_) {
        if (!o)
            continue;
        const AccountDetails *a = accountByNumber.value(o->AccountNumber);
        if (!isShownIn(a))
            continue;
        refreshPositionPL(*o, a);
        sums[LenientText::intValue(o->AccountNumber)] += o->UnrealisedPL;
    }
    for (const AccountDetailsPtr &a : accounts_) {
        if (!a)
            continue;
        a->UnrealisedPL = sums.value(a->AccountId);
        a->applyEquityRule(groupOf(*a));
    }
}

double ProfitLossCalculator::refreshFloatingPL(const AccountDetails &account)
{
    double sum = 0;
    for (const OrderPtr &o : openPositions_) {
        if (!o || LenientText::intValue(o->AccountNumber) != account.AccountId || !isOrderShown(*o, accounts_))
            continue;
        if (account.tradingStatus != AccountDetails::EquityHit)
            refreshPositionPL(*o);
        sum += o->UnrealisedPL;
    }
    return sum;
}

const GroupDetails *ProfitLossCalculator::groupOf(const AccountDetails &account) const
{
    const auto it = groups_.constFind(account.GroupId);
    return it == groups_.constEnd() ? nullptr : it->get();
}

