/*
 * Implements the shared base of the statement tables. reload swaps in the new statement, asks the
 * subclass for its rows, gives each row a unique id, and passes the old and new rows to
 * applyRowChanges. That function matches rows by id and redraws those whose record or instrument
 * pointer changed. The view then calls rowCount, data and headerData. data asks the subclass's
 * cellText by column key and wraps non-null text for display.
 */
#include "statement/StatementHistoryModel.h"

#include "AppTexts.h"
#include "statement/StatementFormat.h"
#include "support/Formatter.h"
#include "widgets/BidiText.h"
#include "widgets/RowChanges.h"
#include "widgets/TableColumns.h"
#include "support/LanguageString.h"

#include <QHash>

StatementHistoryModel::StatementHistoryModel(QStringList columnKeys, QStringList figureKeys, QObject *parent)
    : RowTableModel(parent), columnKeys_(std::move(columnKeys)), figureKeys_(std::move(figureKeys)),
      statement_(std::make_shared<AccountStatementInfo>())
{
}

void StatementHistoryModel::reload(std::shared_ptr<const AccountStatementInfo> statement)
{
    // A null statement is replaced by an empty one. It is stored before rowsOf runs, so the
    // subclass's statementInstrument calls read the new statement's instruments.
    statement_ = statement ? std::move(statement) : std::make_shared<AccountStatementInfo>();
    std::vector<Row> next = rowsOf(*statement_);
    // Ids repeat in a malformed answer; a repeat is told apart by its place among its equals.
    QHash<QString, int> seen;
    for (Row &row : next)
        row.id = distinctRowId(seen, recordId(row));
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &r) { return r.id; },
        [](const Row &before, const Row &after) { return before.order != after.order || before.item != after.item; });
}

ItemDetailsPtr StatementHistoryModel::statementInstrument(uint64_t instrumentId) const
{
    // Instruments are keyed by the decimal text of their id; an id not present gives a null
    // pointer.
    return statement_->InstrumentInfo.value(QString::number(instrumentId));
}

QString StatementHistoryModel::timeText(const Row &row, int column, const QString &dateTime) const
{
    const double width = columnWidth(column);
    // Wide columns are computed on each call, because their text depends on the exact width.
    // Narrow columns cache their first result in the row, since the row is mutable, and reuse it
    // at any narrow width.
    if (width > Formatter::kNarrowTimeColumnWidth)
        return StatementFormat::timeColumn(width, dateTime);
    if (!row.timeOfDay)
        row.timeOfDay = StatementFormat::timeColumn(width, dateTime);
    return *row.timeOfDay;
}

int StatementHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int StatementHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columnKeys_.size());
}

Qt::Alignment StatementHistoryModel::alignment(int column) const
{
    const QString key = columnKey(column);
    // Every order table names its side column by the same key.
    if (key == QLatin1String(OpenPositionColumns::BS_OP))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return (figureKeys_.contains(key) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant StatementHistoryModel::data(const QModelIndex &index, int role) const
{
    // A stale index past the current rows gives no data instead of reading out of range.
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()));
    if (role != Qt::DisplayRole)
        return {};
    const QString text = cellText(rows_[size_t(index.row())], columnKey(index.column()), index.column());
    // A null cell text, for a key the subclass does not list, shows as no value. Any other text is
    // wrapped by figureCellRun.
    return text.isNull() ? QVariant() : QVariant(figureCellRun(text));
}

QVariant StatementHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers within the column keys are answered; there are no row headers.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnKeys_.size())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    if (role != Qt::DisplayRole)
        return {};
    // The header title is the localized text of the column's language key.
    return appText(LanguageString::setLanguageKey(columnKeys_.at(section)));
}

Qt::ItemFlags StatementHistoryModel::flags(const QModelIndex &index) const
{
    // Valid cells are enabled but have no selectable flag, so rows cannot be selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
