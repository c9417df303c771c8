// The ticket's account, instrument, mode and side, and its quantity list and contract value.
#include "ticket/TicketForm.h"

#include "model/GroupDetails.h"
#include "model/GroupInstruments.h"
#include "support/EnumNumber.h"
#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/Decimal.h"
#include "ticket/TicketQuantityList.h"

// ---- Session -----------------------------------------------------------------------------------------

OrdersFacade *TicketForm::orders() const
{
    // Null while the orders side does not accept orders, so callers must check it before use.
    OrdersFacade &orders = SessionFacade::shared().orders();
    return orders.acceptsOrders() ? &orders : nullptr;
}

void TicketForm::say(const QString &text) const
{
    // Messages are dropped when no handler is set.
    if (message_)
        message_(text);
}

OrderAnswerHandler TicketForm::reply() const
{
    // The handler is copied now, so the returned callback keeps reporting to this handler even
    // after message_ is replaced; it does not capture the form.
    const std::function<void(const QString &)> handler = message_;
    return [handler](const OrderAnswer &answer) {
        // Only refused answers are reported; answers of any other kind pass silently.
        if (handler && answer.kind == OrderAnswer::Kind::Refused)
            handler(answer.text);
    };
}

// ---- Account and instrument ----------------------------------------------------------------------------

QStringList TicketForm::watchlist() const
{
    return SessionFacade::shared().market().watchlist();
}

std::shared_ptr<GroupInstruments> TicketForm::groupInstrumentFor(const AccountDetails *account) const
{
    // Null without an account or a chosen instrument; otherwise the instrument's settings are
    // looked up by instrument id in the account's group, and a missing group also gives null.
    if (!account || !item_)
        return nullptr;
    const GroupDetailsPtr group = SessionFacade::shared().accounts().group(account->GroupId);
    return group ? group->GroupInstrumentCollection.value(item_->InstrumentId) : nullptr;
}

std::shared_ptr<GroupInstruments> TicketForm::groupInstrument() const
{
    // The same lookup for the current account.
    return groupInstrumentFor(account_.get());
}

namespace {

// Accounts that hit their equity limit, may only view or may only close positions open nothing
// here; nor do accounts other than trade clients, clearing members and market makers.
bool mayTrade(const AccountDetails &account)
{
    const int32_t status = account.tradingStatus;
    return status != AccountDetails::EquityHit && status != AccountDetails::ViewOnly
           && status != AccountDetails::ClosePositionOnly && account.tradeAccountType >= 1 && account.tradeAccountType <= 3;
}

} // namespace

QList<AccountDetailsPtr> TicketForm::eligibleAccounts()
{
    QList<AccountDetailsPtr> eligible;
    const SessionFacade &desk = SessionFacade::shared();
    // Without a session, no account is eligible.
    if (!desk.shell().hasSession())
        return eligible;
    const QStringList watched = desk.market().watchlist();
    // With no instrument code yet, the first watchlist code is stored in itemCode_, so the lookup
    // below has one to use.
    if (itemCode_.isEmpty() && !watched.isEmpty())
        itemCode_ = watched.first();
    const ItemDetailsPtr item = desk.market().instrument(itemCode_);
    // An unknown instrument leaves the list empty.
    if (!item)
        return eligible;
    for (const AccountDetailsPtr &account : desk.accounts().accounts()) {
        if (!account || !mayTrade(*account))
            continue;
        const GroupDetailsPtr group = desk.accounts().group(account->GroupId);
        // An account is kept when it may trade, its group is found and enabled for trading, and
        // the group lists the instrument. The accounts keep the session's order.
        if (group && group->TradingEnabled && group->GroupInstrumentCollection.contains(item->InstrumentId))
            eligible.append(account);
    }
    return eligible;
}

bool TicketForm::multiTradeOffered()
{
    const QList<AccountDetailsPtr> eligible = eligibleAccounts();
    // Multi-trade needs at least two eligible accounts.
    if (eligible.size() < 2)
        return false;
    // A single eligible account with bit 0x1 of its settings set is enough to withhold
    // multi-trade.
    for (const AccountDetailsPtr &a : eligible)
        if (a->accountSettings & 0x1)
            return false;
    return true;
}

QStringList TicketForm::loadAccounts()
{
    const QList<AccountDetailsPtr> accounts = eligibleAccounts();
    QStringList ids;
    for (const AccountDetailsPtr &a : accounts)
        ids.append(QString::number(a->AccountId));
    // The first eligible account becomes the current one; with none, the earlier account stays.
    if (!accounts.isEmpty())
        account_ = accounts.first();
    return ids;
}

void TicketForm::chooseAccount(const QString &accountId)
{
    // No check is made here; account_ becomes whatever the session returns for the id.
    account_ = SessionFacade::shared().accounts().account(accountId);
}

void TicketForm::chooseItem(const QString &code)
{
    // The code and the instrument are set together, so groupInstrument() then uses this
    // instrument.
    itemCode_ = code;
    item_ = SessionFacade::shared().market().instrument(code);
}

// ---- Mode and side -----------------------------------------------------------------------------------

void TicketForm::setMode(int mode)
{
    mode_ = mode;
    // Order types and validities are reloaded for the new mode, and the take-profit, stop-loss and
    // deviation entries are cleared and switched off.
    loadOrderTypes();
    loadValidities();
    takeProfitText_.clear();
    stopLossText_.clear();
    deviationText_.clear();
    takeProfitOn_ = stopLossOn_ = deviationOn_ = false;
    // A mode other than instant or order keeps the current side.
    if (mode == kInstantMode) {
        // Neither side box is on in instant mode: the buttons choose the side as they trade.
        side_ = kSell;
        refillPrices();
    } else if (mode == kOrderMode) {
        side_ = kBuy;
    }
}

int TicketForm::allowedSides() const
{
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    // Only the buy and sell bits of the instrument's order settings are kept; with no settings,
    // both are off.
    return settings ? settings->availableOrderSettings & (numberOf(OrderSettingBit::Buy) | numberOf(OrderSettingBit::Sell))
                    : 0;
}

bool TicketForm::chooseAllowedSide()
{
    // Outside order mode nothing changes and the result is false.
    if (mode_ != kOrderMode)
        return false;
    const int sides = allowedSides();
    const bool buy = hasOrderSetting(sides, OrderSettingBit::Buy);
    const bool sell = hasOrderSetting(sides, OrderSettingBit::Sell);
    const bool both = buy && sell;
    // When only one side or none is allowed, take profit and stop loss are switched off.
    if (!both) {
        setTakeProfitOn(false);
        setStopLossOn(false);
    }
    // Sell is chosen only when sell alone is allowed; both, buy alone or neither choose buy.
    setSide(sell && !buy ? kSell : kBuy);
    refillPrices();
    return both;
}

void TicketForm::setMultiTrade(bool on)
{
    multiTrade_ = on;
    // Order types are reloaded each time the multi-trade state is set, even when the value is the
    // same.
    loadOrderTypes(true);
}

// ---- Quantities --------------------------------------------------------------------------------------

QStringList TicketForm::loadQuantities()
{
    // Each load starts the quantity again at "0".
    quantityText_ = QStringLiteral("0");
    const std::shared_ptr<GroupInstruments> settings = groupInstrument();
    // The !(step > 0) form counts as missing a zero step, a negative step and a NaN step, as well
    // as having no settings at all.
    quantityStepMissing_ = !settings || !(settings->OrderQtyStep > 0);
    QStringList entries;
    if (!settings)
        return entries;
    const QList<Decimal> list =
        TicketQuantityList::quantities(settings->MinOrderQty, settings->OrderQtyStep, settings->MaxOrderQty);
    entries.reserve(list.size());
    // Quantities are listed as Decimal text, in the order TicketQuantityList gives them.
    for (const Decimal &q : list)
        entries.append(q.toString());
    return entries;
}

double TicketForm::quantity() const
{
    return quantityText_.toDouble(); // anything but a number counts as 0
}

QString TicketForm::contractValueText() const
{
    // Without an instrument the contract size is 0, so the value reads 0.00.
    return contractValueText(quantityText_, item_ ? item_->ContractSize : 0);
}

QString TicketForm::contractValueText(const QString &quantity, double contractSize)
{
    // The quantity as the order carries it: two decimals at least, and every decimal it has
    // beyond them, so that the value is the one of the quantity shown.
    const double q = quantity.toDouble();
    // For example, quantity "1.5" and size 100 give "1.50 x 100.00 = 150.00". The product uses the
    // double, not the Decimal.
    QString shown = QString::asprintf("%.2f", q);
    const std::optional<Decimal> exact = Decimal::parse(QStringView(quantity).trimmed());
    // A quantity text that does not parse as a Decimal keeps the two-decimal form.
    if (exact && exact->toString().section(QLatin1Char('.'), 1).size() > 2)
        shown = exact->toString();
    return QStringLiteral("%1 x %2 = %3")
        .arg(shown, QString::asprintf("%.2f", contractSize), QString::asprintf("%.2f", q * contractSize));
}
