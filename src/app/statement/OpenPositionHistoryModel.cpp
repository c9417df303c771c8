/*
 * Fills the open-positions table from statement.OpenPositionInfo. Each position is paired once, in
 * rowsOf, with the statement's instrument of the same instrument id. cellText reads the position
 * back from the row when a cell is drawn and takes prices with that instrument's decimals. Six of
 * the thirteen columns are figures, which the base right-aligns.
 */
#include "statement/OpenPositionHistoryModel.h"

#include "statement/StatementFormat.h"

namespace F = StatementFormat;

OpenPositionHistoryModel::OpenPositionHistoryModel(QObject *parent)
    : StatementHistoryModel({Live::POSITIONID_OP, Live::SYMBOL_OP, Live::QUANTITY_OP, Live::BS_OP, Live::OPENPRICE_OP,
                             Live::CURRENTPRICE_OP, Live::PL_OP, Live::CONFIRMEDTIME_OP, Live::COMMISSION_OP,
                             Live::STORAGE_OP, Live::VALIDITY_OP, Live::VALUEDATE_OP, Live::EXPIRYDATE_OP},
                            {Live::QUANTITY_OP, Live::OPENPRICE_OP, Live::CURRENTPRICE_OP, Live::PL_OP, Live::COMMISSION_OP,
                             Live::STORAGE_OP},
                            parent)
{
}

std::vector<StatementHistoryModel::Row> OpenPositionHistoryModel::rowsOf(const AccountStatementInfo &statement) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(statement.OpenPositionInfo.size()));
    for (const OpenPositionHistoryInfoPtr &p : statement.OpenPositionInfo)
        if (p)
            rows.push_back(orderRow(p, statementInstrument(p->InstrumentId)));
    return rows;
}

QString OpenPositionHistoryModel::cellText(const Row &row, const QString &key, int column) const
{
    // The cast holds because rowsOf fills row.order only with open-position records.
    const auto &p = static_cast<const OpenPositionHistoryInfo &>(*row.order);
    const int32_t decimals = decimalsOf(row.instrument);
    if (key == QLatin1String(Live::POSITIONID_OP)) return p.OpenPositionId;
    if (key == QLatin1String(Live::SYMBOL_OP)) return p.ItemCode;
    // The quantity shown is the remaining quantity, read as a double into plain notation, e.g.
    // "2.50" becomes "2.5".
    if (key == QLatin1String(Live::QUANTITY_OP)) return F::quantity(p.RemainingQty);
    if (key == QLatin1String(Live::BS_OP)) return F::side(p.tradingMode);
    if (key == QLatin1String(Live::OPENPRICE_OP)) return F::price(p.OrderPrice, decimals);
    if (key == QLatin1String(Live::CURRENTPRICE_OP)) return F::price(p.CurrentPrice, decimals);
    if (key == QLatin1String(Live::PL_OP)) return F::money(p.amounts.UnrealisedPL);
    // The column index is passed so that the view's width of this column decides whether the full
    // time or the time of day alone is shown.
    if (key == QLatin1String(Live::CONFIRMEDTIME_OP)) return timeText(row, column, p.TransactionDateTime);
    if (key == QLatin1String(Live::COMMISSION_OP)) return F::money(p.amounts.Commision);
    if (key == QLatin1String(Live::STORAGE_OP)) return F::money(p.amounts.Storage);
    if (key == QLatin1String(Live::VALIDITY_OP)) return F::delivery(p.deliveryMode);
    if (key == QLatin1String(Live::VALUEDATE_OP)) return p.ValueDate;
    if (key == QLatin1String(Live::EXPIRYDATE_OP)) return p.ExpiryDate;
    return QString();
}
