#pragma once
// One table of the positions panel: its model, its view and, under the view, an optional status
// line. It reloads its model when a store it follows announces a row change and when the
// session asks the table to refresh, coalesced: everything that arrives before the table's turn
// gives one reload, which the model turns into row insertions, removals and updates. The tables
// take their turns one at a time, with the event loop running in between. It sizes its columns
// when the first rows arrive and follows the "PositionsFontSize" preference. The panel
// (PositionsPanel) drives the live refresh.
#include "model/ClockBeat.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class StoreEvents;
enum class OrderTable;
class OrderTableView;
class QAbstractItemModel;
class QLabel;
class QVBoxLayout;

class OrderTableController : public QWidget {
    Q_OBJECT
public:
    OrderTableController(OrderTable table, QWidget *parent = nullptr);
    ~OrderTableController() override;

    OrderTableView *tableView() const { return view_; }
    QLabel *statusLabel() const { return statusLabel_; }

    // Reloads at once (the notification and store handlers schedule it instead).
    virtual void reloadNow() = 0;
    void scheduleReload();
    // Follows the row changes of the current session's stores (again after a new login).
    void followSession();
    // The clock's refresh of the live columns; nothing for a table without them.
    virtual void refreshLiveColumns(const ClockBeat &beat) { Q_UNUSED(beat); }
    void setCellFontSize(int points);
    // Live columns drawn as current figures, or as the last ones kept after a lost connection.
    void setDataLive(bool live);

protected:
    // The stores whose rows this table shows or filters by.
    virtual QList<const StoreEvents *> followedStores() const { return {}; }
    // A record of a followed store changed inside: by default, the reload shows it.
    virtual void recordsUpdated() { scheduleReload(); }
    // Puts the model into the view; call once from the subclass's constructor.
    void attachModel(QAbstractItemModel *model);
    // A status line under the table.
    QLabel *addStatusLabel();
    QVBoxLayout *layout_;

private:
    class ReloadQueue;
    void runScheduledReload();

    OrderTableView *view_;
    QLabel *statusLabel_ = nullptr;
    bool reloadScheduled_ = false;
    QList<QMetaObject::Connection> storeConnections_;
};
