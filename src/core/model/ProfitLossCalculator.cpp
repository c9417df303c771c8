#include "model/ProfitLossCalculator.h"

#include "model/OrderEnums.h"
#include "support/LenientText.h"

#include <cmath>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace {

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
    const PLCalcMode mode = i.PLCalcModeId < 1 ? PLCalcMode::Linear : PLCalcMode{i.PLCalcModeId};
    const double CS = i.ContractSize;
    const bool bothPrices = O > 0 && C > 0;
    switch (mode) {
    case PLCalcMode::Linear:
        return (O - C) * Q * CS;
    case PLCalcMode::Inverse:
        return bothPrices ? (1 / O - 1 / C) * Q * CS : 0;
    case PLCalcMode::Points:
        // std::round takes halves away from zero.
        return bothPrices ? std::round((O - C) * std::pow(10.0, i.DecimalPlaces) * i.Point * Q) : 0;
    case PLCalcMode::PerClose:
        return bothPrices ? (O - C) * CS * Q / C : 0;
    case PLCalcMode::CrossTimes:
        return (O - C) * Q * CS * calculationFactor(i);
    case PLCalcMode::CrossDivide:
        return (O - C) * Q * CS / calculationFactor(i);
    default:
        return 0;
    }
}

// A position is a record on the heap whose texts live in blocks of their own, wherever the heap
// put them when the record arrived: a pass over a large book that read them one after another
// would wait for memory on every record. The pass asks for the record's fields a few positions
// ahead, and for the texts those fields point at once the record is in, so that the reads of the
// positions to come overlap the work on the current one.
constexpr qsizetype kRecordsAhead = 16;
constexpr qsizetype kTextsAhead = 8;

void prefetchRecord(const Order *o)
{
    if (!o)
        return;
    __builtin_prefetch(&o->tradingMode);
    __builtin_prefetch(&o->AccountNumber);
    __builtin_prefetch(&o->ItemCode);
    __builtin_prefetch(&o->OrderPrice);
    __builtin_prefetch(&o->RemainingQty);
    __builtin_prefetch(&o->UnrealisedPL, 1);
}

void prefetchTexts(const Order *o)
{
    if (!o)
        return;
    __builtin_prefetch(o->AccountNumber.constData());
    __builtin_prefetch(o->ItemCode.constData());
    __builtin_prefetch(o->OrderPrice.constData());
    __builtin_prefetch(o->RemainingQty.constData());
}

// Calls visit(order) for every record of the list in order, null entries left out.
template <typename Visit>
void forEachPosition(const QList<OrderPtr> &positions, Visit visit)
{
    const OrderPtr *rows = positions.constData();
    const qsizetype n = positions.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n)
            prefetchRecord(rows[i + kRecordsAhead].get());
        if (i + kTextsAhead < n)
            prefetchTexts(rows[i + kTextsAhead].get());
        if (Order *o = rows[i].get())
            visit(*o);
    }
}

} // namespace

// What a pass over the positions needs of the account each position names, found once per
// account text: the record (null when the map has none), its text read as an id, whether its
// positions are shown and the instrument that converts into its currency. A pass reads one
// hash per position instead of the sorted map, the text's number and the instrument index.
class ProfitLossCalculator::AccountSlots {
public:
    struct Slot {
        const AccountDetails *account = nullptr;
        int32_t id = 0;
        bool shown = true;
        const ItemDetails *conversion = nullptr;
        qsizetype sum = -1; // refreshAllFigures: where the sum of the account id is kept
    };

    explicit AccountSlots(const ProfitLossCalculator &calc) : calc_(calc) {}

    // Valid for the pass.
    Slot &of(const QString &accountNumber)
    {
        // The order stores file every position of an account with one shared copy of its
        // number, so the text's address finds the slot with a hash of one word, where a seeded
        // hash of the text costs a hundred nanoseconds. A pass only reads the positions, so an
        // address and a length stand for one text until the pass ends.
        const TextAt at{accountNumber.constData(), accountNumber.size()};
        const auto known = byAddress_.constFind(at);
        if (known != byAddress_.cend())
            return *known.value();
        Slot &slot = byText(accountNumber);
        byAddress_.insert(at, &slot);
        return slot;
    }

private:
    using TextAt = std::pair<const QChar *, qsizetype>;

    Slot &byText(const QString &accountNumber)
    {
        const auto hit = slots_.constFind(accountNumber);
        if (hit != slots_.cend())
            return *hit.value();
        Slot &slot = storage_.emplace_back();
        const auto it = calc_.accounts_.constFind(accountNumber);
        slot.account = it == calc_.accounts_.constEnd() ? nullptr : it->get();
        slot.id = LenientText::intValue(accountNumber);
        slot.shown = isShownIn(slot.account);
        slot.conversion = calc_.conversionItem(slot.account);
        slots_.insert(accountNumber, &slot);
        return slot;
    }

    const ProfitLossCalculator &calc_;
    std::deque<Slot> storage_; // keeps each slot in place as more are added
    QHash<QString, Slot *> slots_;
    QHash<TextAt, Slot *> byAddress_;
};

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
    return isBuy(side) ? 0 - R : R;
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
    if (!isBuy(o.tradingMode) && !isSell(o.tradingMode))
        return 0;
    const ItemDetails *i = instruments_.byCode(o.ItemCode);
    if (!i)
        return 0;
    // A sell is closed by buying at the ask, a buy by selling at the bid.
    const double current = !isBuy(o.tradingMode) ? i->Ask : i->Bid;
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

const ItemDetails *ProfitLossCalculator::conversionItem(const AccountDetails *a) const
{
    const TradeCurrency *t = a ? a->tradeCurrency.get() : nullptr;
    if (!t || ConversionMode{t->conversionMode} == ConversionMode::None)
        return nullptr;
    // Instrument ids are 32-bit; a larger id names no instrument.
    return t->instrumentID <= uint64_t(std::numeric_limits<int32_t>::max()) ? instruments_.byId(int64_t(t->instrumentID))
                                                                             : nullptr;
}

double ProfitLossCalculator::convert(double v, const AccountDetails *a) const
{
    return convert(v, a, conversionItem(a));
}

double ProfitLossCalculator::convert(double v, const AccountDetails *a, const ItemDetails *i) const
{
    const TradeCurrency *t = a ? a->tradeCurrency.get() : nullptr;
    const ConversionMode mode = t ? ConversionMode{t->conversionMode} : ConversionMode::None;
    if (v == 0 || mode == ConversionMode::None)
        return v;
    if (!i && mode != ConversionMode::CurrencyRatesBySign)
        return v;
    double rate = 0;
    switch (mode) {
    case ConversionMode::InstrumentBid: rate = i->Bid; break;
    case ConversionMode::InstrumentAsk: rate = i->Ask; break;
    case ConversionMode::InstrumentBySign: rate = v < 0 ? i->Ask : i->Bid; break;
    case ConversionMode::CurrencyRatesBySign: rate = v < 0 ? t->askRate : t->bidRate; break;
    case ConversionMode::InstrumentMid: rate = (i->Bid + i->Ask) / 2; break;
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
    refreshPositionPL(o, a, conversionItem(a));
}

void ProfitLossCalculator::refreshPositionPL(Order &o, const AccountDetails *a, const ItemDetails *conversion) const
{
    if (a && a->tradingStatus == AccountDetails::EquityHit)
        return;
    o.UnrealisedPL = convert(floatingPL(o), a, conversion);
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
    AccountSlots accountsOf(*this);
    double sum = 0;
    forEachPosition(openPositions_, [&](const Order &o) {
        const AccountSlots::Slot &slot = accountsOf.of(o.AccountNumber);
        if (slot.id == account.AccountId && slot.shown)
            sum += o.UnrealisedPL;
    });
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

void ProfitLossCalculator::calcAllAccountDetails() const
{
    AccountSlots accountsOf(*this);
    QHash<int32_t, double> sums;
    forEachPosition(openPositions_, [&](const Order &o) {
        const AccountSlots::Slot &slot = accountsOf.of(o.AccountNumber);
        if (slot.shown)
            sums[slot.id] += o.UnrealisedPL;
    });
    for (const AccountDetailsPtr &a : accounts_) {
        if (!a)
            continue;
        a->UnrealisedPL = sums.value(a->AccountId, 0);
        a->applyEquityRule(groupOf(*a));
    }
}

void ProfitLossCalculator::refreshAllFigures(ClockBeat *changes) const
{
    AccountSlots accountsOf(*this);
    // The sum of each account id (texts that read as the same id share one).
    QHash<int32_t, qsizetype> sumOf;
    std::vector<double> sums;
    forEachPosition(openPositions_, [&](Order &o) {
        AccountSlots::Slot &slot = accountsOf.of(o.AccountNumber);
        if (!slot.shown)
            return;
        const double before = o.UnrealisedPL;
        refreshPositionPL(o, slot.account, slot.conversion);
        if (changes && o.UnrealisedPL != before)
            changes->positions.insert(&o);
        if (slot.sum < 0) {
            const auto hit = sumOf.constFind(slot.id);
            if (hit != sumOf.cend()) {
                slot.sum = hit.value();
            } else {
                slot.sum = qsizetype(sums.size());
                sumOf.insert(slot.id, slot.sum);
                sums.push_back(0);
            }
        }
        sums[size_t(slot.sum)] += o.UnrealisedPL;
    });
    for (const AccountDetailsPtr &a : accounts_) {
        if (!a)
            continue;
        const auto hit = sumOf.constFind(a->AccountId);
        a->UnrealisedPL = hit != sumOf.cend() ? sums[size_t(hit.value())] : 0;
        a->applyEquityRule(groupOf(*a));
    }
}

void ProfitLossCalculator::refreshShownPositionsPL() const
{
    AccountSlots accountsOf(*this);
    forEachPosition(openPositions_, [&](Order &o) {
        const AccountSlots::Slot &slot = accountsOf.of(o.AccountNumber);
        if (slot.shown)
            refreshPositionPL(o, slot.account, slot.conversion);
    });
}

double ProfitLossCalculator::refreshFloatingPL(const AccountDetails &account)
{
    double sum = 0;
    AccountSlots accountsOf(*this);
    forEachPosition(openPositions_, [&](Order &o) {
        const AccountSlots::Slot &slot = accountsOf.of(o.AccountNumber);
        if (slot.id != account.AccountId || !slot.shown)
            return;
        if (account.tradingStatus != AccountDetails::EquityHit)
            refreshPositionPL(o, slot.account, slot.conversion);
        sum += o.UnrealisedPL;
    });
    return sum;
}

const GroupDetails *ProfitLossCalculator::groupOf(const AccountDetails &account) const
{
    const auto it = groups_.constFind(account.GroupId);
    return it == groups_.constEnd() ? nullptr : it->get();
}

