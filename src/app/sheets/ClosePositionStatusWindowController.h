#pragma once
// The small sheet over the close-all sheet that lists the ticked positions whose close failed
// validation, each with its reason. With some positions left to close it offers to go on
// without the failed ones or to stop; with none left it only closes.
#include "model/OrderInfo.h"
#include "widgets/RowTableModel.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <vector>

class BulkClosePositionDelegate;
class QLabel;
class QPushButton;
class QTableView;

// The rows of a status list, one per position: reload() reads the list again and tells the view
// row by row, so a position whose outcome came is redrawn in place and the others stay as they
// are, selected or not.
class ClosePositionStatusTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char ACCOUNT_CA[] = "0012";
    static constexpr char POSITIONID_CA[] = "0317";
    static constexpr char SYMBOL_CA[] = "0011";
    static constexpr char TYPE_CA[] = "0020";
    static constexpr char QUANTITY_CA[] = "0027";
    static constexpr char ORDERPRICE_CA[] = "0143";
    static constexpr char STATUS_CA[] = "0144";

    explicit ClosePositionStatusTableModel(QObject *parent = nullptr) : RowTableModel(parent) {}
    // The list the rows follow (the close-all sheet's, read at every reload); the status cell's
    // colour per row comes from the row's statusColor, or the failure colour when it has none.
    void setRows(const QList<OrderInfoPtr> *rows);
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What a row shows, copied, so that a reload sees which rows changed.
    struct Row {
        QString id;
        QStringList texts;
        QColor statusColor;
    };
    std::vector<Row> snapshot() const;

    const QList<OrderInfoPtr> *source_ = nullptr;
    std::vector<Row> rows_;
};

class ClosePositionStatusWindowController : public QDialog {
    Q_OBJECT
public:
    explicit ClosePositionStatusWindowController(QWidget *parent = nullptr);

    void setBulkClosePositionDelegate(BulkClosePositionDelegate *delegate) { bulkClosePositionDelegate = delegate; }
    void setClosePositionStatusArray(const QList<OrderInfoPtr> *rows);
    void setNoOfButtons(int count) { noOfButtons = count; }
    void windowDidAppear();
    void yesButtonClicked();
    void closeWindow();

private:
    void setupUserInterface();
    void widenForOneLine();

    const QList<OrderInfoPtr> *closePositionStatusArray = nullptr;
    int noOfButtons = 0;
    BulkClosePositionDelegate *bulkClosePositionDelegate = nullptr;

    // ---- Controls: each named after its member (objectName), the way tests find them ----
    QTableView *statusTableView;
    QLabel *statusTextField;
    QPushButton *button1; // go on
    QPushButton *button2; // close
    ClosePositionStatusTableModel *model;
};
