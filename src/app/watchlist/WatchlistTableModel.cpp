/*
 * Turns the watched codes from WatchlistFormat into table rows, caches each cell's text, and
 * serves those texts to the view through the display, colour and custom roles. A reload builds a
 * fresh row vector and hands it to applyRowChanges, which matches rows by key against the current
 * ones. The one-second refresh rewrites only the live texts in place and signals only live
 * columns. refreshInstruments refills whole rows. The prices a tick is measured from live in
 * shownPrices_, one entry per code, which reloads keep and rows of the same code share. shown_
 * decides which optional live columns are recomputed and signalled.
 */
#include "watchlist/WatchlistTableModel.h"

#include "AppTexts.h"
#include "widgets/BidiText.h"
#include "widgets/RowChanges.h"
#include "widgets/RowRuns.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"

#include <QMimeData>
#include <QSet>
#include <QStringList>

using WatchlistFormat::Tick;

namespace {
// A column's key and whether it is live. Live columns are the only ones the refreshes recompute,
// and they are the ones drawn grey while the data is not live.
struct ColumnSpec {
    const char *key;
    bool live; // refreshed every second
};
// The layout's order: what a trader reads first comes first.
const ColumnSpec kColumns[] = {
    {WatchlistTableModel::ITEMTYPEIMG_WL, false},  {WatchlistTableModel::SYMBOL_WL, false},
    {WatchlistTableModel::BID_WL, true},           {WatchlistTableModel::ASK_WL, true},
    {WatchlistTableModel::SPREAD_WL, true},        {WatchlistTableModel::LAST_WL, true},
    {WatchlistTableModel::HIGH_WL, true},          {WatchlistTableModel::LOW_WL, true},
    {WatchlistTableModel::OPEN_WL, true},          {WatchlistTableModel::PREVIOUSCLOSE_WL, true},
    {WatchlistTableModel::TIME_WL, true},          {WatchlistTableModel::STATUS_WL, true},
    {WatchlistTableModel::TRADINGSTATUS_WL, false}, {WatchlistTableModel::ITEMTYPE_WL, false},
    {WatchlistTableModel::NAME_WL, false},
};

// Compares the strings' contents rather than their pointers, so two keys with the same text match
// even when they are held at different addresses.
bool isKey(const char *key, const char *wanted)
{
    return qstrcmp(key, wanted) == 0;
}

// These columns align right, in both the cells and the header; the rest align left. The session
// name and the trading status are not among them.
bool isNumberColumn(const char *key)
{
    for (const char *k : {WatchlistTableModel::BID_WL, WatchlistTableModel::ASK_WL, WatchlistTableModel::SPREAD_WL,
                          WatchlistTableModel::OPEN_WL, WatchlistTableModel::HIGH_WL, WatchlistTableModel::LOW_WL,
                          WatchlistTableModel::PREVIOUSCLOSE_WL, WatchlistTableModel::LAST_WL,
                          WatchlistTableModel::TIME_WL})
        if (isKey(key, k))
            return true;
    return false;
}

// kUp and kDown are the backgrounds of a bid or ask that ticked. kNotLive is the text colour of
// live columns while the data is not live.
const QColor kUp(0, 153, 0);      // (0, 0.6, 0)
const QColor kDown(230, 0, 38);
const QColor kNotLive(128, 128, 128);
} // namespace

// keys_ and live_ are parallel lists in kColumns' order, and every column starts shown. The four
// indices are looked up once, so data() and the refreshes compare ints instead of strings. All
// four keys are in kColumns, so none of them is -1.
WatchlistTableModel::WatchlistTableModel(QObject *parent) : RowTableModel(parent)
{
    for (const ColumnSpec &c : kColumns) {
        keys_.append(c.key);
        live_.append(c.live);
    }
    shown_ = QBitArray(int(keys_.size()), true);
    bidColumn_ = columnOf(BID_WL);
    askColumn_ = columnOf(ASK_WL);
    codeColumn_ = columnOf(SYMBOL_WL);
    imageColumn_ = columnOf(ITEMTYPEIMG_WL);
}

// A linear search that returns -1 for an unknown key. For example, BID_WL is at index 2 in
// kColumns.
int WatchlistTableModel::columnOf(const char *key) const
{
    for (int c = 0; c < keys_.size(); ++c)
        if (isKey(keys_.at(c), key))
            return c;
    return -1;
}

// Gives an empty string for an out-of-range column, which headerData and the ColumnKeyRole then
// return as is.
QString WatchlistTableModel::columnKey(int column) const
{
    return column >= 0 && column < keys_.size() ? QString::fromLatin1(keys_.at(column)) : QString();
}

// Does nothing for an out-of-range column or an unchanged setting. While a column is hidden,
// refreshRow skips it, so its cached texts go stale.
void WatchlistTableModel::setColumnShown(int column, bool shown)
{
    if (column < 0 || column >= shown_.size() || shown_.testBit(column) == shown)
        return;
    shown_.setBit(column, shown);
    // Rows without a record keep their empty texts, because text() needs a record.
    if (shown && !rows_.empty()) {
        // A column shown again draws today's values at once, not last refresh's.
        for (Row &row : rows_)
            if (row.item)
                row.texts[column] = text(row, column);
        emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column));
    }
}

// ---- Snapshot and refresh ------------------------------------------------------------------

void WatchlistTableModel::reload()
{
    // seen counts each code's entries so far, so duplicate codes get distinct keys. The first "X"
    // gets entryKey("X", 0) and the second gets entryKey("X", 1).
    std::vector<Row> rows;
    const QStringList codes = WatchlistFormat::watchedCodes();
    rows.reserve(size_t(codes.size()));
    QHash<QString, int> seen;
    for (const QString &code : codes) {
        Row row;
        row.code = code;
        row.key = WatchlistFormat::entryKey(code, seen[code]++);
        row.item = WatchlistFormat::instrument(code);
        // A code's Shown entry is created the first time it is seen and is never removed here, so
        // a code that leaves and rejoins the list keeps its last shown prices.
        std::shared_ptr<Shown> &shown = shownPrices_[code];
        if (!shown)
            shown = std::make_shared<Shown>();
        row.shown = shown;
        fillRow(row);
        rows.push_back(std::move(row));
    }
    applyRows(std::move(rows));
}

void WatchlistTableModel::applyRows(std::vector<Row> next)
{
    // Rows are matched by key, and a matched row counts as changed only when its record pointer or
    // any cached text differs.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.key; },
        [](const Row &before, const Row &after) { return before.item != after.item || before.texts != after.texts; });
}

// Without a record, only the code column shows anything: the bare code. typeName and the session
// fields keep their defaults. With a record, the session id is stored so that refreshRow can tell
// when the session moves.
void WatchlistTableModel::fillRow(Row &row) const
{
    row.texts.clear();
    if (!row.item) {
        for (int c = 0; c < keys_.size(); ++c)
            row.texts.append(c == codeColumn_ ? row.code : QString());
        return;
    }
    row.typeName = WatchlistFormat::typeName(*row.item);
    row.sessionColour = WatchlistFormat::sessionColour(*row.item);
    row.sessionSettingId = row.item->CurrentTradeSessionSettingId;
    for (int c = 0; c < keys_.size(); ++c)
        row.texts.append(text(row, c));
}

// Precondition: row.item is non-null. Row is non-const because the time text goes through the
// row's own cache. The image column and any unknown key give an empty text.
QString WatchlistTableModel::text(Row &row, int column) const
{
    const ItemDetails &i = *row.item;
    const char *key = keys_.at(column);
    if (isKey(key, SYMBOL_WL)) return i.Code;
    if (isKey(key, BID_WL)) return WatchlistFormat::priceText(i.Bid, i.DecimalPlaces);
    if (isKey(key, ASK_WL)) return WatchlistFormat::priceText(i.Ask, i.DecimalPlaces);
    if (isKey(key, SPREAD_WL)) return WatchlistFormat::spreadText(i);
    if (isKey(key, OPEN_WL)) return WatchlistFormat::priceText(i.Open, i.DecimalPlaces);
    if (isKey(key, HIGH_WL)) return WatchlistFormat::priceText(i.High, i.DecimalPlaces);
    if (isKey(key, LOW_WL)) return WatchlistFormat::priceText(i.Low, i.DecimalPlaces);
    if (isKey(key, PREVIOUSCLOSE_WL)) return WatchlistFormat::priceText(i.PrevClose, i.DecimalPlaces);
    if (isKey(key, LAST_WL)) return WatchlistFormat::priceText(i.Last, i.DecimalPlaces);
    if (isKey(key, ITEMTYPE_WL)) {
        return SessionFacade::shared().market().instrumentTypeName(i.InstrumentTypeId);
    }
    if (isKey(key, NAME_WL)) return i.Name;
    if (isKey(key, TIME_WL)) return row.time(i.UpdateTime);
    if (isKey(key, STATUS_WL)) return WatchlistFormat::sessionName(i);
    if (isKey(key, TRADINGSTATUS_WL)) return ItemDetails::getInstrumentTradingStatus(i.instrumentTradingStatus);
    return QString();
}

// Each tick is computed before the current price is stored as shown. Swapping those steps would
// compare a price with itself and lose every move.
bool WatchlistTableModel::refreshRow(Row &row)
{
    const ItemDetails &i = *row.item;
    Shown &shown = *row.shown;
    row.bidTick = WatchlistFormat::tickOf(i.Bid, shown.bid);
    row.askTick = WatchlistFormat::tickOf(i.Ask, shown.ask);
    shown.bid = i.Bid;
    shown.ask = i.Ask;
    // Bid, ask and time are recomputed even when hidden. The other live columns are recomputed
    // only while shown.
    for (int c = 0; c < keys_.size(); ++c)
        if (live_.at(c) && (shown_.testBit(c) || c == bidColumn_ || c == askColumn_ || isKey(keys_.at(c), TIME_WL)))
            row.texts[c] = text(row, c);
    // The status column names the session whose colour the code shows: a new session changes
    // both in the same refresh.
    if (i.CurrentTradeSessionSettingId == row.sessionSettingId)
        return false;
    row.sessionSettingId = i.CurrentTradeSessionSettingId;
    row.sessionColour = WatchlistFormat::sessionColour(i);
    return true;
}

void WatchlistTableModel::refreshLiveColumns()
{
    // Guards against building index(-1, c) for an empty table.
    if (rows_.empty())
        return;
    bool recoloured = false;
    for (Row &row : rows_)
        if (row.item && refreshRow(row))
            recoloured = true;
    const int last = int(rows_.size()) - 1;
    for (int c = 0; c < keys_.size(); ++c)
        if (live_.at(c) && (shown_.testBit(c) || c == bidColumn_ || c == askColumn_))
            emit dataChanged(index(0, c), index(last, c));
    // The code column is re-signalled, for its colours only, when at least one row's session
    // changed.
    if (recoloured)
        emit dataChanged(index(0, codeColumn_), index(last, codeColumn_), {Qt::BackgroundRole, Qt::ForegroundRole});
}

// A row is due when its instrument ticked in this beat, or when it still carries an up or down
// tick from an earlier refresh. That next refresh recomputes the tick and so can clear the green
// or red. Signals go out through emitLiveChanged over the (first, last) ranges that
// announceRefreshedRuns reports.
void WatchlistTableModel::refreshLiveColumns(const ClockBeat &beat)
{
    announceRefreshedRuns(
        int(rows_.size()),
        [&](int r) {
            Row &row = rows_[size_t(r)];
            const bool due = row.item
                && (beat.ticked(row.item.get()) || row.bidTick != Tick::Unchanged || row.askTick != Tick::Unchanged);
            if (due)
                refreshRow(row);
            return due;
        },
        [this](int first, int last) { emitLiveChanged(first, last); });
}

// Rows whose code had no record at reload are skipped and stay empty until the next reload. Every
// duplicate entry of a changed code is refilled, including its hidden columns, and the whole row
// is signalled.
void WatchlistTableModel::refreshInstruments(const QStringList &codes)
{
    const QSet<QString> changed(codes.cbegin(), codes.cend());
    for (size_t r = 0; r < rows_.size(); ++r) {
        Row &row = rows_[r];
        if (!row.item || !changed.contains(row.code))
            continue;
        fillRow(row);
        emit dataChanged(index(int(r), 0), index(int(r), columnCount() - 1));
    }
}

// Unlike the plain refresh, this always re-signals the code column's colours for the range,
// whether or not a session moved.
void WatchlistTableModel::emitLiveChanged(int firstRow, int lastRow)
{
    for (int c = 0; c < keys_.size(); ++c)
        if (live_.at(c) && (shown_.testBit(c) || c == bidColumn_ || c == askColumn_))
            emit dataChanged(index(firstRow, c), index(lastRow, c));
    // The code's colour follows the instrument's session, which a refresh may move on.
    emit dataChanged(index(firstRow, codeColumn_), index(lastRow, codeColumn_), {Qt::BackgroundRole, Qt::ForegroundRole});
}

// ---- Model interface -----------------------------------------------------------------------

int WatchlistTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(rows_.size());
}

int WatchlistTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(keys_.size());
}

// An out-of-range row, including -1, gives an empty code.
QString WatchlistTableModel::codeAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].code : QString();
}

ItemDetailsPtr WatchlistTableModel::instrumentAt(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].item : nullptr;
}

// texts.value() gives an empty string if a row's list is short of the column.
QString WatchlistTableModel::cellText(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= keys_.size())
        return QString();
    return rows_[size_t(row)].texts.value(column);
}

// The grey text and the tick colours both depend on dataLive_, so every cell's colour and tick
// roles are re-signalled.
void WatchlistTableModel::setDataLive(bool live)
{
    if (dataLive_ == live)
        return;
    dataLive_ = live;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(keys_.size()) - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole, TickRole});
}

// Ticks are reported only for the bid and ask columns, and never while the data is not live.
WatchlistTableModel::Tick WatchlistTableModel::tickAt(int row, int column) const
{
    if (row < 0 || row >= int(rows_.size()) || !dataLive_)
        return Tick::Unchanged;
    const Row &r = rows_[size_t(row)];
    return column == bidColumn_ ? r.bidTick : column == askColumn_ ? r.askTick : Tick::Unchanged;
}

// The image column has no display text: it gives the type name as its tooltip and accessible text,
// and the type picture as its decoration. InstrumentRole's pointer is not owned, and it stays
// valid only while some ItemDetailsPtr still holds the record.
QVariant WatchlistTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= keys_.size())
        return {};
    const Row &row = rows_[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        if (c == imageColumn_)
            return role == Qt::DisplayRole ? QVariant() : QVariant(row.typeName);
        return figureCellRun(row.texts.value(c));
    case Qt::DecorationRole:
        if (c == imageColumn_ && row.item)
            return WatchlistFormat::typeImage(row.typeName);
        return {};
    case Qt::TextAlignmentRole:
        if (c == imageColumn_)
            return int(Qt::AlignCenter);
        return int((isNumberColumn(keys_.at(c)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return background(row, index.row(), c);
    case Qt::ForegroundRole:
        return foreground(row, index.row(), c);
    case CodeRole:
        return row.code;
    case ColumnKeyRole:
        return columnKey(c);
    case TickRole:
        return int(tickAt(index.row(), c));
    case InstrumentRole:
        return QVariant::fromValue(static_cast<const void *>(row.item.get()));
    default:
        return {};
    }
}

// A tick's green or red on the price it moved, else the code's session colour.
QVariant WatchlistTableModel::background(const Row &row, int rowIndex, int column) const
{
    // A tick's colour wins. Ticks exist only on bid and ask, though, so the code column always
    // falls through to its session colour.
    const Tick tick = tickAt(rowIndex, column);
    if (tick == Tick::Up)
        return kUp;
    if (tick == Tick::Down)
        return kDown;
    if (column == codeColumn_ && row.sessionColour)
        return *row.sessionColour;
    return {};
}

// The code column's text contrasts with its session colour: a lightnessF of 0.7 gives black, and
// 0.4 gives white. live_.value() gives false out of range, so such a column is never greyed.
QVariant WatchlistTableModel::foreground(const Row &row, int rowIndex, int column) const
{
    if (column == codeColumn_ && row.sessionColour)
        return row.sessionColour->lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
    if (!dataLive_ && live_.value(column))
        return kNotLive;
    if (column != bidColumn_ && column != askColumn_)
        return {};
    // On a tick's green or red the digits are white in either theme.
    if (tickAt(rowIndex, column) != Tick::Unchanged)
        return QColor(Qt::white);
    // An invalid theme colour leaves the view's default text colour.
    const QColor colour = WatchlistFormat::priceTextColour(theme_);
    return colour.isValid() ? QVariant(colour) : QVariant();
}

// Only horizontal sections have headers. The image column's header is the letter "i"; the others
// are the translated text of their key.
QVariant WatchlistTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= keys_.size())
        return {};
    if (role == ColumnKeyRole)
        return columnKey(section);
    if (role == Qt::TextAlignmentRole)
        return int((isNumberColumn(keys_.at(section)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (section == imageColumn_)
        return QStringLiteral("i");
    return appText(LanguageString::setLanguageKey(columnKey(section)));
}

// Every valid cell can be dragged, so a drag can start from any column of a row.
Qt::ItemFlags WatchlistTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList WatchlistTableModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

// If no index is valid, first stays -1 and the drag carries an empty code.
QMimeData *WatchlistTableModel::mimeData(const QModelIndexList &indexes) const
{
    // The first dragged row: the one nearest the top.
    int first = -1;
    for (const QModelIndex &i : indexes)
        if (i.isValid() && (first < 0 || i.row() < first))
            first = i.row();
    return WatchlistFormat::dragData(codeAt(first));
}
