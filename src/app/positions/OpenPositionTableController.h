#pragma once
// The open-positions table with its totals line and the close-all button. The row menu holds
// the position's actions (modify take profit and stop loss, close, offset, delivery receipt) in
// that order; they stay disabled until the sheets that carry them are wired through the view's
// row-menu hooks (OrderTableView). A click on a closing-price cell is reported by
// closePositionRequested(id); the close-all button by closeAllRequested().
#include "positions/OrderTableController.h"

class OpenPositionTableModel;
class QPushButton;

class OpenPositionTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit OpenPositionTableController(QWidget *parent = nullptr);

    OpenPositionTableModel *model() const { return model_; }
    QPushButton *closeAllButton() const { return closeAllButton_; }

    void reloadNow() override;

protected:
    QList<StoreEvents *> storesOf(BusinessBase &session) const override;

public:
    void refreshLiveColumns() override;
    void updateStatusLabel();

signals:
    void closePositionRequested(const QString &id);
    void closeAllRequested();

private:
    OpenPositionTableModel *model_;
    QPushButton *closeAllButton_;
};
