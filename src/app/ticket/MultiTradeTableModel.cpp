#include "ticket/MultiTradeTableModel.h"

#include "AppTexts.h"
#include "support/Decimal.h"
#include "widgets/BidiText.h"
#include "support/Formatter.h"
#include "ticket/TradeTicketWindowController.h"

MultiTradeTableModel::MultiTradeTableModel(TradeTicketWindowController *ticket, QObject *parent)
    : QAbstractTableModel(parent), ticket_(ticket)
{
    setHeaderTitles();
}

QStringList MultiTradeTableModel::columnIdentifiers()
{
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
    emit headerDataChanged(Qt::Horizontal, 0, int(titles_.size()) - 1);
}

void MultiTradeTableModel::reload()
{
    beginResetModel();
    endResetModel();
}

void MultiTradeTableModel::marginsChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, kMarginColumn), index(rowCount() - 1, kMarginColumn), {Qt::DisplayRole});
}

bool MultiTradeTableModel::isTicked(int row) const
{
    return ticket_->form().isTicked(row);
}

int MultiTradeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ticket_->form().rows().size());
}

int MultiTradeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant MultiTradeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= ticket_->form().rows().size())
        return {};
    const MultiTrade &row = *ticket_->form().rows().at(index.row());
    if (index.column() == kSelectColumn)
        return role == Qt::CheckStateRole ? QVariant(isTicked(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case kAccountColumn:
        return QString::number(row.accountDet->AccountId);
    case kQuantityColumn:
        return Decimal::fromDouble(row.quantity).toString();
    case kMarginColumn:
        // The figure the last refresh computed for the account.
        return leftToRightRun(Formatter::formatDecimalWithString(QString::asprintf("%.2f", row.accountDet->AvailableMargin)));
    default:
        return {};
    }
}

bool MultiTradeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= ticket_->form().rows().size())
        return false;
    if (index.column() == kSelectColumn && role == Qt::CheckStateRole) {
        ticket_->hitCheckbox(index.row());
        ticket_->QuantitySelectedAtIndex(index.row(), QStringLiteral("0"));
        return true;
    }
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
    else if (index.column() == kQuantityColumn && index.row() < ticket_->form().rows().size()
             && isTicked(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MultiTradeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return titles_.value(section);
    if (role == Qt::TextAlignmentRole && section != kSelectColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
