#pragma once
// The card watchlist of the main window: a card per watched instrument (AdvancedTableCell),
// rebuilt when the watched set changes and refreshed on each beat of the price clock. A card's Buy
// and Sell buttons, or Enter on the current card, open the trade ticket on its instrument with no
// side chosen; a card dragged out carries its code.
#include "model/ClockBeat.h"

#include <QWidget>

class AdvancedTableCell;
class AdvancedWatchlistModel;
class QListView;

class AdvancedWatchlistTableController : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedWatchlistTableController(QWidget *parent = nullptr);

    QListView *advancedWatchlistTableView() const { return view_; }
    AdvancedWatchlistModel *model() const { return model_; }
    AdvancedTableCell *cell() const { return cell_; }

    // The clock's refresh of the cards whose instrument ticked (every card by default).
    void RefreshTableview(const ClockBeat &beat = ClockBeat::all());
    // A card per watched instrument, anew.
    void reloadCards();
    void buyButtonClicked(int row);
    void sellButtonClicked(int row);
    // Opens the ticket for the card's instrument; nothing while the watchlist is empty.
    void loadTradeTicketView(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListView *view_;
    AdvancedWatchlistModel *model_;
    AdvancedTableCell *cell_;
};
