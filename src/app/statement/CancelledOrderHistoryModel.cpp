/*
 * Fills the cancelled-orders table from the statement's cancelledOrderInfo list. The base model
 * calls rowsOf and recordId when a statement is loaded, and cellText each time a cell is drawn or
 * printed. Each row carries only its order, with no statement instrument. Of the nine columns,
 * quantity and price are the figure columns that the base right-aligns.
 */
#include "statement/CancelledOrderHistoryModel.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "statement/StatementFormat.h"

namespace F = StatementFormat;

CancelledOrderHistoryModel::CancelledOrderHistoryModel(QObject *parent)
    : StatementHistoryModel({Live::ACCOUNT_CO, Live::SYMBOL_CO, Live::QUANTITY_CO, Live::TYPE_CO, Live::ORDERTYPE_CO,
                             Live::PRICE_CO, Live::PENDINGID_CO, Live::VALIDITY_CO, Live::CANCELLEDTIME_CO},
                            {Live::QUANTITY_CO, Live::PRICE_CO},
                            parent)
{
}

std::vector<StatementHistoryModel::Row> CancelledOrderHistoryModel::rowsOf(const AccountStatementInfo &statement) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(statement.cancelledOrderInfo.size()));
    for (const OrderPtr &o : statement.cancelledOrderInfo)
        if (o)
            rows.push_back(orderRow(o, nullptr));
    return rows;
}

QString CancelledOrderHistoryModel::recordId(const Row &row) const
{
    // A row with an empty cancelled-order id is known by its pending-order id. When ids repeat,
    // the base tells the rows apart.
    return row.order->CancelledOrderId.isEmpty() ? row.order->PendingOrderId : row.order->CancelledOrderId;
}

QString CancelledOrderHistoryModel::cellText(const Row &row, const QString &key, int column) const
{
    const Order &o = *row.order;
    if (key == QLatin1String(Live::ACCOUNT_CO)) return o.AccountNumber;
    if (key == QLatin1String(Live::SYMBOL_CO)) return o.ItemCode;
    if (key == QLatin1String(Live::QUANTITY_CO)) return F::exactQuantity(o.OrderQty);
    if (key == QLatin1String(Live::TYPE_CO)) return F::side(o.tradingMode);
    if (key == QLatin1String(Live::ORDERTYPE_CO)) return F::orderType(o.orderType);
    if (key == QLatin1String(Live::PRICE_CO))
        return F::price(o.OrderPrice, decimalsOf(SessionFacade::shared().market().instrument(o.ItemCode)));
    // Only a null id shows "-"; an id that is empty but not null shows as empty.
    if (key == QLatin1String(Live::PENDINGID_CO)) return o.PendingOrderId.isNull() ? QStringLiteral("-") : o.PendingOrderId;
    if (key == QLatin1String(Live::VALIDITY_CO)) return F::delivery(o.deliveryMode);
    if (key == QLatin1String(Live::CANCELLEDTIME_CO)) return timeText(row, column, o.TransactionDateTime);
    // A key this table does not list gives a null string, which data() turns into an empty cell.
    return QString();
}
