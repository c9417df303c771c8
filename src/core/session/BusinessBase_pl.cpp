// Floating P/L, commission shares, currency conversion and account figures, computed by the
// session's P/L calculator over its collections.
#include "session/BusinessBaseLiveState.h"

#include "model/ProfitLossCalculator.h"

// A static pass-through that needs no live state, so it does not create the calculator.
double BusinessBase::calcCommission(const QString &orderedQty, const QString &remainingQty, double commission)
{
    return ProfitLossCalculator::calcCommission(orderedQty, remainingQty, commission);
}

void BusinessBase::CalcPL(Order &position)
{
    // The calculator is created on first use through live(), over the session's instrument index,
    // accounts, groups and open positions.
    profitLoss().CalcPL(position);
}

double BusinessBase::CalculateFloatingPL(const ItemDetails *item, int32_t side, double quantity, double orderPrice,
                                         double currentPrice)
{
    return ProfitLossCalculator::CalculateFloatingPL(item, side, quantity, orderPrice, currentPrice);
}

double BusinessBase::calculateCurrencyConversionForValue(double amount, const Order &position)
{
    return profitLoss().calculateCurrencyConversionForValue(amount, position);
}

double BusinessBase::currencyConversion(double amount, double price, double isDirect)
{
    return ProfitLossCalculator::currencyConversion(amount, price, isDirect);
}

void BusinessBase::calcAccountDetails(int32_t accountId)
{
    profitLoss().calcAccountDetails(accountId);
}

void BusinessBase::refreshOpenPositionsAndAccounts()
{
    // Recomputes every open position and account at once, without a clock beat.
    profitLoss().refreshAllFigures();
}

void BusinessBase::makePriceClock()
{
    // The first callback refreshes all figures on each beat. The second gives the clock a snapshot
    // of each account's balance, P/L, equity and margins, keyed by AccountId; null accounts are
    // skipped.
    priceClock_ = std::make_unique<PriceClock>(
        [this](ClockBeat &beat) { profitLoss().refreshAllFigures(&beat); },
        [this] {
            QHash<int32_t, PriceClock::Figures> figures;
            for (const AccountDetailsPtr &a : accounts_.map())
                if (a)
                    figures.insert(a->AccountId, {a->Balance, a->UnrealisedPL, a->Equity, a->UsedMargin, a->AvailableMargin});
            return figures;
        },
        this);
}
