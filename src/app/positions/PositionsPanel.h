#pragma once
// The positions panel of the main window's lower half: the tables of open positions, pending
// orders, settled positions, cancelled orders, executed positions and the journal. Each table
// reloads on the row changes of the session's stores it shows and on its own notification;
// refreshLiveColumns() follows the session's price clock (the main window hands it each beat,
// whose P/L figures the session has already worked out) and also applies a changed
// "PositionsFontSize".
#include "model/ClockBeat.h"

#include <QList>
#include <QObject>
#include <memory>

class CloseAllWindowController;
class OrderTableController;
class OpenPositionTableController;
class PendingOrderTableController;
class SettledPositionTableController;
class CancelledOrderTableController;
class ExecutedPositionTableController;
class JournalTableController;
class QSettings;
class QTableView;
class QWidget;

class PositionsPanel : public QObject {
    Q_OBJECT
public:
    explicit PositionsPanel(QObject *parent = nullptr);
    ~PositionsPanel() override;

    OpenPositionTableController *openPositionTableController() const { return open_; }
    PendingOrderTableController *pendingOrderTableController() const { return pending_; }
    SettledPositionTableController *settledPositionTableController() const { return settled_; }
    CancelledOrderTableController *cancelledOrderTableController() const { return cancelled_; }
    ExecutedPositionTableController *executedPositionTableController() const { return executed_; }
    JournalTableController *journalTableController() const { return journal_; }

    // The tables in the main window's tab order.
    QList<OrderTableController *> controllers() const { return controllers_; }
    QList<QTableView *> tableViews() const;

    void reloadAll();
    void refreshLiveColumns(const ClockBeat &beat);
    // Every table follows the row changes of the current session's stores.
    void followSession();
    // The stored "PositionsFontSize" (12 when none is stored).
    int storedFontSize() const;
    // Gives the tables the stored size when it changed.
    void applyFontSize();
    // Prices and P/L as current, or as the last ones kept after a lost connection.
    void setDataLive(bool live);
    // Opens the close-all sheet over the main window when there is an open position.
    void closeAllPositions();
    CloseAllWindowController *closeAllSheet() const { return closeAll_; }

private:
    OpenPositionTableController *open_;
    PendingOrderTableController *pending_;
    SettledPositionTableController *settled_;
    CancelledOrderTableController *cancelled_;
    ExecutedPositionTableController *executed_;
    JournalTableController *journal_;
    QList<OrderTableController *> controllers_;
    CloseAllWindowController *closeAll_ = nullptr;
    int fontSize_ = 0;
    // Every beat reads the font size. Making a QSettings looks its file up on disk, while one kept
    // sees at once what any other QSettings of the process stores (Qt promises both).
    std::unique_ptr<QSettings> settings_;
};
