/*
 * Turns the numeric state, access and type codes of an account into the names shown to the user,
 * and derives the account's leverage, equity and available margin from its floating P/L and its
 * group's leverage rates.
 */
#include "model/AccountDetails.h"

#include "model/GroupDetails.h"

#include <QStringList>

namespace {

// Any index outside the list, negative ones included, gives an empty name rather than failing.
QString nameAt(const QStringList &names, int64_t index)
{
    if (index < 0 || index >= names.size())
        return QString("");
    return names.at(qsizetype(index));
}

} // namespace

QString AccountDetails::getAccountStatus(int32_t status)
{
    // Index 0 has no name, so status 1 gives "Normal" and 6 gives "Closed", matching the
    // TradingStatus values.
    static const QStringList names = {
        "", "Normal", "View Only", "Suspended", "Close Position Only", "Equity Hit", "Closed",
    };
    return nameAt(names, status);
}

QString AccountDetails::getAccountAccessType(int32_t accessType)
{
    // NONE_AC is 10, past the end of the list, so it has to be named before the list lookup.
    if (accessType == NONE_AC)
        return QStringLiteral("None");
    static const QStringList names = {"Unknown", "Trade", "Close Only", "View Trade", "View Market"};
    return nameAt(names, accessType);
}

QString AccountDetails::getAccountType(int64_t accountType)
{
    static const QStringList names = {
        "Unknown", "Trade Client", "Clearing Member", "Market Maker", "Introducing Broker",
        "Dealer", "Chief Dealer", "Super Dealer", "NonClearing Member", "Clearing House",
        "Admin", "Agent", "NonTrading", "Error Account",
    };
    return nameAt(names, accountType);
}

void AccountDetails::applyEquityRule(const GroupDetails *group)
{
    int32_t rate = 0;
    // A loss takes the group's RevLeverageOnFLoss rate and a profit or zero P/L takes
    // LeverageOnFProfit, both as percentages.
    if (group)
        rate = UnrealisedPL < 0 ? group->RevLeverageOnFLoss : group->LeverageOnFProfit;
    // For example, UnrealisedPL -200 with a rate of 50 gives Leverage 50 * -200 / 100 = -100.
    Leverage = rate * UnrealisedPL / 100;
    // In the equity-hit state the server froze the equity; only the margin follows it.
    if (tradingStatus != EquityHit)
        Equity = Balance + Leverage + AccumulatingStorage + CollateralSecurity;
    // The margin is recomputed in every status, so a frozen equity still reflects a changed
    // UsedMargin.
    AvailableMargin = Equity - UsedMargin;
}

void AccountDetails::calculateAccountDetails(AccountFiguresSource &session)
{
    // The positions' P/L must be refreshed first, because the equity rule reads UnrealisedPL.
    UnrealisedPL = session.refreshFloatingPL(*this);
    applyEquityRule(session.groupOf(*this));
}
