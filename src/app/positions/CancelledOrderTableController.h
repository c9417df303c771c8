#pragma once
// The cancelled-orders table: no live column, no status line, no row menu.
#include "positions/OrderTableController.h"

class CancelledOrderTableModel;

class CancelledOrderTableController : public OrderTableController {
    Q_OBJECT
public:
    explicit CancelledOrderTableController(QWidget *parent = nullptr);

    CancelledOrderTableModel *model() const { return model_; }
    void reloadNow() override;

protected:
    QList<const StoreEvents *> followedStores() const override;

public:

private:
    CancelledOrderTableModel *model_;
};
