/*
 * A Qt table model of one side of an instrument's market depth. setValue() reads at most
 * kMaxLevels level texts from the session's market data, splits each one into price and quantity,
 * and hands the new rows to applyRowChanges(), keyed by position. The subclasses only choose the
 * side and the language keys of the two column titles. data() greys every cell while the prices
 * are not live, and restyle() asks the view to redraw in that colour.
 */
#include "ticket/MarketDepthTableController.h"

#include "AppTexts.h"
#include "model/ItemDetails.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "support/Formatter.h"
#include "widgets/DataLiveness.h"

#include <QColor>

MarketDepthTableController::MarketDepthTableController(bool buySide, const char *priceColumn,
                                                       const char *quantityColumn, QObject *parent)
    : RowTableModel(parent), buySide_(buySide), priceColumn_(QString::fromLatin1(priceColumn)),
      quantityColumn_(QString::fromLatin1(quantityColumn))
{
    // The titles are set at construction, so the header has text before the first setValue().
    setHeaderTitles();
}

QStringList MarketDepthTableController::levels() const
{
    if (itemCode_.isNull())
        return {};
    // Only the first kMaxLevels entries are kept; mid() returns fewer when the stream has fewer.
    return SessionFacade::shared().market().depth(itemCode_, buySide_).mid(0, kMaxLevels);
}

void MarketDepthTableController::setHeaderTitles()
{
    const QStringList titles{appText(LanguageString::setLanguageKey(priceColumn_)),
                             appText(LanguageString::setLanguageKey(quantityColumn_))};
    // The header signal goes out only when a title text actually differs, so refreshing the titles
    // on every setValue() costs the view nothing otherwise.
    if (titles != titles_) {
        titles_ = titles;
        emit headerDataChanged(Qt::Horizontal, 0, 1);
    }
}

void MarketDepthTableController::setValue(const QString &itemCode, const QString &)
{
    setHeaderTitles();
    if (!itemCode.isNull())
        itemCode_ = itemCode;
    const ItemDetailsPtr item = SessionFacade::shared().market().instrument(itemCode_);
    // Without a known instrument, prices are shown with two decimals.
    const int decimals = item ? item->DecimalPlaces : 2;
    const QStringList fresh = levels();
    // The stream's texts as last shown: the same texts at the same decimals change no row, and
    // a refresh for everything (a new symbol, the liveness) skips splitting and formatting them again.
    if (fresh == shownLevels_ && decimals == shownDecimals_)
        return;
    shownLevels_ = fresh;
    shownDecimals_ = decimals;
    std::vector<Row> next;
    next.reserve(size_t(fresh.size()));
    for (int r = 0; r < fresh.size(); ++r) {
        // A level text is split on commas: the first field is the price and the second the
        // quantity, taken as is; any further fields are ignored.
        const QStringList fields = fresh.at(r).split(QLatin1Char(','));
        bool ok = false;
        // A price that does not parse gives an empty price cell rather than 0.
        const double price = fields.value(0).trimmed().toDouble(&ok);
        // A level without a quantity shows an empty cell.
        next.push_back({QString::number(r), ok ? Formatter::formatDecimal(price, decimals) : QString(), fields.value(1)});
    }
    // The key is the rank, which is the row's index as text, so rows are matched by position. A
    // level that moves from second to first shows up as new price and quantity in rank 0.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.rank; },
        [](const Row &before, const Row &after) {
            return before.price != after.price || before.quantity != after.quantity;
        });
}

int MarketDepthTableController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

void MarketDepthTableController::restyle()
{
    // Only the foreground role is announced, over both columns of every row; with no rows there is
    // nothing to redraw.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1), {Qt::ForegroundRole});
}

int MarketDepthTableController::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant MarketDepthTableController::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole)
        return DataLiveness::shared().isLive() ? QVariant() : QVariant(QColor(128, 128, 128));
    if (role != Qt::DisplayRole)
        return {};
    const Row &row = rows_[size_t(index.row())];
    return index.column() == 0 ? row.price : row.quantity;
}

QVariant MarketDepthTableController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return titles_.value(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
