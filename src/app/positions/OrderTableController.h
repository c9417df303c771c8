#pragma once
// One table of the positions panel: its model, its view and, under the view, an optional status
// line. It reloads its model on its table notification (coalesced: several notifications in one
// pass of the event loop give one reload), sizes its columns when the first rows arrive and
// follows the "PositionsFontSize" preference. The panel (PositionsPanel) drives the live refresh.
#include <QWidget>

class OrderTableView;
class QAbstractItemModel;
class QLabel;
class QVBoxLayout;

class OrderTableController : public QWidget {
    Q_OBJECT
public:
    OrderTableController(const char *notification, QWidget *parent = nullptr);
    ~OrderTableController() override;

    OrderTableView *tableView() const { return view_; }
    QLabel *statusLabel() const { return statusLabel_; }

    // Reloads at once (the notification handler schedules it instead).
    virtual void reloadNow() = 0;
    void scheduleReload();
    // The one-second refresh of the live columns; nothing for a table without them.
    virtual void refreshLiveColumns() {}
    void setCellFontSize(int points);

protected:
    // Puts the model into the view; call once from the subclass's constructor.
    void attachModel(QAbstractItemModel *model);
    // A status line under the table.
    QLabel *addStatusLabel();
    QVBoxLayout *layout_;

private:
    OrderTableView *view_;
    QLabel *statusLabel_ = nullptr;
    bool reloadScheduled_ = false;
};
