/*
 * Fills the instruments table from statement.InstrumentInfo. rowsOf wraps each non-null instrument
 * in a row's item field, and the base matches rows across loads by instrument id. cellText writes
 * code, bid and ask, each price using that instrument's own decimal places.
 */
#include "statement/InstrumentHistoryModel.h"

#include "statement/StatementFormat.h"

namespace F = StatementFormat;

InstrumentHistoryModel::InstrumentHistoryModel(QObject *parent)
    : StatementHistoryModel({Live::SYMBOL_WL, Live::BID_WL, Live::ASK_WL}, {Live::BID_WL, Live::ASK_WL},
                            parent)
{
}

std::vector<StatementHistoryModel::Row> InstrumentHistoryModel::rowsOf(const AccountStatementInfo &statement) const
{
    std::vector<Row> rows;
    rows.reserve(size_t(statement.InstrumentInfo.size()));
    for (const InstrumentHistoryInfoPtr &i : statement.InstrumentInfo) {
        if (!i)
            continue;
        Row row;
        row.item = i;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The column index goes unused because this table has no time column whose form depends on width.
QString InstrumentHistoryModel::cellText(const Row &row, const QString &key, int) const
{
    const ItemDetails &i = *row.item;
    if (key == QLatin1String(Live::SYMBOL_WL)) return i.Code;
    if (key == QLatin1String(Live::BID_WL)) return F::price(i.Bid, i.DecimalPlaces);
    if (key == QLatin1String(Live::ASK_WL)) return F::price(i.Ask, i.DecimalPlaces);
    return QString();
}
