/*
 * Defines the pending-orders model on top of OrderTableModel. pendingColumns fixes fifteen
 * columns. fillRow writes the texts and sort numbers for every column except column 10, the
 * current price. refreshRow fills that column from the instrument's ask or bid and reports whether
 * the shown text changed.
 */
#include "positions/PendingOrderTableModel.h"
#include "model/OrderEnums.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"
#include "widgets/OrderTexts.h"

namespace {

using Column = OrderTableModel::Column;
using Kind = OrderTableModel::SortKind;
using M = PendingOrderTableModel;

// The position of each entry here is the index fillRow and refreshRow write to, so reordering this
// list means changing those indices as well.
QList<Column> pendingColumns()
{
    return {
        {M::PENDINGID_PO, Kind::Text},       {M::ACCOUNT_PO, Kind::Text},
        {M::SYMBOL_PO, Kind::Text},          {M::ORDERQUANTITY_PO, Kind::Number},
        {M::REMAININGQUANTITY_PO, Kind::Number}, {M::TYPE_PO, Kind::Text},
        {M::ORDERTYPE_PO, Kind::Text},       {M::PRICE_PO, Kind::Number},
        {M::TAKEPROFIT_PO, Kind::Number},    {M::STOPLOSS_PO, Kind::Number},
        {M::CURRENTPRICE_PO, Kind::Number, true}, {M::RELATEDPOSITION_PO, Kind::Text},
        {M::TIMEINFORCE_PO, Kind::Text},     {M::VALIDITY_PO, Kind::Text},
        {M::ORDERTIME_PO, Kind::Time, false, OrderTableModel::TimeText::NarrowRule},
    };
}

// A null price, meaning no take-profit or stop-loss, shows "0.00" whatever the decimals; an empty
// but non-null string goes through number() instead.
QString bracketText(const QString &price, int32_t decimals)
{
    if (price.isNull())
        return QStringLiteral("0.00");
    return OrderTableModel::priceText(OrderTableModel::number(price), decimals);
}

} // namespace

PendingOrderTableModel::PendingOrderTableModel(QObject *parent) : OrderTableModel(pendingColumns(), parent)
{
    // The current-price column is looked up by its name rather than written as 10.
    currentColumn_ = columnOf(CURRENTPRICE_PO);
}

QString PendingOrderTableModel::timeInForceText(int32_t timeinForce)
{
    return OrderTexts::timeInForce(timeinForce);
}

QString PendingOrderTableModel::recordId(const Order &order) const
{
    return order.PendingOrderId;
}

void PendingOrderTableModel::fillRow(Row &row) const
{
    const Order &o = *row.order;
    const int32_t d = row.decimals;
    // The equity-hit state is stored on the row so refreshRow can zero the current price without
    // reading the account again.
    row.equityHit = row.account && row.account->tradingStatus == AccountDetails::EquityHit;
    QList<QString> &t = row.texts;
    t[0] = o.PendingOrderId;
    t[1] = o.AccountNumber;
    t[2] = o.ItemCode;
    t[3] = quantityText(number(o.OrderQty));
    t[4] = quantityText(number(o.RemainingQty));
    t[5] = sideText(o.tradingMode);
    t[6] = orderTypeText(o.orderType);
    t[7] = priceText(number(o.OrderPrice), d);
    t[8] = bracketText(o.LimitPrice, d);
    t[9] = bracketText(o.StopPrice, d);
    // An order with no related position shows "0".
    t[11] = o.RefPositionIdOfBracket.isEmpty() ? QStringLiteral("0") : o.RefPositionIdOfBracket;
    t[12] = timeInForceText(o.timeinForce);
    t[13] = deliveryModeText(o.deliveryMode);
    t[14] = o.TransactionDateTime;
    // These sort numbers come from the raw fields, independently of how the texts above were
    // formatted.
    setNumber(row, 3, number(o.OrderQty));
    setNumber(row, 4, number(o.RemainingQty));
    setNumber(row, 7, number(o.OrderPrice));
    setNumber(row, 8, number(o.LimitPrice));
    setNumber(row, 9, number(o.StopPrice));
}

bool PendingOrderTableModel::refreshRow(Row &row, bool)
{
    // Example: a buy order whose item has an Ask of 1.2345 gets 1.2345. If closingPrice already
    // holds 1.2345 and the text is set, the call returns false and nothing is redrawn.
    double current = 0;
    // A row in the equity-hit state, or with no item, shows a current price of zero.
    if (!row.equityHit && row.item)
        current = isBuy(row.order->tradingMode) ? row.item->Ask : row.item->Bid;
    // The sort number is set even when the text stays the same.
    setNumber(row, currentColumn_, current);
    // While the text is still null, the check fails, so the first refresh writes the text even
    // when the price equals the stored closingPrice.
    if (current == row.closingPrice && !row.texts.at(currentColumn_).isNull())
        return false;
    row.closingPrice = current;
    row.texts[currentColumn_] = priceText(current, row.decimals);
    return true;
}
