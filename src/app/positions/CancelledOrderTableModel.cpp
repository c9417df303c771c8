/*
 * Model of the cancelled-orders table, with nine columns. fillRow writes each text at the index of
 * its column in cancelledColumns. The quantity and price columns, sorted as numbers, also get a
 * numeric value through setNumber. recordId gives each row its identity.
 */
#include "positions/CancelledOrderTableModel.h"

#include "support/Decimal.h"

namespace {

using Column = OrderTableModel::Column;
using Kind = OrderTableModel::SortKind;
using M = CancelledOrderTableModel;

QList<Column> cancelledColumns()
{
    // The position of each entry here is the index fillRow writes to, so reordering columns means
    // reordering the t[...] and setNumber indices too.
    return {
        {M::ACCOUNT_CO, Kind::Text},   {M::SYMBOL_CO, Kind::Text},     {M::QUANTITY_CO, Kind::Number},
        {M::TYPE_CO, Kind::Text},      {M::ORDERTYPE_CO, Kind::Text},  {M::PRICE_CO, Kind::Number},
        {M::PENDINGID_CO, Kind::Text}, {M::VALIDITY_CO, Kind::Text},
        {M::CANCELLEDTIME_CO, Kind::Time, false, OrderTableModel::TimeText::NarrowRule},
    };
}

} // namespace

CancelledOrderTableModel::CancelledOrderTableModel(QObject *parent) : OrderTableModel(cancelledColumns(), parent) {}

QString CancelledOrderTableModel::exactQuantityText(const QString &text)
{
    // The text is trimmed before parsing. A text that does not parse, or parses to NaN, is
    // returned exactly as given, untrimmed.
    const std::optional<Decimal> value = Decimal::parse(QStringView(text).trimmed());
    return value && !value->isNaN() ? value->toString() : text;
}

QString CancelledOrderTableModel::recordId(const Order &order) const
{
    // Cancellations read from the data server carry their own id; those of this session are
    // known by the order they cancelled.
    return order.CancelledOrderId.isEmpty() ? QStringLiteral("P") + order.PendingOrderId : order.CancelledOrderId;
}

void CancelledOrderTableModel::fillRow(Row &row) const
{
    const Order &o = *row.order;
    QList<QString> &t = row.texts;
    t[0] = o.AccountNumber;
    t[1] = o.ItemCode;
    t[2] = exactQuantityText(o.OrderQty);
    t[3] = sideText(o.tradingMode);
    t[4] = orderTypeText(o.orderType);
    t[5] = priceText(number(o.OrderPrice), row.decimals);
    t[6] = pendingIdText(o.PendingOrderId);
    t[7] = deliveryModeText(o.deliveryMode);
    t[8] = o.TransactionDateTime;
    // Indices 2 and 5 are the quantity and price columns, the ones declared as numbers.
    setNumber(row, 2, number(o.OrderQty));
    setNumber(row, 5, number(o.OrderPrice));
}
