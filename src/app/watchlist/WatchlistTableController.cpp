/*
 * Builds the classic watchlist table: an OrderTableView over WatchlistTableModel, with its own
 * painting for the bid and ask columns and for the type-picture column. The constructor connects
 * the header menu to the model's column visibility, activation and clicks to the ticket or the
 * details, and session signals to reloads. Reloads are merged through scheduleReload into one
 * queued RefreshWatchlist. Each clock beat clears the selection, applies a changed stored font
 * size and refreshes the live columns. Column widths are fitted once rows exist, and again after
 * each font change.
 */
#include "watchlist/WatchlistTableController.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/ItemDetails.h"
#include "widgets/OrderTableView.h"
#include "support/DefaultsKeys.h"
#include "support/MainThread.h"
#include "support/PreferenceManager.h"
#include "widgets/WatchlistFormat.h"
#include "watchlist/WatchlistTableModel.h"
#include "widgets/AppTheme.h"
#include "widgets/WindowOpener.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Bid and ask: the price label with its highlighted digits, right-aligned, on the tick colour.
class WatchlistPriceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Inset on each side, used by both paint and sizeHint, so the measured width matches the
    // painted area.
    static constexpr int kPadding = 6;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        const QString text = cell.text;
        // The text is taken out so the style draws only the background and selection; the price
        // label is then painted over it.
        cell.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        const auto *item = static_cast<const ItemDetails *>(index.data(WatchlistTableModel::InstrumentRole).value<const void *>());
        // A row with no record, or with empty text, shows only its background.
        if (!item || text.isEmpty())
            return;
        const bool ticked = index.data(WatchlistTableModel::TickRole).toInt() != 0;
        QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
        // The model's ForegroundRole wins. Without it, a selected row that has not ticked uses the
        // highlighted text colour; every other case uses the plain text colour.
        if (!colour.isValid())
            colour = (option.state & QStyle::State_Selected) && !ticked ? option.palette.highlightedText().color()
                                                                         : option.palette.text().color();
        const PriceAttributedText label = WatchlistFormat::priceLabel(*item, text, option.font, colour);
        WatchlistFormat::paintPriceLabel(painter, QRectF(option.rect).adjusted(kPadding, 0, -kPadding, 0), label,
                                         Qt::AlignRight);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *item = static_cast<const ItemDetails *>(index.data(WatchlistTableModel::InstrumentRole).value<const void *>());
        // With no record there is no label to measure, so the base size applies.
        if (!item)
            return QStyledItemDelegate::sizeHint(option, index);
        const PriceAttributedText label =
            WatchlistFormat::priceLabel(*item, index.data().toString(), option.font, QColor());
        // Example: a 60-pixel label gives 60 + 2 × 6 + 4 = 76; the height is kept from the option.
        return QSize(int(WatchlistFormat::priceLabelWidth(label)) + 2 * kPadding + 4, option.rect.height());
    }
};

// The type picture, centred in its narrow column.
class WatchlistImageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        cell.text.clear();
        // The icon is cleared so the style draws none; the pixmap is drawn centred below instead.
        cell.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
        if (image.isNull())
            return;
        // Falls back to 18 by 18 when the option has no decoration size.
        const QSize size = option.decorationSize.isValid() ? option.decorationSize : QSize(18, 18);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(option.rect.center());
        // save and restore keep the smooth-scaling hint from reaching later cells.
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, image);
        painter->restore();
    }
};

namespace {
// Shown by the layout unless the user asks for them: the other day figures and the type's name.
const char *const kHiddenAtStart[] = {WatchlistTableModel::OPEN_WL, WatchlistTableModel::PREVIOUSCLOSE_WL,
                                      WatchlistTableModel::ITEMTYPE_WL};
constexpr int kImageColumnWidth = 28; // the 18-point picture and a margin
// Upper bound for each fitted width, applied after measuring.
constexpr int kMaxColumnWidth = 240;
} // namespace

WatchlistTableController::WatchlistTableController(QWidget *parent)
    : QWidget(parent), view_(new OrderTableView(this)), model_(new WatchlistTableModel(this)),
      priceDelegate_(new WatchlistPriceDelegate(this))
{
    setObjectName(QStringLiteral("WatchlistTableController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("watchlistTableView"));
    view_->setTableModel(model_);
    // One delegate serves both bid and ask; fitColumns checks for this instance to know which
    // columns to measure by their price labels.
    view_->setItemDelegateForColumn(model_->columnOf(WatchlistTableModel::BID_WL), priceDelegate_);
    view_->setItemDelegateForColumn(model_->columnOf(WatchlistTableModel::ASK_WL), priceDelegate_);
    view_->setItemDelegateForColumn(model_->columnOf(WatchlistTableModel::ITEMTYPEIMG_WL), new WatchlistImageDelegate(this));
    view_->setIconSize(QSize(18, 18));
    view_->horizontalHeader()->setStretchLastSection(true);
    // A row dragged out carries its code; nothing is dropped on the table.
    view_->setDragEnabled(true);
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    view_->setDefaultDropAction(Qt::CopyAction);
    // The image column cannot be hidden: it is the row's handle to its details.
    view_->removeHeaderMenuItem(QString::fromLatin1(WatchlistTableModel::ITEMTYPEIMG_WL));
    // Each menu action carries its column key in data(); toggling it shows or hides that column in
    // the model. The image column's item was removed just above, so it gets no connection.
    for (QAction *item : view_->headerMenu()->actions())
        connect(item, &QAction::toggled, this, [this, item](bool shown) {
            model_->setColumnShown(model_->columnOf(item->data().toString().toLatin1().constData()), shown);
        });
    // Goes through HideandShowTableColumns so that the view and the model agree on these columns.
    for (const char *key : kHiddenAtStart)
        HideandShowTableColumns(QString::fromLatin1(key), true);

    // The signal's text is not used; the current index decides between details and ticket.
    connect(view_, &OrderTableView::recordActivated, this, [this](const QString &) {
        const QModelIndex current = view_->currentIndex();
        if (!current.isValid())
            return;
        // The type picture's column is the way to the instrument's details, not to the ticket.
        if (model_->columnKey(current.column()) == QLatin1String(WatchlistTableModel::ITEMTYPEIMG_WL))
            contractDetailButtonClicked(current.row());
        else
            openTicketForRow(current.row());
    });
    // A click on the type picture opens the details, whatever the instrument's trading status.
    connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (model_->columnKey(index.column()) == QLatin1String(WatchlistTableModel::ITEMTYPEIMG_WL))
            contractDetailButtonClicked(index.row());
    });

    const SessionFacade &desk = SessionFacade::shared();
    // The watched set, or a new login's instrument records; an instrument's new status only
    // redraws its own rows.
    connect(&desk.market(), &MarketDataFacade::watchlistUpdate, this, &WatchlistTableController::scheduleReload);
    // A status change goes straight to the model without a reload.
    connect(&desk.market(), &MarketDataFacade::instrumentsUpdated, model_, &WatchlistTableModel::refreshInstruments);
    connect(&desk.shell(), &ShellFacade::loginSuccess, this, &WatchlistTableController::scheduleReload);
    connect(&desk.shell(), &ShellFacade::themeChanged, this, [this] { model_->setTheme(AppTheme::storedTheme()); });

    // The model is still empty at this point, so setTableFontSize's fit returns early and leaves
    // fitted_ false; RefreshWatchlist then loads the rows and fits them. The price clock is
    // connected last, so no beat comes before the first load.
    model_->setTheme(AppTheme::storedTheme());
    storedFontSize_ = storedFontSize();
    setTableFontSize(storedFontSize_);
    RefreshWatchlist();
    connect(&desk.market(), &MarketDataFacade::priceClock, this, &WatchlistTableController::RefreshTableview);
}

WatchlistTableController::~WatchlistTableController() = default;

int WatchlistTableController::storedFontSize()
{
    const int64_t stored = PreferenceManager::getFontSizeInfoForKey(QString::fromLatin1(DefaultsKeys::kWatchlistFontSize));
    // Stored values outside 1 to 99 fall back to 12. Example: 0 or 150 gives 12.
    return stored > 0 && stored < 100 ? int(stored) : 12;
}

void WatchlistTableController::setTableFontSize(int points)
{
    // A size of zero or less leaves the table as it is.
    if (points <= 0)
        return;
    view_->setCellFontSize(points);
    // Room for the enlarged digits of the prices, twelve points above the cells' size.
    QFont big = view_->font();
    // Example: 12 points gives a 24-pixel font, and the row height is that font's height plus 2.
    big.setPixelSize(points + 12);
    view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(big).height() + 2);
    // Clearing fitted_ makes fitColumns measure again with the new font; if there are no rows yet,
    // the fit waits for a reload that brings some.
    fitted_ = false;
    fitColumns();
}

void WatchlistTableController::HideandShowTableColumns(const QString &identifier, bool hide)
{
    view_->hideandShowTableColumns(identifier, hide);
    // The model's shown state is the opposite of hide, with the column found by its Latin-1 key.
    model_->setColumnShown(model_->columnOf(identifier.toLatin1().constData()), !hide);
}

void WatchlistTableController::RefreshTableview(const ClockBeat &beat)
{
    // A selection lasts until the next refresh, so that it never hides a price's colour for
    // long; the current row stays, for the keyboard.
    if (QItemSelectionModel *selection = view_->selectionModel())
        selection->clearSelection();
    // A size chosen in the settings shows from the next refresh on.
    const int stored = storedFontSize();
    // Refits only when the stored size has changed, not on every beat.
    if (stored != storedFontSize_) {
        storedFontSize_ = stored;
        setTableFontSize(stored);
    }
    model_->refreshLiveColumns(beat);
}

void WatchlistTableController::scheduleReload()
{
    // Signals that arrive before the event loop runs the queued call cause one reload. The flag is
    // cleared inside the call before reloading, so a signal during the reload schedules another.
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    MainThread::post(this, [this] {
        reloadScheduled_ = false;
        RefreshWatchlist();
    });
}

void WatchlistTableController::RefreshWatchlist()
{
    model_->reload();
    // Called with no beat, so the live values are filled in right after the reload.
    model_->refreshLiveColumns();
    // After the first fit, reloads leave the widths alone until a font change clears fitted_.
    fitColumns();
}

void WatchlistTableController::fitColumns()
{
    // An empty model leaves fitted_ false, so the next call that finds rows does the fit.
    if (fitted_ || model_->rowCount() == 0)
        return;
    fitted_ = true;
    const QFontMetrics cells(view_->font());
    const QFontMetrics header(view_->horizontalHeader()->font());
    // At most 200 rows are measured, to limit the cost on long lists.
    const int sample = std::min(model_->rowCount(), 200);
    QStyleOptionViewItem option;
    option.font = view_->font();
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (model_->columnKey(c) == QLatin1String(WatchlistTableModel::ITEMTYPEIMG_WL)) {
            view_->setColumnWidth(c, kImageColumnWidth);
            continue;
        }
        // Header text plus 24 pixels of margin, the same margin given to cell text below.
        int width = header.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 24;
        // A session or trading status changes while the table is shown: its column fits every
        // name it can come to show, not only those of the rows now.
        const QString key = model_->columnKey(c);
        QStringList later;
        if (key == QLatin1String(WatchlistTableModel::STATUS_WL))
            later = WatchlistFormat::sessionNames();
        else if (key == QLatin1String(WatchlistTableModel::TRADINGSTATUS_WL))
            for (int status = 0; !ItemDetails::getInstrumentTradingStatus(status).isEmpty(); ++status)
                later << ItemDetails::getInstrumentTradingStatus(status);
        for (const QString &text : std::as_const(later))
            width = std::max(width, cells.horizontalAdvance(text) + 24);
        QAbstractItemDelegate *delegate = view_->itemDelegateForColumn(c);
        for (int r = 0; r < sample; ++r) {
            const QModelIndex index = model_->index(r, c);
            // Price columns are measured by their delegate's sizeHint, which counts the enlarged
            // digits; the others by their text width plus 24.
            width = std::max(width, delegate == priceDelegate_ ? priceDelegate_->sizeHint(option, index).width()
                                                               : cells.horizontalAdvance(index.data().toString()) + 24);
        }
        // Example: a measured 300 becomes 240.
        view_->setColumnWidth(c, std::min(width, kMaxColumnWidth));
    }
}

void WatchlistTableController::contractDetailButtonClicked(int row)
{
    const QString code = model_->codeAt(row);
    // An empty code, or no current WindowOpener, opens nothing.
    if (!code.isEmpty())
        if (WindowOpener *opener = WindowOpener::current())
            opener->openInstrumentDetail(code);
}

void WatchlistTableController::openTicketForRow(int row)
{
    const QString code = model_->codeAt(row);
    // An empty code opens no ticket.
    if (!code.isEmpty())
        WatchlistFormat::openTradeTicket(code);
}
