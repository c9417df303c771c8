/*
 * A Qt table model of the ticket's multi-account rows, copied from the ticket form into rows_ so
 * that changes can be found. reload() rebuilds the copy with snapshot() and passes the old and new
 * rows to applyRowChanges(), keyed by account id. marginsChanged() patches only the margin text in
 * place. setData() forwards edits to the ticket, and rows_ changes only through reload() and
 * marginsChanged().
 */
#include "ticket/MultiTradeTableModel.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "support/Decimal.h"
#include "widgets/BidiText.h"
#include "support/Formatter.h"
#include "ticket/TradeTicketWindowController.h"

namespace {

// The figure the last beat worked out for the account.
QString marginText(const AccountDetails &account)
{
    // The available margin is printed with two decimals first, then handed to Formatter as text.
    return Formatter::formatDecimalWithString(QString::asprintf("%.2f", account.AvailableMargin));
}

} // namespace

MultiTradeTableModel::MultiTradeTableModel(TradeTicketWindowController *ticket, QObject *parent)
    : RowTableModel(parent), ticket_(ticket)
{
    setHeaderTitles();
}

QStringList MultiTradeTableModel::columnIdentifiers()
{
    // The select column's identifier is not a title key; setHeaderTitles() gives that column a
    // single-space title instead.
    return {QString::fromLatin1(SELECT_ACCOUNT_MT),
            QString::fromLatin1(ACCOUNT_ID_MT),
            QString::fromLatin1(QUANTITY_MT),
            QString::fromLatin1(AVAILABLE_MARGIN_MT)};
}

void MultiTradeTableModel::setHeaderTitles()
{
    QStringList titles;
    for (const QString &id : columnIdentifiers())
        titles.append(id == QLatin1String(SELECT_ACCOUNT_MT)
                          ? QStringLiteral(" ")
                          : appText(LanguageString::setLanguageKey(id)));
    titles_ = titles;
    // Announces every column, whether or not a title changed.
    emit headerDataChanged(Qt::Horizontal, 0, int(titles_.size()) - 1);
}

std::vector<MultiTradeTableModel::Row> MultiTradeTableModel::snapshot() const
{
    // One Row per form row, in form order, with the tick state read from the form rather than from
    // rows_.
    const TicketForm &form = ticket_->form();
    std::vector<Row> rows;
    rows.reserve(size_t(form.rows().size()));
    for (int r = 0; r < form.rows().size(); ++r) {
        const MultiTrade &trade = *form.rows().at(r);
        Row row;
        row.accountId = trade.accountDet->AccountId;
        // The account id as text is the key that reload() matches rows by.
        row.id = QString::number(row.accountId);
        row.ticked = form.isTicked(r);
        row.quantity = Decimal::fromDouble(trade.quantity).toString();
        row.margin = marginText(*trade.accountDet);
        rows.push_back(std::move(row));
    }
    return rows;
}

void MultiTradeTableModel::reload()
{
    applyRowChanges(
        rows_, snapshot(), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) {
            // A matched row whose tick, quantity or margin text differs counts as changed.
            return before.ticked != after.ticked || before.quantity != after.quantity || before.margin != after.margin;
        });
}

void MultiTradeTableModel::marginsChanged(const ClockBeat &beat)
{
    const QList<MultiTradePtr> &trades = ticket_->form().rows();
    // rows_ and the form's rows are walked by position up to the shorter of the two. The form can
    // change between reloads, so a row is skipped when the account at its position is not the one
    // it was copied from.
    for (int r = 0; r < int(rows_.size()) && r < trades.size(); ++r) {
        Row &row = rows_[size_t(r)];
        const AccountDetails &account = *trades.at(r)->accountDet;
        if (account.AccountId != row.accountId || !beat.changed(row.accountId))
            continue;
        QString margin = marginText(account);
        // Only a margin whose formatted text moved is stored and redrawn; storing it also keeps
        // the next reload() from counting it as a change.
        if (margin == row.margin)
            continue;
        row.margin = std::move(margin);
        emit dataChanged(index(r, kMarginColumn), index(r, kMarginColumn), {Qt::DisplayRole});
    }
}

bool MultiTradeTableModel::isTicked(int row) const
{
    return row >= 0 && row < int(rows_.size()) && rows_[size_t(row)].ticked;
}

int MultiTradeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int MultiTradeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant MultiTradeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row &row = rows_[size_t(index.row())];
    if (index.column() == kSelectColumn)
        return role == Qt::CheckStateRole ? QVariant(isTicked(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // The display and edit roles give the same text, so an editor opens on the quantity as shown.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case kAccountColumn:
        return row.id;
    case kQuantityColumn:
        return row.quantity;
    case kMarginColumn:
        return leftToRightRun(row.margin);
    default:
        return {};
    }
}

bool MultiTradeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return false;
    // Ticking hands the row to the ticket, then sets that row's quantity to "0" through the
    // ticket; rows_ is left unchanged here.
    if (index.column() == kSelectColumn && role == Qt::CheckStateRole) {
        ticket_->hitCheckbox(index.row());
        ticket_->QuantitySelectedAtIndex(index.row(), QStringLiteral("0"));
        return true;
    }
    // A quantity edit reaches the ticket as the editor's text, with no check made here.
    if (index.column() == kQuantityColumn && role == Qt::EditRole) {
        ticket_->QuantitySelectedAtIndex(index.row(), value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags MultiTradeTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (index.column() == kSelectColumn)
        f |= Qt::ItemIsUserCheckable;
    else if (index.column() == kQuantityColumn && isTicked(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MultiTradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return titles_.value(section);
    // Every header except the select column's is right-aligned, like its cells.
    if (role == Qt::TextAlignmentRole && section != kSelectColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
