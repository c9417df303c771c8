#pragma once
// The main window's watchlist: the table of watched instruments with live bid and ask (their
// significant digits highlighted, the cell green or red for a second after a move), spread, day
// figures, update time, trading session and status. The code cell takes the colour of the
// instrument's trading session. Prices refresh every second; the whole table reloads when the
// watched set changes, and an instrument's row when its status does.
//
// A double click or Enter on a row opens the trade ticket on its instrument; a click on the type
// picture opens the instrument's detail window. A row dragged out
// carries its instrument code as plain text (the chart panes take it). The header's menu hides
// and shows columns; the cells follow the "WatchlistFontSize" preference.
#include "model/ClockBeat.h"

#include <QWidget>

class OrderTableView;
class WatchlistTableModel;
class WatchlistPriceDelegate;

class WatchlistTableController : public QWidget {
    Q_OBJECT
public:
    explicit WatchlistTableController(QWidget *parent = nullptr);
    ~WatchlistTableController() override;

    OrderTableView *watchlistTableView() const { return view_; }
    WatchlistTableModel *model() const { return model_; }

    // The one-second refresh of the prices (and of the font size, when the preference changed).
    void RefreshTableview(const ClockBeat &beat = ClockBeat::all());
    // A new snapshot of the watched instruments.
    void RefreshWatchlist();
    // The cells' font size in points (the preference's scale); the header keeps its own.
    void setTableFontSize(int points);
    // Hides or shows the column with this identifier, as its header menu item does.
    void HideandShowTableColumns(const QString &identifier, bool hide);
    // Opens the trade ticket for the row's instrument, as a double click does.
    void openTicketForRow(int row);
    // Opens the floating instrument detail window for the row's instrument, as a click on its
    // type picture does.
    void contractDetailButtonClicked(int row);
    // The stored "WatchlistFontSize" (12 when none is stored).
    static int storedFontSize();

private:
    void scheduleReload();
    void fitColumns();

    OrderTableView *view_;
    WatchlistTableModel *model_;
    WatchlistPriceDelegate *priceDelegate_;
    bool reloadScheduled_ = false;
    bool fitted_ = false;
    int storedFontSize_ = 0; // the preference as last applied
};
