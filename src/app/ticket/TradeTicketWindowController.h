#pragma once
// The order-entry window: one per run, held by AppGUIObjects. What the rest of the shell
// relies on is here; the ticket's own form grows in this class.
#include <QDialog>

class TradeTicketWindowController : public QDialog {
    Q_OBJECT
public:
    explicit TradeTicketWindowController(QWidget *parent = nullptr);

    // Whether the ticket is opened from a watchlist row (the main window's command passes false).
    void setIsTradeTicketfromWatchlist(bool fromWatchlist) { isTradeTicketfromWatchlist_ = fromWatchlist; }
    bool isTradeTicketfromWatchlist() const { return isTradeTicketfromWatchlist_; }

    // Refreshes texts, theme and data each time the ticket is shown.
    void windowDidAppear();
    // Floats the ticket above the other windows and brings it to the front; no modal loop.
    void runModalWindow();

private:
    bool isTradeTicketfromWatchlist_ = false;
};
