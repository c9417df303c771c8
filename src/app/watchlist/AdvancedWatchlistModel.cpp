/*
 * Keeps the rows of the card watchlist. reload builds one Card per watched code, ties it to its
 * live record and to a Shown state shared by every card of that code, and hands the new list to
 * applyRowChanges, so the view gets removes, moves, inserts and updates instead of a reset.
 * refresh runs on each clock beat, refills only the cards that are due, and emits dataChanged once
 * per run of adjacent refilled rows. fill turns a record into text and picks each side's arrow by
 * comparing the price with the one last shown.
 */
#include "watchlist/AdvancedWatchlistModel.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

#include "widgets/RowChanges.h"

#include <QHash>
#include <QMimeData>
#include <cmath>

AdvancedWatchlistModel::AdvancedWatchlistModel(QObject *parent) : QAbstractListModel(parent) {}

// Example: current 1.2 against a shown 1.1 gives UpArrow, 1.0 gives DownArrow, and 1.2 gives
// NoArrow. With no earlier shown price, or a NaN on either side, the side keeps its arrow.
AdvancedWatchlistModel::Arrow AdvancedWatchlistModel::arrowOf(double current, std::optional<double> shown, Arrow kept)
{
    if (!shown || std::isnan(current) || std::isnan(*shown))
        return kept;
    if (current > *shown)
        return UpArrow;
    if (*shown > current)
        return DownArrow;
    return NoArrow;
}

void AdvancedWatchlistModel::fill(Card &card)
{
    // A card with no live record keeps its texts as they stand (empty for a card just built by
    // reload), and its Shown state is left untouched.
    if (!card.item)
        return;
    const ItemDetails &i = *card.item;
    card.low = appText(LanguageIds::k30825, {WatchlistFormat::priceText(i.Low, i.DecimalPlaces)});
    card.high = appText(LanguageIds::k30826, {WatchlistFormat::priceText(i.High, i.DecimalPlaces)});
    card.spread = WatchlistFormat::spreadText(i);
    card.bid = WatchlistFormat::priceText(i.Bid, i.DecimalPlaces);
    card.ask = WatchlistFormat::priceText(i.Ask, i.DecimalPlaces);
    // reload sets card.shown before the first fill, and fill relies on it being non-null.
    Shown &shown = *card.shown;
    card.time = shown.time(i.UpdateTime);
    // The arrows must be worked out before shown.ask and shown.bid are overwritten below; in the
    // other order each price would be compared with itself and always give NoArrow. Shown is
    // shared per code, so a code listed twice shares these values.
    shown.buyArrow = arrowOf(i.Ask, shown.ask, shown.buyArrow);
    shown.sellArrow = arrowOf(i.Bid, shown.bid, shown.sellArrow);
    shown.ask = i.Ask;
    shown.bid = i.Bid;
    // Copied into the card so that data() reads the arrows without going through Shown.
    card.buyArrow = shown.buyArrow;
    card.sellArrow = shown.sellArrow;
}

void AdvancedWatchlistModel::reload()
{
    const QStringList codes = WatchlistFormat::watchedCodes();
    std::vector<Card> cards;
    cards.reserve(size_t(codes.size()));
    // Counts the entries of each code so far, so a code listed twice gets keys built with 0 and
    // then 1; applyRowChanges matches rows across reloads by these keys.
    QHash<QString, int> seen;
    for (const QString &code : codes) {
        Card card;
        card.code = code;
        card.key = WatchlistFormat::entryKey(code, seen[code]++);
        card.item = WatchlistFormat::instrument(code);
        // shown_ holds one state per code across reloads, so the last prices and arrows survive a
        // rebuild; nothing here erases from it, so a code removed and added again resumes its old
        // state.
        std::shared_ptr<Shown> &shown = shown_[code];
        if (!shown)
            shown = std::make_shared<Shown>();
        card.shown = shown;
        fill(card);
        cards.push_back(std::move(card));
    }
    // The cards follow the list row by row, and the view keeps its current card.
    RowSignals signal;
    // Each step of applyRowChanges maps onto the model's begin/end row calls, with an invalid
    // parent because the list is flat; a move shifts the single row from, to before to.
    signal.beginRemove = [this](int first, int last) { beginRemoveRows({}, first, last); };
    signal.endRemove = [this] { endRemoveRows(); };
    signal.beginMove = [this](int from, int to) { beginMoveRows({}, from, from, {}, to); };
    signal.endMove = [this] { endMoveRows(); };
    signal.beginInsert = [this](int first, int last) { beginInsertRows({}, first, last); };
    signal.endInsert = [this] { endInsertRows(); };
    signal.updated = [this](int first, int last) { emit dataChanged(index(first), index(last)); };
    // A card is drawn again on every reload, as its figures are read afresh.
    applyRowChanges(
        cards_, std::move(cards), signal, [](const Card &card) -> const QString & { return card.key; },
        [](const Card &, const Card &) { return true; });
}

void AdvancedWatchlistModel::refresh(const ClockBeat &beat)
{
    // Start of the current run of refilled rows, or -1 when no run is open. Example: rows 2, 3 and
    // 4 due and row 5 not gives one dataChanged(2, 4) when the loop reaches 5.
    int first = -1;
    const int n = int(cards_.size());
    for (int r = 0; r < n; ++r) {
        Card &card = cards_[size_t(r)];
        // A card with an arrow set is refilled even without a tick. Its shown price then equals
        // the current one, so fill returns the arrow to NoArrow, and an arrow lasts until the next
        // beat.
        const bool due = card.item
            && (beat.ticked(card.item.get()) || card.buyArrow != NoArrow || card.sellArrow != NoArrow);
        if (due) {
            fill(card);
            if (first < 0)
                first = r;
            continue;
        }
        if (first >= 0)
            emit dataChanged(index(first), index(r - 1));
        first = -1;
    }
    // Closes a run that reaches the last row.
    if (first >= 0)
        emit dataChanged(index(first), index(n - 1));
}

QString AdvancedWatchlistModel::codeAt(int row) const
{
    // An out-of-range row gives an empty code; mimeData passes -1 here when no index is valid.
    return row >= 0 && row < int(cards_.size()) ? cards_[size_t(row)].code : QString();
}

void AdvancedWatchlistModel::setDataLive(bool live)
{
    // No signal when nothing changes. Otherwise every row is redrawn, because the arrow roles and
    // NotLiveRole all read dataLive_.
    if (dataLive_ == live)
        return;
    dataLive_ = live;
    if (!cards_.empty())
        emit dataChanged(index(0), index(int(cards_.size()) - 1));
}

int AdvancedWatchlistModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant AdvancedWatchlistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(cards_.size()))
        return {};
    const Card &c = cards_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case CodeRole: return c.code;
    case Qt::AccessibleTextRole:
        return QStringList{c.code, c.bid, c.ask, c.low, c.high}.join(u' ');
    case TimeRole: return c.time;
    case LowRole: return c.low;
    case HighRole: return c.high;
    case SpreadRole: return c.spread;
    case BidRole: return c.bid;
    case AskRole: return c.ask;
    // While not live the arrows are hidden but stay in the card, so they show again once live.
    case BuyArrowRole: return dataLive_ ? int(c.buyArrow) : int(NoArrow);
    case SellArrowRole: return dataLive_ ? int(c.sellArrow) : int(NoArrow);
    case NotLiveRole: return !dataLive_;
    // A raw pointer to the record, valid only while the card's item still holds it.
    case InstrumentRole: return QVariant::fromValue(static_cast<const void *>(c.item.get()));
    default: return {};
    }
}

Qt::ItemFlags AdvancedWatchlistModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList AdvancedWatchlistModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *AdvancedWatchlistModel::mimeData(const QModelIndexList &indexes) const
{
    // The dragged code is the one on the lowest valid row among the indexes.
    int first = -1;
    for (const QModelIndex &i : indexes)
        if (i.isValid() && (first < 0 || i.row() < first))
            first = i.row();
    return WatchlistFormat::dragData(codeAt(first));
}
