#pragma once
// The executed-positions table and its search by day. Out of search mode it lists the open and
// closed positions of the shown accounts; Search asks the data server for the executions of the
// chosen day, from 00:00:00 to 23:59:59, and shows only its answer: the previous result is
// dropped at once, and an empty or refused answer leaves an empty table whose status line says
// so. Reset leaves search mode and sets the day back to today.
//
// The row menu's first item is the delivery receipt, offered when the group settings of the
// row's instrument allow buying (0x01) and delivery (0x04); it stays disabled until the receipt
// window is wired through the view's row-menu hooks (OrderTableView).
#include "positions/OrderTableController.h"

#include <QDate>

class ExecutedPositionTableModel;
class QDateEdit;
class QLabel;
class QPushButton;

class ExecutedPositionTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit ExecutedPositionTableController(QWidget *parent = nullptr);
    ~ExecutedPositionTableController() override;

    ExecutedPositionTableModel *model() const { return model_; }
    QDateEdit *searchDatePicker() const { return searchDatePicker_; }
    QPushButton *searchButton() const { return searchButton_; }
    QPushButton *resetButton() const { return resetButton_; }

    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;

public:
    void searchButtonClicked();
    void resetButtonClicked();
    void setDefaultValues();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void searchAnswered();
    void prepareRowMenu(QMenu *menu, const QString &id) const;

    ExecutedPositionTableModel *model_;
    QDateEdit *searchDatePicker_;
    QPushButton *searchButton_;
    QPushButton *resetButton_;
    QDate searchedDay_;
    bool awaitingAnswer_ = false;
};
