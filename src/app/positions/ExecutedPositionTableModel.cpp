/*
 * Fills the executed-positions table from order records. The constructor passes the ten column
 * keys and their sort kinds to OrderTableModel and turns sorting off. recordId keys each row by
 * its open position id. fillRow writes every cell's text and gives the quantity and price columns
 * numbers as well.
 */
#include "positions/ExecutedPositionTableModel.h"

namespace {

using Column = OrderTableModel::Column;
using Kind = OrderTableModel::SortKind;
using M = ExecutedPositionTableModel;

QList<Column> executedColumns()
{
    return {
        {M::POSITIONID_EP, Kind::Text}, {M::ACCOUNT_EP, Kind::Text},    {M::SYMBOL_EP, Kind::Text},
        {M::QUANTITY_EP, Kind::Number}, {M::TYPE_EP, Kind::Text},       {M::PRICE_EP, Kind::Number},
        {M::ORDERTYPE_EP, Kind::Text},  {M::PENDINGID_EP, Kind::Text},  {M::VALIDITY_EP, Kind::Text},
        {M::CONFIRMEDTIME_EP, Kind::Time, false, OrderTableModel::TimeText::NarrowRule},
    };
}

} // namespace

ExecutedPositionTableModel::ExecutedPositionTableModel(QObject *parent) : OrderTableModel(executedColumns(), parent)
{
    setSortable(false);
}

QString ExecutedPositionTableModel::recordId(const Order &order) const
{
    return order.OpenPositionId;
}

void ExecutedPositionTableModel::fillRow(Row &row) const
{
    const Order &o = *row.order;
    // A remaining quantity of zero falls back to the ordered quantity, so a position with
    // RemainingQty 0 and OrderQty 2 shows 2.
    double quantity = number(o.RemainingQty);
    if (quantity == 0)
        quantity = number(o.OrderQty);
    QList<QString> &t = row.texts;
    t[0] = o.OpenPositionId;
    t[1] = o.AccountNumber;
    t[2] = o.ItemCode;
    t[3] = quantityText(quantity);
    t[4] = sideText(o.tradingMode);
    t[5] = priceText(number(o.OrderPrice), row.decimals);
    t[6] = orderTypeText(o.orderType);
    t[7] = pendingIdText(o.PendingOrderId);
    t[8] = deliveryModeText(o.deliveryMode);
    t[9] = o.TransactionDateTime;
    // The indices 3 and 5 are the quantity and price columns' places in executedColumns, so
    // reordering that list means changing them here.
    setNumber(row, 3, quantity);
    setNumber(row, 5, number(o.OrderPrice));
}
