/*
 * Fills the pending-orders table from statement.PendingOrderInfo. Each order is paired in rowsOf
 * with the statement's instrument of its instrument id. cellText reads it back for each drawn
 * cell. Five of the thirteen columns, the two quantities and three prices, are figures that the
 * base right-aligns. Take-profit and stop-loss prices pass through a bracket rule so that a
 * missing price shows a fixed zero.
 */
#include "statement/PendingOrderHistoryModel.h"

#include "statement/StatementFormat.h"

namespace F = StatementFormat;

PendingOrderHistoryModel::PendingOrderHistoryModel(QObject *parent)
    : StatementHistoryModel({Live::PENDINGID_PO, Live::SYMBOL_PO, Live::ORDERQUANTITY_PO, Live::REMAININGQUANTITY_PO,
                             Live::TYPE_PO, Live::ORDERTYPE_PO, Live::PRICE_PO, Live::TAKEPROFIT_PO, Live::STOPLOSS_PO,
                             Live::ORDERTIME_PO, Live::TIMEINFORCE_PO, Live::RELATEDPOSITION_PO, Live::VALIDITY_PO},
                            {Live::ORDERQUANTITY_PO, Live::REMAININGQUANTITY_PO, Live::PRICE_PO, Live::TAKEPROFIT_PO,
                             Live::STOPLOSS_PO},
                            parent)
{
}

std::vector<StatementHistoryModel::Row> PendingOrderHistoryModel::rowsOf(const AccountStatementInfo &statement) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(statement.PendingOrderInfo.size()));
    for (const PendingOrderHistoryInfoPtr &o : statement.PendingOrderInfo)
        if (o)
            rows.push_back(orderRow(o, statementInstrument(o->InstrumentId)));
    return rows;
}

QString PendingOrderHistoryModel::cellText(const Row &row, const QString &key, int column) const
{
    // The cast holds because rowsOf puts only pending-order records in row.order.
    const auto &o = static_cast<const PendingOrderHistoryInfo &>(*row.order);
    const int32_t decimals = decimalsOf(row.instrument);
    // A bracket price never sent shows as nothing set, whatever the instrument's decimals.
    const auto bracket = [decimals](const QString &text) {
        // Only a null text takes the fixed "0.00". For example, a stop never sent on a
        // five-decimal instrument shows "0.00", not "0.00000". An empty but non-null text still
        // goes through the lenient read into price().
        return text.isNull() ? QStringLiteral("0.00") : F::price(text, decimals);
    };
    if (key == QLatin1String(Live::PENDINGID_PO)) return o.PendingOrderId;
    if (key == QLatin1String(Live::SYMBOL_PO)) return o.ItemCode;
    if (key == QLatin1String(Live::ORDERQUANTITY_PO)) return F::quantity(o.OrderQty);
    // The order and remaining quantities both go through the double reading, so "1.50" shows
    // "1.5".
    if (key == QLatin1String(Live::REMAININGQUANTITY_PO)) return F::quantity(o.RemainingQty);
    if (key == QLatin1String(Live::TYPE_PO)) return F::side(o.tradingMode);
    if (key == QLatin1String(Live::ORDERTYPE_PO)) return F::orderType(o.orderType);
    if (key == QLatin1String(Live::PRICE_PO)) return F::price(o.OrderPrice, decimals);
    if (key == QLatin1String(Live::TAKEPROFIT_PO)) return bracket(o.LimitPrice);
    if (key == QLatin1String(Live::STOPLOSS_PO)) return bracket(o.StopPrice);
    if (key == QLatin1String(Live::ORDERTIME_PO)) return timeText(row, column, o.TransactionDateTime);
    if (key == QLatin1String(Live::TIMEINFORCE_PO)) return F::timeInForce(o.timeinForce);
    if (key == QLatin1String(Live::RELATEDPOSITION_PO))
        return o.RefPositionIdOfBracket.isEmpty() ? QStringLiteral("0") : o.RefPositionIdOfBracket;
    if (key == QLatin1String(Live::VALIDITY_PO)) return F::delivery(o.deliveryMode);
    // Keys outside the thirteen listed give a null string, which the base shows as no value.
    return QString();
}
