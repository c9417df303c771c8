// Trading one order for several accounts: the rows of the multi-account table with their tick
// boxes and quantities, and the per-account list of the request.
#include "ticket/TicketForm.h"

#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/Decimal.h"
#include "support/MessageConstants.h"

#include <cmath>

namespace {

// Each constant is one bit of the availableOrderTypes masks that accounts and instruments carry.
constexpr int kMarketBit = 0x01, kTakeProfitBit = 0x02, kStopLossBit = 0x04, kLimitBit = 0x40, kStopBit = 0x80;

bool hasBits(const AccountDetails &account, const ItemDetails &item, int bits)
{
    // Every bit asked for must be set on both sides, and a mask of 0 always passes. For example,
    // bits 0x06 against an account mask of 0x47 pass, but against an item mask of 0x43 they fail,
    // since 0x43 & 0x06 is 0x02.
    return (account.availableOrderTypes & bits) == bits && (item.availableOrderTypes & bits) == bits;
}

double quantityOf(const QString &text)
{
    const double value = text.toDouble(); // anything but a number counts as 0
    return std::isfinite(value) ? value : 0;
}

QString totalOf(const QList<MultiTradePtr> &rows)
{
    double total = 0;
    for (const MultiTradePtr &r : rows)
        total += r->quantity;
    return Decimal::fromDouble(total).toString();
}

} // namespace

bool TicketForm::isTicked(int row) const
{
    // ticked_ holds the very pointers of rows_, so the match is by identity, not by quantity or
    // account.
    return row >= 0 && row < rows_.size() && ticked_.contains(rows_.at(row));
}

void TicketForm::loadRows()
{
    rows_.clear();
    // The rows are rebuilt as new objects at quantity 0, so any earlier tick would point at a row
    // no longer shown.
    ticked_.clear();
    for (const AccountDetailsPtr &a : eligibleAccounts()) {
        // With a deviation asked for, only the accounts that accept one take part.
        if (deviationOn_ && !(a->accountSettings & 0x2))
            continue;
        auto row = std::make_shared<MultiTrade>();
        row->accountDet = a;
        rows_.append(row);
    }
}

void TicketForm::reloadRowsForOrderType()
{
    if (!multiTrade_)
        return;
    int bit = 0;
    if (orderTypeName_ == QLatin1String(MARKET_OT))
        bit = kMarketBit;
    else if (orderTypeName_ == QLatin1String(LIMIT_OT))
        bit = kLimitBit;
    else if (orderTypeName_ == QLatin1String(STOP_OT))
        bit = kStopBit;
    // With no bracket on, the mask is 0 and lets every row through.
    const int brackets = (takeProfitOn_ ? kTakeProfitBit : 0) | (stopLossOn_ ? kStopLossBit : 0);
    // loadRows also drops every tick, so any change of order type, bracket or deviation leaves
    // nothing ticked.
    loadRows();
    const QList<MultiTradePtr> all = rows_;
    rows_.clear();
    // With no known order type or no instrument, the table stays empty.
    if (!bit || !item_)
        return;
    for (const MultiTradePtr &row : all)
        if (hasBits(*row->accountDet, *item_, bit) && hasBits(*row->accountDet, *item_, brackets))
            rows_.append(row);
}

void TicketForm::tick(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    const MultiTradePtr &r = rows_.at(row);
    // A second tick of the same row unticks it; the tick order is what placing follows.
    if (ticked_.contains(r))
        ticked_.removeAll(r);
    else
        ticked_.append(r);
}

void TicketForm::selectAll(bool on)
{
    ticked_.clear();
    if (on)
        ticked_ = rows_;
}

void TicketForm::setRowQuantity(int row, const QString &quantity)
{
    if (row < 0 || row >= rows_.size())
        return;
    rows_[row]->quantity = quantityOf(quantity);
    // The total runs over all rows, ticked or not: rows at 2 and 3.5 give 5.5.
    quantityText_ = totalOf(rows_);
}

void TicketForm::setTickedQuantity(const QString &quantity)
{
    const double value = quantityOf(quantity);
    for (const MultiTradePtr &r : std::as_const(ticked_))
        r->quantity = value;
    quantityText_ = totalOf(ticked_);
}

QString TicketForm::multiTradeOrderDetails() const
{
    const int64_t requestId = SessionFacade::shared().orders().nextRequestId();
    QString details;
    // Each ticked row, in tick order, adds its account, its quantity printed with six decimals
    // (2.5 as 2.500000) and the one request id shared by all entries.
    for (const MultiTradePtr &row : ticked_)
        details += QString::asprintf("%d%c%f%c%lld%c", row->accountDet->AccountId, MessageInnerTagSeperatortw,
                                     row->quantity, MessageInnerTagSeperatortw, static_cast<long long>(requestId),
                                     MessageInnerTagSeperatorthr);
    return details;
}

