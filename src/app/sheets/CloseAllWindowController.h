#pragma once
// The sheet that closes all open positions, or the ticked ones, with one request. Its positions
// tab lists every open position with a check box (all ticked at the opening) and live closing
// price and P/L; its status tab follows the request, one row per position sent, as the server
// settles or rejects each close. Each ticked position is first validated as a market close;
// failures are listed in the bulk-close status sheet, which lets the user go on without them.
//
// Ticks are kept by position id. "Close all" (request type 1) is sent only when the ticked ids
// are exactly the ids of the open positions; otherwise the ticked ones are listed (type 3).
#include "model/ClockBeat.h"
#include "model/ItemDetails.h"
#include "model/OrderInfo.h"
#include "sheets/BulkClosePositionDelegate.h"
#include "sheets/PositionSheet.h"
#include "widgets/RowTableModel.h"

#include <QPointer>
#include <QStringList>
#include <vector>

class ClosePositionStatusTableModel;
class ClosePositionStatusWindowController;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
struct BulkClose;
namespace tt::test {
struct CloseAllControls;
}

// The positions tab's table: the open positions. A reload compares them with the rows shown and
// tells the view row by row, so a position that opened or closed elsewhere comes or goes while
// the ticks, selection and scroll position of the other rows stay.
class CloseAllPositionsTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char CHECK_CA[] = "0";
    static constexpr char ACCOUNT_CA[] = "0012";
    static constexpr char POSITIONID_CA[] = "0317";
    static constexpr char SYMBOL_CA[] = "0011";
    static constexpr char TYPE_CA[] = "0020";
    static constexpr char QUANTITY_CA[] = "0027";
    static constexpr char ORDERPRICE_CA[] = "0143";
    static constexpr char CURRENTPRICE_CA[] = "0147";
    static constexpr char UNREALIZEDPL_CA[] = "0139";

    CloseAllPositionsTableModel(const QStringList *checked, QObject *parent = nullptr);
    void reload();
    // dataChanged for the closing price and P/L columns of the rows whose instrument ticked or
    // whose P/L changed (every row by default).
    void refreshLiveColumns(const ClockBeat &beat = ClockBeat::all());
    OrderPtr positionAt(int row) const;
    int columnOf(const char *key) const;
    std::function<void(int row)> checkToggled;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    const QStringList *checked_; // the sheet's ticked position ids

    // What a row shows, copied, so that a reload sees which rows changed.
    struct Row {
        QString id;
        OrderPtr position;
        ItemDetailsPtr item; // looked up once per reload
        QStringList texts;   // one per column, the check column's empty
        bool loss = false;
    };
    static QString cellText(const Order &position, const ItemDetails *item, int column);
    // Fills the row's texts from its records; `liveOnly` fills the closing price and P/L alone.
    static void fillRow(Row &row, bool liveOnly);

    std::vector<Row> rows_;
};

class CloseAllWindowController : public PositionSheet, public BulkClosePositionDelegate {
    Q_OBJECT
public:
    static constexpr int kPositionsTab = 0;
    static constexpr int kStatusTab = 1;

    explicit CloseAllWindowController(QWidget *parent = nullptr);
    ~CloseAllWindowController() override;

    // Each opening: the positions tab with every open position ticked, the refresh running.
    void windowDidAppear();
    void closeAllButtonClicked();
    void hitCheckbox(int row);
    void setButtonTitle();
    void refreshTableView(const ClockBeat &beat = ClockBeat::all());
    bool isCloseAll() const;
    void createBulkClosePositions(BulkCloseKind kind) override;
    bool isRefreshing() const { return refreshing_; }

protected:
    void closeModal() override;

private:
    void loadData();
    void validateCloseAllPositions();
    void fillFailedPosition(const QString &message, const OrderPtr &order, const Order &position);
    void showOrderStatusTableView();
    void bulkCloseNotification(const BulkClose &event);
    void updateLanguageStrings();
    // Marks the positions table for a reload at the next beat whenever the open positions change.
    void followPositions();

    friend struct tt::test::CloseAllControls; // the window tests' way to the ticks and status rows below

    // The ticked position ids, in ticking order; after the send, the status rows.
    QStringList checkPoints;
    QList<OrderInfoPtr> statusRows;
    QList<OrderInfoPtr> failedClosePositions;

    // ---- Controls: each named after its member (objectName), the way tests find them ----
    QTableView *closeAllTableView;
    QTableView *closeAllStatusTableView;
    QTabWidget *closeAllTabView;
    QPushButton *closeAllButton;
    QLabel *headerTextField;
    QPushButton *notNowButton;
    CloseAllPositionsTableModel *positionsModel;
    ClosePositionStatusTableModel *statusModel;

    bool refreshing_ = false; // follows the price clock while the positions tab is live

    ClosePositionStatusWindowController *closePositionStatusWindowController = nullptr;
    bool sending_ = false;
    bool positionsChanged_ = false;
    QMetaObject::Connection bulkCloseEvents_;
    QList<QMetaObject::Connection> positionEvents_;
};
