/*
 * Fills the open-positions table and builds its totals line from order records. fillRow sets the
 * reload-only columns and stores each position's one-lot margin. refreshRow updates the closing
 * price, its tick and the P/L on each beat, and cellRole colours those two columns. totals reuses
 * sums kept per rows version and currency, summing only the P/L afresh on every call.
 */
#include "positions/OpenPositionTableModel.h"

#include "AppTexts.h"
#include "facade/OrdersFacade.h"
#include "model/OrderEnums.h"
#include "support/Formatter.h"

#include <QColor>
#include <QHash>
#include <vector>

namespace {

using Column = OrderTableModel::Column;
using Kind = OrderTableModel::SortKind;
using M = OpenPositionTableModel;

// fillRow's indices follow this order; columns 6 and 7, the closing price and P/L, are left to
// refreshRow.
QList<Column> openColumns()
{
    return {
        {M::POSITIONID_OP, Kind::Text},    {M::ACCOUNT_OP, Kind::Text},      {M::SYMBOL_OP, Kind::Text},
        {M::QUANTITY_OP, Kind::Number},    {M::BS_OP, Kind::Text},           {M::OPENPRICE_OP, Kind::Number},
        {M::CURRENTPRICE_OP, Kind::Number, true},                            {M::PL_OP, Kind::Number, true},
        {M::TP_OP, Kind::Number},          {M::SL_OP, Kind::Number},         {M::VALIDITY_OP, Kind::Text},
        {M::COMMISSION_OP, Kind::Number},  {M::MARGIN_OP, Kind::Number},     {M::STORAGE_OP, Kind::Number},
        {M::CONFIRMEDTIME_OP, Kind::Time, false, OrderTableModel::TimeText::NarrowRule},                      {M::VALUEDATE_OP, Kind::Text},
        {M::EXPIRYDATE_OP, Kind::Text},
    };
}

// Take profit and stop loss: "0.00" when the position has no such field at all; a present but
// empty one is a zero of the instrument's decimals.
QString bracketText(const QString &price, int32_t decimals)
{
    // A null string means the field is absent; an empty one is present and goes through number and
    // the instrument's decimals instead.
    if (price.isNull())
        return QStringLiteral("0.00");
    return OrderTableModel::priceText(OrderTableModel::number(price), decimals);
}

const QColor kLossText(230, 0, 38);
const QColor kProfitText(0, 153, 0);
const QColor kTickUp(0, 153, 0);
const QColor kTickDown(153, 0, 0);

QString totalItem(const char *key, const QString &value)
{
    return QStringLiteral("%1 : %2").arg(appText(QString::fromLatin1(key)), value);
}

} // namespace

OpenPositionTableModel::OpenPositionTableModel(QObject *parent) : OrderTableModel(openColumns(), parent)
{
    // The live columns are found by key once, so refreshRow and cellRole need no lookup per row.
    closingColumn_ = columnOf(CURRENTPRICE_OP);
    plColumn_ = columnOf(PL_OP);
    marginColumn_ = columnOf(MARGIN_OP);
}

QString OpenPositionTableModel::recordId(const Order &order) const
{
    return order.OpenPositionId;
}

void OpenPositionTableModel::fillRow(Row &row) const
{
    Order &o = *row.order;
    const int32_t d = row.decimals;
    const double quantity = number(o.RemainingQty);
    // The margin of one lot is kept in the position for the others that read it.
    o.margin = OrdersFacade::marginForOneLot(row.groupSettings.get(), o, row.item.get());
    // The equity-hit state is taken at reload; until the next reload refreshRow shows the frozen
    // EquityHitPrice.
    row.equityHit = row.account && row.account->tradingStatus == AccountDetails::EquityHit;

    QList<QString> &t = row.texts;
    t[0] = o.OpenPositionId;
    t[1] = o.AccountNumber;
    t[2] = o.ItemCode;
    t[3] = quantityText(quantity);
    t[4] = sideText(o.tradingMode);
    t[5] = priceText(number(o.OrderPrice), d);
    t[8] = bracketText(o.LimitPrice, d);
    t[9] = bracketText(o.StopPrice, d);
    t[10] = deliveryModeText(o.deliveryMode);
    t[11] = moneyText(o.Commision);
    // The margin is the one-lot margin times the remaining quantity: 250 per lot with 2 lots gives
    // 500.
    t[12] = moneyText(o.margin * quantity);
    t[13] = moneyText(o.Storage);
    t[14] = o.TransactionDateTime;
    t[15] = o.ValueDate;
    t[16] = o.ExpiryDate;
    setNumber(row, 3, quantity);
    setNumber(row, 5, number(o.OrderPrice));
    setNumber(row, 8, number(o.LimitPrice));
    setNumber(row, 9, number(o.StopPrice));
    setNumber(row, 11, o.Commision);
    setNumber(row, 12, o.margin * quantity);
    setNumber(row, 13, o.Storage);
}

bool OpenPositionTableModel::refreshRow(Row &row, bool tick)
{
    Order &o = *row.order;
    bool changed = false;
    // A write counts as a change only when the text differs.
    const auto set = [&row, &changed](int column, QString text) {
        if (row.texts.at(column) != text) {
            row.texts[column] = std::move(text);
            changed = true;
        }
    };
    // The closing price: what the position would close at, or the price the server froze it at.
    double closing = 0;
    // Clearing an old tick colour counts as a change, but only if a colour was shown.
    if (row.equityHit) {
        closing = o.EquityHitPrice;
        if (row.tick != 0)
            changed = true;
        row.tick = 0;
    } else {
        // A buy closes at the bid and a sell at the ask; a missing instrument gives 0.
        closing = row.item ? (isBuy(o.tradingMode) ? row.item->Bid : row.item->Ask) : 0.0;
        // Only a tick beat compares the price with the record's previous bid or ask: 1.2050 after
        // 1.2040 gives +1, and an equal price gives 0.
        if (tick) {
            double &previous = isBuy(o.tradingMode) ? o.previousBid : o.previousAsk;
            const int now = closing > previous ? 1 : closing < previous ? -1 : 0;
            changed = changed || now != row.tick;
            row.tick = now;
            previous = closing;
        }
    }
    // The text is rebuilt only for a new price or while the cell is still null after fillRow.
    if (closing != row.closingPrice || row.texts.at(closingColumn_).isNull()) {
        row.closingPrice = closing;
        set(closingColumn_, priceText(closing, row.decimals));
    }
    setNumber(row, closingColumn_, closing);
    set(plColumn_, moneyText(o.UnrealisedPL));
    setNumber(row, plColumn_, o.UnrealisedPL);
    return changed;
}

QVariant OpenPositionTableModel::cellRole(const Row &row, int column, int role) const
{
    // A negative P/L is red, and zero or more is green; the closing cell is coloured only while
    // its tick is nonzero.
    if (column == plColumn_ && role == Qt::ForegroundRole)
        return row.order->UnrealisedPL < 0 ? kLossText : kProfitText;
    if (column == closingColumn_ && row.tick != 0) {
        if (role == Qt::BackgroundRole)
            return row.tick > 0 ? kTickUp : kTickDown;
        if (role == Qt::ForegroundRole)
            return QColor(Qt::white);
    }
    return QVariant();
}

const OpenPositionTableModel::KeptSums &OpenPositionTableModel::keptSums() const
{
    // The kept sums are reused until markFiguresChanged clears valid or the rows version moves on.
    if (kept_.valid && kept_.rowsVersion == rowsVersion())
        return kept_;
    // The rows name a few accounts, so each account's currency is looked up once and its slot
    // kept by the account's address.
    KeptSums kept;
    kept.rowsVersion = rowsVersion();
    kept.valid = true;
    kept.slotOfRow.reserve(rows().size());
    QHash<const AccountDetails *, size_t> slotOfAccount;
    for (const Row &row : rows()) {
        auto known = slotOfAccount.constFind(row.account.get());
        if (known == slotOfAccount.cend()) {
            const QString currency = currencyOf(row);
            size_t slot = 0;
            // Slots are matched by currency, so accounts A and B in USD and C in EUR give two
            // slots, with rows of A and B both in slot 0.
            while (slot < kept.byCurrency.size() && kept.byCurrency[slot].currency != currency)
                ++slot;
            if (slot == kept.byCurrency.size())
                kept.byCurrency.push_back({currency});
            known = slotOfAccount.insert(row.account.get(), slot);
        }
        const size_t slot = known.value();
        kept.slotOfRow.push_back(slot);
        // Read from the record, which a change marked without a reload has reached before the row.
        const Order &o = *row.order;
        const double quantity = number(o.RemainingQty);
        CurrencySums &s = kept.byCurrency[slot];
        kept.quantity += quantity;
        s.commission += o.Commision;
        s.margin += o.margin * quantity;
        s.storage += o.Storage;
    }
    kept_ = std::move(kept);
    return kept_;
}

std::vector<double> OpenPositionTableModel::profitLossBySlot(const KeptSums &kept) const
{
    // slotOfRow lines up with rows() because the kept sums were built from the same rows version.
    std::vector<double> sums(kept.byCurrency.size(), 0.0);
    const std::vector<Row> &shown = rows();
    for (size_t r = 0; r < shown.size(); ++r)
        sums[kept.slotOfRow[r]] += shown[r].order->UnrealisedPL;
    return sums;
}

OpenPositionTableModel::Totals OpenPositionTableModel::totals() const
{
    const KeptSums &kept = keptSums();
    const std::vector<double> profitLoss = profitLossBySlot(kept);
    Totals sum;
    sum.quantity = kept.quantity;
    for (size_t slot = 0; slot < kept.byCurrency.size(); ++slot) {
        const CurrencySums &s = kept.byCurrency[slot];
        sum.profitLoss.add(s.currency, profitLoss[slot]);
        sum.commission.add(s.currency, s.commission);
        sum.margin.add(s.currency, s.margin);
        sum.storage.add(s.currency, s.storage);
    }
    return sum;
}

QString OpenPositionTableModel::totalsText() const
{
    const Totals sum = totals();
    const QString gap(5, u' ');
    return totalItem(QUANTITY_OP, quantityText(sum.quantity)) + gap + totalItem(PL_OP, sum.profitLoss.text()) + gap
        + totalItem(COMMISSION_OP, sum.commission.text()) + gap + totalItem(MARGIN_OP, sum.margin.text()) + gap
        + totalItem(STORAGE_OP, sum.storage.text()) + gap;
}
