/*
 * Implements the order table model. reload() reads records from the row source, looks up each
 * record's instrument, account and group settings, and has the subclass fill the texts through
 * fillRow() and refreshRow(). It then sorts the rows by the kept column and hands them to
 * applyRowChanges(), which tells the view row by row. Live columns are refreshed for every row, or
 * per clock beat only for the rows that dueRows() picks through an index rebuilt whenever
 * rowsVersion_ moves. data() shortens time texts to the time of day by each column's TimeText rule
 * and the width reported through setColumnWidth(). Prices, quantities and money figures are
 * printed with std::to_chars into a stack buffer.
 */
#include "widgets/OrderTableModel.h"
#include "support/LanguageIds.h"

#include "AppTexts.h"
#include "widgets/RowRuns.h"
#include "model/GroupDetails.h"
#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "widgets/BidiText.h"
#include "support/Formatter.h"
#include "support/NaturalCompare.h"
#include "widgets/OrderTexts.h"
#include "widgets/RowChanges.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// "MM/dd/yyyy HH:mm:ss" reordered so that texts compare as times do; other texts sort first.
QString timeSortKey(const QString &text)
{
    // Only the length is checked, so any text not 19 characters long gets an empty key, which
    // sorts before every non-empty key.
    if (text.size() != 19)
        return QString();
    // The key is yyyy, then MM, then dd, then "HH:mm:ss" from index 11, so comparing keys as
    // strings orders well-formed texts by time.
    return text.mid(6, 4) + text.mid(0, 2) + text.mid(3, 2) + text.mid(11);
}

// Two digits of the text at i, or -1.
int twoDigits(const QString &text, int i)
{
    // The caller must keep i + 1 inside the text, which timeOfDay guarantees by checking the size
    // first. The ASCII test rejects non-Latin digits that isDigit() accepts, so the subtraction of
    // '0' stays within 0 to 9.
    const QChar a = text.at(i), b = text.at(i + 1);
    return a.isDigit() && b.isDigit() && a.unicode() < 128 && b.unicode() < 128
        ? (a.unicode() - '0') * 10 + (b.unicode() - '0')
        : -1;
}

// The time of day of a "MM/dd/yyyy HH:mm:ss" text, or "" when the text is not a valid one.
// Checked field by field: a table may ask for thousands of these in one repaint, and a full
// date parse for each would cost more than the rest of the table.
QString timeOfDay(const QString &text)
{
    // The separators at indexes 2, 5, 10, 13 and 16 are checked before any digit pair is read.
    if (text.size() != 19 || text.at(2) != u'/' || text.at(5) != u'/' || text.at(10) != u' '
        || text.at(13) != u':' || text.at(16) != u':')
        return QString();
    // Each field is -1 when its pair is not two ASCII digits.
    const int month = twoDigits(text, 0), day = twoDigits(text, 3), century = twoDigits(text, 6),
              year = twoDigits(text, 8), hour = twoDigits(text, 11), minute = twoDigits(text, 14),
              second = twoDigits(text, 17);
    // Century and year are tested on their own because -1 would still combine into some number.
    // QDate::isValid rejects impossible days and leap-year misses, and QTime::isValid bounds hours
    // to 0–23 and minutes and seconds to 0–59.
    if (century < 0 || year < 0 || !QDate::isValid(century * 100 + year, month, day)
        || !QTime::isValid(hour, minute, second))
        return QString();
    // Returns the eight characters "HH:mm:ss".
    return text.mid(11);
}

} // namespace

// widths_ starts at 1000 for every column until the view reports the drawn width through
// setColumnWidth(); the narrow rule compares against these values.
OrderTableModel::OrderTableModel(QList<Column> columns, QObject *parent)
    : RowTableModel(parent), columns_(std::move(columns)), widths_(columns_.size(), 1000)
{
    // hasLiveColumns_ decides whether reload() builds the id map that carries the tick state over.
    for (const Column &c : std::as_const(columns_))
        hasLiveColumns_ = hasLiveColumns_ || c.live;
}

namespace {

// A double printed fixed-point with the decimals, as "%.*f" prints it, without a heap buffer:
// a reload prints tens of thousands of these.
QString fixedText(double value, int decimals)
{
    // 400 characters hold the fixed-notation form of the largest double (309 integer digits) with
    // a sign, a point and 20 decimals.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // When the buffer is too small, the result is an empty text.
    if (result.ec != std::errc())
        return QString();
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

constexpr int kMaxPriceDecimals = 20; // as Formatter::formatDecimal

} // namespace

// Example: value 5 with decimals 0 prints "5.00". Decimals above 20 print 20 places.
QString OrderTableModel::priceText(double value, int32_t decimals)
{
    // The rule of Formatter::formatDecimal: no decimal places (or fewer) print two.
    return fixedText(value, decimals <= 0 ? 2 : std::min(int(decimals), kMaxPriceDecimals));
}

// The text is trimmed first, so " 12.5 " gives 12.5. Unreadable text gives 0, and so does any
// non-finite result.
double OrderTableModel::number(const QString &text)
{
    bool ok = false;
    const double value = QStringView(text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Prints with 8 decimals and then strips trailing zeros and a bare point: 2.5 gives "2.50000000",
// then "2.5"; 3 gives "3".
QString OrderTableModel::quantityText(double value)
{
    // Fifteen significant digits drop the noise a double carries (0.1 + 0.2) and the zeros a
    // quantity text carried ("2.50").
    QString text = fixedText(value, 8);
    // Stripping happens only after a point, so "100" keeps its zeros and an empty text from
    // fixedText passes through unchanged.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value prints as "-0.00000000", which strips to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

// Two fixed decimals with to_chars rounding and no grouping.
QString OrderTableModel::moneyText(double value)
{
    return fixedText(value, 2);
}

// Null account or null trade currency gives an empty code, which MoneyTotal shows as a figure
// without a code.
QString OrderTableModel::currencyOf(const Row &row)
{
    return row.account && row.account->tradeCurrency ? row.account->tradeCurrency->currencyCode : QString();
}

QString OrderTableModel::MoneyTotal::text() const
{
    const auto grouped = [](double value) {
        return Formatter::formatDecimalWithString(QString::asprintf("%.2f", value));
    };
    // No sums at all show a grouped 0 with two decimals.
    if (sums_.size() <= 1)
        return leftToRightRun(grouped(sums_.isEmpty() ? 0.0 : sums_.first()));
    // The whole list is one left-to-right run, not each figure alone: read from the right, the
    // comma between two runs would show beside the other figure ("1,247.00 USD ,6.46 EUR").
    QStringList figures;
    // QMap iterates keys in ascending order, so a figure without a code comes first and currency
    // codes follow alphabetically.
    for (auto it = sums_.cbegin(); it != sums_.cend(); ++it)
        figures << (it.key().isEmpty() ? grouped(it.value()) : QStringLiteral("%1 %2").arg(grouped(it.value()), it.key()));
    return leftToRightRun(figures.join(QStringLiteral(", ")));
}

QString OrderTableModel::sideText(int32_t tradingMode)
{
    return OrderTexts::side(tradingMode);
}

QString OrderTableModel::orderTypeText(int32_t orderType)
{
    return OrderTexts::orderType(orderType);
}

QString OrderTableModel::deliveryModeText(int32_t mode)
{
    return OrderTexts::deliveryMode(mode);
}

QString OrderTableModel::pendingIdText(const QString &id)
{
    return id.isEmpty() ? QStringLiteral("-") : id;
}

// numbers is grown to the column count on first use. The column must already be a valid index,
// because it is not checked.
void OrderTableModel::setNumber(Row &row, int column, double value) const
{
    if (row.numbers.size() != columns_.size())
        row.numbers.resize(columns_.size());
    row.numbers[column] = value;
}

// Linear scan returning the first column with this key, or -1.
int OrderTableModel::columnOf(const char *key) const
{
    for (int c = 0; c < columns_.size(); ++c)
        if (qstrcmp(columns_.at(c).key, key) == 0)
            return c;
    return -1;
}

// row.order must be non-null. decimals stays 2 unless the instrument has positive DecimalPlaces,
// and groupSettings needs an account, an instrument and a group.
void OrderTableModel::lookUp(Row &row) const
{
    const Order &o = *row.order;
    const SessionFacade &desk = SessionFacade::shared();
    row.item = desk.market().instrument(o.ItemCode);
    row.account = desk.accounts().account(o.AccountNumber);
    if (row.item && row.item->DecimalPlaces > 0)
        row.decimals = row.item->DecimalPlaces;
    if (row.account && row.item)
        if (const GroupDetailsPtr group = desk.accounts().groupOf(*row.account))
            row.groupSettings = group->GroupInstrumentCollection.value(row.item->InstrumentId);
}

void OrderTableModel::reload()
{
    // Without a source, the list is empty and every shown row is removed.
    const QList<OrderPtr> records = source_ ? source_() : QList<OrderPtr>();
    // A record already shown keeps its live state (the tick colour of its last refresh).
    QHash<QString, const Row *> shown;
    // The pointers stay valid because rows_ is untouched until applyRows().
    if (hasLiveColumns_) {
        shown.reserve(qsizetype(rows_.size()));
        for (const Row &row : rows_)
            shown.insert(row.id, &row);
    }
    std::vector<Row> rows;
    rows.reserve(size_t(records.size()));
    for (const OrderPtr &order : records) {
        // Null records are skipped, so they never become rows.
        if (!order)
            continue;
        Row row;
        row.order = order;
        row.id = recordId(*order);
        row.texts.resize(columns_.size());
        lookUp(row);
        fillRow(row);
        // The earlier closing price and tick are restored before refreshRow(row, false), which the
        // header says does not move tick colours, so a coloured cell keeps its colour across a
        // reload.
        if (const Row *before = shown.value(row.id)) {
            row.closingPrice = before->closingPrice;
            row.tick = before->tick;
        }
        refreshRow(row, false);
        rows.push_back(std::move(row));
    }
    // Sorting before applying lets applyRowChanges see the target order and report moved rows.
    sortRows(rows);
    applyRows(std::move(rows));
    emit reloaded();
}

// Rows are matched by id. A row counts as changed only when its order pointer or texts differ;
// differences in numbers or live state alone signal nothing.
void OrderTableModel::applyRows(std::vector<Row> next)
{
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) { return before.order != after.order || before.texts != after.texts; });
    // Bumping the version makes dueRows() rebuild rowIndex_.
    ++rowsVersion_;
}

void OrderTableModel::refreshLiveColumns()
{
    bool changed = false;
    for (Row &row : rows_)
        changed = refreshRow(row, true) || changed;
    // Ticks may have moved on any row, so the coloured list must be rebuilt.
    colouredKnown_ = false;
    if (changed && !rows_.empty()) {
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_.at(c).live)
                emit dataChanged(index(0, c), index(int(rows_.size()) - 1, c));
    }
    // Unlike the beat version, this signal is emitted even when nothing changed.
    emit liveColumnsRefreshed();
}

void OrderTableModel::refreshLiveColumns(const ClockBeat &beat)
{
    bool changed = false;
    const auto announce = [&](int first, int last) {
        changed = true;
        emitLiveChanged(first, last);
    };
    if (beat.everything) {
        // Changed rows reach announce as first/last ranges, which become one dataChanged per live
        // column each.
        announceRefreshedRuns(int(rows_.size()), [&](int r) { return refreshRow(rows_[size_t(r)], true); }, announce);
        colouredKnown_ = false;
    } else {
        const std::vector<int> due = dueRows(beat);
        announceRefreshedRuns(due, [&](int r) { return refreshRow(rows_[size_t(r)], true); }, announce);
        // Rebuilding from due alone is enough: due already held every previously coloured row, and
        // only refreshRow changes ticks.
        colouredRows_.clear();
        for (const int r : due)
            if (rows_[size_t(r)].tick != 0)
                colouredRows_.push_back(r);
    }
    // The totals follow the rows: a beat that changed none leaves them as they are, unless a
    // record changed what they sum since.
    if (changed || totalsDue())
        emit liveColumnsRefreshed();
}

std::vector<int> OrderTableModel::dueRows(const ClockBeat &beat)
{
    // The index is stale once applyRows() or replaceRows() has bumped rowsVersion_.
    if (!rowIndex_.valid || rowIndex_.rowsVersion != rowsVersion_) {
        rowIndex_ = RowIndex{rowsVersion_, true, {}, {}};
        rowIndex_.rowsOfOrder.reserve(qsizetype(rows_.size()));
        for (int r = 0; r < int(rows_.size()); ++r) {
            // A multi-hash is used because one record or instrument may sit on several rows; rows
            // without an instrument are keyed by a null pointer.
            rowIndex_.rowsOfOrder.insert(rows_[size_t(r)].order.get(), r);
            rowIndex_.rowsOfItem.insert(rows_[size_t(r)].item.get(), r);
        }
        // New rows make the coloured list stale.
        colouredKnown_ = false;
    }
    if (!colouredKnown_) {
        colouredRows_.clear();
        for (int r = 0; r < int(rows_.size()); ++r)
            if (rows_[size_t(r)].tick != 0)
                colouredRows_.push_back(r);
        colouredKnown_ = true;
    }
    // Starting from the coloured rows lets a cell coloured by an earlier tick be refreshed and
    // lose its colour.
    std::vector<int> due = colouredRows_;
    const auto addRows = [&due](const auto &index, const auto *key) {
        const auto [first, end] = index.equal_range(key);
        due.insert(due.end(), first, end);
    };
    for (const ItemDetails *item : beat.instruments)
        addRows(rowIndex_.rowsOfItem, item);
    for (const Order *position : beat.positions)
        addRows(rowIndex_.rowsOfOrder, position);
    // A row named twice, or named and already coloured, is refreshed once. Example: coloured {4},
    // instrument rows {2, 4} and position row {3} give {2, 3, 4}.
    std::sort(due.begin(), due.end());
    due.erase(std::unique(due.begin(), due.end()), due.end());
    return due;
}

void OrderTableModel::emitLiveChanged(int firstRow, int lastRow)
{
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).live)
            emit dataChanged(index(firstRow, c), index(lastRow, c));
}

// Each persistent index follows its record's id to the new row; an index whose record is gone
// becomes invalid.
void OrderTableModel::replaceRows(std::vector<Row> rows)
{
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    if (!before.isEmpty()) {
        QHash<QString, int> rowById;
        rowById.reserve(qsizetype(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            rowById.insert(rows[size_t(r)].id, r);
        after.reserve(before.size());
        for (const QModelIndex &old : before) {
            // An index past the old rows maps to -1, then to an invalid index.
            const int r = old.row() < int(rows_.size()) ? rowById.value(rows_[size_t(old.row())].id, -1) : -1;
            after.append(r < 0 ? QModelIndex() : createIndex(r, old.column()));
        }
    }
    rows_ = std::move(rows);
    // The version is bumped before the layout is announced, so dueRows() rebuilds its index.
    ++rowsVersion_;
    if (!before.isEmpty())
        changePersistentIndexList(before, after);
    emit layoutChanged();
}

void OrderTableModel::sort(int column, Qt::SortOrder order)
{
    // Ignored when sorting is off or the column is out of range, so the header indicator alone
    // changes.
    if (!sortable_ || column < 0 || column >= columns_.size())
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    // The rows are copied because sortRows works in place while replaceRows still needs the old
    // rows_ to map persistent indexes.
    std::vector<Row> rows = rows_;
    sortRows(rows);
    replaceRows(std::move(rows));
}

void OrderTableModel::sortRows(std::vector<Row> &rows) const
{
    // sortColumn_ stays -1 until the first sort, so reloads keep the source's order until then.
    if (!sortable_ || sortColumn_ < 0)
        return;
    // The stable sort keeps the source order among equal cells; descending order swaps the
    // arguments and stays stable.
    std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) {
        return sortOrder_ == Qt::AscendingOrder ? lessThan(a, b) : lessThan(b, a);
    });
}

bool OrderTableModel::lessThan(const Row &a, const Row &b) const
{
    const int c = sortColumn_;
    switch (columns_.at(c).sort) {
    case SortKind::Number:
        // value(c) gives 0 for a row whose numbers were never set.
        return a.numbers.value(c) < b.numbers.value(c);
    case SortKind::Time:
        return timeSortKey(a.texts.at(c)) < timeSortKey(b.texts.at(c));
    case SortKind::Text:
        break;
    }
    // Text columns compare digit runs by value.
    return NaturalCompare::lessThan(a.texts.at(c), b.texts.at(c));
}

// Only the colour roles of live columns change, so texts are not asked again.
void OrderTableModel::setLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    if (rows_.empty())
        return;
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).live)
            emit dataChanged(index(0, c), index(int(rows_.size()) - 1, c), {Qt::ForegroundRole, Qt::BackgroundRole});
}

// Out-of-range columns are ignored.
void OrderTableModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columns_.size())
        return;
    const bool wasNarrow = widths_.at(column) <= Formatter::kNarrowTimeColumnWidth;
    widths_[column] = width;
    const bool narrow = width <= Formatter::kNarrowTimeColumnWidth;
    // Only crossing the narrow threshold changes what a NarrowRule column shows, so other width
    // changes signal nothing.
    if (wasNarrow != narrow && columns_.at(column).time == TimeText::NarrowRule && !rows_.empty())
        emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column), {Qt::DisplayRole});
}

int OrderTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int OrderTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// Linear scan over the rows, returning the first row with this id.
int OrderTableModel::rowOf(const QString &id) const
{
    for (int r = 0; r < int(rows_.size()); ++r)
        if (rows_[size_t(r)].id == id)
            return r;
    return -1;
}

QString OrderTableModel::idAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].id : QString();
}

OrderPtr OrderTableModel::orderAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].order : OrderPtr();
}

QString OrderTableModel::cellText(int row, int column) const
{
    return data(index(row, column), Qt::DisplayRole).toString();
}

Qt::Alignment OrderTableModel::alignment(int column) const
{
    // Numbers right-aligned so that their decimals line up; the one-letter side centred.
    if (qstrcmp(columns_.at(column).key, "0020") == 0)
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return columns_.at(column).sort == SortKind::Number ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter;
}

// The base class adds nothing beyond the text; subclasses supply colours.
QVariant OrderTableModel::cellRole(const Row &, int, int) const
{
    return QVariant();
}

// Out-of-range indexes give an empty QVariant.
QVariant OrderTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= columns_.size())
        return QVariant();
    const Row &row = rows_[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString &text = row.texts.at(c);
        // The tooltip always shows the whole text, even when the cell shows the time of day alone.
        if (role != Qt::DisplayRole)
            return text;
        switch (columns_.at(c).time) {
        case TimeText::NarrowRule:
            return figureCellRun(widths_.at(c) > Formatter::kNarrowTimeColumnWidth ? text : timeOfDay(text));
        case TimeText::TimeOfDay:
            return figureCellRun(timeOfDay(text));
        case TimeText::Whole:
            break;
        }
        return figureCellRun(text);
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(c));
    case RecordIdRole:
        return row.id;
    case ColumnKeyRole:
        return QString::fromLatin1(columns_.at(c).key);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
        // While not live, live columns draw grey with no background, overriding any tick colour
        // from cellRole().
        if (!live_ && columns_.at(c).live)
            return role == Qt::ForegroundRole ? QVariant(notLiveColour()) : QVariant();
        return cellRole(row, c, role);
    default:
        return cellRole(row, c, role);
    }
}

QVariant OrderTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    // The title is the column key looked up through the language texts.
    if (role == Qt::DisplayRole)
        return appText(LanguageString::setLanguageKey(QString::fromLatin1(columns_.at(section).key)));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    if (role == ColumnKeyRole)
        return QString::fromLatin1(columns_.at(section).key);
    return QVariant();
}
