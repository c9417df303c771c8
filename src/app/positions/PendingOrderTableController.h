#pragma once
// The pending-orders table. Its row menu offers to modify and to cancel a limit or a stop order
// (titles by the order's type); a market order, a click outside the rows or an open sheet offer
// nothing. The two items stay disabled until the sheets that carry them are wired through the
// view's row-menu hooks (OrderTableView): item 0 modifies, item 1 cancels.
#include "positions/OrderTableController.h"

class PendingOrderTableModel;

class PendingOrderTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit PendingOrderTableController(QWidget *parent = nullptr);

    PendingOrderTableModel *model() const { return model_; }
    void reloadNow() override;

protected:
    QList<StoreEvents *> storesOf(BusinessBase &session) const override;

public:
    void refreshLiveColumns() override;

private:
    void prepareRowMenu(QMenu *menu, const QString &id) const;

    PendingOrderTableModel *model_;
};
