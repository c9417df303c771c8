/*
 * Puts a QListView over AdvancedWatchlistModel, painted by AdvancedTableCell, and connects it to
 * the session: watchlist updates and logins reload the cards, and each price clock beat refreshes
 * them. Clicks on the cell's buttons and Enter on the current card all end in loadTradeTicketView,
 * which finds the code by row in the watched list and opens the trade ticket.
 */
#include "watchlist/AdvancedWatchlistTableController.h"

#include "watchlist/AdvancedTableCell.h"
#include "watchlist/AdvancedWatchlistModel.h"
#include "widgets/WatchlistFormat.h"

#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"

#include <QDebug>
#include <QKeyEvent>
#include <QListView>
#include <QVBoxLayout>

AdvancedWatchlistTableController::AdvancedWatchlistTableController(QWidget *parent)
    : QWidget(parent), view_(new QListView(this)), model_(new AdvancedWatchlistModel(this)),
      cell_(new AdvancedTableCell(this))
{
    setObjectName(QStringLiteral("AdvancedWatchlistTableController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setObjectName(QStringLiteral("advancedWatchlistTableView"));
    view_->setModel(model_);
    view_->setItemDelegate(cell_);
    // Lets the view measure one row and use that size for all of them.
    view_->setUniformItemSizes(true);
    // One current card at a time; it is the row that Enter acts on.
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setMouseTracking(false);
    // Drag-only with a copy action, matching the model's supportedDragActions.
    view_->setDragEnabled(true);
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    view_->setDefaultDropAction(Qt::CopyAction);
    view_->setStyleSheet(QStringLiteral("QListView { background-color: rgb(20, 20, 20); border: 0px; }"));
    view_->installEventFilter(this);
    connect(cell_, &AdvancedTableCell::buyButtonClicked, this, &AdvancedWatchlistTableController::buyButtonClicked);
    connect(cell_, &AdvancedTableCell::sellButtonClicked, this, &AdvancedWatchlistTableController::sellButtonClicked);

    // The cards are built once before the signals are connected, so the view is filled from the
    // start.
    reloadCards();
    const SessionFacade &desk = SessionFacade::shared();
    // The watched set, or a new login's instrument records (a card shows nothing of a status).
    connect(&desk.market(), &MarketDataFacade::watchlistUpdate, this, &AdvancedWatchlistTableController::reloadCards);
    connect(&desk.shell(), &ShellFacade::loginSuccess, this, &AdvancedWatchlistTableController::reloadCards);
    connect(&desk.market(), &MarketDataFacade::priceClock, this, &AdvancedWatchlistTableController::RefreshTableview);
}

void AdvancedWatchlistTableController::RefreshTableview(const ClockBeat &beat)
{
    model_->refresh(beat);
}

void AdvancedWatchlistTableController::reloadCards()
{
    model_->reload();
}

void AdvancedWatchlistTableController::buyButtonClicked(int row)
{
    // Both sides log, then open the same ticket; the row is all that is passed on.
    qInfo() << "BuyButtonClicked";
    loadTradeTicketView(row);
}

void AdvancedWatchlistTableController::sellButtonClicked(int row)
{
    qInfo() << "SellButtonClicked";
    loadTradeTicketView(row);
}

void AdvancedWatchlistTableController::loadTradeTicketView(int row)
{
    // The row is looked up in the watched list, read afresh, not in the model's cards. A negative
    // row or one past the end does nothing.
    const QStringList watched = WatchlistFormat::watchedCodes();
    if (watched.isEmpty() || row < 0 || row >= watched.size())
        return;
    WatchlistFormat::openTradeTicket(watched.at(row));
}

bool AdvancedWatchlistTableController::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the current card acts as its buttons do.
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && view_->currentIndex().isValid()) {
            loadTradeTicketView(view_->currentIndex().row());
            // Returning true consumes the key, so the view does not handle it as well.
            return true;
        }
    }
    // All other events go to QWidget's default filter.
    return QWidget::eventFilter(watched, event);
}
