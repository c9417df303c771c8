#pragma once
// The card watchlist of the main window: a card per watched instrument (AdvancedTableCell),
// rebuilt every second. A card's Buy and Sell buttons, or Enter on the current card, open the
// trade ticket on its instrument with no side chosen; a card dragged out carries its code.
#include <QTimer>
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

    // The one-second rebuild of every card.
    void RefreshTableview();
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
    QTimer refreshTimer_;
};
