/*
 * Fills the settled-positions table from statement.SettledPositionInfo. Each record is paired in
 * rowsOf with the statement's instrument of its instrument id. cellText writes each of seventeen
 * columns when a cell is drawn. Eight of the columns are figures that the base right-aligns: the
 * quantity, three prices and four money amounts. The close-time column uses the class's own key
 * constant, not one from the shared column set.
 */
#include "statement/SettledPositionHistoryModel.h"

#include "statement/StatementFormat.h"

namespace F = StatementFormat;

SettledPositionHistoryModel::SettledPositionHistoryModel(QObject *parent)
    : StatementHistoryModel({Live::SETTLEDID_SP, Live::SYMBOL_SP, Live::QUANTITY_SP, Live::TYPE_SP,
                             Live::OPENPRICE_SP, Live::SETTLEDPRICE_SP, Live::PROFIT_SP, Live::COMMISSION_SP,
                             Live::STORAGE_SP, Live::SETTLEDTIME_SP, Live::OPENID_SP, Live::CLOSEID_SP,
                             Live::RATE_SP, Live::VALIDITY_SP, Live::OPENTIME_SP, CLOSETIME_SP,
                             Live::OTHERCHARGES_SP},
                            {Live::QUANTITY_SP, Live::OPENPRICE_SP, Live::SETTLEDPRICE_SP, Live::PROFIT_SP, Live::COMMISSION_SP,
                             Live::STORAGE_SP, Live::RATE_SP, Live::OTHERCHARGES_SP},
                            parent)
{
}

std::vector<StatementHistoryModel::Row> SettledPositionHistoryModel::rowsOf(const AccountStatementInfo &statement) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(statement.SettledPositionInfo.size()));
    for (const SettledPositionHistoryInfoPtr &p : statement.SettledPositionInfo)
        if (p)
            rows.push_back(orderRow(p, statementInstrument(p->InstrumentId)));
    return rows;
}

QString SettledPositionHistoryModel::cellText(const Row &row, const QString &key, int column) const
{
    // The cast holds because rowsOf stores only settled-position records in row.order.
    const auto &p = static_cast<const SettledPositionHistoryInfo &>(*row.order);
    const int32_t decimals = decimalsOf(row.instrument);
    if (key == QLatin1String(Live::SETTLEDID_SP)) return p.SettlementId;
    if (key == QLatin1String(Live::SYMBOL_SP)) return p.ItemCode;
    if (key == QLatin1String(Live::QUANTITY_SP)) return F::quantity(p.SettledQty);
    if (key == QLatin1String(Live::TYPE_SP)) return F::side(p.tradingMode);
    if (key == QLatin1String(Live::OPENPRICE_SP)) return F::price(p.OrderPrice, decimals);
    if (key == QLatin1String(Live::SETTLEDPRICE_SP)) return F::price(p.SettledPrice, decimals);
    // Money columns go through Decimal text rounded half away from zero to cents, e.g. -12.345
    // shows "-12.35".
    if (key == QLatin1String(Live::PROFIT_SP)) return F::money(p.amounts.SettledPL);
    if (key == QLatin1String(Live::COMMISSION_SP)) return F::money(p.amounts.Commision);
    if (key == QLatin1String(Live::STORAGE_SP)) return F::money(p.amounts.Storage);
    if (key == QLatin1String(Live::SETTLEDTIME_SP)) return timeText(row, column, p.TransactionDateTime);
    if (key == QLatin1String(Live::OPENID_SP)) return p.OpenPositionId;
    if (key == QLatin1String(Live::CLOSEID_SP)) return p.ClosingPositionId;
    // The currency rate is written with the instrument's price decimals, like the open and settled
    // prices.
    if (key == QLatin1String(Live::RATE_SP)) return F::price(p.CurrencyRate, decimals);
    if (key == QLatin1String(Live::VALIDITY_SP)) return F::delivery(p.deliveryMode);
    // Open and close dates are shown as the record gives them, unlike the settled time, which is
    // fitted to its column's width.
    if (key == QLatin1String(Live::OPENTIME_SP)) return p.OpenDate;
    if (key == QLatin1String(CLOSETIME_SP)) return p.CloseDate;
    if (key == QLatin1String(Live::OTHERCHARGES_SP)) return F::money(p.amounts.OtherCharges);
    return QString();
}
