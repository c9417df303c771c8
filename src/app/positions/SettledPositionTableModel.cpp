/*
 * Defines the settled-positions model: settledColumns fixes eighteen columns, and fillRow fills
 * the text and sort number of each. totals adds up the rows, summing quantity as one number and
 * each money figure per currency. totalsText joins those sums into the status line the controller
 * shows.
 */
#include "positions/SettledPositionTableModel.h"

#include "AppTexts.h"
#include "support/Formatter.h"


namespace {

using Column = OrderTableModel::Column;
using Kind = OrderTableModel::SortKind;
using Time = OrderTableModel::TimeText;
using M = SettledPositionTableModel;

QList<Column> settledColumns()
{
    return {
        {M::SETTLEDID_SP, Kind::Text},     {M::ACCOUNT_SP, Kind::Text},       {M::SYMBOL_SP, Kind::Text},
        {M::QUANTITY_SP, Kind::Number},    {M::TYPE_SP, Kind::Text},          {M::OPENPRICE_SP, Kind::Number},
        {M::SETTLEDPRICE_SP, Kind::Number}, {M::PROFIT_SP, Kind::Number},     {M::COMMISSION_SP, Kind::Number},
        {M::STORAGE_SP, Kind::Number},     {M::VALIDITY_SP, Kind::Text},      {M::OPENID_SP, Kind::Text},
        {M::CLOSEID_SP, Kind::Text},       {M::OPENTIME_SP, Kind::Time, false, Time::NarrowRule},
        {M::SETTLEDTIME_SP, Kind::Time, false, Time::TimeOfDay},             {M::OTHERCHARGES_SP, Kind::Number},
        {M::RATE_SP, Kind::Number},        {M::ACCOUNTCURRENCYRATE_SP, Kind::Number},
    };
}

// The column constant is passed through appText as the label, so totalItem(PROFIT_SP, "42.50")
// gives that text, " : " and "42.50".
QString totalItem(const char *key, const QString &value)
{
    return QStringLiteral("%1 : %2").arg(appText(QString::fromLatin1(key)), value);
}

} // namespace

SettledPositionTableModel::SettledPositionTableModel(QObject *parent) : OrderTableModel(settledColumns(), parent) {}

QString SettledPositionTableModel::recordId(const Order &order) const
{
    return order.SettlementId;
}

void SettledPositionTableModel::fillRow(Row &row) const
{
    const Order &o = *row.order;
    const int32_t d = row.decimals;
    QList<QString> &t = row.texts;
    t[0] = o.SettlementId;
    t[1] = o.AccountNumber;
    t[2] = o.ItemCode;
    t[3] = quantityText(number(o.SettledQty));
    t[4] = sideText(o.tradingMode);
    t[5] = priceText(number(o.OrderPrice), d);
    t[6] = priceText(number(o.SettledPrice), d);
    t[7] = moneyText(number(o.SettledPL));
    t[8] = moneyText(o.Commision);
    t[9] = moneyText(o.Storage);
    t[10] = deliveryModeText(o.deliveryMode);
    t[11] = o.OpenPositionId;
    t[12] = o.ClosingPositionId;
    t[13] = o.ItemTime;
    t[14] = o.TransactionDateTime;
    t[15] = moneyText(o.OtherCharges);
    t[16] = priceText(o.CurrencyRate, d);
    // This column uses "%f", six decimals whatever the row's decimals: a rate of 1.5 shows
    // "1.500000".
    t[17] = QString::asprintf("%f", o.accountCurrencyRate);
    setNumber(row, 3, number(o.SettledQty));
    setNumber(row, 5, number(o.OrderPrice));
    setNumber(row, 6, number(o.SettledPrice));
    setNumber(row, 7, number(o.SettledPL));
    setNumber(row, 8, o.Commision);
    setNumber(row, 9, o.Storage);
    setNumber(row, 15, o.OtherCharges);
    setNumber(row, 16, o.CurrencyRate);
    setNumber(row, 17, o.accountCurrencyRate);
}

SettledPositionTableModel::Totals SettledPositionTableModel::totals() const
{
    Totals sum;
    // Quantity and P/L come from the rows' sort numbers, where value() gives 0 for a missing
    // entry; commission, storage and other charges come straight from the order.
    for (const Row &row : rows()) {
        const QString currency = currencyOf(row);
        // Quantity is one sum across every currency; the money figures are kept apart per row
        // currency.
        sum.quantity += row.numbers.value(3);
        sum.profitLoss.add(currency, row.numbers.value(7));
        sum.commission.add(currency, row.order->Commision);
        sum.storage.add(currency, row.order->Storage);
        sum.otherCharges.add(currency, row.order->OtherCharges);
    }
    return sum;
}

QString SettledPositionTableModel::totalsText() const
{
    const Totals sum = totals();
    // Each item, the last one included, is followed by this five-space gap.
    const QString gap(5, u' ');
    return totalItem(QUANTITY_SP, quantityText(sum.quantity)) + gap + totalItem(PROFIT_SP, sum.profitLoss.text()) + gap
        + totalItem(COMMISSION_SP, sum.commission.text()) + gap + totalItem(STORAGE_SP, sum.storage.text()) + gap
        + totalItem(OTHERCHARGES_SP, sum.otherCharges.text()) + gap;
}
